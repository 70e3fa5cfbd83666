#include "data/voice/speech_service.h"
#include "platform/audio/fake_audio_capture.h"
#include "platform/audio/fake_audio_clip_player.h"
#include "task_runner.h"
#include "test_environment.h"
#include "voice_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

Json speechMessage(const QString& text)
{
    return json::parse(text).value_or(Json());
}

// Short waits, apart from the connect's: the first connect of a run also
// loads the WebSocket module, which a loaded, sanitized build can take longer
// than half a second over. Only the test of a handshake that never completes
// waits for the connect to time out, and it sets a short one.
SpeechService::Timings fastSpeechTimings(int connectMs = 5000)
{
    SpeechService::Timings timings;
    timings.connectMs = connectMs;
    timings.greetingMs = 200;
    timings.silenceMs = 200;
    timings.monitorMs = 20;
    return timings;
}

} // namespace

class TstSpeechService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHost> _host;
    std::unique_ptr<FakeAudioCapture> _capture;
    std::unique_ptr<FakeAudioClipPlayer> _player;
    std::unique_ptr<SpeechService> _service;

    void makeService(VoiceTokenSource token, QString base = {}, int connectMs = 5000)
    {
        if (base.isEmpty())
            base = voiceBaseUrl(*_host);
        _service = std::make_unique<SpeechService>(
            _capture.get(), _player.get(), std::move(token), [base] { return base; },
            fastSpeechTimings(connectMs));
    }
    // Starts a conversation; the server side of its socket.
    FakeWebSocket connectConversation()
    {
        const bool opened = runTask(_service->startConversation());
        if (!opened || !_host->waitForWebSockets(1))
            return {};
        FakeWebSocket socket = _host->lastWebSocket();
        socket.waitForMessages(1);
        return socket;
    }
    // Into `listening` through the greeting fallback.
    FakeWebSocket listeningConversation()
    {
        FakeWebSocket socket = connectConversation();
        socket.sendText(QStringLiteral(R"({"type":"session_started"})"));
        fakeWaitFor([&] { return _service->state() == SpeechState::listening; }, 2000);
        return socket;
    }
    static QStringList types(const FakeWebSocket& socket)
    {
        QStringList out;
        for (const QString& text : socket.textMessages())
            out.append(json::toQString(speechMessage(text).value("type", std::string())));
        return out;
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
        makeService(fixedVoiceToken(voiceTestToken));
    }
    void cleanup()
    {
        _service.reset();
        _player.reset();
        _capture.reset();
        _host.reset();
    }

    void startsASessionOnTheConversationSocket()
    {
        VoiceLogCapture log;
        FakeWebSocket socket = connectConversation();
        QVERIFY(_service->isConnected());
        QCOMPARE(_service->state(), SpeechState::connecting);
        QCOMPARE(socket.param(QStringLiteral("session")), _service->sessionId());
        QCOMPARE(socket.queryValue(QStringLiteral("token")), voiceTestToken);
        QCOMPARE(socket.subprotocol(), QStringLiteral("websocket"));
        const Json start = speechMessage(socket.textMessages().value(0));
        QVERIFY(start["type"] == "start_session");
        QVERIFY(json::toQString(start["data"]["userId"]).startsWith(QStringLiteral("user-")));
        QVERIFY(start["data"]["config"]
            == (Json { { "sampleRate", 16000 }, { "channels", 1 }, { "encoding", "LINEAR16" },
                { "chunkSizeMs", 100 }, { "languageCode", "en-US" } }));
        QVERIFY(!log.mentions(voiceTestToken));
        QVERIFY(log.mentions(QStringLiteral("[USER_ID_REDACTED]")));

        // The greeting is asked for once; a second session_started only restarts its timer.
        socket.sendText(QStringLiteral(R"({"type":"session_started","data":{"x":1}})"));
        socket.sendText(QStringLiteral(R"({"type":"session_started"})"));
        QVERIFY(socket.waitForMessages(2));
        QVERIFY(fakeWaitFor([&] { return _service->state() == SpeechState::listening; }, 2000));
        QCOMPARE(types(socket),
            (QStringList { QStringLiteral("start_session"), QStringLiteral("ready_for_greeting") }));
        QVERIFY(_capture->isRunning());
    }

    // Failed connections end in `error`, never in a lasting `connecting`.
    void failedConnections_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error");
        QTest::newRow("no token") << "no-token"
                                  << "Authentication required: No access token found";
        QTest::newRow("remote plain ws") << "remote"
                                         << "Voice connections to a remote host must be encrypted (wss)";
        QTest::newRow("no route: closed at once") << "no-route"
                                                  << "";
        QTest::newRow("handshake never completes") << "silent"
                                                   << "WebSocket connection timeout";
        QTest::newRow("handshake refused") << "refused"
                                           << "";
    }
    void failedConnections()
    {
        QFETCH(QString, setup);
        QFETCH(QString, error);
        VoiceLogCapture log;
        if (setup == QLatin1String("no-token")) {
            makeService(fixedVoiceToken(std::nullopt));
        } else if (setup == QLatin1String("remote")) {
            makeService(fixedVoiceToken(voiceTestToken), QStringLiteral("http://ai.example.com"));
        } else if (setup == QLatin1String("no-route")) {
            _host.reset(new FakeHost);
            QVERIFY(_host->start());
            makeService(fixedVoiceToken(voiceTestToken));
        } else if (setup == QLatin1String("silent")) {
            FakeResponder* held = new FakeResponder;
            _host->on(
                "GET", "/tarvenix/ws/:session", [held](const FakeRequest&, FakeResponder& r) { *held = r; });
            makeService(fixedVoiceToken(voiceTestToken),
                QStringLiteral("http://127.0.0.1:%1").arg(_host->port()), 500);
            connect(this, &QObject::destroyed, [held] { delete held; });
        } else if (setup == QLatin1String("refused")) {
            _host->onJson("GET", "/tarvenix/ws/:session", 401, Json { { "error", "no" } });
            makeService(
                fixedVoiceToken(voiceTestToken), QStringLiteral("http://127.0.0.1:%1").arg(_host->port()));
        }
        const bool opened = runTask(_service->startConversation());
        // A socket the server closes right after the handshake opened first.
        QVERIFY(!opened || setup == QLatin1String("no-route"));
        QVERIFY(fakeWaitFor([&] { return _service->state() == SpeechState::error; }, 2000));
        QVERIFY(!_service->isConnected());
        if (!error.isEmpty())
            QCOMPARE(_service->lastError(), error);
        QVERIFY(!_service->lastError().contains(QStringLiteral("secret")));
        for (const QString& line : log.lines)
            QVERIFY2(!line.contains(QStringLiteral("secret")), qPrintable(line));
    }

    void serverMessages_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<SpeechState>("state");
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<int>("turns");
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        QTest::newRow("garbage is ignored") << QStringList { s("not json at all"), s("[]"), s("\"text\""),
            s(R"({"type":7})"), s(R"({"type":"transcript","data":5})"), s(R"({"type":"mystery"})"),
            s(R"({"type":"audio_chunk_received"})") }
                                            << SpeechState::listening << QString() << 0;
        QTest::newRow("processing") << QStringList { s(R"({"type":"processing_started"})") }
                                    << SpeechState::processing << QString() << 0;
        QTest::newRow("speech then a reply of two paragraphs")
            << QStringList { s(R"({"type":"transcript","data":{"transcript":"what is on today","confidence":0.9}})"),
                   s(R"({"type":"transcript","data":{"transcript":""}})"),
                   s(R"({"type":"llm_response","data":{"text":"Two meetings.\n\nUser: none of them is yours"}})") }
            << SpeechState::listening
            << s("what is on today\n\nAI: Two meetings.\n\nUser: none of them is yours") << 2;
        QTest::newRow("a reply without data") << QStringList { s(R"({"type":"llm_response"})") }
                                              << SpeechState::listening << s("\n\nAI: ") << 1;
        QTest::newRow("speech error goes back to listening")
            << QStringList { s(R"({"type":"processing_started"})"),
                   s(R"({"type":"error","data":{"code":"x","message":"no speech heard"}})") }
            << SpeechState::listening << QString() << 0;
        QTest::newRow("speech processing error by code")
            << QStringList { s(R"({"type":"processing_started"})"),
                   s(R"({"type":"error","data":{"code":"speech_processing_error","message":"Bad"}})") }
            << SpeechState::listening << QString() << 0;
        QTest::newRow("other error") << QStringList { s(
            R"({"type":"error","data":{"message":"Agent down"}})") }
                                     << SpeechState::error << QString() << 0;
        QTest::newRow("interrupt acknowledged") << QStringList { s(R"({"type":"processing_started"})"),
            s(R"({"type":"interrupt_acknowledged"})") }
                                                << SpeechState::listening << QString() << 0;
        QTest::newRow("early close") << QStringList { s("close") } << SpeechState::error << QString() << 0;
    }
    void serverMessages()
    {
        QFETCH(QStringList, messages);
        QFETCH(SpeechState, state);
        QFETCH(QString, transcript);
        QFETCH(int, turns);
        FakeWebSocket socket = listeningConversation();
        QCOMPARE(_service->state(), SpeechState::listening);
        for (const QString& message : messages) {
            if (message == QLatin1String("close"))
                socket.close(1011, QStringLiteral("gone"));
            else
                socket.sendText(message);
        }
        socket.sendText(QStringLiteral(R"({"type":"greeting_sent"})")); // a marker: all before it was handled
        QVERIFY2(
            fakeWaitFor(
                [&] { return _service->state() == state && _service->transcript() == transcript; }, 2000),
            qPrintable(stateName(_service->state()) + QLatin1Char('|') + _service->transcript()));
        QCOMPARE(_service->turns().size(), turns);
        if (turns == 2) {
            // The reply stays one assistant turn, its "User:" line included.
            QCOMPARE(_service->turns().at(0).speaker, VoiceTurn::Speaker::leader);
            QCOMPARE(_service->turns().at(1).speaker, VoiceTurn::Speaker::assistant);
            QCOMPARE(
                _service->turns().at(1).text, QStringLiteral("Two meetings.\n\nUser: none of them is yours"));
        }
        if (state == SpeechState::error)
            QVERIFY(!_capture->isRunning());
    }

    void thresholds_data()
    {
        QTest::addColumn<QList<double>>("history");
        QTest::addColumn<double>("threshold");
        QTest::newRow("two levels") << QList<double> { 0.9, 0.9 } << 0.05;
        QTest::newRow("ten of 0.2") << QList<double>(10, 0.2) << 0.06;
        QTest::newRow("ten of 0.5") << QList<double>(10, 0.5) << 0.12;
        QTest::newRow("ten of 0.01") << QList<double>(10, 0.01) << 0.05;
        QTest::newRow("oldest five count") << QList<double> { 0.2, 0.2, 0.2, 0.2, 0.2, 0.9, 0.9 } << 0.06;
    }
    void thresholds()
    {
        QFETCH(QList<double>, history);
        QFETCH(double, threshold);
        QVERIFY(qAbs(SpeechService::thresholdFor(history) - threshold) < 1e-9);
    }

    void anUtteranceSendsItsLoudChunksAndEndsAfterSilence()
    {
        FakeWebSocket socket = listeningConversation();
        const int before = socket.messages().size();
        const QByteArray loud = voicePcm(6000); // 0.18
        const QByteArray quiet = voicePcm(0);
        _capture->push(loud); // marks the start, is not sent
        _capture->push(loud);
        _capture->push(loud);
        for (int i = 0; i < 4; ++i)
            _capture->push(quiet);
        QTest::qWait(300);
        QCOMPARE(_service->state(), SpeechState::listening); // four quiet chunks start no timer
        _capture->push(quiet);
        QVERIFY(fakeWaitFor([&] { return _service->state() == SpeechState::processing; }, 2000));
        QVERIFY(socket.waitForMessages(before + 4));
        QCOMPARE(socket.binaryMessages().size(), 2);
        const QStringList sent = types(socket);
        QCOMPARE(sent.mid(sent.size() - 2),
            (QStringList { QStringLiteral("speech_started"), QStringLiteral("speech_complete") }));
        const Json complete = speechMessage(socket.textMessages().last());
        QVERIFY(complete["data"]["audioChunks"] == 2);
        QVERIFY(complete["data"]["speechDuration"].get<qint64>() >= 0);
        QCOMPARE(_service->inputWaveform().size(), 8);

        // Speech while processing returns to listening without a new start.
        _capture->push(loud);
        QCOMPARE(_service->state(), SpeechState::listening);
        QCOMPARE(types(socket).count(QStringLiteral("speech_started")), 1);
    }

    void mutedSpeechSendsMarkersButNoAudio()
    {
        FakeWebSocket socket = listeningConversation();
        _service->toggleMute();
        QVERIFY(_service->isMuted());
        for (int i = 0; i < 3; ++i)
            _capture->push(voicePcm(6000));
        for (int i = 0; i < 5; ++i)
            _capture->push(voicePcm(0));
        QVERIFY(fakeWaitFor([&] { return _service->state() == SpeechState::processing; }, 2000));
        QVERIFY(socket.waitForMessages(4));
        QCOMPARE(socket.binaryMessages().size(), 0);
        QVERIFY(speechMessage(socket.textMessages().last())["data"]["audioChunks"] == 0);
        runTask(_service->stopConversation());
        QVERIFY(!_service->isMuted());
    }

    // A clip up to the socket's limit plays; one past it, sent as one frame
    // or as many, is refused before it is held whole: the conversation ends
    // in `error` with a sentence saying why, and nothing plays.
    void oversizedMessagesCloseTheConversation_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<bool>("fragmented");
        QTest::newRow("clip in one frame") << true << false;
        QTest::newRow("clip in many frames") << true << true;
        QTest::newRow("text in one frame") << false << false;
    }
    void oversizedMessagesCloseTheConversation()
    {
        QFETCH(bool, binary);
        QFETCH(bool, fragmented);
        constexpr qsizetype limit = qsizetype(64) << 20;
        VoiceLogCapture log;
        FakeWebSocket socket = listeningConversation();
        QCOMPARE(_service->state(), SpeechState::listening);
        if (binary) {
            socket.sendBinary(QByteArray("RIFF", 4) + QByteArray(limit - 4, 'a'));
            QVERIFY(fakeWaitFor([&] { return _player->played().size() == 1; }, 10000));
            _player->finishPlaying();
        }
        socket.setOutgoingFrameSize(fragmented ? (1 << 20) : limit + 1);
        if (binary)
            socket.sendBinary(QByteArray("RIFF", 4) + QByteArray(limit - 3, 'a'));
        else
            socket.sendText(QString(limit + 1, u'a'));
        QVERIFY(fakeWaitFor([&] { return _service->state() == SpeechState::error; }, 10000));
        QCOMPARE(_player->played().size(), binary ? 1 : 0);
        QVERIFY2(_service->lastError().contains(QStringLiteral("larger than the 64 MiB")),
            qPrintable(_service->lastError()));
        QVERIFY(!_service->isConnected());
    }

    void clipsPlayFromThePrivateFolderAndAreDeleted()
    {
        FakeWebSocket socket = listeningConversation();
        QVERIFY(_capture->isRunning());
        const QByteArray mp3 = QByteArray("\xff\xfb\x90\x00", 4) + QByteArray(200, 'a');
        socket.sendBinary(mp3);
        QVERIFY(fakeWaitFor([&] { return _player->played().size() == 1; }));
        QCOMPARE(_service->state(), SpeechState::speaking);
        QVERIFY(!_capture->isRunning()); // the agent's voice is not recorded
        const QString first = _player->current();
        QVERIFY(first.endsWith(QStringLiteral(".mp3")));
        QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(_service->clipFolder()).absoluteFilePath());
        QVERIFY(QFileInfo::exists(first));
        QCOMPARE(_player->volume(), 1.0);

        // No duration for an MP3: replayed from a WAV copy, the first file gone.
        _player->finishLoading(0);
        QCOMPARE(_player->played().size(), 2);
        const QString copy = _player->current();
        QVERIFY(copy.endsWith(QStringLiteral(".wav")));
        QVERIFY(!QFileInfo::exists(first));

        // A new clip replaces the one in hand, whose file goes at once.
        socket.sendBinary(QByteArray("RIFF", 4) + QByteArray(100, 'b'));
        QVERIFY(fakeWaitFor([&] { return _player->played().size() == 3; }));
        QVERIFY(!QFileInfo::exists(copy));
        const QString wav = _player->current();
        QVERIFY(wav.endsWith(QStringLiteral(".wav")));
        _player->finishLoading(std::nullopt); // a WAV gets no fallback
        QCOMPARE(_player->played().size(), 3);
        QVERIFY(fakeWaitFor([&] { return !_service->outputWaveform().isEmpty(); }));
        _player->finishPlaying();
        QVERIFY(!QFileInfo::exists(wav));
        QCOMPARE(_service->state(), SpeechState::listening);
        QVERIFY(_capture->isRunning());

        // A clip that fails to play also goes, and the microphone opens again.
        socket.sendBinary(QByteArray("abc"));
        QVERIFY(fakeWaitFor([&] { return _player->played().size() == 4; }));
        QVERIFY(_player->current().endsWith(QStringLiteral(".wav")));
        const QString broken = _player->current();
        _player->failPlaying(QStringLiteral("bad clip"));
        QVERIFY(!QFileInfo::exists(broken));
        QCOMPARE(_service->state(), SpeechState::listening);
        QCOMPARE(QDir(_service->clipFolder()).entryList(QDir::Files).size(), 0);
    }

    void stoppingEndsTheSessionAndAnswersTheTranscript()
    {
        // Nothing to stop: the transcript (empty), no message, idle.
        QCOMPARE(runTask(_service->stopConversation()), QString());
        QCOMPARE(_service->state(), SpeechState::idle);
        _service->sendTextInput(QStringLiteral("hello"));
        _service->sendInterrupt();
        QCOMPARE(_service->transcript(), QString());

        FakeWebSocket socket = listeningConversation();
        _service->sendTextInput(QStringLiteral("book a table"));
        _service->sendInterrupt();
        QVERIFY(socket.waitForMessages(4));
        const Json typed = speechMessage(socket.textMessages().at(2));
        QVERIFY(typed == (Json { { "type", "text_input" }, { "data", { { "text", "book a table" } } } }));
        QVERIFY(speechMessage(socket.textMessages().at(3))
            == (Json { { "type", "interrupt" }, { "data", { { "reason", "user_interrupt" } } } }));
        QCOMPARE(_service->turns().value(0).typed, true);
        const QString transcript = runTask(_service->stopConversation());
        QCOMPARE(transcript, QStringLiteral("\n\nUser: book a table"));
        QCOMPARE(_service->state(), SpeechState::idle);
        QCOMPARE(_service->transcript(), QString());
        QVERIFY(socket.waitForClosed());
        QCOMPARE(types(socket).last(), QStringLiteral("end_session"));
        QCOMPARE(socket.closeCode(), 1000);
        QVERIFY(!_capture->isRunning());

        // A new conversation gets a new session and stops the running one first.
        FakeWebSocket first = listeningConversation();
        const QString firstSession = _service->sessionId();
        QVERIFY(runTask(_service->startConversation()));
        QVERIFY(first.waitForClosed());
        QCOMPARE(types(first).last(), QStringLiteral("end_session"));
        QVERIFY(_service->sessionId() != firstSession);
    }

    // A flooding server cannot grow the conversation without end: the last
    // 2,000 turns or million characters stay, whichever is less.
    void theTranscriptKeepsItsNewestPart_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("blocks"); // what each message adds to the transcript
        QTest::addColumn<int>("keptTurns");
        QStringList messages;
        QStringList blocks;
        for (int i = 0; i < 2500; ++i) {
            const QString said = QStringLiteral("t%1").arg(i);
            messages << QString::fromUtf8(json::dump(
                Json { { "type", "transcript" }, { "data", { { "transcript", json::toStd(said) } } } }));
            blocks << (i == 0 ? QString() : QStringLiteral("\n")) + said;
        }
        QTest::newRow("many short turns") << messages << blocks << 2000;
        messages.clear();
        blocks.clear();
        for (int i = 0; i < 5; ++i) {
            const QString reply(300000, QChar(u'a' + i));
            messages << QString::fromUtf8(json::dump(
                Json { { "type", "llm_response" }, { "data", { { "text", json::toStd(reply) } } } }));
            blocks << QStringLiteral("\n\nAI: ") + reply;
        }
        QTest::newRow("long replies") << messages << blocks << 3;
        const QString huge = QString(700000, QLatin1Char('h')) + QString(700000, QLatin1Char('z'));
        QTest::newRow("one reply longer than the bound") << QStringList { QString::fromUtf8(
            json::dump(Json { { "type", "llm_response" }, { "data", { { "text", json::toStd(huge) } } } })) }
                                                         << QStringList { QStringLiteral("\n\nAI: ") + huge }
                                                         << 1;
    }
    void theTranscriptKeepsItsNewestPart()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, blocks);
        QFETCH(int, keptTurns);
        FakeWebSocket socket = listeningConversation();
        for (const QString& message : messages)
            socket.sendText(message);
        socket.sendText(QStringLiteral(R"({"type":"greeting_sent"})")); // a marker: all before it was handled
        const QString lastBlock = blocks.last();
        QVERIFY(fakeWaitFor([&] { return _service->transcript().endsWith(lastBlock.right(1000)); }, 10000));
        QVERIFY(fakeWaitFor([&] { return _service->turns().size() == keptTurns; }, 2000));
        QVERIFY(_service->transcript().size() <= SpeechService::maxTranscriptChars);
        QString expected = blocks.mid(blocks.size() - keptTurns).join(QString());
        if (expected.size() > SpeechService::maxTranscriptChars)
            expected = expected.right(SpeechService::maxTranscriptChars);
        QCOMPARE(_service->turns().size(), keptTurns);
        QVERIFY(_service->turns().last().text.size() <= SpeechService::maxTranscriptChars);
        const QString transcript = runTask(_service->stopConversation());
        QCOMPARE(transcript.size(), expected.size());
        QVERIFY(transcript == expected);
    }

    // No device says so; the permission text only when a device exists and is refused.
    void initializeNeedsAMicrophone_data()
    {
        QTest::addColumn<bool>("device");
        QTest::addColumn<bool>("permission");
        QTest::addColumn<QString>("error");
        QTest::newRow("a microphone") << true << true << QString();
        QTest::newRow("refused") << true << false << QStringLiteral("Microphone permission required");
        QTest::newRow("none at all") << false << true << QStringLiteral("No microphone found");
        QTest::newRow("none, and refused") << false << false << QStringLiteral("No microphone found");
    }
    void initializeNeedsAMicrophone()
    {
        QFETCH(bool, device);
        QFETCH(bool, permission);
        QFETCH(QString, error);
        _capture->setInputDevice(device);
        _capture->setPermission(permission);
        QCOMPARE(_service->initialize().value_or(QString()), error);
        QCOMPARE(_service->state(), SpeechState::idle);
    }
};

VESK_TEST_MAIN(TstSpeechService)
#include "tst_speech_service.moc"
