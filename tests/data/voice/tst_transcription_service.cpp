#include "data/voice/transcription_service.h"
#include "data/voice/voice_dictation_controller.h"
#include "fake_wait.h"
#include "platform/audio/fake_audio_capture.h"
#include "test_environment.h"
#include "voice_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

class TstTranscriptionService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHost> _host;
    std::unique_ptr<FakeAudioCapture> _capture;
    std::unique_ptr<TranscriptionService> _service;

    void makeService(
        VoiceTokenSource token, QString base = {}, TranscriptionService::Timings timings = fastTimings())
    {
        if (base.isEmpty())
            base = voiceBaseUrl(*_host);
        _service = std::make_unique<TranscriptionService>(
            _capture.get(), std::move(token), [base] { return base; }, timings);
    }
    static TranscriptionService::Timings fastTimings()
    {
        return { .tokenMs = 300, .readyMs = 400, .silenceMs = 300, .closeWaitMs = 400 };
    }
    // Starts a dictation and answers "ready"; the server side of its socket.
    FakeWebSocket startRecording(const QString& target = QStringLiteral("bar"))
    {
        _service->start(target);
        if (!_host->waitForWebSockets(1))
            return {};
        FakeWebSocket socket = _host->lastWebSocket();
        socket.sendText(QStringLiteral(R"({"type":"ready"})"));
        fakeWaitFor([&] { return _service->state() == TranscriptionState::recording; });
        return socket;
    }

