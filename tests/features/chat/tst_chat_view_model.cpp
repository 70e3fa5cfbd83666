// The chat page's rules without a widget: the face and the bars for each
// state of the chat, when the conversation is reloaded (timer, position,
// screen, application state, the gap after a load), and which prompts are
// offered. The engine is the real one against the loopback host.

#include "base/async.h"
#include "chat_view_fixture.h"
#include "features/chat/chat_view_model.h"
#include "test_environment.h"
#include "ui/kit/load_faces.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(LoadFaces::Phase)

namespace {

// The face the chat page shows for `state`.
LoadFaces::Phase shownFace(const ChatViewState& state)
{
    LoadFaces faces(new QWidget);
    faces.show(state.load, state.empty, LoadFaces::OverValue::content);
    return faces.phase();
}

} // namespace
Q_DECLARE_METATYPE(AppLifecycleState)

namespace {

QList<ChatPreset> presets(int count)
{
    QList<ChatPreset> out;
    for (int i = 0; i < count; ++i)
        out.append({ QStringLiteral("p%1").arg(i), QStringLiteral("Label %1").arg(i),
            QStringLiteral("Prompt %1").arg(i) });
    return out;
}

QStringList labels(const ChatViewState& state)
{
    QStringList out;
    for (const ChatPrompt& prompt : state.prompts)
        out << prompt.label;
    return out;
}

} // namespace

class TestChatViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatViewFixture> _f;
    const QString conversation = QStringLiteral("c1");

    // A page's engine and view model; the engine opens `conversationId`
    // (none: a new chat).
    struct Page {
        QObject owner;
        ChatService* chat = nullptr;
        std::unique_ptr<ChatViewModel> model;
        ~Page()
        {
            model.reset();
            if (chat)
                chat->dispose();
        }
    };

    std::unique_ptr<Page> makePage(
        std::optional<QString> conversationId, QList<ChatPreset> presetList, const ChatServices& services)
    {
        auto page = std::make_unique<Page>();
        page->chat = services.newChatService(&page->owner);
        page->model
            = std::make_unique<ChatViewModel>(page->chat, conversationId, std::move(presetList), services);
        return page;
    }

    std::unique_ptr<Page> openPage(
        const Json& messages, QList<ChatPreset> presetList, const ChatServices& services)
    {
        _f->serveConversation(QStringLiteral("c1"), messages);
        auto page = makePage(QStringLiteral("c1"), std::move(presetList), services);
        QCoro::waitFor(page->chat->initializeConversation(conversation));
        _f->host.clearRecord();
        return page;
    }

    ChatServices services(int minGapMs = 0)
    {
        ChatServices s = _f->services();
        s.minRefreshGapMs = minGapMs;
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _f = std::make_unique<ChatViewFixture>();
        QVERIFY(_f->start());
    }
    void init() { _f->reset(); }
    void cleanupTestCase() { _f.reset(); }

    void faces_data()
    {
        QTest::addColumn<int>("status"); // of the conversation's answer; 0: a new chat
        QTest::addColumn<int>("messages");
        QTest::addColumn<LoadFaces::Phase>("face");
        QTest::addColumn<bool>("warning");

        QTest::newRow("a new chat") << 0 << 0 << LoadFaces::Phase::empty << true;
        QTest::newRow("a conversation with messages") << 200 << 4 << LoadFaces::Phase::content << false;
        QTest::newRow("a conversation without messages") << 200 << 0 << LoadFaces::Phase::empty << true;
        QTest::newRow("a conversation that failed to open") << 500 << 0 << LoadFaces::Phase::failed << true;
    }

    void faces()
    {
        QFETCH(int, status);
        QFETCH(int, messages);
        QFETCH(LoadFaces::Phase, face);
        QFETCH(bool, warning);

        if (status == 200)
            _f->serveConversation(QStringLiteral("c1"), storedConversation(messages));
        else if (status != 0)
            _f->host.onJson("GET", "/conversations/:id", status, Json { { "error", "down" } });
        auto page = makePage(
            status == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("c1")), {}, services());
        ChatViewModel& model = *page->model;
        QList<LoadFaces::Phase> faces;
        connect(&model, &ChatViewModel::changed, this, [&] { faces << shownFace(model.state()); });
        if (status == 0) {
            page->chat->initializeNewChat();
        } else {
            runDetached(page->chat->initializeConversation(conversation));
            // The service's change notice may follow its state by a moment.
            QTRY_VERIFY(
                !faces.isEmpty() && !page->chat->isLoading() && faces.last() != LoadFaces::Phase::loading);
            // A chat without messages that loads shows the skeleton meanwhile.
            QCOMPARE(faces.first(), LoadFaces::Phase::loading);
            QCOMPARE(faces.count(LoadFaces::Phase::loading), 1);
        }
        QCOMPARE(shownFace(model.state()), face);
        QCOMPARE(model.state().errorBar, false);
        QCOMPARE(model.state().error.has_value(), face == LoadFaces::Phase::failed);
        QCOMPARE(model.state().warningShown, warning);
        if (status != 0)
            QCOMPARE(faces.last(), face);
    }

    // A failure while messages are shown is a bar; the transcript stays,
    // and the bar goes when a retry works.
    void failedTurnOverMessagesIsABar()
    {
        auto page = openPage(storedConversation(4), {}, services());
        ChatViewModel& model = *page->model;
        _f->host.onJson("POST", "/conversation/respond", 500, Json { { "error", "busy" } });
        runDetached(page->chat->sendMessage(QStringLiteral("again")));
        QTRY_VERIFY(model.state().errorBar);
        QCOMPARE(shownFace(model.state()), LoadFaces::Phase::content);
        QCOMPARE(model.state().error, page->chat->error());

        _f->serveStream(sseMeta("c1") + sseToken("ok") + sseDone());
        runDetached(page->chat->retry());
        QTRY_VERIFY(!page->chat->isStreaming() && !page->chat->isSending() && !model.state().errorBar);
        QCOMPARE(shownFace(model.state()), LoadFaces::Phase::content);
    }

    void reloadRules_data()
    {
        QTest::addColumn<bool>("onScreen");
        QTest::addColumn<AppLifecycleState>("app");
        QTest::addColumn<int>("fromEnd"); // the reader's distance from the end
        QTest::addColumn<int>("range"); // the largest scroll offset
        QTest::addColumn<int>("minGapMs");
        QTest::addColumn<bool>("reloads");

        const auto resumed = AppLifecycleState::resumed;
        QTest::newRow("on screen, in front, at the end") << true << resumed << 0 << 2000 << 0 << true;
        QTest::newRow("near the end") << true << resumed << 150 << 2000 << 0 << true;
        QTest::newRow("just near enough") << true << resumed << 200 << 2000 << 0 << true;
        QTest::newRow("read up the transcript") << true << resumed << 201 << 2000 << 0 << false;
        QTest::newRow("a transcript that does not scroll") << true << resumed << 0 << 0 << 0 << true;
        QTest::newRow("off the screen") << false << resumed << 0 << 2000 << 0 << false;
        QTest::newRow("another window in front")
            << true << AppLifecycleState::inactive << 0 << 2000 << 0 << false;
        QTest::newRow("minimised") << true << AppLifecycleState::paused << 0 << 2000 << 0 << false;
        QTest::newRow("soon after a load") << true << resumed << 0 << 2000 << 60'000 << false;
    }

    void reloadRules()
    {
        QFETCH(bool, onScreen);
        QFETCH(AppLifecycleState, app);
        QFETCH(int, fromEnd);
        QFETCH(int, range);
        QFETCH(int, minGapMs);
        QFETCH(bool, reloads);

        auto page = openPage(storedConversation(6), {}, services(minGapMs));
        ChatViewModel& model = *page->model;
        model.setOnScreen(onScreen);
        model.setAppState(app);
        model.setScrollPosition(range - fromEnd, range);
        if (minGapMs > 0)
            model.markRefreshed(); // a load just now
        const QDateTime before = model.lastRefresh();
        model.refreshTick();
        QCOMPARE(model.lastRefresh() != before, reloads);
        if (reloads)
            QTRY_COMPARE(_f->host.count("GET", "/conversations/:id"), 1);
        QTRY_VERIFY(!page->chat->isLoading());
        QCOMPARE(_f->host.count("GET", "/conversations/:id"), reloads ? 1 : 0);
    }

    // The chat's own state stops a reload whatever the page says.
    void noReloadOfABusyOrNewChat()
    {
        auto fresh = makePage(std::nullopt, {}, services());
        fresh->chat->initializeNewChat();
        QVERIFY(!fresh->model->refreshMessages());

        auto page = openPage(storedConversation(4), {}, services());
        _f->host.onReply("POST", "/conversation/respond",
            FakeReply::stream(
                200, { { sseMeta("c1"), 0 }, { sseToken("x"), 300 }, { sseDone(), 0 } }, FakeStreamEnd::End));
        runDetached(page->chat->sendMessage(QStringLiteral("hello")));
        QTRY_VERIFY(page->chat->isSending() || page->chat->isStreaming());
        QVERIFY(!page->model->refreshMessages());
        QTRY_VERIFY(!page->chat->isSending() && !page->chat->isStreaming());
        QVERIFY(page->model->refreshMessages());
    }

    // The timer drives the reloads of an opened conversation; a reload that
    // brings new messages asks for the end of the transcript.
    void timerReloadsAnOpenedConversation()
    {
        ChatServices s = services();
        s.refreshIntervalMs = 20;
        auto page = openPage(storedConversation(4), {}, s);
        ChatViewModel& model = *page->model;
        model.setOnScreen(true);
        QSignalSpy scrolls(&model, &ChatViewModel::scrollToBottomRequested);
        QVERIFY(!model.refreshTimer()->isActive());
        model.startRefreshLoop();
        QVERIFY(model.refreshTimer()->isActive());
        QTRY_VERIFY(_f->host.count("GET", "/conversations/:id") >= 1);
        QTRY_VERIFY(!page->chat->isLoading());
        QCOMPARE(scrolls.count(), 0);

        _f->serveConversation(QStringLiteral("c1"), storedConversation(5));
        QTRY_COMPARE(page->chat->messages().size(), qsizetype(5));
        QTRY_COMPARE(scrolls.count(), 1);

        // A new chat has nothing to reload.
        auto fresh = makePage(std::nullopt, {}, s);
        fresh->model->startRefreshLoop();
        QVERIFY(!fresh->model->refreshTimer()->isActive());
    }

    void returnToTheApplication_data()
    {
        QTest::addColumn<QList<AppLifecycleState>>("states");
        QTest::addColumn<QList<int>>("atSeconds");
        QTest::addColumn<bool>("reloads");

        using S = AppLifecycleState;
        QTest::newRow("back after 31 s minimised")
            << QList<S> { S::paused, S::resumed } << QList<int> { 0, 31 } << true;
        QTest::newRow("back after 30 s")
            << QList<S> { S::paused, S::resumed } << QList<int> { 0, 30 } << false;
        QTest::newRow("back after 40 s hidden")
            << QList<S> { S::hidden, S::resumed } << QList<int> { 0, 40 } << true;
        QTest::newRow("another window in front does not restart the clock")
            << QList<S> { S::paused, S::inactive, S::resumed } << QList<int> { 0, 20, 35 } << true;
        QTest::newRow("a short pause after a long one") << QList<S> { S::paused, S::resumed, S::paused,
            S::resumed } << QList<int> { 0, 20, 40, 50 } << false;
    }

    void returnToTheApplication()
    {
        QFETCH(QList<AppLifecycleState>, states);
        QFETCH(QList<int>, atSeconds);
        QFETCH(bool, reloads);

        auto page = openPage(storedConversation(4), {}, services());
        ChatViewModel& model = *page->model;
        const QDateTime start = QDateTime::currentDateTime();
        const QDateTime before = model.lastRefresh();
        for (qsizetype i = 0; i < states.size(); ++i)
            model.appStateChanged(states.at(i), start.addSecs(atSeconds.at(i)));
        QCOMPARE(model.lastRefresh() != before, reloads);
        if (reloads)
            QTRY_COMPARE(_f->host.count("GET", "/conversations/:id"), 1);
        QTRY_VERIFY(!page->chat->isLoading());
        QCOMPARE(_f->host.count("GET", "/conversations/:id"), reloads ? 1 : 0);
    }

    void prompts_data()
    {
        QTest::addColumn<int>("presetCount");
        QTest::addColumn<QString>("last"); // "": a new chat; "user", "reply", "suggesting", "interrupt"
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("bound"); // the composer sends into this chat
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("cards");

        const QStringList three { "Label 0", "Label 1", "Label 2" };
        const QStringList none;
        QTest::newRow("a new chat: three presets as cards") << 5 << ""
                                                            << "" << false << three << true;
        QTest::newRow("fewer presets") << 2 << ""
                                       << "" << false << QStringList { "Label 0", "Label 1" } << true;
        QTest::newRow("no presets") << 0 << "suggesting"
                                    << "" << false << none << false;
        QTest::newRow("after a reply: presets as chips") << 3 << "reply"
                                                         << "" << false << three << false;
        QTest::newRow("after the leader's turn") << 3 << "user"
                                                 << "" << false << three << false;
        QTest::newRow("a reply's suggestions")
            << 3 << "suggesting"
            << "" << false << QStringList { "Go on", "Summarise" } << false;
        QTest::newRow("a decision waits") << 3 << "interrupt"
                                          << "" << false << none << false;
        QTest::newRow("a draft is typed") << 3 << ""
                                          << "Hello" << false << none << false;
        QTest::newRow("a blank draft") << 3 << ""
                                       << "   " << false << three << true;
        QTest::newRow("the composer is bound here") << 3 << "reply"
                                                    << "" << true << none << false;
    }

    void prompts()
    {
        QFETCH(int, presetCount);
        QFETCH(QString, last);
        QFETCH(QString, draft);
        QFETCH(bool, bound);
        QFETCH(QStringList, labels);
        QFETCH(bool, cards);

        std::unique_ptr<Page> page;
        if (last.isEmpty()) {
            page = makePage(std::nullopt, presets(presetCount), services());
            page->chat->initializeNewChat();
            page->model->beginNewChat(false);
        } else {
            Json messages = storedConversation(2);
            const QDateTime at = QDateTime::currentDateTimeUtc();
            if (last == QLatin1String("user")) {
                messages.push_back(storedRecord(QStringLiteral("u9"), "user", QStringLiteral("And?"), at));
            } else if (last == QLatin1String("suggesting")) {
                messages.push_back(storedRecord(QStringLiteral("a9"), "assistant", QStringLiteral("Done."),
                    at, Json { { "suggestedPrompts", Json::array({ "Go on", " ", "Summarise" }) } }));
            } else if (last == QLatin1String("interrupt")) {
                Json record = storedRecord(QStringLiteral("i9"), "assistant", QStringLiteral("Approve?"), at,
                    Json { { "type", "interrupt" }, { "interruptStatus", "PENDING" } });
                record["type"] = "interrupt";
                messages.push_back(record);
            }
            page = openPage(messages, presets(presetCount), services());
        }
        ChatViewModel& model = *page->model;
        if (bound)
            _f->composer.attach(page->chat, page->chat->conversationId());
        _f->composer.setDraft(draft);
        model.composerChanged();

        QCOMPARE(::labels(model.state()), labels);
        QCOMPARE(model.state().promptsAsCards, cards);
        for (const ChatPrompt& prompt : model.state().prompts) {
            if (prompt.label.startsWith(QLatin1String("Label ")))
                QCOMPARE(prompt.prompt, QStringLiteral("Prompt ") + prompt.label.mid(6));
            else
                QCOMPARE(prompt.prompt, prompt.label);
        }
        _f->composer.detach(page->chat);
    }

    // The caution over a new chat goes with the first typed text or turn and
    // does not come back when the text is cleared.
    void cautionRetires()
    {
        auto page = makePage(std::nullopt, presets(3), services());
        page->chat->initializeNewChat();
        ChatViewModel& model = *page->model;
        QVERIFY(model.state().warningShown);
        _f->composer.setDraft(QStringLiteral("   "));
        model.composerChanged();
        QVERIFY(model.state().warningShown);
        _f->composer.setDraft(QStringLiteral("Plan my week"));
        model.composerChanged();
        QVERIFY(!model.state().warningShown);
        QVERIFY(!model.warningPending());
        _f->composer.setDraft(QString());
        model.composerChanged();
        QVERIFY(!model.state().warningShown);

        auto other = makePage(std::nullopt, {}, services());
        other->chat->initializeNewChat();
        QSignalSpy changes(other->model.get(), &ChatViewModel::changed);
        other->model->retireWarning();
        QVERIFY(!other->model->state().warningShown);
        QCOMPARE(changes.count(), 1);
        other->model->retireWarning();
        QCOMPARE(changes.count(), 1);

        // A new chat opened with a draft offers no prompts; its caution stays
        // until the leader types or sends.
        auto drafted = makePage(std::nullopt, presets(3), services());
        drafted->chat->initializeNewChat();
        drafted->model->beginNewChat(true);
        QVERIFY(drafted->model->state().prompts.isEmpty());
        QVERIFY(drafted->model->state().warningShown);
    }

    // The jump button is wanted once the reader is more than 200 px above
    // the end of a transcript that scrolls.
    void jumpButtonDistance()
    {
        auto page = makePage(std::nullopt, {}, services());
        ChatViewModel& model = *page->model;
        const struct {
            int offset;
            int range;
            bool wanted;
        } cases[] = { { 0, 0, false }, { 0, 1000, true }, { 799, 1000, true }, { 800, 1000, false },
            { 1000, 1000, false }, { 0, 200, false } };
        for (const auto& c : cases) {
            model.setScrollPosition(c.offset, c.range);
            QVERIFY2(model.state().jumpWanted == c.wanted,
                qPrintable(QStringLiteral("%1 of %2").arg(c.offset).arg(c.range)));
        }
    }
};

VESK_TEST_MAIN(TestChatViewModel)
#include "tst_chat_view_model.moc"
