#include "fake_wait.h"
#include "features/onboarding_goals/brand_kit_beat_page.h"
#include "features/onboarding_goals/brand_kit_beat_view_model.h"
#include "features/onboarding_goals/goals_beat_page.h"
#include "features/onboarding_goals/goals_beat_view_model.h"
#include "features/onboarding_goals/strategize_page.h"
#include "features/onboarding_goals/strategize_view_model.h"
#include "file_dialog_probe.h"
#include "focus_ring_probe.h"
#include "goals_beat_fixture.h"
#include "keyboard_page_swap.h"
#include "shell/page_top_bar.h"
#include "test_environment.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/kit/turning_chevron.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTest>
#include <QVariantAnimation>

#include <memory>

namespace {

const QString walkerState = QStringLiteral("/onboarding/state");
const QString strategizeState = QStringLiteral("/onboarding/strategize/state");

Json goalsState()
{
    Json proposals = Json::array();
    for (const char* title : { "Sell more bread", "Open Sundays", "Serve lunch" })
        proposals.push_back(Json { { "title", title }, { "nl_intent", title },
            { "confidence", std::string(title) == "Sell more bread" ? 0.9 : 0.2 } });
    return Json { { "currentSubstep",
                      { { "moduleId", "goal-proposal" }, { "substepId", "pick" }, { "kind", "meta" },
                          { "config",
                              { { "goalGroups",
                                  Json::array({ { { "subjectId", "s1" }, { "subjectLabel", "Bakery" },
                                      { "proposals", proposals } } }) } } } } },
        { "progress", { { "completed", 2 }, { "total", 8 } } } };
}

Json strategizeGoals(const char* first, const char* second)
{
    return Json { { "goals",
        Json::array({ Json { { "goalId", "g1" }, { "goalName", "Grow orders" }, { "sessionStatus", first } },
            Json { { "goalId", "g2" }, { "goalName", "Watch reviews" }, { "sessionStatus", second } } }) } };
}

// The brand kit page's services with no kit made yet; the acknowledgement
// answers with `ackStatus`.
GoalsBeatServices brandKitServicesWithoutAKit(GoalsBeatFixture& fixture, int ackStatus = 200)
{
    fixture.transport->on("POST", QStringLiteral("/onboarding/brand-kit/ack"),
        FakeOnboardingTransport::json(ackStatus, Json { { "data", Json::object() } }));
    GoalsBeatServices services = fixture.services();
    services.brandKits.getDefault = []() -> QCoro::Task<std::optional<BrandKit>> { co_return std::nullopt; };
    return services;
}

} // namespace

class TstGoalsBeatPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void goalsPageFollowsItsViewModel()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", walkerState, FakeOnboardingTransport::json(200, goalsState()));
        fixture.transport->on("POST", QStringLiteral("/onboarding/substep/goal-proposal/pick/commit"),
            FakeOnboardingTransport::json(200, Json::object()));
        OnboardingGoalsPage page(fixture.services());
        page.resize(1280, 800);
        page.show();
        QCOMPARE(page.cardCount(), 3);
        QCOMPARE(page.footerStatus()->text(), QStringLiteral("1 goal picked"));
        QVERIFY(page.continueButton()->isEnabled());
        page.viewModel()->toggleKey(goals_beat::groupKey(0, 0));
        QCOMPARE(page.footerStatus()->text(), QStringLiteral("Pick at least one goal to continue."));
        QVERIFY(!page.continueButton()->isEnabled());
        page.viewModel()->toggleKey(goals_beat::groupKey(0, 1));
        page.viewModel()->toggleKey(goals_beat::groupKey(0, 2));
        QCOMPARE(page.footerStatus()->text(), QStringLiteral("2 goals picked"));
        // Ticks change no structure: the cards are the same widgets.
        QCOMPARE(page.cardCount(), 3);
        fixture.transport->held = true;
        Q_EMIT page.continueButton()->activated();
        QVERIFY(page.continueButton()->isBusy());
        QCOMPARE(page.footerStatus()->text(), QStringLiteral("Setting up your goals."));
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
    }

    // The page's pieces: its own still skeleton while loading (three and two
    // cards of 96 pixels, no shimmer); the section's label as the server
    // wrote it beside a count pill, orange-tinted while something in it is
    // picked; the metric line with its glyph; a tick that blends the card
    // over 150 ms.
    void goalsPageDrawsItsPieces()
    {
        GoalsBeatFixture fixture;
        Json state = goalsState();
        state["currentSubstep"]["config"]["goalGroups"][0]["proposals"][0]["metric"] = "loaves a day";
        fixture.transport->on("GET", walkerState, FakeOnboardingTransport::json(200, state));
        fixture.transport->held = true;
        OnboardingGoalsPage page(fixture.services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget* skeleton = page.findChild<QWidget*>(QStringLiteral("goals-skeleton"));
        QVERIFY(skeleton && skeleton->isVisible());
        int cards = 0;
        for (QWidget* block : skeleton->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            cards += block->height() == 96 ? 1 : 0;
        QCOMPARE(cards, 5);
        QVERIFY(skeleton->findChildren<ShimmerLoader*>().isEmpty());
        QCOMPARE(skeleton->layout()->contentsMargins().top(), 24);

        fixture.transport->held = false;
        QTRY_COMPARE(page.cardCount(), 3);
        QVERIFY(!skeleton->isVisible());
        QWidget* header = page.findChild<QWidget*>(QStringLiteral("goals-section-chevron"))->parentWidget();
        QCOMPARE(header->findChild<KitLabel*>()->text(), QStringLiteral("Bakery"));
        QWidget* pill = header->findChild<QWidget*>(QStringLiteral("goals-section-count"));
        QVERIFY(pill);
        QCOMPARE(pill->findChild<KitLabel*>()->text(), QStringLiteral("1 of 3 picked"));
        const auto pillFill = [pill] {
            const QImage image = pill->grab().toImage();
            return image.pixelColor(QPoint(4, pill->height() / 2) * image.devicePixelRatio());
        };
        const QColor picked = pillFill();
        auto* metric = page.findChild<QWidget*>(QStringLiteral("metric"));
        QVERIFY(metric && metric->findChild<KitIconView*>());

        auto* firstBox = page.findChildren<PlanCheckBox*>().value(0);
        QVERIFY(firstBox);
        QWidget* card = firstBox->parentWidget();
        const auto cardFill = [card] {
            const QImage image = card->grab().toImage();
            return image.pixelColor(QPoint(card->width() - 6, card->height() / 2) * image.devicePixelRatio());
        };
        const QColor ticked = cardFill();
        page.viewModel()->toggleKey(goals_beat::groupKey(0, 0));
        QCOMPARE(pill->findChild<KitLabel*>()->text(), QStringLiteral("3"));
        QVERIFY(pillFill() != picked);
        auto* blend = card->findChild<QVariantAnimation*>(QStringLiteral("goals-box-restyle"));
        QVERIFY2(blend, "a tick does not blend the card");
        QCOMPARE(blend->duration(), OnboardingGoalsPage::proposalRestyleMs);
        QCOMPARE(blend->state(), QAbstractAnimation::Running);
        blend->setCurrentTime(0);
        QCOMPARE(cardFill(), ticked);
        QTRY_COMPARE(blend->state(), QAbstractAnimation::Stopped);
        QVERIFY(cardFill() != ticked);
    }

    // Each band keeps its own gap below it and takes it away when hidden:
    // the personalising banner 12 pixels above the first section, the add
    // field 16 above the footer while the soft-cap note is hidden, and 16
    // above the note, which stands 12 above the footer, once six are picked.
    void goalsPageBandsKeepTheirGaps()
    {
        GoalsBeatFixture fixture;
        Json state = goalsState();
        Json& config = state["currentSubstep"]["config"];
        config["personalizing"] = true;
        config["generationStartedAt"] = "2026-05-01T08:50:00Z"; // ten minutes before the clock
        fixture.transport->on("GET", walkerState, FakeOnboardingTransport::json(200, state));
        OnboardingGoalsPage page(fixture.services());
        page.resize(1280, 1400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(page.cardCount(), 3);
        const auto band = [&page](const char* name) {
            QWidget* found = page.findChild<QWidget*>(QLatin1String(name));
            return found && found->isVisible() ? found->layout()->itemAt(0)->widget() : nullptr;
        };
        const auto top = [&page](QWidget* w) { return w->mapTo(&page, QPoint(0, 0)).y(); };
        const auto bottom = [&](QWidget* w) { return top(w) + w->height(); };
        QWidget* banner = band("goals-banner");
        QWidget* footer = page.findChild<QWidget*>(QStringLiteral("goals-footer"));
        QVERIFY(banner && footer && !band("goals-fresh") && !band("goals-soft-cap"));
        QTRY_VERIFY(footer->height() > 0 && banner->height() > 0);
        // The first section's header holds its chevron.
        QWidget* header = page.findChild<QWidget*>(QStringLiteral("goals-section-chevron"))->parentWidget();
        QCOMPARE(top(header) - bottom(banner), 12);
        QCOMPARE(top(footer) - bottom(band("goals-add")), 16);

        for (int i = 1; i < 3; ++i)
            page.viewModel()->toggleKey(goals_beat::groupKey(0, i));
        for (const char* own : { "Bake rye", "Hire help", "Open early" }) {
            page.viewModel()->setCustomText(QString::fromLatin1(own));
            page.viewModel()->addCustomItem();
        }
        QCOMPARE(page.viewModel()->totalSelected(), 6);
        QWidget* note = band("goals-soft-cap");
        QVERIFY(note);
        QTRY_COMPARE(top(note) - bottom(band("goals-add")), 16);
        QCOMPARE(top(footer) - bottom(note), 12);
    }

    // A section's chevron points down while open and swings a quarter turn
    // back over 150 ms when the section is shut, and back again; a tick
    // redraws nothing and turns nothing.
    void goalsSectionChevronSwings()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", walkerState, FakeOnboardingTransport::json(200, goalsState()));
        OnboardingGoalsPage page(fixture.services());
        page.resize(1280, 800);
        page.show();
        QTRY_COMPARE(page.cardCount(), 3);
        const auto chevron
            = [&page] { return page.findChild<TurningChevron*>(QStringLiteral("goals-section-chevron")); };
        QVERIFY(chevron());
        QCOMPARE(chevron()->turn(), 0.0);
        QVERIFY(!chevron()->isTurning());
        page.viewModel()->toggleKey(goals_beat::groupKey(0, 1));
        QVERIFY(!chevron()->isTurning());

        page.viewModel()->toggleGroupCollapsed(0);
        QCOMPARE(page.cardCount(), 0);
        QCOMPARE(chevron()->targetTurn(), -90.0);
        QVERIFY(chevron()->isTurning());
        QTRY_VERIFY(qAbs(chevron()->turn() + 90.0) < 0.01 && !chevron()->isTurning());

        page.viewModel()->toggleGroupCollapsed(0);
        QVERIFY(chevron()->turn() < -89.0);
        QCOMPARE(chevron()->targetTurn(), 0.0);
        QTRY_VERIFY(qAbs(chevron()->turn()) < 0.01 && !chevron()->isTurning());
    }

    // Continue on a page scrolled to its foot: the button turns busy and
    // disabled under the pointer, and the page stays where it was.
    void goalsPageKeepsItsPlaceOnContinue()
    {
        GoalsBeatFixture fixture;
        Json state = goalsState();
        Json& proposals = state["currentSubstep"]["config"]["goalGroups"][0]["proposals"];
        for (int i = 0; i < 12; ++i) {
            const std::string title = "Another goal " + std::to_string(i);
            proposals.push_back(Json { { "title", title }, { "nl_intent", title } });
        }
        fixture.transport->on("GET", walkerState, FakeOnboardingTransport::json(200, state));
        OnboardingGoalsPage page(fixture.services());
        page.resize(800, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QScrollArea* scroll = page.findChild<QScrollArea*>();
        QVERIFY(scroll);
        QScrollBar* bar = scroll->verticalScrollBar();
        QTRY_COMPARE(page.cardCount(), 15);
        QVERIFY(fakeSettle()); // laid out
        QVERIFY(bar->maximum() > 200);
        bar->setValue(bar->maximum());
        const int foot = bar->value();
        QTRY_VERIFY(page.continueButton()->isVisible());
        fixture.transport->held = true;
        QTest::mouseClick(page.continueButton(), Qt::LeftButton);
        QTRY_VERIFY(page.continueButton()->isBusy());
        QVERIFY(!page.continueButton()->isEnabled());
        QVERIFY(fakeSettle());
        QCOMPARE(bar->value(), foot);
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
    }

    void goalsPageDeletedMidCommit()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", walkerState, FakeOnboardingTransport::json(200, goalsState()));
        auto page = std::make_unique<OnboardingGoalsPage>(fixture.services());
        page->show();
        fixture.transport->held = true;
        page->viewModel()->onContinue();
        page.reset();
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
        QVERIFY(fixture.navigations.isEmpty());
        QVERIFY(fixture.snacks.isEmpty());
    }

    void brandKitPageBindsItsFieldsAndLogo()
    {
        GoalsBeatFixture fixture;
        GoalsBeatServices services = brandKitServicesWithoutAKit(fixture);
        QStringList uploads;
        services.brandKits.uploadFile
            = [&uploads](QString name, QString, QString mime) -> QCoro::Task<QString> {
            uploads << name + QLatin1Char(' ') + mime;
            co_return QStringLiteral("file-9");
        };
        services.pickLogoFile = [](QWidget*) { return std::optional(QStringLiteral("/tmp/Mark.SVG")); };
        services.currentPath = [](QWidget*) { return QStringLiteral("/_dev/brand-kit"); };
        OnboardingBrandKitPage page(services);
        page.resize(1000, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.logoText()->text(), QStringLiteral("Upload a logo (PNG or SVG)"));
        // The fields sit on the secondary surface like the logo zone, with
        // no line around them until focused.
        const QList<ElegantTextField*> fields = page.findChildren<ElegantTextField*>();
        QCOMPARE(fields.size(), 5);
        for (ElegantTextField* field : fields) {
            const QImage shot = field->grab().toImage();
            const qreal dpr = shot.devicePixelRatio();
            const int midY = int(field->height() / 2 * dpr);
            const QColor edge = shot.pixelColor(int(1 * dpr), midY);
            const QColor inside = shot.pixelColor(int(6 * dpr), midY);
            QCOMPARE(inside.name(), AppTheme::bgSecondary(field).name());
            QCOMPARE(edge.name(), inside.name());
        }
        Q_EMIT page.saveButton()->activated();
        QCOMPARE(page.viewModel()->state().error, std::optional(brand_kit_beat::nameMissing));
        page.pickLogo();
        QCOMPARE(uploads, QStringList { QStringLiteral("Mark.SVG image/svg+xml") });
        QCOMPARE(page.logoText()->text(), QStringLiteral("Logo uploaded"));
        Q_EMIT page.skipButton()->activated();
        QVERIFY(page.viewModel()->state().done);
        QVERIFY(!page.viewModel()->underOnboarding());
    }

    // Without a picker of its own the page's logo dialog opens in the user's
    // documents, not in the folder the program was started from; a cancelled
    // dialog uploads nothing.
    void brandKitLogoDialogOpensInTheDocuments()
    {
        const QString documents
            = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QVERIFY(QDir(documents).exists());
        QVERIFY(documents != QDir::cleanPath(QDir::currentPath()));
        GoalsBeatFixture fixture;
        GoalsBeatServices services = fixture.services();
        services.brandKits.getDefault
            = []() -> QCoro::Task<std::optional<BrandKit>> { co_return std::nullopt; };
        int uploads = 0;
        services.brandKits.uploadFile = [&uploads](QString, QString, QString) -> QCoro::Task<QString> {
            ++uploads;
            co_return QStringLiteral("file-9");
        };
        services.currentPath = [](QWidget*) { return QStringLiteral("/_dev/brand-kit"); };
        OnboardingBrandKitPage page(services);
        page.resize(1000, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(fileDialogFolder([&page] { page.pickLogo(); }), documents);
        QVERIFY(fakeSettle());
        QCOMPARE(uploads, 0);
        QCOMPARE(page.logoText()->text(), QStringLiteral("Upload a logo (PNG or SVG)"));
    }

    // Scrolled to its end the page's column stops at its last control (Save,
    // or the done card once skipped) plus the column's bottom padding: no
    // blank run below it, at the narrow and the wide window.
    void brandKitPageEndsAtItsLastControl_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("skipped");
        QTest::newRow("form 800x700") << QSize(800, 700) << false;
        QTest::newRow("form 1280x800") << QSize(1280, 800) << false;
        QTest::newRow("form short 800x480") << QSize(800, 480) << false;
        QTest::newRow("done short 800x300") << QSize(800, 300) << true;
    }
    void brandKitPageEndsAtItsLastControl()
    {
        QFETCH(QSize, size);
        QFETCH(bool, skipped);
        GoalsBeatFixture fixture;
        GoalsBeatServices services = brandKitServicesWithoutAKit(fixture);
        OnboardingBrandKitPage page(services, QStringLiteral("/onboarding/brand-kit"));
        page.resize(size);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(fakeSettle());
        QWidget* last = page.saveButton();
        if (skipped) {
            Q_EMIT page.skipButton()->activated();
            QTRY_VERIFY(page.viewModel()->state().done);
            QVERIFY(fakeSettle());
            last = nullptr;
            for (auto* label : page.findChildren<KitLabel*>()) {
                if (label->isVisibleTo(&page) && label->text().startsWith(QStringLiteral("Skipped")))
                    last = label;
            }
            while (last && !qobject_cast<ElegantCard*>(last))
                last = last->parentWidget();
        }
        QVERIFY(last && last->isVisibleTo(&page));
        auto* scroll = page.findChild<CenteredScrollView*>();
        QVERIFY(scroll && scroll->widget());
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(bar->maximum());
        const int contentEnd = scroll->widget()->height();
        const int lastBottom = last->mapTo(scroll->widget(), QPoint(0, last->height())).y();
        // The column fills the window when it fits and ends at its padding
        // when it scrolls.
        QCOMPARE(contentEnd, qMax(scroll->viewport()->height(), lastBottom + 20));
    }

    // The logo zone is a Tab stop after the name, shows the ring and opens
    // the picker on Enter or Space, as a click does.
    void brandKitLogoZoneTakesTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void brandKitLogoZoneTakesTheKeyboard()
    {
        QFETCH(int, key);
        GoalsBeatFixture fixture;
        GoalsBeatServices services = fixture.services();
        services.brandKits.getDefault
            = []() -> QCoro::Task<std::optional<BrandKit>> { co_return std::nullopt; };
        int picks = 0;
        services.pickLogoFile = [&picks](QWidget*) {
            ++picks;
            return std::optional<QString>();
        };
        services.currentPath = [](QWidget*) { return QStringLiteral("/onboarding/brand-kit"); };
        OnboardingBrandKitPage page(services);
        page.resize(1000, 800);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(fakeSettle());
        auto* name = page.findChildren<ElegantTextField*>().value(0);
        QVERIFY(name);
        name->setFocus(Qt::TabFocusReason);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && name->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(focus->isAncestorOf(page.logoText()), focus->metaObject()->className());
        QVERIFY(drawsFocusRing(focus));
        QTest::keyClick(focus, Qt::Key(key));
        QCOMPARE(picks, 1);
    }

    // Opened from the keyboard in place of the walker, the brand kit page
    // takes the focus into its first field (not the top bar's back step);
    // Save or Skip with Enter leaves it on the done card, or on Save again
    // when the save failed, never on the top bar.
    void brandKitPageKeepsTheFocusInItsColumn_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<int>("ackStatus");
        QTest::addColumn<bool>("done");
        QTest::newRow("save") << false << 200 << true;
        QTest::newRow("skip") << true << 200 << true;
        QTest::newRow("failed save") << false << 500 << false;
    }
    void brandKitPageKeepsTheFocusInItsColumn()
    {
        QFETCH(bool, skip);
        QFETCH(int, ackStatus);
        QFETCH(bool, done);
        GoalsBeatFixture fixture;
        GoalsBeatServices services = brandKitServicesWithoutAKit(fixture, ackStatus);
        services.brandKits.create = [](QString name, BrandKitFields) -> QCoro::Task<BrandKit> {
            BrandKit kit;
            kit.id = QStringLiteral("kit-1");
            kit.name = name;
            co_return kit;
        };
        services.currentPath = [](QWidget*) { return QStringLiteral("/onboarding/brand-kit"); };

        KeyboardPageSwap host;
        QVERIFY(host.open());
        auto* page = new OnboardingBrandKitPage(services, QStringLiteral("/onboarding/brand-kit"));
        host.showPage(page);
        QVERIFY(fakeSettle());
        const auto* column = page->findChild<CenteredScrollView*>();
        const auto* bar = page->findChild<PageTopBar*>();
        QVERIFY(column && bar);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(column->isAncestorOf(focus), focus->metaObject()->className());
        auto* name = page->findChildren<ElegantTextField*>().value(0);
        QVERIFY(name && name->isAncestorOf(focus));
        QVERIFY(name->isEditorFocused());

        if (!skip)
            QTest::keyClicks(focus, QStringLiteral("House style"));
        QWidget* action = skip ? static_cast<QWidget*>(page->skipButton()) : page->saveButton();
        action->setFocus(Qt::TabFocusReason);
        QTest::keyClick(action, Qt::Key_Return);
        QTRY_VERIFY(!page->viewModel()->state().saving());
        QVERIFY(fakeSettle());
        QCOMPARE(page->viewModel()->state().done, done);
        focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(!bar->isAncestorOf(focus) && column->isAncestorOf(focus), focus->metaObject()->className());
        if (!done) {
            QCOMPARE(focus, static_cast<QWidget*>(page->saveButton()));
            QVERIFY(drawsFocusRing(focus));
        }
    }

    // The goals and brand kit pages' progress strips greet the leader by the
    // trimmed name; a strip whose read ends before it is placed in the page's
    // frame shows once placed.
    void beatStripsGreetTheLeader_data()
    {
        QTest::addColumn<bool>("brandKit");
        QTest::newRow("goals") << false;
        QTest::newRow("brand kit") << true;
    }
    void beatStripsGreetTheLeader()
    {
        QFETCH(bool, brandKit);
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", walkerState, FakeOnboardingTransport::json(200, goalsState()));
        GoalsBeatServices services = fixture.services();
        services.userName = [] { return QStringLiteral("  Dana "); };
        services.brandKits.getDefault
            = []() -> QCoro::Task<std::optional<BrandKit>> { co_return std::nullopt; };
        std::unique_ptr<QWidget> page;
        if (brandKit)
            page = std::make_unique<OnboardingBrandKitPage>(services);
        else
            page = std::make_unique<OnboardingGoalsPage>(services);
        page->resize(1280, 800);
        page->show();
        auto* strip = page->findChild<OnboardingProgressStrip*>();
        QVERIFY(strip);
        QTRY_VERIFY(strip->isVisible());
        QCOMPARE(strip->greetingLabel()->text(), QStringLiteral("Hi, Dana. Let's get you set up quickly."));
    }

    void strategizeBodiesFollowTheActiveGoal()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", strategizeState,
            FakeOnboardingTransport::json(200, strategizeGoals("not_started", "skipped")));
        fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/g1/start-session"),
            FakeOnboardingTransport::json(503, Json::object()));
        OnboardingStrategizePage page(fixture.services());
        page.resize(1280, 800);
        page.show();
        QCOMPARE(page.shownBody(), QStringLiteral("fallbackAvailable"));
        QVERIFY(!page.continueButton()->isEnabled());
        page.viewModel()->onDotTapped(1);
        QCOMPARE(page.shownBody(), QStringLiteral("skipped"));
        fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/g1/fallback-proposal"),
            FakeOnboardingTransport::json(200, Json::object()));
        page.viewModel()->onDotTapped(0);
        page.viewModel()->controllerFor(0)->requestFallback();
        QCOMPARE(page.shownBody(), QStringLiteral("fallbackDone"));
    }

    // The goal dots are Tab stops: Space or Enter on one shows its goal, and
    // the focus stays on that dot through the redraw.
    void strategizeDotsArePickedFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
    }
    void strategizeDotsArePickedFromTheKeyboard()
    {
        QFETCH(int, key);
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", strategizeState,
            FakeOnboardingTransport::json(200, strategizeGoals("not_started", "skipped")));
        fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/g1/start-session"),
            FakeOnboardingTransport::json(503, Json::object()));
        OnboardingStrategizePage page(fixture.services());
        page.resize(1280, 800);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QCOMPARE(page.shownBody(), QStringLiteral("fallbackAvailable"));
        auto* dot = page.findChild<QWidget*>(QStringLiteral("strategize-dot-g2"));
        QVERIFY(dot && (dot->focusPolicy() & Qt::TabFocus));
        dot->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dot, Qt::Key(key));
        QTRY_COMPARE(page.shownBody(), QStringLiteral("skipped"));
        QTRY_VERIFY(QApplication::focusWidget()
            && QApplication::focusWidget()->objectName() == QLatin1String("strategize-dot-g2"));
    }

    // The dots: a vigilance goal shows its own glyph whatever its state (a
    // skipped one too, with no "Skip for now" on its line), and the active
    // dot casts a shadow the others do not.
    void strategizeDotsShowVigilanceAndTheActiveShadow()
    {
        GoalsBeatFixture fixture;
        Json goals = strategizeGoals("not_started", "skipped");
        goals["goals"].push_back(Json { { "goalId", "g3" }, { "goalName", "Guard the till" },
            { "sessionStatus", "skipped" }, { "category", "VIGILANCE" } });
        fixture.transport->on("GET", strategizeState, FakeOnboardingTransport::json(200, goals));
        fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/g1/start-session"),
            FakeOnboardingTransport::json(503, Json::object()));
        OnboardingStrategizePage page(fixture.services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(page.shownBody(), QStringLiteral("fallbackAvailable"));
        auto* plain = page.findChild<QWidget*>(QStringLiteral("strategize-dot-g2"));
        auto* vigilance = page.findChild<QWidget*>(QStringLiteral("strategize-dot-g3"));
        QVERIFY(plain && vigilance);
        const auto centre = [](QWidget* dot) {
            const QImage image = dot->grab().toImage();
            const int side = int(16 * image.devicePixelRatio());
            return image.copy(QRect(image.rect().center() - QPoint(side / 2, side / 2), QSize(side, side)));
        };
        QVERIFY2(centre(plain) != centre(vigilance), "the skipped vigilance goal shows the skipped dash");

        auto* row = page.findChild<QWidget*>(QStringLiteral("strategize-dots"));
        auto* active = page.findChild<QWidget*>(QStringLiteral("strategize-dot-g1"));
        QVERIFY(row && active);
        const QImage shot = row->grab().toImage();
        const auto below = [&](QWidget* dot) {
            const QRect at = dot->geometry();
            return shot.pixelColor(QPoint(at.center().x(), at.bottom() + 3) * shot.devicePixelRatio());
        };
        QVERIFY2(below(active) != below(plain), "no shadow under the active dot");

        page.viewModel()->onDotTapped(2);
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("strategize-active-goal")));
        auto* label = page.findChild<QWidget*>(QStringLiteral("strategize-active-goal"));
        QTRY_VERIFY(label->findChild<KitLabel*>()
            && label->findChild<KitLabel*>()->text() == QStringLiteral("Guard the till"));
        for (auto* button : label->findChildren<TextActionButton*>())
            QVERIFY(button->text() != QStringLiteral("Skip for now"));
    }

    // Picking another goal blends both dots over 200 ms: the new active dot
    // starts hollow without a shadow and ends filled with one, the old one
    // the other way round. Its clock is scrubbed by hand, then left to run
    // to its end.
    void strategizeDotsBlendToTheirNewLook()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", strategizeState,
            FakeOnboardingTransport::json(200, strategizeGoals("not_started", "not_started")));
        fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/g1/start-session"),
            FakeOnboardingTransport::json(503, Json::object()));
        fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/g2/start-session"),
            FakeOnboardingTransport::json(503, Json::object()));
        OnboardingStrategizePage page(fixture.services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(page.shownBody(), QStringLiteral("fallbackAvailable"));
        auto* first = page.findChild<QWidget*>(QStringLiteral("strategize-dot-g1"));
        auto* second = page.findChild<QWidget*>(QStringLiteral("strategize-dot-g2"));
        auto* row = page.findChild<QWidget*>(QStringLiteral("strategize-dots"));
        QVERIFY(first && second && row);

        const QColor accent(AppTheme::accent);
        const auto near = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24;
        };
        // A point inside the circle clear of the glyph, and one under it.
        const auto fill = [](QWidget* dot) {
            const QImage image = dot->grab().toImage();
            const qreal dpr = image.devicePixelRatio();
            return image.pixelColor(
                QPointF((dot->width() / 2.0 - 9) * dpr, dot->height() / 2.0 * dpr).toPoint());
        };
        const auto below = [row](QWidget* dot) {
            const QImage shot = row->grab().toImage();
            const QRect at = dot->geometry();
            return shot.pixelColor(QPoint(at.center().x(), at.bottom() + 3) * shot.devicePixelRatio());
        };
        const QColor bare = below(second);
        QVERIFY(near(fill(first), accent));
        QVERIFY(!near(fill(second), accent));

        page.viewModel()->onDotTapped(1);
        for (QWidget* dot : { first, second }) {
            auto* change = dot->findChild<QPropertyAnimation*>(QStringLiteral("strategize-dot-change"));
            QVERIFY2(change, "the dot does not animate its change");
            QCOMPARE(change->duration(), 200);
            QTRY_COMPARE(change->state(), QAbstractAnimation::Stopped);
            QCOMPARE(dot->property("change").toReal(), 1.0);
        }
        // At the end: the new look.
        QVERIFY(near(fill(second), accent));
        QVERIFY(!near(fill(first), accent));
        QVERIFY(below(second) != bare);
        QVERIFY(below(first) == bare);

        // At the start: the old look, and half-way between the two.
        auto* newActive = second->findChild<QPropertyAnimation*>(QStringLiteral("strategize-dot-change"));
        auto* oldActive = first->findChild<QPropertyAnimation*>(QStringLiteral("strategize-dot-change"));
        // A stopped animation writes no value: each is run again, held.
        for (QPropertyAnimation* change : { newActive, oldActive }) {
            change->start();
            change->pause();
        }
        newActive->setCurrentTime(0);
        oldActive->setCurrentTime(0);
        const QColor hollow = fill(second);
        QVERIFY(!near(hollow, accent));
        QVERIFY(near(fill(first), accent));
        QCOMPARE(below(second), bare);
        QVERIFY(below(first) != bare);
        newActive->setCurrentTime(100);
        const QColor half = fill(second);
        QVERIFY(!near(half, accent) && !near(half, hollow));
        newActive->setCurrentTime(200);
        oldActive->setCurrentTime(200);
        QVERIFY(near(fill(second), accent));
    }

    // The progress chip and the dots sit side by side, 12 pixels apart, on
    // an expanded window and stack 8 apart, both centred, on a narrower one;
    // a window that crosses the width follows.
    void strategizeChipAndDotsStackOnNarrowWindows()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", strategizeState,
            FakeOnboardingTransport::json(200, strategizeGoals("skipped", "skipped")));
        OnboardingStrategizePage page(fixture.services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("strategize-dot-g1")));
        QWidget* chip = page.findChild<ElegantToneChip*>();
        QWidget* dots = page.findChild<QScrollArea*>(QStringLiteral("strategize-dots-scroll"));
        QVERIFY(chip && dots);
        const auto at = [&page](QWidget* w) { return QRect(w->mapTo(&page, QPoint(0, 0)), w->size()); };
        for (const int width : { 1280, 700, 1000 }) {
            page.resize(width, 800);
            QVERIFY(fakeSettle());
            QTRY_COMPARE(page.width(), width);
            const QRect c = at(chip);
            const QRect d = at(dots);
            if (width >= 840) {
                QCOMPARE(d.left() - c.right() - 1, 12);
                QVERIFY2(qAbs(c.center().y() - d.center().y()) <= 1, qPrintable(QString::number(width)));
            } else {
                QCOMPARE(d.top() - c.bottom() - 1, 8);
                QVERIFY(qAbs(c.center().x() - width / 2) <= 2);
                QVERIFY(qAbs(d.center().x() - width / 2) <= 2);
            }
        }
    }

    // Many goals scroll sideways in their row instead of widening the page;
    // a few sit whole, with no bar.
    void strategizeDotsScrollSidewaysWhenTheyDoNotFit_data()
    {
        QTest::addColumn<int>("goalCount");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("three") << 3 << false;
        QTest::newRow("forty") << 40 << true;
    }
    void strategizeDotsScrollSidewaysWhenTheyDoNotFit()
    {
        QFETCH(int, goalCount);
        QFETCH(bool, scrolls);
        Json goals = Json::array();
        for (int i = 1; i <= goalCount; ++i)
            goals.push_back(Json { { "goalId", "g" + std::to_string(i) }, { "goalName", "Goal" },
                { "sessionStatus", "skipped" } });
        GoalsBeatFixture fixture;
        fixture.transport->on(
            "GET", strategizeState, FakeOnboardingTransport::json(200, Json { { "goals", goals } }));
        OnboardingStrategizePage page(fixture.services());
        page.resize(800, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("strategize-dot-g1")));
        QVERIFY(page.minimumSizeHint().width() <= 800);
        auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("strategize-dots-scroll"));
        QVERIFY(scroll);
        // Checked as first shown, and once the dots were made again on the
        // shown page (another goal picked).
        for (const int active : { 0, 1 }) {
            if (active)
                page.viewModel()->onDotTapped(active);
            QVERIFY(fakeSettle());
            QTRY_COMPARE(scroll->horizontalScrollBar()->maximum() > 0, scrolls);
            QCOMPARE(scroll->horizontalScrollBar()->isVisible(), scrolls);
            // Every dot is whole in height, and all of them in width when they fit.
            for (int i = 1; i <= goalCount; ++i) {
                auto* dot = page.findChild<QWidget*>(QStringLiteral("strategize-dot-g%1").arg(i));
                QVERIFY(dot);
                const QRect at(dot->mapTo(scroll->viewport(), QPoint(0, 0)), dot->size());
                QVERIFY2(at.top() >= 0 && at.bottom() < scroll->viewport()->height(),
                    qPrintable(QStringLiteral("dot %1 at %2 in a %3 px high row")
                                   .arg(i)
                                   .arg(at.top())
                                   .arg(scroll->viewport()->height())));
                if (!scrolls || i == 1)
                    QVERIFY(scroll->viewport()->rect().contains(at));
            }
        }
    }

    // Tab walks the page as it reads, also after the dots and the body were
    // made again: the goal dots, the active goal's Skip, the body's action,
    // then Continue (enabled once every goal is resolved). Each stop stands
    // below the one before it, or on its line to its right.
    void strategizeTabFollowsThePage_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("all skipped") << "skipped"
                                     << "skipped"
                                     << QStringList { "strategize-dot-g1", "strategize-dot-g2",
                                            "Plan this goal", "Continue" };
        QTest::newRow("planning unavailable") << "not_started"
                                              << "skipped"
                                              << QStringList { "strategize-dot-g1", "strategize-dot-g2",
                                                     "Skip for now", "Use a quick draft instead" };
    }
    void strategizeTabFollowsThePage()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, stops);
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", strategizeState,
            FakeOnboardingTransport::json(
                200, strategizeGoals(first.toUtf8().constData(), second.toUtf8().constData())));
        fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/g1/start-session"),
            FakeOnboardingTransport::json(503, Json::object()));
        OnboardingStrategizePage page(fixture.services());
        page.resize(1280, 800);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.viewModel()->onDotTapped(1); // the dots and the body are made again
        page.viewModel()->onDotTapped(0);
        QVERIFY(fakeSettle());
        auto* dot = page.findChild<QWidget*>(QStringLiteral("strategize-dot-g1"));
        QVERIFY(dot);
        dot->setFocus(Qt::TabFocusReason);
        QStringList walk;
        QPoint last = dot->mapTo(&page, QPoint(0, 0));
        for (int stop = 0; stop < stops.size(); ++stop) {
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now);
            const auto* text = qobject_cast<TextActionButton*>(now);
            const auto* primary = qobject_cast<PrimaryButton*>(now);
            walk << (text ? text->text() : primary ? primary->text() : now->objectName());
            const QPoint at = now->mapTo(&page, QPoint(0, 0));
            QVERIFY2(at.y() > last.y() || (at.y() == last.y() && at.x() >= last.x()),
                qPrintable(walk.join(u", ")));
            last = at;
            QTest::keyClick(now, Qt::Key_Tab);
        }
        QCOMPARE(walk, stops);
    }

    // The header cross-fades between its two forms: the new one stands at
    // once while a picture of the old one fades over it; a toggle mid-fade
    // replaces the picture rather than stacking a second one, and once the
    // fade ends nothing of it is left on the header.
    void strategizeHeaderCrossFades()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", strategizeState,
            FakeOnboardingTransport::json(200, strategizeGoals("skipped", "skipped")));
        OnboardingStrategizePage page(fixture.services());
        page.resize(1280, 800);
        QVERIFY(page.viewModel()->state().load.isSettled());
        // Both toggles are an 18-px glyph with 4 px around it.
        for (const QString& name : { QStringLiteral("Collapse"), QStringLiteral("Expand") }) {
            const auto buttons = page.findChildren<TextActionButton*>();
            const auto toggle = std::find_if(buttons.begin(), buttons.end(),
                [&](TextActionButton* b) { return b->accessibleName() == name; });
            QVERIFY2(toggle != buttons.end(), qPrintable(name));
            QCOMPARE((*toggle)->sizeHint(), QSize(26, 26));
        }
        page.viewModel()->toggleHeader(); // not on screen: no fade
        QVERIFY(!page.fadingHeader());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QWidget* before = page.shownHeader();
        page.viewModel()->toggleHeader();
        QWidget* after = page.shownHeader();
        QVERIFY(after != before);
        QVERIFY(after->isVisible());
        QVERIFY(!before->isVisible());
        QPointer<QLabel> first = page.fadingHeader();
        QVERIFY(first);
        QVERIFY(first->isVisible());

        page.viewModel()->toggleHeader();
        QVERIFY(first.isNull());
        QVERIFY(page.fadingHeader());
        QCOMPARE(page.shownHeader(), before);
        QVERIFY(before->isVisible());
        QVERIFY(!after->isVisible());
        QTRY_VERIFY(!page.fadingHeader());
        QTRY_VERIFY(!before->graphicsEffect());
    }
};

VESK_TEST_MAIN(TstGoalsBeatPages)
#include "tst_goals_beat_pages.moc"