private Q_SLOTS:
    void init()
    {
        _host = std::make_unique<FakeHost>();
        QVERIFY(_host->start());
        _host->onWebSocket("/tarvenix/ws/transcribe", [](FakeWebSocket&) {});
        _capture = std::make_unique<FakeAudioCapture>();
        makeService(fixedVoiceToken(voiceTestToken));
    }
    void cleanup()
    {
        _service.reset();
        _capture.reset();
        _host.reset();
    }

    void dictatesStreamsAudioAndEndsWhenTheServerCloses()
    {
        VoiceLogCapture log;
        FakeWebSocket socket = startRecording();
        QCOMPARE(_service->state(), TranscriptionState::recording);
        QCOMPARE(socket.path(), QStringLiteral("/tarvenix/ws/transcribe"));
        QCOMPARE(socket.queryValue(QStringLiteral("token")), voiceTestToken);
        QCOMPARE(_capture->starts(), 1);

        const QByteArray loud = voicePcm(3000);
        QVERIFY(_capture->push(loud));
        QVERIFY(socket.waitForMessages(1));
        QCOMPARE(socket.binaryMessages().value(0), loud);
        QCOMPARE(_service->levels().size(), 1);
        QVERIFY(qAbs(_service->levels().at(0) - 3000 / 32768.0) < 1e-6);

        socket.sendText(QStringLiteral(R"({"type":"partial","text":"hel"})"));
        socket.sendText(QStringLiteral(R"({"type":"final","text":"  hello "})"));
        socket.sendText(QStringLiteral(R"({"type":"final","text":"world"})"));
        socket.sendText(QStringLiteral(R"({"type":"partial","text":"again"})"));
        QVERIFY(
            fakeWaitFor([&] { return _service->liveTranscript() == QStringLiteral("hello world again"); }));

        _service->stop();
        QCOMPARE(_service->state(), TranscriptionState::stopping);
        QCOMPARE(_capture->isRunning(), false);
        QVERIFY(socket.waitForMessages(2));
        QCOMPARE(socket.textMessages().last(), QStringLiteral(R"({"type":"stop"})"));
        socket.sendText(QStringLiteral(R"({"type":"final","text":"done"})"));
        socket.close();
        QVERIFY(fakeWaitFor([&] { return _service->state() == TranscriptionState::idle; }));
        QCOMPARE(_service->liveTranscript(), QStringLiteral("hello world done"));
        QVERIFY(!log.mentions(voiceTestToken));
        QVERIFY(!log.mentions(QString::fromLatin1(QUrl::toPercentEncoding(voiceTestToken))));
    }

    // Server messages, one table: garbage is ignored, an early close and a
    // server error fail with their message, "transcribing" holds the state.
    void serverMessages_data()
    {
        // "bin:" binary, "close:" a close with that reason, "huge" a message past the limit
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<TranscriptionState>("state");
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("error");
        const QString ready = QStringLiteral(R"({"type":"ready"})");
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        QTest::newRow("garbage is ignored")
            << QStringList { ready, s("not json"), s("[1,2]"), s("{\"type\":5}"),
                   s("{\"type\":\"final\",\"text\":7}"), s("binbad"), s(R"({"type":"partial","text":"ok"})") }
            << TranscriptionState::recording << s("ok") << QString();
        QTest::newRow("binary UTF-8 is a message")
            << QStringList { ready, s(R"(bin:{"type":"final","text":"über"})") }
            << TranscriptionState::recording << s("über") << QString();
        QTest::newRow("empty final clears the partial")
            << QStringList { ready, s(R"({"type":"partial","text":"x"})"), s(R"({"type":"final"})") }
            << TranscriptionState::recording << QString() << QString();
        QTest::newRow("unknown and speech markers are ignored")
            << QStringList { ready, s(R"({"type":"speech_start"})"), s(R"({"type":"whatever","text":"no"})") }
            << TranscriptionState::recording << QString() << QString();
        QTest::newRow("transcribing") << QStringList { ready, s(R"({"type":"transcribing"})") }
                                      << TranscriptionState::transcribing << QString() << QString();
        QTest::newRow("server error")
            << QStringList { ready, s(R"({"type":"error","code":"x","message":"Boom"})") }
            << TranscriptionState::error << QString() << s("Boom");
        QTest::newRow("server error without fields")
            << QStringList { ready, s(R"({"type":"error"})") } << TranscriptionState::error << QString()
            << s("Unknown error");
        QTest::newRow("early close before ready")
            << QStringList { s("close:no route") } << TranscriptionState::error << QString()
            << s("WS closed during handshake (code=4001 reason=\"no route\"). Likely an auth or backend "
                 "routing "
                 "problem.");
        QTest::newRow("a message past the socket's limit")
            << QStringList { ready, s("huge") } << TranscriptionState::error << QString()
            << s("The voice connection was closed: a message was larger than the 64 MiB a voice connection "
                 "carries.");
        QTest::newRow("close while recording keeps the text")
            << QStringList { ready, s(R"({"type":"final","text":"kept"})"), s("close:") }
            << TranscriptionState::idle << s("kept") << QString();
    }
    void serverMessages()
    {
        QFETCH(QStringList, messages);
        QFETCH(TranscriptionState, state);
        QFETCH(QString, transcript);
        QFETCH(QString, error);
        _service->start(QStringLiteral("bar"));
        QVERIFY(_host->waitForWebSockets(1));
        FakeWebSocket socket = _host->lastWebSocket();
        for (const QString& message : messages) {
            if (message == QLatin1String("huge"))
                socket.sendBinary(QByteArray((qsizetype(64) << 20) + 1, 'a'));
            else if (message == QLatin1String("binbad"))
                socket.sendBinary(QByteArray("\xff\xfe{", 3));
            else if (message.startsWith(QLatin1String("bin:")))
                socket.sendBinary(message.mid(4).toUtf8());
            else if (message.startsWith(QLatin1String("close:")))
                socket.close(4001, message.mid(6));
            else
                socket.sendText(message);
        }
        QVERIFY2(fakeWaitFor(
                     [&] { return _service->state() == state && _service->liveTranscript() == transcript; }),
            qPrintable(stateName(_service->state()) + QLatin1Char('|') + _service->liveTranscript()));
        QCOMPARE(_service->errorMessage().value_or(QString()), error);
        if (state == TranscriptionState::error || state == TranscriptionState::idle) {
            QVERIFY(!_service->hasSocket());
            QVERIFY(!_capture->isRunning());
        }
    }

    // Start failures: each ends in `error` with its message and opens no socket
    // or drops it.
    void startFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error");
        QTest::newRow("no permission") << "no-permission"
                                       << "Microphone permission denied";
        QTest::newRow("no token") << "no-token"
                                  << "No auth token available";
        QTest::newRow("token hangs") << "slow-token"
                                     << "getAccessToken hung: no answer within 300ms";
        QTest::newRow("ws to a remote host") << "remote"
                                             << "Voice connections to a remote host must be encrypted (wss)";
        QTest::newRow("server silent") << "silent"
                                       << "Did not receive ready from server within 400ms";
        QTest::newRow("recorder fails") << "recorder"
                                        << "device busy";
    }
    void startFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, error);
        if (setup == QLatin1String("no-permission"))
            _capture->setPermission(false);
        else if (setup == QLatin1String("no-token"))
            makeService(fixedVoiceToken(QString()));
        else if (setup == QLatin1String("slow-token"))
            makeService(slowVoiceToken(2000));
        else if (setup == QLatin1String("remote"))
            makeService(fixedVoiceToken(voiceTestToken), QStringLiteral("http://voice.example.com"));
        else if (setup == QLatin1String("recorder"))
            _capture->setStartError(QStringLiteral("device busy"));
        _service->start();
        if (setup == QLatin1String("recorder")) {
            QVERIFY(_host->waitForWebSockets(1));
            _host->lastWebSocket().sendText(QStringLiteral(R"({"type":"ready"})"));
        }
        QVERIFY(fakeWaitFor([&] { return _service->state() == TranscriptionState::error; }, 3000));
        QCOMPARE(_service->errorMessage().value_or(QString()), error);
        QVERIFY(!_service->hasSocket());
        if (setup == QLatin1String("no-permission") || setup == QLatin1String("no-token")
            || setup == QLatin1String("remote"))
            QCOMPARE(_host->webSockets().size(), 0);
    }

    void aRefusedHandshakeNeverShowsTheToken()
    {
        VoiceLogCapture log;
        _host->onJson("GET", "/tarvenix/ws/transcribe", 401, Json { { "error", "nope" } });
        makeService(
            fixedVoiceToken(voiceTestToken), QStringLiteral("http://127.0.0.1:%1").arg(_host->port()));
        _service->start();
        QVERIFY(fakeWaitFor([&] { return _service->state() == TranscriptionState::error; }));
        const QString message = _service->errorMessage().value_or(QString());
        QVERIFY(!message.isEmpty());
        QVERIFY2(!message.contains(QStringLiteral("secret")), qPrintable(message));
        for (const QString& line : log.lines)
            QVERIFY2(!line.contains(QStringLiteral("secret")), qPrintable(line));
    }

    void stopWaitsForTheCloseOnlySoLong()
    {
        FakeWebSocket socket = startRecording();
        _service->stop();
        QCOMPARE(_service->state(), TranscriptionState::stopping);
        // The server never closes: back to idle after the wait.
        QVERIFY(fakeWaitFor([&] { return _service->state() == TranscriptionState::idle; }, 2000));
        QVERIFY(!_service->hasSocket());
        QVERIFY(socket.waitForClosed());
        // Also after "transcribing", where stop does nothing.
        _service->start();
        QVERIFY(_host->waitForWebSockets(2));
        FakeWebSocket second = _host->lastWebSocket();
        second.sendText(QStringLiteral(R"({"type":"ready"})"));
        QVERIFY(fakeWaitFor([&] { return _service->state() == TranscriptionState::recording; }));
        _service->stop();
        second.sendText(QStringLiteral(R"({"type":"transcribing"})"));
        QVERIFY(fakeWaitFor([&] { return _service->state() == TranscriptionState::transcribing; }));
        _service->stop();
        QCOMPARE(_service->state(), TranscriptionState::transcribing);
        QVERIFY(fakeWaitFor([&] { return _service->state() == TranscriptionState::idle; }, 2000));
    }

    void stopBeforeTheSocketExistsEndsAtOnce()
    {
        makeService(slowVoiceToken(200));
        _service->start();
        _service->stop();
        QCOMPARE(_service->state(), TranscriptionState::idle);
        QTest::qWait(400);
        QCOMPARE(_service->state(), TranscriptionState::idle);
        QCOMPARE(_host->webSockets().size(), 0);
    }

    void silenceAfterSpeechStopsAndSilenceAloneDoesNot()
    {
        FakeWebSocket socket = startRecording();
        for (int i = 0; i < 3; ++i)
            QVERIFY(_capture->push(voicePcm(0)));
        QTest::qWait(500);
        QCOMPARE(_service->state(), TranscriptionState::recording);
        QVERIFY(_capture->push(voicePcm(3000)));
        QVERIFY(fakeWaitFor([&] { return _service->state() == TranscriptionState::stopping; }, 2000));
        QVERIFY(socket.waitForMessages(5));
        QCOMPARE(socket.textMessages().last(), QStringLiteral(R"({"type":"stop"})"));
    }

    void levelsKeepTheLast32AsNewLists()
    {
        startRecording();
        QSignalSpy spy(_service.get(), &TranscriptionService::levelsChanged);
        for (int i = 0; i < 40; ++i)
            QVERIFY(_capture->push(voicePcm(qint16(i * 10))));
        QCOMPARE(spy.count(), 40);
        const QList<double> levels = _service->levels();
        QCOMPARE(levels.size(), 32);
        QVERIFY(qAbs(levels.last() - 390 / 32768.0) < 1e-6);
        QVERIFY(qAbs(levels.first() - 80 / 32768.0) < 1e-6);
        // A one-byte chunk is sent but measures nothing.
        QVERIFY(_capture->push(QByteArray(1, 'x')));
        QCOMPARE(spy.count(), 40);
    }

    void startIsIgnoredWhileActiveAndClearsAfterAnError()
    {
        startRecording(QStringLiteral("first"));
        _service->start(QStringLiteral("second"));
        QCOMPARE(_service->targetId(), QStringLiteral("first"));
        QCOMPARE(_host->webSockets().size(), 1);
        _host->lastWebSocket().sendText(QStringLiteral(R"({"type":"error","message":"Boom"})"));
        QVERIFY(fakeWaitFor([&] { return _service->state() == TranscriptionState::error; }));
        _service->start(QStringLiteral("second"));
        QCOMPARE(_service->state(), TranscriptionState::connecting);
        QVERIFY(!_service->errorMessage());
        QCOMPARE(_service->targetId(), QStringLiteral("second"));
        // The first session's ready timer does not disturb the new one.
        QVERIFY(_host->waitForWebSockets(2));
        _host->lastWebSocket().sendText(QStringLiteral(R"({"type":"ready"})"));
        QVERIFY(fakeWaitFor([&] { return _service->state() == TranscriptionState::recording; }));
        QTest::qWait(500);
        QCOMPARE(_service->state(), TranscriptionState::recording);
    }

    void joinerRules_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("field");
        QTest::newRow("word and word") << "Hello"
                                       << "world"
                                       << "Hello world";
        QTest::newRow("ends with a blank") << "Hello "
                                           << "world"
                                           << "Hello world";
        QTest::newRow("ends with a line break") << "Hello\n"
                                                << "world"
                                                << "Hello\nworld";
        QTest::newRow("ends with a tab") << "Hello\t"
                                         << "world"
                                         << "Hello\tworld";
        QTest::newRow("empty prefix") << ""
                                      << "world"
                                      << "world";
        QTest::newRow("empty transcript") << "Hello"
                                          << ""
                                          << "Hello";
    }
    void joinerRules()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, transcript);
        QFETCH(QString, field);
        QCOMPARE(VoiceDictationController::combined(prefix, transcript), field);
    }

    void onlyTheBarThatStartedReceivesTheTranscript()
    {
        QString barA = QStringLiteral("Note:");
        QString barB = QStringLiteral("untouched");
        VoiceDictationController a(*_service, QStringLiteral("a"), [&] { return barA; });
        VoiceDictationController b(*_service, QStringLiteral("b"), [&] { return barB; });
        connect(
            &a, &VoiceDictationController::transcriptReady, this, [&](const QString& text) { barA = text; });
        connect(
            &b, &VoiceDictationController::transcriptReady, this, [&](const QString& text) { barB = text; });
        QSignalSpy bSpy(&b, &VoiceDictationController::transcriptReady);

        a.toggle();
        QVERIFY(_host->waitForWebSockets(1));
        FakeWebSocket socket = _host->lastWebSocket();
        socket.sendText(QStringLiteral(R"({"type":"ready"})"));
        socket.sendText(QStringLiteral(R"({"type":"partial","text":"buy"})"));
        QVERIFY(fakeWaitFor([&] { return barA == QStringLiteral("Note: buy"); }));
        socket.sendText(QStringLiteral(R"({"type":"final","text":"buy milk"})"));
        QVERIFY(fakeWaitFor([&] { return barA == QStringLiteral("Note: buy milk"); }));
        QVERIFY(a.isActive());
        QVERIFY(a.ownsDictation());
        QVERIFY(!b.ownsDictation());
        b.toggle(); // another bar's dictation: neither stopped nor joined
        QCOMPARE(_service->state(), TranscriptionState::recording);
        QCOMPARE(bSpy.count(), 0);
        QCOMPARE(barB, QStringLiteral("untouched"));

        // A field already showing the text is left alone.
        QSignalSpy aSpy(&a, &VoiceDictationController::transcriptReady);
        socket.sendText(QStringLiteral(R"({"type":"partial","text":""})"));
        QVERIFY(fakeSettle());
        QCOMPARE(aSpy.count(), 0);

        // A disposed controller no longer follows.
        a.dispose();
        socket.sendText(QStringLiteral(R"({"type":"final","text":"eggs"})"));
        QVERIFY(fakeSettle());
        QCOMPARE(barA, QStringLiteral("Note: buy milk"));
    }
};

VESK_TEST_MAIN(TstTranscriptionService)
#include "tst_transcription_service.moc"
