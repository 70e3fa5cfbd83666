#include "data/artifacts/audio_edit.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "fake_video_tools.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QString argAfter(const QStringList& args, const QString& flag)
{
    const qsizetype at = args.indexOf(flag);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

AudioEditParams edit(std::function<void(AudioEditParams&)> change)
{
    AudioEditParams params;
    change(params);
    return params;
}

QString stageFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("nuvoro_audio_src_test.mp3");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(AudioEditParams)

class TstAudioEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void identityArguments()
    {
        const QStringList args = buildAudioFfmpegArgs(AudioSourceInfo { 60'000 }, "/in.mp3", "/out.m4a", {});
        const QStringList expected { "-y", "-hide_banner", "-protocol_whitelist", "file", "-i",
            "file:/in.mp3", "-vn", "-map_metadata", "-1", "-c:a", "aac", "-b:a", "192k", "/out.m4a" };
        QCOMPARE(args, expected);
        QVERIFY(AudioEditParams().isIdentity(60'000));
    }

    void filterChain_data()
    {
        QTest::addColumn<AudioEditParams>("params");
        QTest::addColumn<QString>("filters");
        QTest::newRow("end moved only") << edit([](auto& p) { p.trimEndMs = 30'000; })
                                        << "atrim=start=0.000:end=30.000,asetpts=PTS-STARTPTS";
        QTest::newRow("end beyond the source is no trim")
            << edit([](auto& p) { p.trimEndMs = 90'000; }) << "";
        QTest::newRow("a gain below a thousandth is none") << edit([](auto& p) { p.gainDb = 0.0005; }) << "";
        QTest::newRow("negative and fractional gains")
            << edit([](auto& p) { p.gainDb = -6; }) << "volume=-6dB";
        QTest::newRow("fractional gain") << edit([](auto& p) { p.gainDb = 3.5; }) << "volume=3.5dB";
        QTest::newRow("fade-out longer than the span") << edit([](auto& p) {
            p.trimStartMs = 10'000;
            p.trimEndMs = 12'000;
            p.fadeOutMs = 5'000;
        }) << "atrim=start=10.000:end=12.000,asetpts=PTS-STARTPTS,afade=t=out:st=0.000:d=2.000";
        QTest::newRow("fades inside the span") << edit([](auto& p) {
            p.fadeInMs = 1'500;
            p.fadeOutMs = 2'000;
        }) << "afade=t=in:st=0:d=1.500,afade=t=out:st=58.000:d=2.000";
        QTest::newRow("everything, in order") << edit([](auto& p) {
            p.trimStartMs = 1'000;
            p.reverse = true;
            p.normalize = true;
            p.gainDb = 2;
            p.fadeInMs = 500;
        })
                                              << "atrim=start=1.000:end=60.000,asetpts=PTS-STARTPTS,areverse,"
                                                 "volume=2dB,afade=t=in:st=0:d=0.500,"
                                                 "loudnorm=I=-16:TP=-1.5:LRA=11";
        QTest::newRow("nothing kept writes no fade-out") << edit([](auto& p) {
            p.trimStartMs = 60'000;
            p.fadeOutMs = 1'000;
        }) << "atrim=start=60.000:end=60.000,asetpts=PTS-STARTPTS";
    }
    void filterChain()
    {
        QFETCH(AudioEditParams, params);
        QFETCH(QString, filters);
        const QStringList args = buildAudioFfmpegArgs(AudioSourceInfo { 60'000 }, "/in", "/out", params);
        QCOMPARE(argAfter(args, "-af"), filters);
        QCOMPARE(args.contains("-af"), !filters.isEmpty());
        QCOMPARE(params.isIdentity(60'000), filters.isEmpty());
    }

    void canonicalText()
    {
        const AudioEditParams a = edit([](auto& p) { p.gainDb = 1.00001; });
        const AudioEditParams b = edit([](auto& p) { p.gainDb = 1.00004; });
        QCOMPARE(a.canonical(), b.canonical());
        QCOMPARE(AudioEditParams().canonical(),
            QStringLiteral(R"({"fadeInMs":0,"fadeOutMs":0,"gainDb":0.0,"normalize":false,"reverse":false,)"
                           R"("trimEndMs":0,"trimStartMs":0})"));
    }

    void previewFollowsTrimAndGain_data()
    {
        QTest::addColumn<double>("gainDb");
        QTest::addColumn<double>("volume");
        QTest::newRow("+20 dB is held at 2") << 20.0 << 2.0;
        QTest::newRow("-20 dB") << -20.0 << 0.1;
        QTest::newRow("almost nothing") << 0.0004 << 1.0;
        QTest::newRow("+6 dB") << 6.0 << 1.9953;
    }
    void previewFollowsTrimAndGain()
    {
        QFETCH(double, gainDb);
        QFETCH(double, volume);
        EditableAudioArtifact audio({ 8'000 }, "/tmp/a.mp3", {}, "u");
        audio.setGainDb(gainDb);
        QCOMPARE(std::round(audio.previewVolume() * 10000) / 10000, volume);
        audio.setTrim(1'000, std::nullopt);
        QCOMPARE(audio.previewClipStartMs(), 1'000);
        QCOMPARE(audio.previewClipEndMs(), 8'000);
        audio.setTrim(std::nullopt, 99'000);
        QCOMPARE(audio.previewClipEndMs(), 8'000);
        audio.setTrim(std::nullopt, 5'000);
        QCOMPARE(audio.previewClipEndMs(), 5'000);
        QCOMPARE(audio.params().trimStartMs, 1'000);
    }

    void editsAndTheDirtyFlag()
    {
        EditableAudioArtifact audio({ 700'000 }, "/tmp/a.mp3", {}, "https://x/a.mp3");
        const QString clean = audio.fingerprint();
        QVERIFY(clean.startsWith(QStringLiteral("audio:") + shortUrlHash("https://x/a.mp3") + ":"));
        QCOMPARE(clean, audio.fingerprint());
        QVERIFY(audio.serialize().isEmpty());
        QSignalSpy changes(&audio, &Artifact::changed);
        audio.setGainDb(0.0);
        QVERIFY(!audio.isDirty());
        QCOMPARE(changes.count(), 0);

        // Reversing is refused over ten minutes; switching it off always works.
        audio.setTrim(0, 600'001);
        audio.toggleReverse();
        QVERIFY(!audio.params().reverse);
        audio.setTrim(0, 600'000);
        audio.toggleReverse();
        QVERIFY(audio.params().reverse);
        audio.setTrim(0, 0);
        audio.toggleReverse();
        QVERIFY(!audio.params().reverse);
        QVERIFY(audio.isDirty());
        audio.toggleNormalize();
        QVERIFY(audio.fingerprint() != clean);
        QCOMPARE(audio.fingerprint().section(':', 1, 1), clean.section(':', 1, 1));
        audio.resetAll();
        QCOMPARE(audio.params().canonical(), AudioEditParams().canonical());
        QCOMPARE(audio.fingerprint(), clean);
    }

    void buildsOnceAndDropsStaleResults()
    {
        FakeVideoToolsScope fake;
        fake.tools.renderDelayMs = 30;
        fake.tools.renderedBytes = "built-audio";
        EditableAudioArtifact audio({ 8'000 }, "/tmp/a.mp3", {}, "u");
        audio.setFadeIn(500);
        int done = 0;
        auto exportOnce = [&]() -> QCoro::Task<> {
            co_await audio.exportAudio();
            ++done;
        };
        auto first = exportOnce();
        auto second = exportOnce();
        QCOMPARE(audio.renderPhase(), AudioRenderPhase::rendering);
        QTRY_COMPARE(done, 2);
        QCOMPARE(fake.tools.renders.size(), 1);
        QCOMPARE(audio.serialize(), QByteArray("built-audio"));
        const QString built = fake.tools.renders.first().last();
        QVERIFY(built.contains("nuvoro_audio_") && built.endsWith(".m4a"));
        runTask(audio.flush());
        QCOMPARE(fake.tools.renders.size(), 1);

        // A change during a build makes its result stale: error, file gone.
        audio.setGainDb(3);
        QVERIFY(!QFile::exists(built));
        QTimer::singleShot(10, &audio, [&audio] { audio.setGainDb(-3); });
        QString message;
        try {
            runTask(audio.flush());
        } catch (const FfmpegException& error) {
            message = error.message();
        }
        QCOMPARE(
            message, QStringLiteral("The audio changed while it was being built. Please build it again."));
        QCOMPARE(audio.renderPhase(), AudioRenderPhase::error);
        QCOMPARE(audio.renderError(), message);
        QVERIFY(!QFile::exists(fake.tools.renders.last().last()));
    }

    void buildFailures_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("renderError");
        QTest::addColumn<QString>("flushError");
        QTest::newRow("no tools") << false << false << "The audio couldn't be built. Please try again."
                                  << "ffmpeg is not available on this machine.";
        QTest::newRow("cancelled") << true << true << QString()
                                   << "The audio couldn't be built, so there's nothing to save yet.";
    }
    void buildFailures()
    {
        QFETCH(bool, available);
        QFETCH(bool, cancel);
        QFETCH(QString, renderError);
        QFETCH(QString, flushError);
        FakeVideoToolsScope fake;
        fake.tools.available = available;
        fake.tools.renderDelayMs = 40;
        EditableAudioArtifact audio({ 8'000 }, "/tmp/a.mp3", {}, "u");
        audio.toggleNormalize();
        if (cancel)
            QTimer::singleShot(10, &audio, [&audio] { audio.cancelExport(); });
        QString message;
        try {
            runTask(audio.flush());
        } catch (const std::exception& error) {
            message = QString::fromUtf8(error.what());
        }
        QCOMPARE(message, flushError);
        QCOMPARE(audio.renderError().value_or(QString()), renderError);
        QCOMPARE(audio.renderPhase(), cancel ? AudioRenderPhase::idle : AudioRenderPhase::error);
    }

    // After a save to the source the saved file is the new source: a second
    // edit builds from it, not from the file the editor opened (which would
    // lose the first edit), and its length and peaks are read anew.
    void secondSaveBuildsFromTheFirst()
    {
        FakeVideoToolsScope fake;
        QTemporaryDir dir;
        const QString opened = stageFile(dir, "original");
        auto* audio = new EditableAudioArtifact({ 10'000 }, opened, QList<double>(600, 0.1), "u");
        audio->setTrim(0, 4'000);
        fake.tools.renderedBytes = "first-edit";
        runTask(audio->flush());
        const QByteArray saved = audio->serialize();
        fake.tools.audioInfo = AudioSourceInfo { 3'990 };
        fake.tools.peaks = QList<double>(600, 0.7);
        audio->markSaved(saved);
        QVERIFY(!audio->isDirty());
        QCOMPARE(audio->params().canonical(), AudioEditParams().canonical());
        QCOMPARE(audio->sourceInfo().durationMs, 4'000); // the kept span, until it is measured
        QVERIFY(audio->sourcePath() != opened);
        QCOMPARE(readFile(audio->sourcePath()), QByteArray("first-edit"));
        QVERIFY(!QFile::exists(opened));
        QTRY_VERIFY(!audio->isRestaging());
        QCOMPARE(audio->sourceInfo().durationMs, 3'990);
        QCOMPARE(audio->peaks().first(), 0.7);
        QCOMPARE(fake.tools.probedBytes, QByteArray("first-edit"));

        audio->setFadeOut(1'000);
        fake.tools.renderedBytes = "second-edit";
        runTask(audio->flush());
        QCOMPARE(argAfter(fake.tools.renders.last(), "-i"), "file:" + audio->sourcePath());
        QCOMPARE(argAfter(fake.tools.renders.last(), "-af"), QStringLiteral("afade=t=out:st=2.990:d=1.000"));

        // The staged copy goes with the editor.
        const QString restaged = audio->sourcePath();
        delete audio;
        QVERIFY(!QFile::exists(restaged));
    }
};

VESK_TEST_MAIN(TstAudioEdit)
#include "tst_audio_edit.moc"
