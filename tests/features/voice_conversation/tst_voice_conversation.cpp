#include "data/voice/voice_fixture.h"
#include "fake_wait.h"
#include "features/voice_conversation/voice_conversation_page.h"
#include "features/voice_conversation/voice_conversation_view_model.h"
#include "platform/audio/fake_audio_capture.h"
#include "platform/audio/fake_audio_clip_player.h"
#include "test_environment.h"
#include "ui/composer/composer.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/elegant_waveform.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/voice_palette.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace {

SpeechService::Timings fastTimings()
{
    SpeechService::Timings t;
    t.connectMs = 1000;
    t.greetingMs = 100;
    t.silenceMs = 200;
    t.monitorMs = 20;
    return t;
}

} // namespace

class TstVoiceConversation : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHost> _host;
    std::unique_ptr<FakeAudioCapture> _capture;
    std::unique_ptr<FakeAudioClipPlayer> _player;
    std::unique_ptr<SpeechService> _speech;
    QStringList _toasts;
    int _closes = 0;

    std::unique_ptr<VoiceConversationViewModel> makeModel(
        std::chrono::milliseconds stopLimit = std::chrono::seconds(5))
    {
        VoiceConversationViewModel::Effects effects;
        effects.presenter.toastWithOptions = [this](QString title, ToastOptions options) {
            _toasts << title + QLatin1Char('|') + QString::number(options.duration.count());
        };
        effects.close = [this] { ++_closes; };
        effects.stopLimit = stopLimit;
        return std::make_unique<VoiceConversationViewModel>(_speech.get(), effects);
    }
    // Into listening through the greeting fallback.
    FakeWebSocket listening(VoiceConversationViewModel& model)
    {
        const int before = int(_host->webSockets().size());
        model.tap();
        if (!_host->waitForWebSockets(before + 1))
            return {};
        FakeWebSocket socket = _host->lastWebSocket();
        socket.waitForMessages(1);
        socket.sendText(QStringLiteral(R"({"type":"session_started"})"));
        fakeWaitFor([&] { return _speech->state() == SpeechState::listening; }, 2000);
        return socket;
    }

