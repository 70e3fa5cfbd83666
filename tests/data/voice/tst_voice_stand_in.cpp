#include "data/voice/speech_service.h"
#include "data/voice/transcription_service.h"
#include "platform/audio/fake_audio_capture.h"
#include "platform/audio/fake_audio_clip_player.h"
#include "stand_in_backend.h"
#include "task_runner.h"
#include "test_environment.h"
#include "voice_fixture.h"

#include <QTest>

// Both voice protocols against the stand-in backend a local build uses.
class TstVoiceStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInBackend> _backend;
    QString _token;
    QString _base;

private Q_SLOTS:
    void init()
    {
        _backend = std::make_unique<StandInBackend>();
        QVERIFY(_backend->start(0));
        StandInAccount* owner = _backend->accounts().byEmail(QStringLiteral("owner@vesk.local"));
        QVERIFY(owner);
        _token = _backend->accounts().issue(owner->id, QString()).accessToken;
        _base = _backend->baseUrl(StandInBackend::Host::ai).toString();
    }
    void cleanup() { _backend.reset(); }

    void dictatesTheCannedTranscript()
    {
        FakeAudioCapture capture;
        const QString base = _base;
        TranscriptionService service(&capture, fixedVoiceToken(_token), [base] { return base; }, {});
        service.start(QStringLiteral("bar"));
        QVERIFY(fakeWaitFor([&] { return service.state() == TranscriptionState::recording; }));
        for (int i = 0; i < 6; ++i)
            capture.push(voicePcm(3000));
        QVERIFY(fakeWaitFor([&] { return service.liveTranscript() == QStringLiteral("Remind me"); }));
        service.stop();
        QVERIFY(fakeWaitFor([&] { return service.state() == TranscriptionState::idle; }));
        QCOMPARE(service.liveTranscript(), QStringLiteral("Remind me to call the supplier tomorrow"));
    }

    void refusesAnUnknownToken()
    {
        FakeAudioCapture capture;
        const QString base = _base;
        TranscriptionService service(
            &capture, fixedVoiceToken(QStringLiteral("forged")), [base] { return base; }, {});
        service.start();
        QVERIFY(fakeWaitFor([&] { return service.state() == TranscriptionState::error; }));
        QVERIFY(service.errorMessage().value_or(QString()).contains(QStringLiteral("invalid token")));
    }

    void conversesWithTheCannedAgent()
    {
        FakeAudioCapture capture;
        FakeAudioClipPlayer player;
        const QString base = _base;
        SpeechService service(&capture, &player, fixedVoiceToken(_token), [base] { return base; }, {});
        QVERIFY(runTask(service.startConversation()));
        // The greeting clip plays, then the microphone opens.
        QVERIFY(fakeWaitFor([&] { return player.played().size() == 1; }));
        QCOMPARE(service.state(), SpeechState::speaking);
        player.finishPlaying();
        QCOMPARE(service.state(), SpeechState::listening);
        for (int i = 0; i < 4; ++i)
            capture.push(voicePcm(6000));
        for (int i = 0; i < 5; ++i)
            capture.push(voicePcm(0));
        QVERIFY(
            fakeWaitFor([&] { return service.turns().size() == 2 && player.played().size() == 2; }, 4000));
        QCOMPARE(service.turns().at(0).text, QStringLiteral("What is on my calendar today?"));
        QCOMPARE(service.turns().at(1).speaker, VoiceTurn::Speaker::assistant);
        QVERIFY(service.turns().at(1).text.contains(QStringLiteral("\n\nShall I prepare notes")));
        const QString transcript = runTask(service.stopConversation());
        QVERIFY(transcript.startsWith(
            QStringLiteral("What is on my calendar today?\n\nAI: You have two meetings")));
    }
};

VESK_TEST_MAIN(TstVoiceStandIn)
#include "tst_voice_stand_in.moc"
