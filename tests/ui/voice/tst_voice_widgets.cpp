#include "data/voice/speech_service.h"
#include "data/voice/transcription_service.h"
#include "fake_wait.h"
#include "platform/audio/fake_audio_capture.h"
#include "platform/audio/fake_audio_clip_player.h"
#include "platform/audio/fake_voice_note_recorder.h"
#include "platform/audio/voice_temp_folder.h"
#include "test_environment.h"
#include "ui/voice/recording_dot.h"
#include "ui/voice/voice_conversation_surface.h"
#include "ui/voice/voice_dictation_control.h"
#include "ui/voice/voice_dictation_waveform.h"
#include "ui/voice/voice_recorder_button.h"

#include <QCoro/QCoroTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

VoiceTokenSource noVoiceToken()
{
    return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
}

} // namespace

class TstVoiceWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void waveformBars()
    {
        // Five levels: 27 minimal bars at the left, the five at the right.
        const QList<QRectF> bars = VoiceDictationWaveform::barRects({ 0.02, 0.08, 0.5, 0.0, 0.005 }, 189, 28);
        QCOMPARE(bars.size(), 32);
        QCOMPARE(bars.first().left(), 0.0);
        QCOMPARE(bars.last().right(), 189.0);
        for (int i = 0; i < 27; ++i)
            QCOMPARE(bars.at(i).height(), 2.0);
        QCOMPARE(bars.at(27).height(), 14.0); // sqrt(0.25) of the height
        QCOMPARE(bars.at(28).height(), 28.0);
        QCOMPARE(bars.at(29).height(), 28.0);
        QCOMPARE(bars.at(30).height(), 2.0);
        QCOMPARE(bars.at(27).center().y(), 14.0);
        // Centred in a wider strip; the newest 32 of more levels.
        const QList<QRectF> wide = VoiceDictationWaveform::barRects(QList<double>(40, 0.08), 389, 24);
        QCOMPARE(wide.first().left(), 100.0);
        QCOMPARE(wide.at(5).height(), 24.0);

        VoiceDictationWaveform view(1);
        QCOMPARE(view.height(), 2);
    }

    void waveformRepaintsOnlyForANewList()
    {
        VoiceDictationWaveform view(24);
        view.resize(200, 24);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setLevels({ 0.1 });
        QVERIFY(fakeWaitFor([&] { return view.paintCount() > 0; }));
        // What is still asked for is painted now, not inside the window below.
        view.repaint();
        const int painted = view.paintCount();
        view.setLevels({ 0.1 });
        QVERIFY(fakeSettle());
        QCOMPARE(view.paintCount(), painted);
        // Painted in the dictation colour.
        const QImage image = view.grab().toImage();
        QCOMPARE(image.pixelColor(193, 12).rgb() & 0xFFFFFF, 0x6A3D94u);
    }

    void dictationControlSaysWhyItCannotStart()
    {
        FakeAudioCapture capture;
        capture.setPermission(false);
        TranscriptionService service(
            &capture, noVoiceToken(), [] { return QStringLiteral("http://127.0.0.1:1"); },
            TranscriptionService::Timings {});
        VoiceDictationControl control(service, QStringLiteral("bar"), [] { return QString(); });
        QVERIFY(!control.canStart());
        QCOMPARE(control.notice(), VoiceDictationControl::noMicrophoneNotice);
        control.start();
        QCOMPARE(service.state(), TranscriptionState::idle);

        // With a microphone: a start that fails shows the failure under this bar only.
        capture.setPermission(true);
        VoiceDictationControl other(service, QStringLiteral("other"), [] { return QString(); });
        VoiceDictationControl mine(service, QStringLiteral("mine"), [] { return QString(); });
        QVERIFY(mine.canStart());
        QCOMPARE(mine.notice(), QString());
        mine.start();
        QVERIFY(fakeWaitFor([&] { return service.state() == TranscriptionState::error; }));
        QCOMPARE(mine.notice(), QStringLiteral("No auth token available"));
        QCOMPARE(other.notice(), QString());
    }

    // Greyed while another field dictates, with the reason in its tooltip.
    void dictationBusyElsewhereSaysSo()
    {
        FakeAudioCapture capture;
        auto neverAnswers = []() -> QCoro::Task<std::optional<QString>> {
            QTimer wait;
            wait.start(std::chrono::hours(1));
            co_await wait;
            co_return std::nullopt;
        };
        TranscriptionService service(
            &capture, neverAnswers, [] { return QStringLiteral("http://127.0.0.1:1"); },
            TranscriptionService::Timings {});
        VoiceDictationControl mine(service, QStringLiteral("mine"), [] { return QString(); });
        VoiceDictationControl other(service, QStringLiteral("other"), [] { return QString(); });
        other.start();
        QVERIFY(fakeWaitFor([&] { return service.isActive(); }));
        QVERIFY(!mine.canStart());
        QCOMPARE(mine.notice(), VoiceDictationControl::busyElsewhereNotice);
        QCOMPARE(mine.toolTip(), VoiceDictationControl::busyElsewhereNotice);
        QCOMPARE(other.notice(), QString());
    }

    // A failure is raised once for the bar that started the dictation; the
    // same failure after a new attempt is raised again.
    void dictationFailuresAreRaisedOncePerAttempt()
    {
        FakeAudioCapture capture;
        TranscriptionService service(
            &capture, noVoiceToken(), [] { return QStringLiteral("http://127.0.0.1:1"); },
            TranscriptionService::Timings {});
        VoiceDictationControl mine(service, QStringLiteral("mine"), [] { return QString(); });
        VoiceDictationControl other(service, QStringLiteral("other"), [] { return QString(); });
        QSignalSpy raised(&mine, &VoiceDictationControl::errorRaised);
        QSignalSpy elsewhere(&other, &VoiceDictationControl::errorRaised);
        mine.start();
        QVERIFY(fakeWaitFor([&] { return service.state() == TranscriptionState::error; }));
        QCOMPARE(raised.size(), 1);
        QCOMPARE(raised.first().first().toString(), QStringLiteral("No auth token available"));
        // More notifications while the failure stands raise nothing.
        Q_EMIT service.changed();
        QCOMPARE(raised.size(), 1);
        mine.start();
        QVERIFY(fakeWaitFor([&] { return raised.size() == 2; }));
        QCOMPARE(elsewhere.size(), 0);
    }

    void recordingDotPulses()
    {
        RecordingDot dot;
        QVERIFY(!dot.isPulsing());
        dot.show();
        QVERIFY(dot.isPulsing());
        QVERIFY(dot.opacityNow() >= 0.45 && dot.opacityNow() <= 1.0);
        dot.hide();
        QVERIFY(!dot.isPulsing());
    }

    void durations_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("a minute and five") << qint64(65'400) << "01:05";
        QTest::newRow("an hour and two") << qint64(3'602'000) << "00:02";
    }
    void durations()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(VoiceRecorderButton::formatDuration(ms), text);
    }

    void recorderHandsOverTheFileOrDeletesIt()
    {
        FakeVoiceNoteRecorder recorder;
        VoiceTempFolder folder;
        VoiceRecorderButton button(recorder, folder);
        QSignalSpy recorded(&button, &VoiceRecorderButton::recorded);
        QSignalSpy cancelled(&button, &VoiceRecorderButton::cancelled);

        button.startRecording();
        QVERIFY(button.isRecording());
        const QString first = button.currentPath();
        QVERIFY(QFileInfo(first).fileName().startsWith(QStringLiteral("voice_note_")));
        QVERIFY(first.endsWith(QStringLiteral(".m4a")));
        QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
        button.stopRecording();
        QCOMPARE(recorded.count(), 1);
        QCOMPARE(recorded.at(0).at(0).toString(), first);
        QVERIFY(QFileInfo::exists(first)); // the owner's now
        QVERIFY(!button.isRecording());

        button.startRecording();
        const QString second = button.currentPath();
        QVERIFY(QFileInfo::exists(second));
        button.cancelRecording();
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(recorded.count(), 1);
        QVERIFY(!QFileInfo::exists(second));

        // A stop that fails returns to idle and hands nothing over.
        recorder.setStopError(QStringLiteral("disk full"));
        button.startRecording();
        button.stopRecording();
        QCOMPARE(recorded.count(), 1);
        QVERIFY(!button.isRecording());
        QCOMPARE(button.notice(), QStringLiteral("disk full"));
    }

    void recorderRefusalsShowANotice()
    {
        FakeVoiceNoteRecorder recorder;
        VoiceTempFolder folder;
        recorder.setPermission(false);
        VoiceRecorderButton denied(recorder, folder);
        QCOMPARE(denied.notice(), VoiceRecorderButton::permissionNotice);
        denied.startRecording();
        QCOMPARE(recorder.starts(), 0);
        QCOMPARE(denied.notice(), VoiceRecorderButton::permissionNotice);

        recorder.setPermission(true);
        recorder.setStartError(QStringLiteral("busy"));
        VoiceRecorderButton failing(recorder, folder);
        failing.startRecording();
        QCOMPARE(failing.notice(), VoiceRecorderButton::startFailedNotice);
        QVERIFY(!failing.isRecording());
        QVERIFY(!failing.isBusy());
    }

    void leavingDeletesTheUnfinishedFile()
    {
        FakeVoiceNoteRecorder recorder;
        VoiceTempFolder folder;
        QString path;
        {
            VoiceRecorderButton button(recorder, folder);
            button.startRecording();
            path = button.currentPath();
            QVERIFY(QFileInfo::exists(path));
        }
        QVERIFY(!recorder.isRecording());
        QVERIFY(!QFileInfo::exists(path));

        // Leaving while the recorder still starts: stopped and deleted once it has.
        recorder.setHoldStart(true);
        {
            VoiceRecorderButton button(recorder, folder);
            button.startRecording();
            button.startRecording(); // a second tap while starting does nothing
            QCOMPARE(recorder.starts(), 2);
            path = recorder.path();
        }
        recorder.finishStart();
        QVERIFY(!recorder.isRecording());
        QVERIFY(!QFileInfo::exists(path));
    }

    void conversationSurfaceWithoutAMicrophone()
    {
        FakeAudioCapture capture;
        capture.setInputDevice(false);
        FakeAudioClipPlayer player;
        SpeechService service(
            &capture, &player, noVoiceToken(), [] { return QStringLiteral("http://127.0.0.1:1"); },
            SpeechService::Timings {});
        VoiceConversationSurface surface(service);
        QVERIFY(!surface.canStart());
        QCOMPARE(surface.notice(),
            VoiceConversationSurface::unavailableNotice + QStringLiteral(": No microphone found"));
        // Not "Ready" beside the reason it cannot start.
        QCOMPARE(surface.stateText(), QString());
        surface.start();
        QCOMPARE(service.state(), SpeechState::idle);
    }

    void conversationSurfaceShowsAFailedStartAsAnError()
    {
        FakeAudioCapture capture;
        FakeAudioClipPlayer player;
        SpeechService service(
            &capture, &player, noVoiceToken(), [] { return QStringLiteral("http://127.0.0.1:1"); },
            SpeechService::Timings {});
        VoiceConversationSurface surface(service);
        QVERIFY(surface.canStart());
        surface.start();
        QVERIFY(fakeWaitFor([&] { return service.state() == SpeechState::error; }));
        QCOMPARE(surface.stateText(), QStringLiteral("Something went wrong"));
        QCOMPARE(surface.notice(), QStringLiteral("Authentication required: No access token found"));
    }
};

VESK_TEST_MAIN(TstVoiceWidgets)
#include "tst_voice_widgets.moc"
