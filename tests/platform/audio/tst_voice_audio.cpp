#include "fake_wait.h"
#include "platform/audio/mpv_clip_player.h"
#include "platform/audio/qt_audio_capture.h"
#include "platform/audio/qt_voice_note_recorder.h"
#include "platform/audio/voice_temp_folder.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

namespace {

// A short silent 16 kHz mono WAV clip.
QByteArray silentWav(int samples)
{
    QByteArray data(samples * 2, '\0');
    QByteArray out("RIFF");
    auto le32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto le16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    le32(36 + data.size());
    out.append("WAVEfmt ");
    le32(16);
    le16(1);
    le16(1);
    le32(16000);
    le32(32000);
    le16(2);
    le16(16);
    out.append("data");
    le32(data.size());
    out.append(data);
    return out;
}

// Whether Qt Multimedia is mapped into this process.
bool multimediaMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

} // namespace

class TstVoiceAudio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Making the microphone and the recorder loads nothing; the first
    // question about the device loads the multimedia module, and stopping
    // an idle recorder still answers at once.
    void multimediaLoadsOnFirstUse()
    {
        QtAudioCapture capture;
        QtVoiceNoteRecorder recorder;
        QSignalSpy stopped(&recorder, &VoiceNoteRecorder::stopped);
        recorder.stop();
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(0).toString(), QString());
        QVERIFY(!capture.isRunning());
        QVERIFY(!multimediaMapped());
        QCOMPARE(capture.hasPermission(), capture.hasInputDevice());
        QVERIFY(multimediaMapped());
    }

    void tempFolderIsPrivateAndCleansUp()
    {
        QString folderPath;
        QString filePath;
        {
            VoiceTempFolder folder;
            QVERIFY(folder.isValid());
            folderPath = folder.path();
            QCOMPARE(QFileInfo(folderPath).permissions()
                    & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                QFile::Permissions());
            const std::optional<QString> written = folder.write(QStringLiteral("clip.wav"), "abc");
            QVERIFY(written);
            filePath = *written;
            QCOMPARE(QFileInfo(filePath).size(), 3);
            // A second file of the same name is refused, names with folders too.
            QVERIFY(!folder.write(QStringLiteral("clip.wav"), "x"));
            QVERIFY(!folder.write(QStringLiteral("../escape.wav"), "x"));
            QVERIFY(folder.filePath(QStringLiteral("a/b")).isEmpty());
            // Only files of the folder are deleted.
            QFile outside(QDir::temp().filePath(QStringLiteral("vesk-voice-outside.txt")));
            QVERIFY(outside.open(QIODevice::WriteOnly));
            outside.close();
            QVERIFY(!folder.remove(outside.fileName()));
            QVERIFY(outside.exists());
            outside.remove();
            QVERIFY(folder.remove(filePath));
            QVERIFY(!QFileInfo::exists(filePath));
            QVERIFY(folder.write(QStringLiteral("left.wav"), "x"));
        }
        QVERIFY(!QFileInfo::exists(folderPath));
    }

    void mpvPlaysAClipToItsEnd()
    {
        MpvClipPlayer player(QStringLiteral("null"));
        if (!player.isAvailable())
            QSKIP("libmpv could not start here");
        VoiceTempFolder folder;
        const std::optional<QString> clip = folder.write(QStringLiteral("tone.wav"), silentWav(1600));
        QVERIFY(clip);
        QSignalSpy loaded(&player, &AudioClipPlayer::loaded);
        QSignalSpy completed(&player, &AudioClipPlayer::completed);
        player.setVolume(1.0);
        player.play(*clip);
        QVERIFY(completed.wait(5000) || completed.count() == 1);
        QCOMPARE(loaded.count(), 1);
        QVERIFY(!player.isPlaying());
    }

    void mpvReportsAFileItCannotPlay()
    {
        MpvClipPlayer player(QStringLiteral("null"));
        if (!player.isAvailable())
            QSKIP("libmpv could not start here");
        VoiceTempFolder folder;
        const std::optional<QString> clip = folder.write(QStringLiteral("junk.wav"), QByteArray(64, 'z'));
        QVERIFY(clip);
        QSignalSpy failed(&player, &AudioClipPlayer::failed);
        player.play(*clip);
        QVERIFY(failed.wait(5000) || failed.count() == 1);
    }
};

VESK_TEST_MAIN(TstVoiceAudio)
#include "tst_voice_audio.moc"
