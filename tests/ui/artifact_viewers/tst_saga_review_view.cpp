#include "config/brand_config.h"
#include "data/artifacts/saga_review_artifact.h"
#include "data/artifacts/saga_review_fixture.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/artifact_viewers/saga_review_grid_view.h"
#include "ui/artifact_viewers/saga_review_labels.h"
#include "ui/artifact_viewers/saga_review_row.h"
#include "ui/artifact_viewers/saga_review_section.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/theme_provider.h"
#include "viewer_test_util.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

namespace {

Json voiceRows(int ready, int flagged = 0)
{
    Json rows = Json::array();
    for (int i = 0; i < ready; ++i)
        rows.push_back(sagaRow(QStringLiteral("r%1").arg(i)));
    for (int i = 0; i < flagged; ++i)
        rows.push_back(sagaRow(QStringLiteral("f%1").arg(i), QStringLiteral("PENDING"), true));
    return rows;
}

// A review with something of everything: a call script, a brief, a
// flagged row, a sent row with its outcome and a row with media.
Json showcasePage()
{
    Json calls = Json::array();
    Json sent = sagaRow(QStringLiteral("c1"), QStringLiteral("COMPLETED"));
    sent["target"] = { { "name", "Ana Ruiz" }, { "phone", "+1 555 0100" } };
    sent["result"] = { { "callOutcome", "Booked a tasting for Saturday" },
        { "transcript", "Hi Ana, this is the Corner Bakery calling about your spring order…" },
        { "audioUrl", "https://files.invalid/c1.mp3" } };
    calls.push_back(sent);
    Json open = sagaRow(QStringLiteral("c2"));
    open["target"] = { { "name", "Ben Ode" }, { "phone", "+1 555 0101" } };
    open["variables"] = { { "first_name", "Ben" }, { "bakery", "Corner Bakery" }, { "order", "sourdough" } };
    open["media"] = Json::array({ { { "type", "document" }, { "name", "spring-menu.pdf" } },
        { { "type", "video" } }, { { "type", "gif" } } });
    calls.push_back(open);
    Json flagged = sagaRow(QStringLiteral("c3"), QStringLiteral("PENDING"), true);
    flagged["target"] = { { "name", "Chloe Park" } };
    calls.push_back(flagged);
    calls.push_back(sagaRow(QStringLiteral("c4"), QStringLiteral("EXECUTING")));
    Json mails = Json::array();
    Json mail = sagaRow(QStringLiteral("m1"));
    mail["variables"] = Json::object();
    mail["target"] = { { "name", "Dev Patel" }, { "handle", "dev@example.com" } };
    mail["content"] = { { "text", "Spring is here, and so is our new sourdough. Come by on Saturday." } };
    mails.push_back(mail);
    mails.push_back(sagaRow(QStringLiteral("m2"), QStringLiteral("FAILED")));
    mails.push_back(sagaRow(QStringLiteral("m3"), QStringLiteral("EXPIRED")));
    Json page = sagaPage(calls);
    page["saga"]["totalPosts"] = 7;
    page["saga"]["releasedCount"] = 1;
    page["sections"][0]["header"]
        = { { "script", "Hi {{ first_name }}, this is {{bakery}} calling about your {{order}} order." } };
    page["sections"].push_back({ { "channel", "email" }, { "mode", "auto" },
        { "header",
            { { "brief",
                { { "persona", "Warm and brief" }, { "goal", "Bring regulars back for the spring menu" },
                    { "guardrails", Json::array({ "No discounts", "One message each" }) } } } } },
        { "rows", mails } });
    return page;
}

} // namespace

class TstSagaReviewView : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewerEnvironmentGuard> _env;
    std::shared_ptr<ScriptedSagaSource> _source;
    std::unique_ptr<ViewerWindow> _window;
    QPointer<SagaReviewGridArtifact> _artifact;
    SagaReviewGridView* _view = nullptr;

    void open(const Json& page, const QString& interruptId = QStringLiteral("int-1"))
    {
        _source = std::make_shared<ScriptedSagaSource>();
        _source->steady = sagaResponse(page);
        _window = std::make_unique<ViewerWindow>();
        _artifact = new SagaReviewGridArtifact(interruptId, QStringLiteral("s1"), _source, _window.get());
        _view = new SagaReviewGridView(_artifact, QStringLiteral("conv-1"), _window.get());
        auto* layout = new QVBoxLayout(_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_view);
        QTRY_COMPARE(_view->phase(), LoadFaces::Phase::content);
    }

