#include "fake_wait.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/watch_plan_page.h"
#include "features/onboarding_plan/watch_plan_view_model.h"
#include "ink_probe.h"
#include "plan_fixture.h"
#include "test_environment.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/plan_cadence_chip.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/onboarding/row_edit_affordance.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

using namespace std::chrono_literals;

namespace {

const QString planPath = QStringLiteral("/onboarding/watch-plan");
const QString commitPath = QStringLiteral("/onboarding/watch-plan/commit");
const QString profilePath = QStringLiteral("/user/profile");

Json options()
{
    return Json::array({ { { "label", "Few times a day" }, { "value", 360 } },
        { { "label", "Daily" }, { "value", 1440 } } });
}

Json readyPlan(const QString& zoneLabel = QStringLiteral("UK (GMT/BST)"))
{
    return { { "data",
        { { "status", "ready" }, { "timezone", "Europe/London" },
            { "timezoneRegionLabel", zoneLabel.toStdString() },
            { "failures", { { { "kind", "news" } }, { { "kind", "calendar" } } } },
            { "automatic", { { { "label", "Your Gmail inbox" }, { "provider", "gmail" } } } },
            { "sections",
                { { { "key", "news" }, { "title", "News" }, { "kind", "news" },
                      { "rows",
                          { { { "candidateId", "c1" }, { "label", "Trade weekly" },
                                { "identifier", "https://trade.example/feed" },
                                { "rationale", "Covers your market" }, { "defaultCadenceMinutes", 360 },
                                { "cadenceOptions", options() }, { "forGoalIds", { "g1", "g-unknown" } } },
                              { { "candidateId", "c2" }, { "label", "" },
                                  { "identifier", "https://b.example" }, { "defaultCadenceMinutes", 720 },
                                  { "cadenceOptions", options() } } } } },
                    { { "key", "empty" }, { "title", "Nothing" }, { "kind", "reddit" },
                        { "rows", Json::array() } },
                    { { "key", "yt" }, { "title", "YouTube channels" }, { "kind", "youtube" },
                        { "rows",
                            { { { "candidateId", "c3" }, { "label", "Shop talk" },
                                { "identifier", "Shop talk" },
                                { "defaultCadenceMinutes", 0 } } } } } } } } } };
}

Json warming()
{
    return { { "data", { { "status", "warming" } } } };
}

QCoro::Task<QHash<QString, QString>> someGoals()
{
    co_return QHash<QString, QString> { { QStringLiteral("g1"), QStringLiteral("Grow sales") } };
}

QCoro::Task<> putZone(std::shared_ptr<HeldOnboardingTransport> transport, QString zone)
{
    Json body { { "timezone", zone.toStdString() } };
    co_await transport->put(profilePath, std::move(body));
}

struct WatchFixture : PlanPageFixture {
    WatchFixture() { path = planPath; }

    OnboardingPlanServices watchServices()
    {
        OnboardingPlanServices s = services();
        s.goalNames = [] { return someGoals(); };
        auto fake = transport;
        s.saveTimezone = [fake](QString zone) { return putZone(fake, std::move(zone)); };
        return s;
    }
};

RowPatchResult patch(const Json& patched)
{
    RowPatchResult result;
    result.patched = patched;
    return result;
}

} // namespace

class TestWatchPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The lines between the rows (and under a card's header) show on the
    // dark card as on the light one.
    void dividersShowOnTheDarkCard()
    {
        WatchFixture fixture;
        fixture.transport->on("GET", planPath, ok(readyPlan()));
        OnboardingWatchPlanPage page(fixture.watchServices());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QCOMPARE(darkDividerFaults(page), QString());
    }
    void warmingPollsUntilReadyAndSurvivesAFailedPoll()
    {
        WatchFixture fixture;
        fixture.transport->onSequence(
            "GET", planPath, { ok(warming()), FakeOnboardingTransport::empty(500), ok(readyPlan()) });
        OnboardingWatchPlanPage page(fixture.watchServices());
        WatchPlanViewModel& model = *page.viewModel();
        QTRY_VERIFY(model.state().warming);
        QCOMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QVERIFY(page.showsWarmingBody());
        fixture.timers->advance(4s); // the failed poll shows the error card; the poll goes on
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::loadError);
        QVERIFY(model.poller().isRunning());
        fixture.timers->advance(4s);
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QCOMPARE(fixture.count("GET", planPath), 3);
        QVERIFY(!model.poller().isRunning());
        fixture.timers->advance(20s);
        QCOMPARE(fixture.count("GET", planPath), 3);

        // Sections without rows get no card; the order stays.
        QCOMPARE(page.sectionCount(), 2);
        QCOMPARE(model.state().sections.at(1).key, QStringLiteral("yt"));
        QCOMPARE(page.failuresNote(),
            QStringLiteral("I could not gather news feed, event date suggestions this time. You can add "
                           "them manually below."));
        QCOMPARE(page.timezoneLine(), QStringLiteral("Times shown in UK (GMT/BST) time"));
        QCOMPARE(page.automaticRows(), QStringList { QStringLiteral("Your Gmail inbox") });
        QCOMPARE(page.frame()->commitButton()->isEnabled(), true);
        QCOMPARE(model.commitLabel(), QStringLiteral("Watch these for me (3)"));

        // A warming answer after a ready one (a retry) goes back to warming and polls again.
        fixture.transport->on("GET", planPath, ok(warming()));
        model.bootstrap();
        QTRY_VERIFY(model.state().warming);
        QVERIFY(model.poller().isRunning());
    }

    // Loading shows two bars and two skeleton sections; a warming answer
    // shows the header, the time zone and the failures over the gathering
    // line and three skeleton sections, without rows or the commit.
    void warmingShowsThePageAboveItsSkeleton()
    {
        WatchFixture fixture;
        fixture.transport->held = true;
        fixture.transport->onSequence("GET", planPath,
            { ok(readyPlan()),
                ok({ { "data",
                    { { "status", "warming" }, { "failures", { { { "kind", "news" } } } } } } }) });
        OnboardingWatchPlanPage page(fixture.watchServices());
        QVERIFY(showActive(page));
        const auto blocks = [&page] { return shownSkeletonBlocks(page); };
        const QList<QSize> section { { 140, 40 }, { 0, 40 }, { 200, 40 }, { 200, 40 } };
        QCOMPARE(page.frame()->view(), PlanBeatFrame::View::skeleton);
        QCOMPARE(blocks(), QList<QSize>({ { 0, 40 }, { 200, 40 } }) + section + section);

        fixture.transport->held = false;
        QTRY_COMPARE(page.sectionCount(), 2);
        QVERIFY(!page.showsWarmingBody());
        page.viewModel()->bootstrap();
        QTRY_VERIFY(page.viewModel()->state().warming);
        QCOMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QVERIFY(page.showsWarmingBody());
        QCOMPARE(blocks(), section + section + section);
        QCOMPARE(page.timezoneLine(), QStringLiteral("Times shown in UK (GMT/BST) time"));
        QCOMPARE(page.failuresNote(),
            QStringLiteral("I could not gather news feed suggestions this time. You can add them manually "
                           "below."));
        QVERIFY(page.sectionCard(0)->isHidden());
        QVERIFY(!page.frame()->showsCommit());
        bool header = false;
        for (const KitLabel* label : page.findChildren<KitLabel*>()) {
            if (label->text() == QStringLiteral("What I'll watch"))
                header = label->isVisibleTo(&page);
        }
        QVERIFY(header);
    }

    // Every skeleton block sweeps the same white band over a pale grey, in
    // the light and the dark theme: half-way through, the band's centre is
    // at the middle and the ends are the plain grey.
    void skeletonBlocksSweepOneLightBand()
    {
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            WatchFixture fixture;
            fixture.transport->held = true;
            OnboardingWatchPlanPage page(fixture.watchServices());
            QVERIFY(showActive(page));
            QWidget* block = nullptr;
            for (QWidget* candidate : page.findChildren<QWidget*>(QStringLiteral("skeleton-block"))) {
                if (!block && candidate->isVisible() && candidate->width() > 300)
                    block = candidate;
            }
            QVERIFY(block);
            QVariantAnimation* sweep = block->findChild<QVariantAnimation*>();
            QVERIFY(sweep && sweep->state() == QAbstractAnimation::Running);
            QCOMPARE(sweep->duration(), 1600);
            sweep->setCurrentTime(800);
            const QImage image = block->grab().toImage();
            const int y = image.height() / 2;
            QCOMPARE(image.pixelColor(image.width() / 2, y), QColor(Qt::white));
            QCOMPARE(image.pixelColor(image.width() / 10, y), QColor::fromRgb(0xFFF5F5F2));
            QCOMPARE(image.pixelColor(image.width() * 9 / 10, y), QColor::fromRgb(0xFFF5F5F2));
            fixture.transport->held = false;
        }
        ThemeController::instance().setDark(false, false);
    }

    void rowsShowTheirTitlesChipsAndCadences()
    {
        WatchFixture fixture;
        fixture.transport->on("GET", planPath, ok(readyPlan()));
        OnboardingWatchPlanPage page(fixture.watchServices());
        QTRY_COMPARE(page.sectionCount(), 2);
        QTRY_VERIFY(!page.viewModel()->state().goalNames.isEmpty());
        WatchSectionCard* news = page.sectionCard(0);
        QCOMPARE(news->rowView(0)->title(), QStringLiteral("Trade weekly"));
        QCOMPARE(news->rowView(0)->identifierShown(), QStringLiteral("https://trade.example/feed"));
        QCOMPARE(news->rowView(0)->goalChips(), QStringList { QStringLiteral("Grow sales") });
        QCOMPARE(news->rowView(0)->cadenceChip()->text(), QStringLiteral("Few times a day"));
        // An empty label: the identifier is the title and no identifier line.
        QCOMPARE(news->rowView(1)->title(), QStringLiteral("https://b.example"));
        QCOMPARE(news->rowView(1)->identifierShown(), QString());
        QCOMPARE(news->rowView(1)->cadenceChip()->text(), QStringLiteral("720m"));
        QVERIFY(news->rowView(1)->goalChips().isEmpty());
        WatchSectionCard* youtube = page.sectionCard(1);
        QCOMPARE(youtube->rowView(0)->identifierShown(), QString()); // label equals identifier
        QCOMPARE(youtube->rowView(0)->cadenceChip()->text(), QStringLiteral("as it happens"));
        QVERIFY(!youtube->rowView(0)->cadenceChip()->isTappable());

        Q_EMIT news->rowView(1)->cadenceChip()->chosen(1440);
        QCOMPARE(news->rowView(1)->cadenceChip()->text(), QStringLiteral("Daily"));
    }

    // Tab walks the page as it shows, section after section, each section's
    // rows before its add field, down to the commit button; also after a
    // row was typed into the first section while the page showed (its
    // widgets are the window's newest).
    void tabFollowsThePage()
    {
        WatchFixture fixture;
        fixture.transport->on("GET", planPath, ok(readyPlan()));
        OnboardingWatchPlanPage page(fixture.watchServices());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.sectionCount(), 2);
        WatchSectionCard* news = page.sectionCard(0);
        WatchSectionCard* youtube = page.sectionCard(1);
        QWidget* first = news->rowView(0)->checkBox();
        QWidget* commit = page.frame()->commitButton();
        QString fault;
        tabWalk(first, commit, &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        news->addField()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("https://later.example"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(news->rowCount(), 3);
        QTRY_VERIFY(news->rowView(2)->checkBox()->isVisible());
        const QList<QWidget*> walk = tabWalk(first, commit, &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Every row's box is a stop, the typed one among its own section's.
        const QList<QWidget*> boxes { news->rowView(0)->checkBox(), news->rowView(1)->checkBox(),
            news->rowView(2)->checkBox(), youtube->rowView(0)->checkBox() };
        QList<QWidget*> seen;
        for (QWidget* stop : walk) {
            if (boxes.contains(stop))
                seen << stop;
        }
        QCOMPARE(seen, boxes);
    }

    // The frame's column: at most 1,008 pixels wide and centred on a wide
    // window, 24 pixels from the sides on a narrow one, 32 from the top.
    // A row's tint follows its tick over 150 ms rather than at once: the
    // first frame after the tick still shows the old tint, a moment later
    // the new one.
    void theTintFollowsTheTickOverAMoment()
    {
        WatchFixture fixture;
        fixture.transport->on("GET", planPath, ok(readyPlan()));
        OnboardingWatchPlanPage page(fixture.watchServices());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.sectionCount(), 2);
        WatchRowView* row = page.sectionCard(0)->rowView(0);
        const auto middleLeft = [row] {
            const QImage image = row->grab().toImage();
            return image.pixelColor(int(3 * image.devicePixelRatio()), image.height() / 2);
        };
        checkTintFollowsTheTick(middleLeft, [&page] { page.viewModel()->toggleRow(0, 0); });
    }

    // The add fields draw no line until they take the focus; their hint
    // stands beside the field's plus glyph without a plus of its own.
    void theAddFieldsDrawNoLineUntilFocused()
    {
        WatchFixture fixture;
        fixture.transport->on("GET", planPath, ok(readyPlan()));
        OnboardingWatchPlanPage page(fixture.watchServices());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.sectionCount(), 2);
        ElegantTextField* add = page.sectionCard(0)->addField();
        // One plus: the field's glyph, none in the hint beside it, on the
        // section's add row and on the empty plan's one alike.
        for (ElegantTextField* field : { add, page.emptyField() }) {
            auto* line = qobject_cast<QLineEdit*>(field->editor());
            QVERIFY(line);
            QVERIFY(!line->placeholderText().isEmpty());
            QVERIFY2(
                !line->placeholderText().contains(QLatin1Char('+')), qPrintable(line->placeholderText()));
        }
        QCOMPARE(add->borderWidth(), 0.0);
        QCOMPARE(page.emptyField()->borderWidth(), 0.0);
        add->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(add->isEditorFocused());
        QVERIFY(add->borderWidth() > 0);
    }

    void theColumnSitsInItsBand()
    {
        WatchFixture fixture;
        fixture.transport->on("GET", planPath, ok(readyPlan()));
        OnboardingWatchPlanPage page(fixture.watchServices());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.sectionCount(), 2);
        auto* view = page.findChild<CenteredScrollView*>();
        QVERIFY(view);
        QWidget* column = view->child();
        for (const int width : { 1280, 800 }) {
            page.resize(width, 700);
            QTRY_COMPARE(page.width(), width);
            QVERIFY(fakeSettle());
            // Centred on the whole view, a gutter as wide as the bar kept
            // on either side whether the bar shows or not.
            const QRect at(column->mapTo(view, QPoint()), column->size());
            const int room = view->width();
            const int gutter = view->verticalScrollBar()->sizeHint().width();
            QCOMPARE(at.top(), 32);
            QCOMPARE(at.width(), std::min(1008, room - 48 - 2 * gutter));
            QVERIFY2(
                std::abs(at.left() - (room - at.right() - 1)) <= 1, qPrintable(QString::number(at.left())));
        }
    }

    void commitSendsTheTickedRowsAsEdited()
    {
        WatchFixture fixture;
        fixture.transport->on("GET", planPath, ok(readyPlan()));
        fixture.transport->on(
            "POST", commitPath, ok({ { "data", { { "committedAt", "2026-11-09T10:00:00Z" } } } }));
        OnboardingWatchPlanPage page(fixture.watchServices());
        WatchPlanViewModel& model = *page.viewModel();
        QTRY_COMPARE(page.sectionCount(), 2);
        model.toggleRow(0, 0); // unticked: left out
        model.setCadence(0, 1, 1440);
        QVERIFY(!model.addCustomRow(0, QStringLiteral("   ")));
        QCOMPARE(model.state().sections.at(0).rows.size(), 2);
        QVERIFY(model.addCustomRow(0, QStringLiteral("  https://typed.example  ")));
        // Only fields of the right kinds are taken from a rewrite.
        model.rowPatched(
            0, 1, patch({ { "label", "B feed" }, { "cadenceMinutes", 90.5 }, { "selected", "yes" } }));
        model.rowPatched(1, 0, patch({ { "cadenceMinutes", 60 }, { "other", 1 } }));
        QCOMPARE(model.state().sections.at(0).rows.at(1).cadenceMinutes, 1440);
        QVERIFY(model.state().sections.at(0).rows.at(1).selected);
        QCOMPARE(model.commitLabel(), QStringLiteral("Watch these for me (3)"));
        model.commit();
        model.commit();
        QTRY_VERIFY(model.state().confirmed);
        QCOMPARE(fixture.count("POST", commitPath), 1);
        QCOMPARE(QString::fromStdString(fixture.transport->last("POST", commitPath)->body.dump()),
            QStringLiteral(
                R"({"rows":[)"
                R"({"kind":"news","identifier":"https://b.example","candidateId":"c2",)"
                R"("label":"B feed","cadenceMinutes":1440},)"
                R"({"kind":"news","identifier":"https://typed.example",)"
                R"("label":"https://typed.example","cadenceMinutes":360},)"
                R"({"kind":"youtube","identifier":"Shop talk","candidateId":"c3","label":"Shop talk"}]})"));
        QCOMPARE(page.frame()->doneLine(),
            QStringLiteral("Locked in. I will start watching these when you finish setup."));
        fixture.timers->advance(600ms);
        QCOMPARE(fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
    }

    void commitOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("text");
        QTest::newRow("earlier pass") << 409 << true << QString("Already locked in from an earlier pass.");
        QTest::newRow("refused") << 400 << false << QString("Something went wrong. Please try again.");
        QTest::newRow("server error") << 503 << false << QString("Something went wrong. Please try again.");
    }
    void commitOutcomes()
    {
        QFETCH(int, status);
        QFETCH(bool, confirmed);
        QFETCH(QString, text);
        WatchFixture fixture;
        fixture.transport->on("GET", planPath, ok(readyPlan()));
        fixture.transport->on("POST", commitPath,
            FakeOnboardingTransport::text(status, R"({"message":"A row needs an identifier."})"));
        OnboardingWatchPlanPage page(fixture.watchServices());
        WatchPlanViewModel& model = *page.viewModel();
        QTRY_COMPARE(page.sectionCount(), 2);
        model.commit();
        QTRY_VERIFY(!model.state().committing);
        QCOMPARE(model.state().confirmed, confirmed);
        QCOMPARE(confirmed ? page.frame()->doneLine() : page.frame()->commitError(), text);
        // The confirmed card stands alone; a failure keeps the page as it was.
        QCOMPARE(page.showsHeader(), !confirmed);
        QCOMPARE(page.timezoneLine().isEmpty(), confirmed);
        QCOMPARE(page.failuresNote().isEmpty(), confirmed);
        fixture.timers->advance(600ms);
        QCOMPARE(fixture.navigations.size(), confirmed ? 1 : 0);
        if (!confirmed) {
            QVERIFY(page.frame()->commitButton()->isEnabled()); // it can be pressed again
            QCOMPARE(model.state().sections.at(0).rows.size(), 2);
        }
    }

    void leavingDuringTheWaitGoesNowhere()
    {
        WatchFixture fixture;
        fixture.transport->on("GET", planPath, ok(readyPlan()));
        fixture.transport->on("POST", commitPath, FakeOnboardingTransport::empty(409));
        OnboardingWatchPlanPage page(fixture.watchServices());
        QTRY_COMPARE(page.sectionCount(), 2);
        page.viewModel()->commit();
        QTRY_VERIFY(page.viewModel()->state().confirmed);
        fixture.path = QStringLiteral("/home");
        fixture.timers->advance(600ms);
        QVERIFY(fixture.navigations.isEmpty());
    }

    void emptyPlanTakesEntriesByKind()
    {
        WatchFixture fixture;
        fixture.transport->on(
            "GET", planPath, ok({ { "data", { { "status", "ready" }, { "sections", Json::array() } } } }));
        fixture.transport->on("POST", commitPath, ok({ { "data", Json::object() } }));
        OnboardingWatchPlanPage page(fixture.watchServices());
        WatchPlanViewModel& model = *page.viewModel();
        QTRY_VERIFY(page.showsEmptyCard());
        QCOMPARE(model.commitLabel(), QStringLiteral("Watch these for me"));
        QVERIFY(!page.frame()->commitButton()->isEnabled());
        QVERIFY(page.timezoneLine().isEmpty());
        model.commit();
        QCOMPARE(fixture.count("POST", commitPath), 0);

        QVERIFY(!model.addEmptyEntry(QStringLiteral("  ")));
        model.setEmptyKind(QStringLiteral("keyword"));
        QVERIFY(model.addEmptyEntry(QStringLiteral("refund")));
        QVERIFY(!page.showsEmptyCard());
        QCOMPARE(page.sectionCount(), 1);
        QCOMPARE(model.state().sections.at(0).title, QStringLiteral("Keywords"));
        QCOMPARE(page.sectionCard(0)->rowView(0)->cadenceChip()->text(), QStringLiteral("720m"));
        QVERIFY(model.addEmptyEntry(QStringLiteral("chargeback")));
        model.setEmptyKind(QStringLiteral("youtube"));
        QVERIFY(model.addEmptyEntry(QStringLiteral("Shop talk")));
        QCOMPARE(page.sectionCount(), 2);
        QCOMPARE(model.state().sections.at(0).rows.size(), 2);
        QCOMPARE(model.state().sections.at(0).rows.at(1).identifier, QStringLiteral("chargeback"));
        QCOMPARE(page.sectionCard(1)->rowView(0)->cadenceChip()->text(), QStringLiteral("as it happens"));
        model.commit();
        QTRY_VERIFY(model.state().confirmed);
        QCOMPARE(QString::fromStdString(fixture.transport->last("POST", commitPath)->body.dump()),
            QStringLiteral(
                R"({"rows":[{"kind":"keyword","identifier":"refund","label":"refund","cadenceMinutes":720},)"
                R"({"kind":"keyword","identifier":"chargeback","label":"chargeback","cadenceMinutes":720},)"
                R"({"kind":"youtube","identifier":"Shop talk","label":"Shop talk"}]})"));
    }

    void kindWords_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<int>("options");
        QTest::newRow("news") << "news"
                              << "+ add a news feed URL"
                              << "news feed" << qint64(360) << 3;
        QTest::newRow("x") << "twitter"
                           << "+ add an X handle"
                           << "social account" << qint64(360) << 3;
        QTest::newRow("keyword") << "keyword"
                                 << "+ add a keyword"
                                 << "keyword" << qint64(720) << 3;
        QTest::newRow("youtube") << "youtube"
                                 << "+ add a YouTube channel URL"
                                 << "YouTube channel" << qint64(0) << 0;
        QTest::newRow("reddit") << "reddit"
                                << "+ add a Reddit community URL"
                                << "Reddit community" << qint64(1440) << 3;
        QTest::newRow("calendar") << "calendar"
                                  << "+ add"
                                  << "event date" << qint64(1440) << 3;
        QTest::newRow("unknown") << "podcast"
                                 << "+ add"
                                 << "podcast" << qint64(1440) << 3;
    }
    void kindWords()
    {
        QFETCH(QString, kind);
        QFETCH(QString, hint);
        QFETCH(QString, name);
        QFETCH(qint64, minutes);
        QFETCH(int, options);
        QCOMPARE(watch_plan::addHint(kind), hint);
        QCOMPARE(watch_plan::displayName(kind), name);
        QCOMPARE(watch_plan::defaultCadenceMinutes(kind), minutes);
        QCOMPARE(watch_plan::defaultCadenceOptions(kind).size(), options);
    }

    // The strip's "change" is a semi-bold link in the indigo fitted to the
    // theme, light or dark.
    void timezoneChangeIsAnIndigoLink()
    {
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            WatchFixture fixture;
            fixture.transport->on("GET", planPath, ok(readyPlan()));
            OnboardingWatchPlanPage page(fixture.watchServices());
            QVERIFY(showActive(page));
            QTRY_COMPARE(page.sectionCount(), 2);
            auto* change = page.findChild<TextActionButton*>(QStringLiteral("timezone-change"));
            QVERIFY(change && change->isVisible());
            QCOMPARE(change->text(), QStringLiteral("change"));
            QVERIFY2(paintsIndigo(change), dark ? "dark" : "light");
        }
        ThemeController::instance().setDark(false, false);
    }

    void timezoneChangeReloadsThePlanKeepingTypedText()
    {
        WatchFixture fixture;
        fixture.transport->on("GET", planPath, ok(readyPlan()));
        fixture.transport->on("PUT", profilePath, ok({ { "status", "success" } }));
        OnboardingWatchPlanPage page(fixture.watchServices());
        WatchPlanViewModel& model = *page.viewModel();
        QTRY_COMPARE(page.sectionCount(), 2);
        page.sectionCard(0)->addField()->setText(QStringLiteral("half typed"));
        WatchSectionCard* card = page.sectionCard(0);

        model.changeTimezone(QStringLiteral("Europe/London")); // the current one
        QCOMPARE(fixture.count("PUT", profilePath), 0);
        QVERIFY(!page.showsTimezoneSpinner());

        fixture.transport->held = true;
        fixture.transport->on("GET", planPath, ok(readyPlan(QStringLiteral("UAE (GST)"))));
        model.changeTimezone(QStringLiteral("Asia/Dubai"));
        QVERIFY(page.showsTimezoneSpinner());
        fixture.transport->held = false;
        QTRY_VERIFY(!model.state().savingTimezone);
        QCOMPARE(QString::fromStdString(fixture.transport->last("PUT", profilePath)->body.dump()),
            QStringLiteral(R"({"timezone":"Asia/Dubai"})"));
        QCOMPARE(fixture.count("GET", planPath), 2);
        QCOMPARE(page.timezoneLine(), QStringLiteral("Times shown in UAE (GST) time"));
        QVERIFY(!page.showsTimezoneSpinner());
        QCOMPARE(page.sectionCard(0), card);
        QCOMPARE(card->addField()->text(), QStringLiteral("half typed"));

        fixture.transport->on("PUT", profilePath, FakeOnboardingTransport::empty(500));
        model.changeTimezone(QStringLiteral("UTC"));
        QTRY_VERIFY(!model.state().savingTimezone);
        QCOMPARE(fixture.toasts,
            QStringList { QStringLiteral("Could not update your time zone. Please try again.") });
        QCOMPARE(fixture.count("GET", planPath), 2);
        QCOMPARE(page.timezoneLine(), QStringLiteral("Times shown in UAE (GST) time"));
    }

    void deletedWhileTheRequestIsInFlight()
    {
        WatchFixture fixture;
        fixture.transport->held = true;
        fixture.transport->on("GET", planPath, ok(readyPlan()));
        auto* page = new OnboardingWatchPlanPage(fixture.watchServices());
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        delete page;
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
        QVERIFY(fakeSettle());
        QCOMPARE(fixture.timers->pending(), 0);
    }
};

VESK_TEST_MAIN(TestWatchPlan)
#include "tst_watch_plan.moc"