private Q_SLOTS:
    void init()
    {
        _host = std::make_unique<FakeHost>();
        QVERIFY(_host->start());
        _host->setWebSocketSubprotocols({ QStringLiteral("websocket") });
        _host->onWebSocket("/tarvenix/ws/:session", [](FakeWebSocket&) {});
        _capture = std::make_unique<FakeAudioCapture>();
        _player = std::make_unique<FakeAudioClipPlayer>();
        const QString base = voiceBaseUrl(*_host);
        _speech = std::make_unique<SpeechService>(
            _capture.get(), _player.get(), fixedVoiceToken(voiceTestToken), [base] { return base; },
            fastTimings());
        _toasts.clear();
        _closes = 0;
    }
    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _speech.reset();
        _player.reset();
        _capture.reset();
        _host.reset();
    }

    void stateTable_data()
    {
        QTest::addColumn<SpeechState>("state");
        QTest::addColumn<QString>("status");
        QTest::addColumn<uint>("colour");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("mute");
        QTest::addColumn<double>("intensity");
        QTest::newRow("idle") << SpeechState::idle << "Ready" << 0u << false << false << 0.4;
        QTest::newRow("connecting") << SpeechState::connecting << "Connecting..." << 0xFF42A5F5u << true
                                    << true << 0.6;
        QTest::newRow("listening") << SpeechState::listening << "Listening..." << 0xFF6A3D94u << true << true
                                   << 1.0;
        QTest::newRow("processing") << SpeechState::processing << "Thinking..." << 0xFFFFA726u << true << true
                                    << 0.7;
        QTest::newRow("speaking") << SpeechState::speaking << "Speaking..." << 0xFF4CAF50u << true << true
                                  << 0.9;
        QTest::newRow("error") << SpeechState::error << "Ready" << 0u << false << true << 0.4;
    }
    void stateTable()
    {
        QFETCH(SpeechState, state);
        QFETCH(QString, status);
        QFETCH(uint, colour);
        QFETCH(bool, active);
        QFETCH(bool, mute);
        QFETCH(double, intensity);
        const VoicePresentation look = voice_conversation::presentationFor(state, QStringLiteral("Vesk"));
        QCOMPARE(look.status, status);
        QCOMPARE(uint(look.statusColour), colour);
        QCOMPARE(look.waveformActive, active);
        QCOMPARE(voice_conversation::showsMute(state), mute);
        QCOMPARE(look.intensity, intensity);
        if (!active)
            QCOMPARE(look.instruction, QStringLiteral("Tap anywhere to start speaking with Vesk"));
    }

    // No microphone reads as a refused one: one toast, the page closes.
    void missingMicrophone()
    {
        _capture->setInputDevice(false);
        auto model = makeModel();
        model->initialize();
        QVERIFY(!model->state().ready);
        QCOMPARE(_toasts, QStringList { QStringLiteral("Unable to start voice service|2000") });
        QCOMPARE(_closes, 1);
        model->handleError(QStringLiteral("again"));
        QCOMPARE(_toasts.size(), 1);
        QCOMPARE(_closes, 1);
    }

    // Tap rules, unmute on start, interrupt while speaking.
    void tapsAndStart()
    {
        auto model = makeModel();
        model->tap(); // not ready: nothing
        QCOMPARE(int(_host->webSockets().size()), 0);
        model->initialize();
        QVERIFY(model->state().ready);
        _speech->toggleMute();
        QVERIFY(_speech->isMuted());
        FakeWebSocket socket = listening(*model);
        QCOMPARE(_speech->state(), SpeechState::listening);
        QVERIFY(!_speech->isMuted()); // started while muted: unmuted
        const int sent = int(socket.textMessages().size());
        model->tap(); // listening: nothing
        QVERIFY(fakeSettle());
        QCOMPARE(int(_host->webSockets().size()), 1);
        QCOMPARE(int(socket.textMessages().size()), sent);
        model->sendText(QStringLiteral("hello there"));
        QVERIFY(socket.waitForMessages(sent + 1));
        QVERIFY(socket.textMessages().last().contains(QStringLiteral("hello there")));
        QVERIFY(_toasts.isEmpty());
    }

    // A start that does not connect: one toast, the text is not sent.
    void typedTextWithoutConnection()
    {
        _host->stop();
        auto model = makeModel();
        model->initialize();
        model->sendText(QStringLiteral("are you there"));
        QTRY_COMPARE(_closes, 1);
        QCOMPARE(_toasts.first(), QStringLiteral("Connection failed|2000"));
        QVERIFY(fakeSettle()); // the service's own error state adds no second toast
        QCOMPARE(_toasts.size(), 1);
        QCOMPARE(_closes, 1);
    }

    // Close waits for the stop; the page's end stops a live conversation.
    void closeAndTeardown()
    {
        auto model = makeModel(std::chrono::milliseconds(200));
        model->initialize();
        FakeWebSocket socket = listening(*model);
        QVERIFY(_capture->isRunning());
        model->close();
        model->close(); // once
        QTRY_COMPARE(_closes, 1);
        QCOMPARE(_speech->state(), SpeechState::idle);
        QVERIFY(!_capture->isRunning());

        auto second = makeModel();
        second->initialize();
        listening(*second);
        QVERIFY(_capture->isRunning());
        second.reset(); // the page goes without its close flow
        QTRY_VERIFY(!_capture->isRunning());
        QTRY_VERIFY(!_speech->isConnected());
    }

    // Without a service of its own the page speaks through the application's
    // shared one, the same one every other page uses.
    void pageUsesTheSharedService()
    {
        SpeechService::setShared(_speech.get());
        {
            VoiceConversationPage page;
            QCOMPARE(page.viewModel()->speech(), _speech.get());
            QCOMPARE(VoiceConversationPage::sharedSpeech(), _speech.get());
        }
        SpeechService::setShared(nullptr);
    }

    // The page's composer: its hint, no attachments, the voice button
    // starting the conversation, typed text going to the live conversation,
    // and a send refused (the text kept) while the assistant thinks; the
    // waveform takes the state's intensity.
    void pageComposerAndWaveform()
    {
        VoiceConversationPage page(_speech.get(), {}, [this] { ++_closes; });
        page.resize(800, 700);
        page.show();
        InputBar* bar = page.composer()->bar();
        QCOMPARE(bar->options().hint, QStringLiteral("Or type your message..."));
        QVERIFY(!bar->options().showAttachButton);
        QVERIFY(!bar->options().isSending);
        QCOMPARE(page.waveform()->intensity(), 0.4);

        // The waveform fills the voice area; the status line lies over its
        // upper half, the instruction over its lower half.
        QTRY_VERIFY(page.waveform()->isVisible() && page.waveform()->height() > 300);
        const auto onPage = [&page](const QWidget* w) { return QRect(w->mapTo(&page, QPoint()), w->size()); };
        const QRect wave = onPage(page.waveform());
        QCOMPARE(wave.width(), page.width());
        QVERIFY(wave.contains(onPage(page.status())));
        QVERIFY(wave.contains(onPage(page.instruction())));
        QVERIFY(onPage(page.status()).bottom() < wave.center().y());
        QVERIFY(onPage(page.instruction()).top() > wave.center().y());
        // The close control is a dark translucent disc with a light ring.
        QVERIFY(page.closeDisc()->fill().alpha() < 255 && page.closeDisc()->fill().lightness() == 0);
        QVERIFY(page.closeDisc()->ring().lightness() > 200);

        // The action button on an empty field is the voice button: it starts.
        bar->handleAction();
        QVERIFY(_host->waitForWebSockets(1));
        FakeWebSocket socket = _host->lastWebSocket();
        socket.waitForMessages(1);
        socket.sendText(QStringLiteral(R"({"type":"session_started"})"));
        QTRY_COMPARE(_speech->state(), SpeechState::listening);
        QCOMPARE(page.waveform()->intensity(), 1.0);
        // The mute disc shows while the conversation runs, ringed in blue
        // at half strength while the microphone is live, amber when muted.
        QVERIFY(page.muteDisc()->isVisibleTo(&page));
        QCOMPARE(page.muteDisc()->ring(), AppTheme::withAlpha(QColor::fromRgba(VoicePalette::micLive), 0.5));
        QVERIFY(!page.muteDisc()->isStruck());
        _speech->toggleMute();
        QTRY_COMPARE(
            page.muteDisc()->ring(), AppTheme::withAlpha(QColor::fromRgba(VoicePalette::micMuted), 0.5));
        // The icon tells which too: the microphone struck through while muted.
        QVERIFY(page.muteDisc()->isStruck());
        _speech->toggleMute();
        QTRY_VERIFY(!_speech->isMuted());
        QTRY_VERIFY(!page.muteDisc()->isStruck());

        const int sent = int(socket.textMessages().size());
        bar->setText(QStringLiteral("what is on today"));
        bar->handleSend();
        QVERIFY(socket.waitForMessages(sent + 1));
        QVERIFY(socket.textMessages().last().contains(QStringLiteral("what is on today")));
        QTRY_VERIFY(bar->text().isEmpty());

        socket.sendText(QStringLiteral(R"({"type":"processing_started"})"));
        QTRY_COMPARE(_speech->state(), SpeechState::processing);
        QVERIFY(bar->options().isSending);
        QCOMPARE(page.waveform()->intensity(), 0.7);
        const int before = int(socket.textMessages().size());
        bar->setText(QStringLiteral("and tomorrow"));
        bar->handleSend();
        QVERIFY(fakeSettle()); // a quiet window: nothing goes out meanwhile
        QCOMPARE(int(socket.textMessages().size()), before);
        QCOMPARE(bar->text(), QStringLiteral("and tomorrow"));
        QVERIFY(_toasts.isEmpty());
    }
};

VESK_TEST_MAIN(TstVoiceConversation)
#include "tst_voice_conversation.moc"
