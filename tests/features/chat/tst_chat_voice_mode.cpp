#include "chat_view_fixture.h"
#include "data/voice/speech_service.h"
#include "fake_wait.h"
#include "features/chat/chat_view.h"
#include "features/chat/conversation_page.h"
#include "features/chat/message_actions.h"
#include "features/chat/transcript_view.h"
#include "features/chat/voice_mode_pane.h"
#include "navigation/page_chrome.h"
#include "platform/audio/fake_audio_capture.h"
#include "platform/audio/fake_audio_clip_player.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/composer/prompt_suggestions.h"
#include "ui/kit/text_action_button.h"
#include "ui/voice/voice_conversation_surface.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

// The chat view's spoken conversation: in and out of it, the turns as rows,
// the typed line, the error state, and a machine without a microphone.
class TstChatVoiceMode : public QObject {
    Q_OBJECT

    ChatViewFixture _fx;
    std::unique_ptr<FakeAudioCapture> _capture;
    std::unique_ptr<FakeAudioClipPlayer> _player;
    std::unique_ptr<SpeechService> _speech;

    ChatServices services()
    {
        ChatServices s = _fx.services();
        s.speechService = [this] { return _speech.get(); };
        return s;
    }
    static Json speechMessage(const QString& text) { return json::parse(text).value_or(Json()); }
    static QStringList types(const FakeWebSocket& socket)
    {
        QStringList out;
        for (const QString& text : socket.textMessages())
            out << json::toQString(speechMessage(text).value("type", std::string()));
        return out;
    }
    // A view in voice mode with a listening conversation; the server side of its socket.
    FakeWebSocket startConversation(ChatView& view)
    {
        view.enterVoiceMode();
        view.voicePane()->surface()->start();
        if (!_fx.host.waitForWebSockets(1))
            return {};
        FakeWebSocket socket = _fx.host.lastWebSocket();
        socket.waitForMessages(1);
        socket.sendText(QStringLiteral(R"({"type":"session_started"})"));
        fakeWaitFor([&] { return _speech->state() == SpeechState::listening; }, 3000);
        return socket;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_fx.start()); }
    void init()
    {
        _fx.reset();
        _fx.host.setWebSocketSubprotocols({ QStringLiteral("websocket") });
        _fx.host.onWebSocket("/tarvenix/ws/:session", [](FakeWebSocket&) {});
        _fx.serveConversation(QStringLiteral("c1"), storedConversation(2));
        _capture = std::make_unique<FakeAudioCapture>();
        _player = std::make_unique<FakeAudioClipPlayer>();
        SpeechService::Timings timings;
        timings.connectMs = 1000;
        timings.greetingMs = 100;
        timings.silenceMs = 200;
        timings.monitorMs = 20;
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(_fx.host.webSocketPort());
        _speech = std::make_unique<SpeechService>(
            _capture.get(), _player.get(),
            []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("voice-token"); },
            [base] { return base; }, timings);
    }
    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _speech.reset();
        _player.reset();
        _capture.reset();
    }

    // Into voice mode and back: the shell's composer is let go and taken
    // back, the turns show as rows, and leaving ends the conversation.
    void voiceModeRoundTrip()
    {
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        ChatView view(inputs, services());
        view.resize(800, 700);
        view.show();
        QVERIFY(fakeWaitFor([&] { return _fx.composer.chatService() == view.chatService(); }));
        QVERIFY(fakeWaitFor([&] { return view.face() == LoadFaces::Phase::content; }));

        FakeWebSocket socket = startConversation(view);
        QVERIFY(view.inVoiceMode());
        QVERIFY(_fx.composer.chatService() != view.chatService());
        // The pane's own field is the one input: the shell's composer is held back.
        QVERIFY(_fx.composer.isHeldBack());
        QCOMPARE(_speech->state(), SpeechState::listening);
        VoiceModePane* pane = view.voicePane();
        QCOMPARE(pane->face(), VoiceModePane::Face::empty);
        // A conversation with messages has no caution; the pane follows the view.
        QVERIFY(!pane->showsWarning());
        // The surface's own list is hidden: the pane draws the turns.
        auto* ownList = pane->surface()->findChild<QScrollArea*>();
        QVERIFY(ownList && ownList->isHidden());

        socket.sendText(QStringLiteral(
            R"({"type":"transcript","data":{"transcript":"what is on today","confidence":0.9}})"));
        socket.sendText(
            QStringLiteral(R"({"type":"llm_response","data":{"text":"Two meetings.\n\nUser: not yours"}})"));
        const QStringList expected { QStringLiteral("You: what is on today"),
            QStringLiteral("Assistant: Two meetings.\n\nUser: not yours") };
        QVERIFY2(fakeWaitFor([&] { return pane->rowTexts() == expected; }, 3000),
            qPrintable(pane->rowTexts().join(QLatin1Char('|'))));
        QCOMPARE(pane->face(), VoiceModePane::Face::turns);
        QVERIFY(!pane->showsWarning());
        QCOMPARE(pane->findChildren<QWidget*>(QStringLiteral("voiceTurnLeader")).size(), 1);
        QCOMPARE(pane->findChildren<QWidget*>(QStringLiteral("voiceTurnAssistant")).size(), 1);

        // The typed line goes to the voice agent and shows as the leader's turn.
        QVERIFY(pane->sendTyped(QStringLiteral("  and tomorrow?  ")));
        QVERIFY(fakeWaitFor([&] { return types(socket).contains(QStringLiteral("text_input")); }));
        QVERIFY(pane->rowTexts().contains(QStringLiteral("You: and tomorrow?")));
        QVERIFY(!pane->sendTyped(QStringLiteral("   ")));

        // "Back to chat" ends the conversation and takes the composer back.
        auto* back = pane->findChild<TextActionButton*>(QStringLiteral("voiceBack"));
        QVERIFY(back);
        QMetaObject::invokeMethod(back, "activated");
        QVERIFY(!view.inVoiceMode());
        QVERIFY(socket.waitForClosed());
        QCOMPARE(types(socket).last(), QStringLiteral("end_session"));
        QVERIFY(fakeWaitFor([&] { return _speech->state() == SpeechState::idle; }));
        QVERIFY(!_capture->isRunning());
        QCOMPARE(_fx.composer.chatService(), view.chatService());
        QVERIFY(!_fx.composer.isHeldBack());
        QCOMPARE(view.face(), LoadFaces::Phase::content);
        QVERIFY(view.transcript()->isVisible());
    }

    // An ended conversation stays readable until the next one starts.
    void endedConversationStaysOnScreen()
    {
        ChatView view(ChatViewInputs {}, services());
        view.show();
        FakeWebSocket socket = startConversation(view);
        socket.sendText(QStringLiteral(R"({"type":"llm_response","data":{"text":"Hello there"}})"));
        VoiceModePane* pane = view.voicePane();
        QVERIFY(fakeWaitFor([&] { return pane->rowTexts().size() == 1; }));
        pane->surface()->stop();
        QVERIFY(fakeWaitFor([&] { return _speech->state() == SpeechState::idle; }));
        QCOMPARE(_speech->turns().size(), 0);
        QCOMPARE(pane->rowTexts(), QStringList { QStringLiteral("Assistant: Hello there") });
        // Nothing to send to while no conversation runs: the text is kept.
        QVERIFY(!pane->canSendTyped());
        QVERIFY(!pane->sendTyped(QStringLiteral("still there?")));

        pane->surface()->start();
        QVERIFY(_fx.host.waitForWebSockets(2));
        QVERIFY(fakeWaitFor([&] { return pane->rowTexts().isEmpty(); }));
        QCOMPARE(pane->face(), VoiceModePane::Face::empty);
    }

    // The empty chat shows its prompt starters as cards; a tapped starter
    // goes into the typed line in voice mode (caret at the end, nothing sent).
    void promptStartersFollowTheMode()
    {
        ChatViewInputs inputs;
        inputs.presets = { ChatPreset { QStringLiteral("week"), QStringLiteral("Plan my week"),
            QStringLiteral("Plan my week around the launch") } };
        ChatView view(inputs, services());
        view.show();
        QVERIFY(fakeWaitFor([&] { return view.showsPrompts(); }));
        auto* grid = view.findChild<ChatPresetGrid*>();
        QVERIFY(grid && grid->isVisible());
        QCOMPARE(grid->cards().size(), 1);

        FakeWebSocket socket = startConversation(view);
        view.handlePresetTap(QStringLiteral("Plan my week around the launch"));
        auto* line = view.voicePane()->findChild<QLineEdit*>();
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("Plan my week around the launch"));
        QCOMPARE(line->cursorPosition(), int(line->text().size()));
        QCOMPARE(_speech->turns().size(), 0);
    }

    // The caution over a new chat, once retired in voice mode by a first
    // send, stays retired in the chat and on coming back.
    void warningRetiredInVoiceModeStaysRetired()
    {
        ChatView view(ChatViewInputs {}, services());
        view.show();
        QVERIFY(view.showsWarning());
        FakeWebSocket socket = startConversation(view);
        QVERIFY(view.voicePane()->showsWarning());
        QVERIFY(view.voicePane()->sendTyped(QStringLiteral("hello")));
        QVERIFY(!view.voicePane()->showsWarning());
        view.leaveVoiceMode();
        QVERIFY(!view.showsWarning());
        view.enterVoiceMode();
        QVERIFY(!view.voicePane()->showsWarning());
    }

    // While the voice conversation is on screen, the view's own send (a
    // first turn, a typed line) is no chat turn: it only retires the caution.
    // Back in the chat, the same send goes out.
    void voiceModeSendsNoChatTurn()
    {
        _fx.serveStream(sseMeta("c9") + sseToken("On it") + sseDone());
        ChatView view(ChatViewInputs {}, services());
        view.show();
        view.enterVoiceMode();
        QVERIFY(view.voicePane()->showsWarning());
        view.handleSendMessage(QStringLiteral("Plan my week"), {});
        QVERIFY(fakeSettle());
        QCOMPARE(_fx.host.count("POST", "/conversation/respond"), 0);
        QVERIFY(view.chatService()->messages().isEmpty());
        QVERIFY(!view.voicePane()->showsWarning());
        view.leaveVoiceMode();
        QVERIFY(!view.showsWarning());
        view.handleSendMessage(QStringLiteral("Plan my week"), {});
        QTRY_COMPARE(_fx.host.count("POST", "/conversation/respond"), 1);
    }

    // A failure of the voice agent shows the error state; the typed line is off.
    void voiceServiceErrorShowsTheErrorState()
    {
        ChatView view(ChatViewInputs {}, services());
        view.show();
        FakeWebSocket socket = startConversation(view);
        socket.sendText(QStringLiteral(R"({"type":"error","data":{"message":"Agent down"}})"));
        VoiceModePane* pane = view.voicePane();
        QVERIFY(fakeWaitFor([&] { return pane->face() == VoiceModePane::Face::error; }));
        auto* state = pane->findChild<QWidget*>(QStringLiteral("voiceErrorState"));
        QVERIFY(state && state->isVisible());
        QVERIFY(!pane->canSendTyped());
        QCOMPARE(pane->surface()->notice(), QStringLiteral("Agent down"));
    }

    // Without a microphone the pane says why and nothing connects.
    void withoutAMicrophoneItSaysWhy()
    {
        _capture->setInputDevice(false);
        ChatView view(ChatViewInputs {}, services());
        view.show();
        view.enterVoiceMode();
        VoiceConversationSurface* surface = view.voicePane()->surface();
        QVERIFY(!surface->canStart());
        QCOMPARE(surface->notice(),
            VoiceConversationSurface::unavailableNotice + QStringLiteral(": No microphone found"));
        surface->start();
        QVERIFY(fakeSettle());
        QCOMPARE(_speech->state(), SpeechState::idle);
        QCOMPARE(_fx.host.webSockets().size(), 0);
    }

    // Taking the view off the screen ends a running conversation.
    void hidingTheViewLeavesVoiceMode()
    {
        ChatView view(ChatViewInputs {}, services());
        view.show();
        FakeWebSocket socket = startConversation(view);
        QCOMPARE(_speech->state(), SpeechState::listening);
        view.hide();
        QVERIFY(!view.inVoiceMode());
        QVERIFY(socket.waitForClosed());
        QVERIFY(fakeWaitFor([&] { return _speech->state() == SpeechState::idle; }));
    }

    // The page's voice button: in the header on narrow windows, in the top
    // bar's actions on expanded ones; each toggles voice mode.
    void pageVoiceButton_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::newRow("narrow") << false;
        QTest::newRow("expanded") << true;
    }
    void pageVoiceButton()
    {
        QFETCH(bool, expanded);
        _fx.expanded = expanded;
        PageChromeRegistry::instance().resetForTesting();
        ConversationPage::Inputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        ConversationPage page(inputs, services());
        page.resize(expanded ? 1280 : 800, 700);
        page.show();
        QVERIFY(fakeWaitFor([&] { return page.chatView()->face() == LoadFaces::Phase::content; }));
        auto* button
            = static_cast<MessageActionButton*>(expanded ? page.chromeVoiceButton() : page.voiceButton());
        QVERIFY(button);
        if (expanded) {
            QVERIFY(PageChromeRegistry::instance().current().actions.contains(QPointer<QWidget>(button)));
        } else {
            QVERIFY(button->isVisible());
        }
        QCOMPARE(button->icon(), KitIcon::mic);
        button->trigger();
        QVERIFY(page.chatView()->inVoiceMode());
        QCOMPARE(button->icon(), KitIcon::messageSquare);
        QCOMPARE(button->toolTip(), QStringLiteral("Back to chat"));
        button->trigger();
        QVERIFY(!page.chatView()->inVoiceMode());
        QCOMPARE(button->icon(), KitIcon::mic);
    }
};

VESK_TEST_MAIN(TstChatVoiceMode)
#include "tst_chat_voice_mode.moc"