private Q_SLOTS:
    void init() { _env = std::make_unique<ViewerEnvironmentGuard>(); }
    void cleanup()
    {
        _view = nullptr;
        _window.reset();
        _env.reset();
        BrandConfig::resetForTesting();
    }

    void labels_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        using namespace saga_review_labels;
        const auto page = [](qint64 total, int flagged, qint64 released) {
            Json rows = Json::array();
            for (int i = 0; i < flagged; ++i)
                rows.push_back(sagaRow(QStringLiteral("f%1").arg(i), QStringLiteral("PENDING"), true));
            Json p = sagaPage(rows, QStringLiteral("OPEN"), total);
            p["saga"]["releasedCount"] = released;
            return sagaResponse(p);
        };
        QTest::newRow("one ready") << countsLine(page(1, 0, 0)) << "1 item ready to send";
        QTest::newRow("one flagged") << countsLine(page(12, 1, 0))
                                     << "12 items — 1 needs a fix before it can go out";
        QTest::newRow("two flagged") << countsLine(page(12, 2, 0))
                                     << "12 items — 2 need a fix before they can go out";
        QTest::newRow("nothing sent") << progressLine(page(10, 0, 0)) << "Nothing sent yet";
        QTest::newRow("some sent") << progressLine(page(10, 0, 3)) << "3 of 10 sent";
        QTest::newRow("sms") << channelLabel(QStringLiteral("sms")) << "Sms";
        QTest::newRow("X") << channelLabel(QStringLiteral("X")) << "Posts on X";
        QTest::newRow("no channel") << channelLabel(QString()) << "Items";
        QTest::newRow("canary calls") << canaryButtonLabel(5, QStringLiteral("call")) << "Send 5 calls first";
        QTest::newRow("canary one item")
            << canaryButtonLabel(1, QStringLiteral("item")) << "Send 1 item first";
        QTest::newRow("canary sent") << canarySentLabel(5, QStringLiteral("item")) << "Sent the first 5";

        SagaReviewRow row = *SagaReviewRow::fromJson(json::parseOrThrow(QByteArray(
            R"({"postId":"p","target":{"name":"Ana","handle":"@ana"},"variables":{"a":1,"b":"x","c":true,"d":4},)"
            R"("status":"COMPLETED","result":{"transcript":"hi"}})")));
        QTest::newRow("three variables") << rowSubtitle(row) << "a: 1 · b: x · c: true";
        QTest::newRow("handle wins") << recipient(row) << "@ana";
        QTest::newRow("transcript") << resultSummary(row) << "Call completed";
        QTest::newRow("done chip") << statusChip(row.status)->label << "Done";
        row.result = Json::object();
        QTest::newRow("delivered") << resultSummary(row) << "Delivered";
        row.variables = Json::object();
        QTest::newRow("no summary") << rowSubtitle(row) << "";
    }
    void labels()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void scriptPlaceholders()
    {
        const auto pieces
            = SagaReviewScriptView::pieces(QStringLiteral("Hi {{ first_name }}, from {{org.name}} {x}"));
        QCOMPARE(pieces.size(), 5);
        QCOMPARE(pieces[1], qMakePair(QStringLiteral("{{ first_name }}"), true));
        QCOMPARE(pieces[3].first, QStringLiteral("{{org.name}}"));
        QVERIFY(pieces[3].second);
        QCOMPARE(pieces.last().first, QStringLiteral(" {x}"));
        QVERIFY(!pieces.last().second);
        // Server text enters the rich label escaped.
        SagaReviewScriptView view(QStringLiteral("<b>{{a}}</b>"));
        QVERIFY(view.html().startsWith(QStringLiteral("&lt;b&gt;")));
    }

    void failedFirstLoadOffersRetry()
    {
        _source = std::make_shared<ScriptedSagaSource>();
        _window = std::make_unique<ViewerWindow>();
        auto* artifact = new SagaReviewGridArtifact(QString(), QStringLiteral("s1"), _source, _window.get());
        SagaReviewGridView view(artifact, std::nullopt, _window.get());
        view.resize(_window->size());
        view.show();
        QTRY_COMPARE(view.phase(), LoadFaces::Phase::failed);
        QCOMPARE(view.errorText(), SagaReviewGridArtifact::loadFailedMessage);
        _source->steady = sagaResponse(sagaPage(voiceRows(2)));
        clickOn(view.retryButton());
        QTRY_COMPARE(view.phase(), LoadFaces::Phase::content);
        QCOMPARE(view.countsLabel()->text(), QStringLiteral("2 items ready to send"));
    }

    void bigSectionsOfferCanary_data()
    {
        QTest::addColumn<int>("ready");
        QTest::addColumn<int>("flagged");
        QTest::addColumn<bool>("banner");
        QTest::newRow("21 ready") << 21 << 0 << true;
        QTest::newRow("20 ready, 5 flagged") << 20 << 5 << false;
    }
    void bigSectionsOfferCanary()
    {
        QFETCH(int, ready);
        QFETCH(int, flagged);
        QFETCH(bool, banner);
        open(sagaPage(voiceRows(ready, flagged)));
        SagaReviewSectionBlock* block = _view->sections().first();
        QCOMPARE(block->heading(), QStringLiteral("Calls"));
        QCOMPARE(block->countChip()->text(), QString::number(ready + flagged));
        QVERIFY(block->countChip()->tone() == (flagged ? ElegantTone::warning : ElegantTone::neutral));
        QCOMPARE(block->banner()->isVisibleTo(_view), banner);
        if (!banner)
            return;
        QCOMPARE(block->banner()->button()->text(), QStringLiteral("Send 5 calls first"));
        clickOn(block->banner()->button());
        QTRY_COMPARE(_window->toastTitles(), QStringList { QStringLiteral("Sent the first 5 calls") });
        QVERIFY(_source->actionCalls().contains(QStringLiteral("release:all-unflagged::5")));
        QVERIFY(!_env->env->events.join(QLatin1Char(' ')).contains(QStringLiteral("interrupt:")));
    }

    // Pictures of the review for a person to look at, light and dark, wide
    // and narrow (VESK_PANEL_SNAPSHOTS names the folder).
    void snapshotsLightAndDark()
    {
        const QString folder = qEnvironmentVariable("VESK_PANEL_SNAPSHOTS");
        if (folder.isEmpty())
            QSKIP("snapshots only on request");
        for (const bool dark : { false, true }) {
            ThemeProvider::instance().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
            for (const int width : { 460, 360 }) {
                open(showcasePage());
                _window->resize(width, 1100);
                _artifact->toggleSelected(QStringLiteral("c2"));
                _view->sections().first()->tile(QStringLiteral("c2"))->setExpanded(true);
                _view->sections().first()->tile(QStringLiteral("c1"))->setExpanded(true);
                QTest::qWait(400); // pictures only: the page settles before the grab
                _window->grab().save(folder
                    + QStringLiteral("/review-%1-%2.png")
                          .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                          .arg(width));
                cleanup();
                init();
            }
        }
        ThemeProvider::instance().setThemeMode(ThemeMode::light);
    }

    // A box not on screen yet takes its look at once; a shown one moves to
    // the new look over its change time and arrives there.
    void checkboxChangesItsLookOverTime()
    {
        SagaReviewRowCheckbox hidden;
        hidden.setState(true, false);
        QCOMPARE(hidden.fillShown(), 1.0);
        ViewerWindow window(100, 100);
        auto* box = new SagaReviewRowCheckbox(&window);
        box->show();
        box->setState(true, false);
        QVERIFY(box->fillShown() < 1.0);
        QTRY_COMPARE(box->fillShown(), 1.0);
        box->setState(true, true); // a disabled box is empty
        QTRY_COMPARE(box->fillShown(), 0.0);
    }

    // A narrow panel puts the bar's buttons under its texts, right-aligned,
    // and keeps each text on one line; a wide one keeps them side by side.
    void barLinesStackWhenNarrow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("wide") << 560 << false;
        QTest::newRow("narrow") << 340 << true;
    }
    void barLinesStackWhenNarrow()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        open(sagaPage(voiceRows(3)));
        _window->resize(width, 700);
        _artifact->toggleSelected(QStringLiteral("r0"));
        // Laid out at the new width, the selection's bar included.
        QTRY_COMPARE(_view->width(), width);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const auto top = [this](QWidget* w) { return w->mapTo(_window.get(), QPoint(0, 0)).y(); };
        const auto bottom = [&](QWidget* w) { return top(w) + w->height(); };
        const auto right = [this](QWidget* w) { return w->mapTo(_window.get(), QPoint(w->width(), 0)).x(); };
        for (const auto& [text, button] :
            { std::pair<QWidget*, QWidget*> { _view->selectedLabel(), _view->sendSelectedButton() },
                std::pair<QWidget*, QWidget*> { _view->progressLabel(), _view->sendRestButton() } }) {
            auto* label = static_cast<KitLabel*>(text);
            QCOMPARE(label->heightForWidth(label->width()), label->heightForWidth(10000));
            QCOMPARE(top(button) >= bottom(text), stacked);
            QVERIFY(right(button) <= _window->width());
            if (stacked)
                QVERIFY(right(button) > _window->width() - 40);
        }
    }

    // The brief's persona label and the rework button name the running brand.
    void reviewNamesTheBrand_data()
    {
        QTest::addColumn<bool>("nuvoro");
        QTest::addColumn<QString>("persona");
        QTest::addColumn<QString>("rework");
        QTest::newRow("Nuvoro brand")
            << true << QStringLiteral("How Nuvoro will sound") << QStringLiteral("Ask Nuvoro to rework");
        QTest::newRow("Tarvenix brand")
            << false << QStringLiteral("How Tarvenix will sound") << QStringLiteral("Ask Tarvenix to rework");
    }
    void reviewNamesTheBrand()
    {
        QFETCH(bool, nuvoro);
        QFETCH(QString, persona);
        QFETCH(QString, rework);
        if (nuvoro)
            BrandConfig::initialize();
        open(showcasePage());
        QStringList texts;
        for (const KitLabel* label : _view->findChildren<KitLabel*>())
            texts << label->text();
        QVERIFY(texts.contains(persona));
        QCOMPARE(_view->reworkToggle()->text(), rework);
    }

    void sendTheRestAnswersTheChat()
    {
        open(sagaPage(voiceRows(3)));
        clickOn(_view->sendRestButton());
        QTRY_VERIFY(_window->host()->topEntry());
        QVERIFY(_window->pressDialogButton(QStringLiteral("Send the rest")));
        QTRY_COMPARE(_window->toastTitles(), QStringList { QStringLiteral("Sending the rest now") });
        QCOMPARE(_source->actionCalls(), QStringList { QStringLiteral("release:remainder::-") });
        QCOMPARE(_env->env->events.size(), 1);
        QVERIFY(_env->env->events.first().startsWith(QStringLiteral("interrupt:conv-1|int-1|APPROVE|")));
        QVERIFY(_env->env->events.first().contains(QStringLiteral("\"sagaId\":\"s1\"")));
        QVERIFY(!_view->isBusy());
    }

    void cancelledOrUnansweredRest()
    {
        open(sagaPage(voiceRows(3)), QString());
        clickOn(_view->holdRestButton());
        QTRY_VERIFY(_window->host()->topEntry());
        QVERIFY(_window->pressDialogButton(QStringLiteral("Cancel")));
        QTRY_VERIFY(!_window->host()->topEntry());
        QVERIFY(_source->actionCalls().isEmpty());
        QVERIFY(_view->holdRestButton()->isEnabled());
        // Without an interrupt id nothing goes to the chat.
        clickOn(_view->sendRestButton());
        QTRY_VERIFY(_window->host()->topEntry());
        QVERIFY(_window->pressDialogButton(QStringLiteral("Send the rest")));
        QTRY_COMPARE(_window->toastTitles(), QStringList { QStringLiteral("Sending the rest now") });
        QVERIFY(_env->env->events.isEmpty());
    }

    void finishedBroadcastAndMissingRight()
    {
        open(sagaPage(voiceRows(2), QStringLiteral("COMPLETED")));
        _artifact->selectAllUnflagged();
        QVERIFY(!_view->sendRestButton()->isEnabled());
        QVERIFY(!_view->holdRestButton()->isEnabled());
        QVERIFY(_view->sendSelectedButton()->isEnabled());
        QCOMPARE(_view->sendSelectedButton()->text(), QStringLiteral("Send 2"));
        QCOMPARE(_view->selectedLabel()->text(), QStringLiteral("2 selected"));

        // A member without the right reads the review but cannot send or hold.
        _env->env->mayRelease = false;
        open(sagaPage(voiceRows(25)));
        _artifact->selectAllUnflagged();
        QVERIFY(!_view->sendRestButton()->isVisibleTo(_view));
        QVERIFY(!_view->holdRestButton()->isVisibleTo(_view));
        QVERIFY(!_view->sendSelectedButton()->isVisibleTo(_view));
        QVERIFY(_view->rightsLabel()->isVisibleTo(_view));
        QVERIFY(!_view->sections().first()->banner()->button()->isEnabled());
        SagaReviewRowTile* tile = _view->sections().first()->tile(QStringLiteral("r0"));
        tile->setExpanded(true);
        QVERIFY(tile->holdButton());
        QVERIFY(!tile->holdButton()->isVisibleTo(tile));
    }

    // Tiles follow their post id when rows move, and what the leader typed
    // stays through the polls.
    void rowsKeepTheirStateAcrossRefreshes()
    {
        open(sagaPage(Json::array({ sagaRow("a"), sagaRow("b") })));
        SagaReviewSectionBlock* block = _view->sections().first();
        SagaReviewRowTile* b = block->tile(QStringLiteral("b"));
        b->setExpanded(true);
        ElegantTextField* field = b->field(QStringLiteral("first_name"));
        QVERIFY(field);
        field->setText(QStringLiteral("Bea"));

        _source->steady = sagaResponse(sagaPage(Json::array({ sagaRow("b"), sagaRow("c"), sagaRow("a") })));
        runTask(_artifact->refresh(true));
        QCOMPARE(block->tiles().first(), b);
        QVERIFY(b->isExpanded());
        QCOMPARE(b->field(QStringLiteral("first_name"))->text(), QStringLiteral("Bea"));
        QVERIFY(!block->tile(QStringLiteral("c"))->isExpanded());

        b->saveButton()->setEnabled(true);
        clickOn(b->saveButton());
        QTRY_COMPARE(_window->toastTitles(), QStringList { QStringLiteral("Saved") });
        QVERIFY(_source->actionCalls().contains(QStringLiteral("patch:b:first_name=Bea")));
        QVERIFY(!_artifact->draft(QStringLiteral("b")));
    }

    void flaggedRowIsInert()
    {
        open(sagaPage(Json::array({ sagaRow("f", "PENDING", true) })));
        SagaReviewRowTile* tile = _view->sections().first()->tile(QStringLiteral("f"));
        QVERIFY(tile->checkbox()->isInert());
        clickOn(tile->checkbox());
        QVERIFY(_artifact->selectedPostIds().isEmpty());
        tile->setExpanded(true);
        QVERIFY(!tile->field(QStringLiteral("first_name"))->isEnabled());
        QVERIFY(!tile->holdButton());
        QVERIFY(!tile->saveButton());
        QVERIFY(tile->shownTexts().contains(QStringLiteral("No phone number")));
        QVERIFY(!_view->selectAllButton()->isEnabled());
    }

    void notShownItemsAreNamed()
    {
        _source = std::make_shared<ScriptedSagaSource>();
        _source->pager = [](int limit, int offset) -> std::optional<SagaReviewResponse> {
            Json rows = Json::array();
            for (int i = offset; i < offset + limit; ++i)
                rows.push_back(sagaRow(QStringLiteral("p%1").arg(i)));
            return sagaResponse(sagaPage(rows, QStringLiteral("OPEN"), 1005));
        };
        _window = std::make_unique<ViewerWindow>();
        auto* artifact = new SagaReviewGridArtifact(QString(), QStringLiteral("s1"), _source, _window.get());
        SagaReviewGridView view(artifact, std::nullopt, _window.get());
        QTRY_COMPARE(view.phase(), LoadFaces::Phase::content);
        QVERIFY(view.notShownLabel()->text().startsWith(QStringLiteral("5 more items aren't shown here.")));
    }
};

VESK_TEST_MAIN(TstSagaReviewView)
#include "tst_saga_review_view.moc"
