#include "base/debug_print.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/video_edit.h"
#include "fake_video_tools.h"
#include "platform/memory_preferences_store.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <limits>

namespace {

VideoSourceInfo source(int width, int height, qint64 durationMs, bool hasAudio)
{
    return VideoSourceInfo { width, height, durationMs, hasAudio };
}

VideoAudioTrack track(const char* id, double volume = 1.0)
{
    return VideoAudioTrack { QString::fromLatin1(id),
        QStringLiteral("/m/") + QString::fromLatin1(id) + ".mp3",
        QStringLiteral("Song ") + QString::fromLatin1(id), volume };
}

QString argsAfter(const QStringList& args, const QString& flag)
{
    const qsizetype at = args.indexOf(flag);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

Json recipeWith(const Json& clip, const Json& extraTracks = Json::array())
{
    Json tracks
        = Json::array({ Json { { "id", "t1" }, { "kind", "video" }, { "clips", Json::array({ clip }) } } });
    for (const Json& extra : extraTracks)
        tracks.push_back(extra);
    return Json { { "schema", "videoCompositionV1" }, { "tracks", tracks } };
}

} // namespace

Q_DECLARE_METATYPE(VideoEditParams)
Q_DECLARE_METATYPE(VideoSourceInfo)

class TstVideoEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void identityEditArguments()
    {
        const QStringList args = buildFfmpegArgs(
            VideoEncoder::x264, source(1920, 1080, 10'000, true), "/in.mp4", "/out.mp4", VideoEditParams());
        const QStringList expected { "-y", "-hide_banner", "-t", "10.000", "-protocol_whitelist", "file",
            "-i", "file:/in.mp4", "-filter_complex", "[0:a:0]volume=1[a0]", "-map", "0:v:0", "-map", "[a0]",
            "-t", "10.000", "-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p",
            "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-progress", "pipe:1", "-nostats",
            "/out.mp4" };
        QCOMPARE(args, expected);
    }

    void filterGraph_data()
    {
        QTest::addColumn<VideoSourceInfo>("info");
        QTest::addColumn<VideoEditParams>("params");
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QString>("videoMap");

        const VideoSourceInfo fullHd = source(1920, 1080, 10'000, true);
        const VideoSourceInfo silent = source(1920, 1080, 10'000, false);
        QTest::newRow("odd size is evened")
            << source(1281, 721, 10'000, false) << VideoEditParams() << "[0:v:0]scale=1280:720[vout]"
            << "[vout]";
        VideoEditParams half;
        half.quarterTurns = 2;
        QTest::newRow("half turn keeps the size") << silent << half << "[0:v:0]transpose=1,transpose=1[vout]"
                                                  << "[vout]";
        VideoEditParams five;
        five.quarterTurns = 5;
        five.flipH = true;
        five.flipV = true;
        QTest::newRow("five turns act as one") << silent << five << "[0:v:0]transpose=1,hflip,vflip[vout]"
                                               << "[vout]";
        VideoEditParams minusOne;
        minusOne.quarterTurns = -1;
        QTest::newRow("minus one acts as three") << silent << minusOne << "[0:v:0]transpose=2[vout]"
                                                 << "[vout]";
        VideoEditParams sliver;
        sliver.cropLeft = 0.999;
        sliver.cropRight = 1.0;
        QTest::newRow("narrow crop pulled back inside")
            << silent << sliver << "[0:v:0]crop=2:1080:1918:0[vout]"
            << "[vout]";
        VideoEditParams turnedCrop;
        turnedCrop.quarterTurns = 1;
        turnedCrop.cropBottom = 0.5;
        QTest::newRow("crop measures the turned picture")
            << silent << turnedCrop << "[0:v:0]transpose=1,crop=1080:960:0:0[vout]"
            << "[vout]";
        VideoEditParams fast;
        fast.speed = 1.5;
        QTest::newRow("speed with sound")
            << fullHd << fast << "[0:v:0]setpts=PTS/1.5[vout];[0:a:0]volume=1,atempo=1.5[a0]"
            << "[vout]";
        VideoEditParams muted;
        muted.originalVolume = 0;
        QTest::newRow("muted sound keeps its chain") << fullHd << muted << "[0:a:0]volume=0[a0]"
                                                     << "0:v:0";
        VideoEditParams oneSong;
        oneSong.musicTracks = { track("s1") };
        QTest::newRow("silent source with one song") << silent << oneSong << "[1:a:0]volume=1[m0]"
                                                     << "0:v:0";
        VideoEditParams twoSongs;
        twoSongs.musicTracks = { track("s1", 0.5), track("s2", 4.0 / 3.0) };
        QTest::newRow("two songs are mixed") << silent << twoSongs
                                             << "[1:a:0]volume=0.5[m0];[2:a:0]volume=1.333[m1];[m0][m1]amix="
                                                "inputs=2:duration=longest:normalize=0[aout]"
                                             << "0:v:0";
        QTest::newRow("silent identity has no graph") << silent << VideoEditParams() << QString() << "0:v:0";
    }
    void filterGraph()
    {
        QFETCH(VideoSourceInfo, info);
        QFETCH(VideoEditParams, params);
        QFETCH(QString, graph);
        QFETCH(QString, videoMap);
        const QStringList args = buildFfmpegArgs(VideoEncoder::mpeg4, info, "/in", "/out", params);
        QCOMPARE(argsAfter(args, "-filter_complex"), graph);
        QCOMPARE(argsAfter(args, "-map"), videoMap);
        const bool hasAudioOut = info.hasAudio || !params.musicTracks.isEmpty();
        QCOMPARE(args.contains("-an"), !hasAudioOut);
        QCOMPARE(args.contains("-c:a"), hasAudioOut);
    }

    void durationsAndBitrate()
    {
        VideoEditParams half;
        half.scale = 0.5;
        QStringList args
            = buildFfmpegArgs(VideoEncoder::mpeg4, source(1920, 1080, 10'000, false), "/in", "/out", half);
        QCOMPARE(argsAfter(args, "-filter_complex"), QStringLiteral("[0:v:0]scale=960:540[vout]"));
        QCOMPARE(argsAfter(args, "-b:v"), QStringLiteral("1244k"));
        // Small pictures get the floor, large ones stay under the ceiling.
        args = buildFfmpegArgs(
            VideoEncoder::mpeg4, source(640, 360, 1000, false), "/in", "/out", VideoEditParams());
        QCOMPARE(argsAfter(args, "-b:v"), QStringLiteral("1000k"));
        args = buildFfmpegArgs(VideoEncoder::openH264, source(3840, 2160, 1000, false), "/in", "/out", {});
        QCOMPARE(argsAfter(args, "-b:v"), QStringLiteral("19907k"));

        VideoEditParams trimmed;
        trimmed.trimStartMs = 2'500;
        trimmed.trimEndMs = 99'000; // beyond the end: to the end
        trimmed.speed = 1.5;
        args = buildFfmpegArgs(VideoEncoder::x264, source(1920, 1080, 10'000, true), "/in", "/out", trimmed);
        QCOMPARE(args.mid(2, 4), QStringList({ "-ss", "2.500", "-t", "7.500" }));
        QCOMPARE(args[args.lastIndexOf("-t") + 1], QStringLiteral("5.000"));

        // A start at or past the end keeps nothing: only the seek is written.
        VideoEditParams empty;
        empty.trimStartMs = 10'000;
        args = buildFfmpegArgs(VideoEncoder::x264, source(1920, 1080, 10'000, false), "/in", "/out", empty);
        QCOMPARE(args.count("-t"), 0);
        QCOMPARE(argsAfter(args, "-ss"), QStringLiteral("10.000"));
    }

    void canonicalTextIsTheIdentityOfAnEdit()
    {
        VideoEditParams a;
        a.cropLeft = 0.33331;
        VideoEditParams b;
        b.cropLeft = 0.33334;
        QCOMPARE(a.canonical(), b.canonical());
        b.cropLeft = 0.3334;
        QVERIFY(a.canonical() != b.canonical());
        // Music volumes count to three decimals.
        VideoEditParams m1;
        m1.musicTracks = { track("x", 0.5001) };
        VideoEditParams m2;
        m2.musicTracks = { track("x", 0.5004) };
        QCOMPARE(m1.canonical(), m2.canonical());
        QVERIFY(VideoEditParams().isIdentity(10'000));
        VideoEditParams endAtDuration;
        endAtDuration.trimEndMs = 10'000;
        QVERIFY(endAtDuration.isIdentity(10'000));
        endAtDuration.trimEndMs = 9'000;
        QVERIFY(!endAtDuration.isIdentity(10'000));
    }

    void recipeRoundTrip()
    {
        VideoEditParams edit;
        edit.trimStartMs = 1'000;
        edit.quarterTurns = 5;
        edit.flipH = true;
        edit.cropRight = 0.75;
        edit.cropTop = 1.0 / 3.0;
        edit.scale = 0.5;
        edit.speed = 1.25;
        edit.originalVolume = 0.8;
        edit.musicTracks = { track("m1", 0.6) };
        const Json recipe = toComposition(edit, "doc-1", source(1080, 1920, 20'000, true));
        QVERIFY(recipe["canvas"]["preset"] == Json("portrait"));
        const Json& clip = recipe["tracks"][0]["clips"][0];
        QVERIFY(clip["assetId"] == Json("doc-1"));
        QVERIFY(clip["sourceOut"] == Json(20'000));
        QVERIFY(clip["metadata"]["trimEndWasOpen"] == Json(true));
        QCOMPARE(clip["crop"]["right"].get<double>(), 0.25);
        QVERIFY(clip["transform"]["rotation"] == Json(90));
        QVERIFY(recipe["tracks"][1]["id"] == Json("t2"));
        QVERIFY(recipe["tracks"][1]["clips"][0]["assetId"].is_null());

        // The recipe names the music by its file name, never by the path.
        QVERIFY(recipe["tracks"][1]["clips"][0]["metadata"]["localPath"] == Json("m1.mp3"));
        QTemporaryDir staging;
        QFile staged(staging.filePath("m1.mp3"));
        QVERIFY(staged.open(QIODevice::WriteOnly));
        staged.close();
        const std::optional<VideoEditParams> back
            = fromComposition(json::parseOrThrow(json::dump(recipe)), staging.path());
        QVERIFY(back);
        VideoEditParams expected = edit;
        expected.quarterTurns = 1;
        QCOMPARE(back->canonical(), expected.canonical());
        QCOMPARE(back->musicTracks.first().localPath, QFileInfo(staged).absoluteFilePath());
        QVERIFY(
            toComposition(edit, "d", source(1080, 1080, 1, false))["canvas"]["preset"] == Json("landscape"));
    }

    void recipeReading_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<int>("quarterTurns");
        QTest::addColumn<int>("musicTracks");

        const Json clip { { "id", "c1" }, { "transform", Json { { "rotation", 90.9 } } } };
        QTest::newRow("fraction of a turn") << json::dump(recipeWith(clip)) << true << 1 << 0;
        QTest::newRow("rotation as text counts as absent")
            << json::dump(recipeWith(Json { { "transform", Json { { "rotation", "90" } } } })) << true << 0
            << 0;
        QTest::newRow("minus ninety")
            << json::dump(recipeWith(Json { { "transform", Json { { "rotation", -90 } } } })) << true << 3
            << 0;
        Json wrongSchema = recipeWith(clip);
        wrongSchema["schema"] = "videoCompositionV2";
        QTest::newRow("other schema") << json::dump(wrongSchema) << false << 0 << 0;
        QTest::newRow("tracks not an array")
            << QByteArray(R"({"schema":"videoCompositionV1","tracks":{}})") << false << 0 << 0;
        QTest::newRow("video track without an object clip")
            << QByteArray(R"({"schema":"videoCompositionV1","tracks":[{"kind":"video","clips":[3]}]})")
            << false << 0 << 0;
        const Json music = Json::array({ Json { { "kind", "audio" },
            { "clips",
                Json::array({ Json { { "id", "a" }, { "metadata", Json { { "name", "n" } } } },
                    Json { { "id", "b" }, { "gain", 0.5 },
                        { "metadata", Json { { "name", "n" }, { "localPath", "/p" } } } },
                    7 }) } } });
        // "/p" is not staged either: music is restored only from staged files.
        QTest::newRow("music without a path or a staged file is dropped")
            << json::dump(recipeWith(clip, music)) << true << 1 << 0;
        QTest::newRow("wrongly typed members count as empty") << QByteArray(
            R"({"schema":"videoCompositionV1","tracks":[{"kind":"video","clips":[{"metadata":5,"crop":[]}]}]})")
                                                              << true << 0 << 0;
    }
    void recipeReading()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, reads);
        QFETCH(int, quarterTurns);
        QFETCH(int, musicTracks);
        const std::optional<VideoEditParams> params = fromComposition(json::parseOrThrow(document));
        QCOMPARE(params.has_value(), reads);
        if (!params)
            return;
        QCOMPARE(params->quarterTurns, quarterTurns);
        QCOMPARE(int(params->musicTracks.size()), musicTracks);
    }

    void summaryLine_data()
    {
        QTest::addColumn<VideoEditParams>("params");
        QTest::addColumn<QString>("summary");
        QTest::newRow("identity") << VideoEditParams() << QString();
        VideoEditParams many;
        many.trimEndMs = 75'400;
        many.quarterTurns = 1;
        many.speed = 1.5;
        many.musicTracks = { track("a") };
        QTest::newRow("several") << many
                                 << QStringLiteral("Trimmed to 1:15, Rotated 90°, Speed 1.5×, 1 music track");
        VideoEditParams muted;
        muted.originalVolume = 0;
        muted.speed = 2.0;
        muted.flipV = true;
        QTest::newRow("muted never also adjusted")
            << muted << QStringLiteral("Flipped, Speed 2×, Original sound muted");
        VideoEditParams shaped;
        shaped.cropLeft = 0.1;
        shaped.scale = 0.5;
        shaped.speed = 0.75;
        shaped.originalVolume = 1.5;
        shaped.musicTracks = { track("a"), track("b"), track("c") };
        QTest::newRow("shape and sound")
            << shaped << QStringLiteral("Cropped, Resized, Speed 0.75×, Volume adjusted, 3 music tracks");
        VideoEditParams shortClip;
        shortClip.trimStartMs = 100'000;
        shortClip.trimEndMs = 105'000;
        QTest::newRow("short span") << shortClip << QStringLiteral("Trimmed to 0:05");
    }
    void summaryLine()
    {
        QFETCH(VideoEditParams, params);
        QFETCH(QString, summary);
        QCOMPARE(summarizeVideoEdit(params, 200'000), summary);
    }

    void probeOutput_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("expected"); // "WxH/ms/audio" or the failure text
        QTest::newRow("rotate tag") << QByteArray(
            R"({"streams":[{"codec_type":"video","width":1920,"height":1080,
            "tags":{"rotate":"90"}},{"codec_type":"audio"}],"format":{"duration":"3.5"}})")
                                    << "1080x1920/3500/1";
        QTest::newRow("negative rotate tag") << QByteArray(
            R"({"streams":[{"codec_type":"video","width":1920,"height":1080,"tags":{"rotate":-90}}],
                "format":{"duration":2}})") << "1080x1920/2000/0";
        QTest::newRow("display matrix")
            << QByteArray(R"({"streams":[{"codec_type":"video","width":1920,"height":1080,
                "side_data_list":[{"rotation":-90}],"duration":"12.480000"}]})")
            << "1080x1920/12480/0";
        QTest::newRow("no video") << QByteArray(R"({"streams":[{"codec_type":"audio"}]})")
                                  << "That file doesn't contain any video.";
        QTest::newRow("no duration") << QByteArray(
            R"({"streams":[{"codec_type":"video","width":2,"height":2}]})")
                                     << "Couldn't read how long that video is, so it can't be edited.";
        QTest::newRow("not json") << QByteArray("Invalid data") << "Couldn't read that video file.";
    }
    void probeOutput()
    {
        QFETCH(QByteArray, output);
        QFETCH(QString, expected);
        QString got;
        try {
            const VideoSourceInfo info = FfmpegService::readVideoProbe(output);
            got = QStringLiteral("%1x%2/%3/%4")
                      .arg(info.width)
                      .arg(info.height)
                      .arg(info.durationMs)
                      .arg(int(info.hasAudio));
        } catch (const FfmpegException& error) {
            got = error.message();
        }
        QCOMPARE(got, expected);
    }

    void audioProbeAndPeaks()
    {
        QCOMPARE(FfmpegService::readAudioProbe(R"({"streams":[{"codec_type":"audio","duration":"1.25"}]})")
                     .durationMs,
            1250);
        QVERIFY_THROWS_EXCEPTION(FfmpegException, FfmpegService::readAudioProbe(R"({"streams":[]})"));

        QVERIFY(FfmpegService::peaksFromSamples(QByteArray()).isEmpty());
        QVERIFY(FfmpegService::peaksFromSamples(QByteArray(1, '\x7f')).isEmpty());
        // Three samples: one per bucket, zeros after the last.
        const QByteArray three = QByteArray::fromHex("0080"
                                                     "0040"
                                                     "ff7f");
        const QList<double> peaks = FfmpegService::peaksFromSamples(three);
        QCOMPARE(peaks.size(), FfmpegService::peakCount);
        QCOMPARE(peaks[0], 1.0); // -32768
        QCOMPARE(peaks[1], 0.5);
        QCOMPARE(peaks[2], 32767.0 / 32768.0);
        QCOMPARE(peaks[3], 0.0);
        // 1,200 samples: two per bucket, the louder one counts.
        QByteArray pairs;
        for (int i = 0; i < 1200; ++i)
            pairs += i % 2 ? QByteArray::fromHex("0020") : QByteArray::fromHex("0010");
        QCOMPARE(FfmpegService::peaksFromSamples(pairs)[599], 0.25);
    }

    // A recipe is outside input: its music names files the tool will read,
    // and its speed may be any number.
    void recipeMusicAndSpeedAreChecked_data()
    {
        QTest::addColumn<QString>("recordedPath");
        QTest::addColumn<bool>("restored");
        QTest::newRow("staged file") << "nuvoro_music_a.mp3" << true;
        QTest::newRow("older recipe with the whole path") << "/home/someone/tmp/nuvoro_music_a.mp3" << true;
        QTest::newRow("windows path") << "C:\\Users\\x\\Temp\\nuvoro_music_a.mp3" << true;
        QTest::newRow("file no longer staged") << "nuvoro_music_gone.mp3" << false;
        QTest::newRow("climbs out of the folder") << "../nuvoro_music_a.mp3/.." << false;
        QTest::newRow("a folder") << "sub" << false;
    }
    void recipeMusicAndSpeedAreChecked()
    {
        QFETCH(QString, recordedPath);
        QFETCH(bool, restored);
        QTemporaryDir staging;
        QFile staged(staging.filePath("nuvoro_music_a.mp3"));
        QVERIFY(staged.open(QIODevice::WriteOnly));
        staged.close();
        QVERIFY(QDir(staging.path()).mkdir("sub"));
        const Json music = Json::array({ Json { { "kind", "audio" },
            { "clips",
                Json::array({ Json { { "id", "a" },
                    { "metadata",
                        Json { { "name", "Song" }, { "localPath", json::toStd(recordedPath) } } } } }) } } });
        const Json clip { { "speed", 8 } };
        QStringList dropped;
        const std::optional<VideoEditParams> params
            = fromComposition(recipeWith(clip, music), staging.path(), &dropped);
        QVERIFY(params);
        QCOMPARE(params->speed, 2.0);
        QCOMPARE(int(params->musicTracks.size()), restored ? 1 : 0);
        QCOMPARE(dropped, restored ? QStringList() : QStringList { "Song" });
        if (restored)
            QCOMPARE(params->musicTracks.first().localPath, QFileInfo(staged).absoluteFilePath());

        // A speed beyond the range builds and lasts as the range's end.
        VideoEditParams tooFast;
        tooFast.speed = 8.0;
        QCOMPARE(tooFast.outputDurationMs(10'000), 5'000);
        tooFast.speed = 0.1;
        QCOMPARE(tooFast.outputDurationMs(10'000), 20'000);
        QCOMPARE(fromComposition(recipeWith(Json { { "speed", 0.01 } }))->speed, 0.5);
    }

    // Gains and crop edges from another writer reach the tool within the
    // editor's ranges: the volume sliders' 0..2, and a crop that keeps at
    // least 5 % of each side of the picture. Values inside them are kept.
    void recipeGainAndCropHeldToTheEditor_data()
    {
        QTest::addColumn<QByteArray>("clip"); // the video clip's JSON
        QTest::addColumn<double>("trackGain");
        QTest::addColumn<QString>("sourceChain"); // the source's audio chain
        QTest::addColumn<QString>("musicChain");
        QTest::addColumn<QString>("crop"); // the crop filter; empty: none
        QTest::newRow("ordinary values")
            << QByteArray(R"({"gain": 1.5, "crop": {"left": 0.1, "right": 0.2}})") << 0.5
            << "[0:a:0]volume=1.5[a0]"
            << "[1:a:0]volume=0.5[m0]"
            << "crop=1344:1080:192:0";
        QTest::newRow("loud gains, crossed crop edges")
            << QByteArray(R"({"gain": 1e6, "crop": {"left": 0.9, "right": 0.9}})") << 1e6
            << "[0:a:0]volume=2[a0]"
            << "[1:a:0]volume=2[m0]"
            << "crop=96:1080:1728:0";
        QTest::newRow("gains below silence, edges outside the picture") << QByteArray(
            R"({"gain": -4, "crop": {"left": -0.5, "top": 0.2, "right": -0.5, "bottom": 0.79}})")
                                                                        << -1.0 << "[0:a:0]volume=0[a0]"
                                                                        << "[1:a:0]volume=0[m0]"
                                                                        << "crop=1920:52:0:216";
        QTest::newRow("a sliver narrower than the least share")
            << QByteArray(R"({"crop": {"left": 0.5, "right": 0.49}})") << 1.0 << "[0:a:0]volume=1[a0]"
            << "[1:a:0]volume=1[m0]"
            << "crop=96:1080:960:0";
    }
    void recipeGainAndCropHeldToTheEditor()
    {
        QFETCH(QByteArray, clip);
        QFETCH(double, trackGain);
        QFETCH(QString, sourceChain);
        QFETCH(QString, musicChain);
        QFETCH(QString, crop);
        QTemporaryDir staging;
        QFile staged(staging.filePath("nuvoro_music_a.mp3"));
        QVERIFY(staged.open(QIODevice::WriteOnly));
        staged.close();
        const Json music = Json::array({ Json { { "kind", "audio" },
            { "clips",
                Json::array({ Json { { "id", "a" }, { "gain", trackGain },
                    { "metadata",
                        Json { { "name", "Song" }, { "localPath", "nuvoro_music_a.mp3" } } } } }) } } });
        const std::optional<VideoEditParams> params
            = fromComposition(recipeWith(Json::parse(clip.toStdString()), music), staging.path());
        QVERIFY(params);
        QCOMPARE(int(params->musicTracks.size()), 1);
        const QStringList args = buildFfmpegArgs(
            VideoEncoder::openH264, source(1920, 1080, 10'000, true), "/in", "/out", *params);
        const QStringList graph = argsAfter(args, "-filter_complex").split(QLatin1Char(';'));
        QVERIFY2(graph.contains(sourceChain), qPrintable(graph.join(QLatin1Char(';'))));
        QVERIFY2(graph.contains(musicChain), qPrintable(graph.join(QLatin1Char(';'))));
        const QRegularExpressionMatch filter
            = QRegularExpression(QStringLiteral("crop=[0-9:]+")).match(graph.join(QLatin1Char(';')));
        QCOMPARE(filter.captured(), crop);
    }

    // A recipe may come from another writer. A number no edit can hold makes
    // it unreadable, with a line saying why; anything else reads into an edit
    // whose span, turn and size are ones a build can make.
    void hostileRecipeNumbers_data()
    {
        QTest::addColumn<QVariantMap>("members");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<qint64>("trimStartMs");
        QTest::addColumn<qint64>("trimEndMs");
        QTest::addColumn<int>("quarterTurns");
        QTest::addColumn<double>("scale");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const auto refused = [](const char* name, const QVariantMap& members) {
            QTest::newRow(name) << members << false << qint64(0) << qint64(0) << 0 << 1.0;
        };
        refused("start not a number", { { "sourceIn", nan } });
        refused("start infinite", { { "sourceIn", inf } });
        refused("end infinitely early", { { "sourceOut", -inf } });
        refused("start far before the source", { { "sourceIn", -1e19 } });
        refused("start beyond any video", { { "sourceIn", 1e19 } });
        refused("end beyond any video", { { "sourceOut", 1e19 } });
        refused("start after the end", { { "sourceIn", 8000.0 }, { "sourceOut", 3000.0 } });
        refused("empty span", { { "sourceIn", 3000.0 }, { "sourceOut", 3000.0 } });
        refused("rotation not a number", { { "transform.rotation", nan } });
        refused("rotation infinite", { { "transform.rotation", -inf } });
        refused("scale infinite", { { "transform.scale", inf } });
        refused("crop edge not a number", { { "crop.left", nan } });
        refused("speed infinite", { { "speed", inf } });
        refused("gain not a number", { { "gain", nan } });

        const auto reads
            = [](const char* name, const QVariantMap& members, qint64 start, qint64 end, int turns,
                  double scale) { QTest::newRow(name) << members << true << start << end << turns << scale; };
        reads("ordinary closed trim",
            { { "sourceIn", 1000.0 }, { "sourceOut", 4000.0 }, { "transform.rotation", 90.0 },
                { "transform.scale", 0.5 } },
            1000, 4000, 1, 0.5);
        reads(
            "start before the source", { { "sourceIn", -500.0 }, { "sourceOut", 4000.0 } }, 0, 4000, 0, 1.0);
        reads("an open end is not read", { { "sourceOut", 1e19 }, { "metadata.trimEndWasOpen", true } }, 0, 0,
            0, 1.0);
        reads("end long but countable", { { "sourceOut", 9e15 } }, 0, 9'000'000'000'000'000, 0, 1.0);
        reads("end below zero runs to the end", { { "sourceIn", 2000.0 }, { "sourceOut", -5.0 } }, 2000, -5,
            0, 1.0);
        reads("rotation of huge size", { { "transform.rotation", 1e300 } }, 0, 0, 0, 1.0);
        reads("rotation of huge size backwards", { { "transform.rotation", -1e300 } }, 0, 0, 0, 1.0);
        reads("five quarter turns", { { "transform.rotation", 450.0 } }, 0, 0, 1, 1.0);
        reads("three quarter turns back", { { "transform.rotation", -270.0 } }, 0, 0, 1, 1.0);
        reads("scale beyond the editor", { { "transform.scale", 1e80 } }, 0, 0, 0, 1.0);
        reads("scale below the editor", { { "transform.scale", -3.0 } }, 0, 0, 0, 0.1);
        reads("crop edges far outside the picture",
            { { "crop.left", 1e300 }, { "crop.top", -1e300 }, { "crop.right", 1e300 } }, 0, 0, 0, 1.0);
    }
    void hostileRecipeNumbers()
    {
        QFETCH(QVariantMap, members);
        QFETCH(bool, reads);
        QFETCH(qint64, trimStartMs);
        QFETCH(qint64, trimEndMs);
        QFETCH(int, quarterTurns);
        QFETCH(double, scale);
        Json clip = Json::object();
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            const QStringList path = it.key().split(QLatin1Char('.'));
            Json& slot = path.size() == 2 ? clip[json::toStd(path[0])][json::toStd(path[1])]
                                          : clip[json::toStd(path[0])];
            slot = it.value().typeId() == QMetaType::Bool ? Json(it.value().toBool())
                                                          : Json(it.value().toDouble());
        }
        QStringList lines;
        setDebugPrint([&lines](const QString& line) { lines << line; });
        const auto restore = qScopeGuard([] { setDebugPrint({}); });

        const std::optional<VideoEditParams> params = fromComposition(recipeWith(clip));
        QCOMPARE(params.has_value(), reads);
        if (!params) {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().startsWith(QStringLiteral("[VIDEO_EDIT] recipe not read: ")),
                qPrintable(lines.first()));
            return;
        }
        QCOMPARE(lines, QStringList());
        QCOMPARE(params->trimStartMs, trimStartMs);
        QCOMPARE(params->trimEndMs, trimEndMs);
        QCOMPARE(params->quarterTurns, quarterTurns);
        QCOMPARE(params->scale, scale);
        for (const qint64 duration : { qint64(0), qint64(10'000), std::numeric_limits<qint64>::max() }) {
            QVERIFY(params->trimmedDurationMs(duration) >= 0);
            QVERIFY(params->outputDurationMs(duration) >= 0);
        }

        // The build's times and picture stay inside a 1920 × 1080 source.
        const QStringList args = buildFfmpegArgs(
            VideoEncoder::openH264, source(1920, 1080, 10'000, true), "/in", "/out", *params);
        for (qsizetype at = args.indexOf("-t"); at >= 0; at = args.indexOf("-t", at + 1))
            QVERIFY2(args.value(at + 1).toDouble() > 0, qPrintable(args.value(at + 1)));
        QVERIFY(argsAfter(args, "-ss").toDouble() >= 0);
        const QString graph = argsAfter(args, "-filter_complex");
        const bool turned = quarterTurns % 2 != 0;
        const int width = turned ? 1080 : 1920;
        const int height = turned ? 1920 : 1080;
        const QRegularExpressionMatch crop
            = QRegularExpression(QStringLiteral("crop=(-?\\d+):(-?\\d+):(-?\\d+):(-?\\d+)")).match(graph);
        if (crop.hasMatch()) {
            const int w = crop.captured(1).toInt();
            const int h = crop.captured(2).toInt();
            const int x = crop.captured(3).toInt();
            const int y = crop.captured(4).toInt();
            QVERIFY2(
                w >= 2 && h >= 2 && x >= 0 && y >= 0 && x + w <= width && y + h <= height, qPrintable(graph));
        }
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("scale=(-?\\d+):(-?\\d+)")).match(graph);
        if (size.hasMatch()) {
            const int w = size.captured(1).toInt();
            const int h = size.captured(2).toInt();
            QVERIFY2(w >= 2 && h >= 2 && w <= width && h <= height, qPrintable(graph));
        }
    }

    // A saved edit with a closed trim reads back as the very same edit.
    void closedTrimRoundTripsExactly()
    {
        VideoEditParams edit;
        edit.trimStartMs = 1'500;
        edit.trimEndMs = 6'000;
        edit.quarterTurns = 3;
        edit.flipV = true;
        edit.cropLeft = 0.25;
        edit.cropBottom = 0.5;
        edit.scale = 0.75;
        edit.speed = 0.5;
        edit.originalVolume = 1.5;
        const Json recipe = toComposition(edit, "doc-1", source(1920, 1080, 20'000, true));
        const std::optional<VideoEditParams> back = fromComposition(json::parseOrThrow(json::dump(recipe)));
        QVERIFY(back);
        QCOMPARE(back->canonical(), edit.canonical());
        QCOMPARE(back->trimEndMs, qint64(6'000));
    }

    // Spans and lengths stay counts at the ends of the range.
    void spansAtTheEndsOfTheRange_data()
    {
        QTest::addColumn<qint64>("trimStartMs");
        QTest::addColumn<qint64>("sourceDurationMs");
        QTest::addColumn<double>("speed");
        QTest::addColumn<qint64>("trimmed");
        QTest::addColumn<qint64>("output");
        const qint64 most = std::numeric_limits<qint64>::max();
        const qint64 least = std::numeric_limits<qint64>::min();
        QTest::newRow("ordinary") << qint64(2'500) << qint64(10'000) << 1.5 << qint64(7'500) << qint64(5'000);
        QTest::newRow("start before zero on the longest source") << qint64(-1) << most << 1.0 << most << most;
        QTest::newRow("start far before zero") << least << qint64(10'000) << 1.0 << most << most;
        QTest::newRow("start past a source of negative length")
            << qint64(1) << least << 1.0 << qint64(0) << qint64(0);
        QTest::newRow("slowed beyond the longest length") << qint64(0) << most << 0.5 << most << most;
    }
    void spansAtTheEndsOfTheRange()
    {
        QFETCH(qint64, trimStartMs);
        QFETCH(qint64, sourceDurationMs);
        QFETCH(double, speed);
        QFETCH(qint64, trimmed);
        QFETCH(qint64, output);
        VideoEditParams edit;
        edit.trimStartMs = trimStartMs;
        edit.speed = speed;
        QCOMPARE(edit.trimmedDurationMs(sourceDurationMs), trimmed);
        QCOMPARE(edit.outputDurationMs(sourceDurationMs), output);
    }

    // Every input is read as a local file, music included.
    void everyInputIsALocalFile()
    {
        VideoEditParams songs;
        songs.musicTracks = { track("s1"), track("s2") };
        const QStringList args = buildFfmpegArgs(
            VideoEncoder::x264, source(1920, 1080, 10'000, true), "http://x/in.mp4", "/out.mp4", songs);
        QCOMPARE(args.count("-i"), 3);
        for (qsizetype at = args.indexOf("-i"); at >= 0; at = args.indexOf("-i", at + 1)) {
            QCOMPARE(args.mid(at - 2, 2), QStringList({ "-protocol_whitelist", "file" }));
            QVERIFY(args[at + 1].startsWith("file:"));
        }
        QCOMPARE(argsAfter(args, "-i"), QStringLiteral("file:http://x/in.mp4"));
    }

    void encoderChoice()
    {
#ifndef Q_OS_WIN
        // MPEG-4 part 2 plays in neither the browsers nor the composer.
        const QString mpeg4AndX264 = QStringLiteral(" V....D mpeg4   x\n V....D libx264  y\n");
        QCOMPARE(FfmpegService::encoderFromListing(mpeg4AndX264), VideoEncoder::x264);
        QCOMPARE(
            FfmpegService::encoderFromListing(QStringLiteral(" V....D mpeg4   x\n")), VideoEncoder::mpeg4);
#endif
        const QString onlyX264 = QStringLiteral(" V....D libx264              H.264 / AVC\n");
        QCOMPARE(FfmpegService::encoderFromListing(onlyX264), VideoEncoder::x264);
        const QString both = QStringLiteral(" V....D libx264   x\n V..... h264_mf  y\n");
        QCOMPARE(FfmpegService::encoderFromListing(both), VideoEncoder::mediaFoundation);
        // A longer name that starts with the encoder's is no match.
        QCOMPARE(
            FfmpegService::encoderFromListing(QStringLiteral(" V..... mpeg4_v4l2m2m x\n")), std::nullopt);
    }

    // The tools are searched for once, however many ask at the same time,
    // until the answer is forgotten.
    void oneLookupServesEveryCaller()
    {
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        QStringList lines;
        setDebugPrint([&lines](const QString& line) { lines << line; });
        auto lookups = [&lines] {
            return int(std::count_if(lines.begin(), lines.end(), [](const QString& line) {
                return line.startsWith("[ffmpeg] using ") || line.startsWith("[ffmpeg] not found");
            }));
        };
        FfmpegService service;
        std::optional<FfmpegBinaries> first;
        std::optional<FfmpegBinaries> second;
        int done = 0;
        auto ask = [&](std::optional<FfmpegBinaries>& into) -> QCoro::Task<> {
            into = co_await service.locate();
            ++done;
        };
        auto a = ask(first);
        auto b = ask(second);
        QTRY_COMPARE_WITH_TIMEOUT(done, 2, 30000);
        QCOMPARE(lookups(), 1);
        QCOMPARE(first.has_value(), second.has_value());
        runTask(service.locate());
        QCOMPARE(lookups(), 1);
        service.resetCache();
        runTask(service.locate());
        QCOMPARE(lookups(), 2);
        setDebugPrint({});
    }

    // The editable video builds its file through the tools and keeps it
    // only while the edit it was built from still holds.
    void editableVideoBuilds()
    {
        FakeVideoToolsScope fake;
        EditableVideoArtifact video(
            source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "https://x/v.mp4");
        QVERIFY_THROWS_EXCEPTION(std::logic_error, video.serialize());
        const QString before = video.fingerprint();
        QVERIFY(before.startsWith(QStringLiteral("video:") + shortUrlHash("https://x/v.mp4") + ":"));

        VideoEditParams turned;
        turned.quarterTurns = 1;
        video.update(turned);
        QVERIFY(video.isDirty());
        QVERIFY(video.fingerprint() != before);
        QSignalSpy changes(&video, &Artifact::changed);
        video.update(turned); // the same edit
        QCOMPARE(changes.count(), 0);

        runTask(video.flush());
        QCOMPARE(video.serialize(), QByteArray("rendered-video"));
        QCOMPARE(video.renderPhase(), VideoRenderPhase::done);
        QCOMPARE(fake.tools.renders.size(), 1);
        QVERIFY(
            argsAfter(fake.tools.renders.first(), "-filter_complex").startsWith("[0:v:0]transpose=1[vout];"));
        runTask(video.flush()); // built: no second build
        QCOMPARE(fake.tools.renders.size(), 1);

        // An accepted change drops the built file.
        const QString builtPath = fake.tools.renders.first().last();
        QVERIFY(QFile::exists(builtPath));
        video.resetAll();
        QVERIFY(!video.isBuilt());
        QVERIFY(!QFile::exists(builtPath));
        QVERIFY(video.isDirty()); // reset leaves the flag to the caller
    }

    void editableVideoBuildFailures_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("toolFailure");
        QTest::addColumn<bool>("changeDuringBuild");
        QTest::addColumn<QString>("renderError");
        QTest::addColumn<QString>("flushError");

        QTest::newRow("no tools") << false << QString() << false
                                  << "This computer isn't set up to build videos yet."
                                  << "ffmpeg is not available on this machine.";
        QTest::newRow("tool fails") << true << "Couldn't finish building the video. Please try again."
                                    << false << "Couldn't finish building the video. Please try again."
                                    << "Couldn't finish building the video. Please try again.";
        QTest::newRow("edited while building")
            << true << QString() << true
            << "The video changed while it was being built. Please build it again."
            << "The video changed while it was being built. Please build it again.";
    }
    void editableVideoBuildFailures()
    {
        QFETCH(bool, available);
        QFETCH(QString, toolFailure);
        QFETCH(bool, changeDuringBuild);
        QFETCH(QString, renderError);
        QFETCH(QString, flushError);
        FakeVideoToolsScope fake;
        fake.tools.available = available;
        if (!toolFailure.isEmpty())
            fake.tools.renderFailure = toolFailure;
        fake.tools.renderDelayMs = changeDuringBuild ? 50 : 0;
        EditableVideoArtifact video(source(1280, 720, 5'000, false), "/tmp/src.mp4", std::nullopt, "u");
        VideoEditParams fast;
        fast.speed = 2.0;
        video.update(fast);
        if (changeDuringBuild) {
            QTimer::singleShot(10, &video, [&video] {
                VideoEditParams slow;
                slow.speed = 0.5;
                video.update(slow);
            });
        }
        QString message;
        try {
            runTask(video.flush());
        } catch (const std::exception& error) {
            message = QString::fromUtf8(error.what());
        }
        QCOMPARE(message, flushError);
        QCOMPARE(video.renderPhase(), VideoRenderPhase::error);
        QCOMPARE(video.renderError(), renderError);
        QVERIFY(!video.isBuilt());
        for (const QStringList& args : fake.tools.renders)
            QVERIFY(!QFile::exists(args.last()));
    }

    // Looped music under a span of nothing would make a build that never
    // ends: it is refused before the tool runs.
    void zeroSpanWithMusicIsRefused()
    {
        FakeVideoToolsScope fake;
        EditableVideoArtifact video(source(1280, 720, 5'000, true), "/tmp/src.mp4", std::nullopt, "u");
        VideoEditParams nothingKept;
        nothingKept.trimStartMs = 5'000;
        nothingKept.musicTracks = { track("s1") };
        video.update(nothingKept);
        QString message;
        try {
            runTask(video.flush());
        } catch (const FfmpegException& error) {
            message = error.message();
        }
        QVERIFY(message.startsWith("Nothing of the video is left between the trim handles"));
        QCOMPARE(video.renderError(), message);
        QVERIFY(fake.tools.renders.isEmpty());
        // Without music the same span still builds (the tool stops at the end).
        nothingKept.musicTracks.clear();
        video.update(nothingKept);
        runTask(video.flush());
        QCOMPARE(fake.tools.renders.size(), 1);
    }

    // A build on a tool process of its own (a script that talks like the
    // video tool): its arguments reach it as they are, its progress lines
    // are read while it runs, and the file it writes is the build.
    void aBuildRunsTheToolProcessToItsEnd()
    {
        QTemporaryDir bin;
        const QString argsFile = QDir(bin.path()).filePath("args.txt");
        const QByteArray script
            = "#!/bin/sh\n"
              "if [ \"$2\" = \"-encoders\" ]; then echo ' V....D libx264  H.264'; exit 0; fi\n"
              "if [ \"$1\" = \"-version\" ]; then echo 'tool 1'; exit 0; fi\n"
              "if [ \"$1\" = \"-v\" ]; then echo '{\"streams\":[{\"codec_type\":\"video\",\"width\":160,"
              "\"height\":90}],\"format\":{\"duration\":\"2.5\"}}'; exit 0; fi\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
            + QFile::encodeName(argsFile)
            + "'\n"
              "read -r line < /dev/stdin || true\n"
              "echo 'out_time_us=250000'; echo 'progress=continue'; sleep 0.3\n"
              "echo 'some warning' >&2\n"
              "echo 'out_time_us=500000'; echo 'progress=end'\n"
              "for last; do :; done\n"
              "printf 'built-by-tool' > \"$last\"\n"
              "exit 0\n";
        for (const char* name : { "ffmpeg", "ffprobe" }) {
            QFile tool(QDir(bin.path()).filePath(QString::fromLatin1(name)));
            QVERIFY(tool.open(QIODevice::WriteOnly));
            tool.write(script);
            tool.close();
            QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        QFile::setPermissions(bin.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        PreferencesStore::instance().setString("ffmpeg_custom_dir", bin.path());
        // Tools on the machine's search path would be taken first.
        QTemporaryDir emptyPath;
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(emptyPath.path()));
        const auto restorePath = qScopeGuard([&oldPath] { qputenv("PATH", oldPath); });
        FfmpegService tools;
        FfmpegService::setInstanceForTesting(&tools);
        const auto restoreTools = qScopeGuard([] { FfmpegService::setInstanceForTesting(nullptr); });

        const VideoSourceInfo probed = runTask(tools.probe("/tmp/with space.mp4"));
        QCOMPARE(probed.width, 160);
        QCOMPARE(probed.durationMs, 2'500);
        EditableVideoArtifact video(source(160, 90, 2'000, true), "/tmp/with space.mp4", std::nullopt, "u");
        VideoEditParams turned;
        turned.quarterTurns = 1;
        turned.trimEndMs = 1'000;
        video.update(turned);
        QList<double> progress;
        connect(&video, &Artifact::changed, this, [&] { progress << video.renderProgress(); });
        runTask(video.flush(), 20000);
        QCOMPARE(video.serialize(), QByteArray("built-by-tool"));
        QVERIFY(std::find(progress.begin(), progress.end(), 0.25) != progress.end());
        QFile recorded(argsFile);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        const QStringList passed = QString::fromUtf8(recorded.readAll()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(passed.contains("file:/tmp/with space.mp4"));
        QCOMPARE(passed.first(), QStringLiteral("-y"));
    }

    // The whole path on the machine's own tools: a tiny generated clip is
    // probed, turned and trimmed, and the built file probes as expected.
    void realToolsBuildATinyClip()
    {
        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        if (ffmpeg.isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
            QSKIP("ffmpeg and ffprobe are not installed (scripts/install-deps.sh adds them)");
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        QTemporaryDir dir;
        const QString clip = dir.filePath("tiny.mp4");
        QProcess make;
        make.start(ffmpeg,
            { "-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=10", "-f", "lavfi", "-i",
                "sine=frequency=440:sample_rate=8000", "-t", "2", "-c:v", "mpeg4", "-c:a", "aac", "-shortest",
                clip });
        QVERIFY(make.waitForFinished(60000));
        QCOMPARE(make.exitCode(), 0);
        FfmpegService tools;
        FfmpegService::setInstanceForTesting(&tools);
        const VideoSourceInfo info = runTask(tools.probe(clip));
        QCOMPARE(info.width, 160);
        QCOMPARE(info.height, 90);
        QVERIFY(info.hasAudio);
        EditableVideoArtifact video(info, clip, std::nullopt, "file");
        VideoEditParams edit;
        edit.quarterTurns = 1;
        edit.trimEndMs = 1'000;
        video.update(edit);
        runTask(video.flush(), 120000);
        QVERIFY(video.serialize().size() > 0);
        const QString built = dir.filePath("built.mp4");
        QFile out(built);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(video.serialize());
        out.close();
        const VideoSourceInfo result = runTask(tools.probe(built));
        QCOMPARE(result.width, 90);
        QCOMPARE(result.height, 160);
        QVERIFY(result.durationMs > 800 && result.durationMs < 1300);
        FfmpegService::setInstanceForTesting(nullptr);
    }

    // The preview stays inside the trim while it plays: the end goes back
    // to the start and pauses, a position well before the start jumps to it,
    // one just before is left alone; an end past the source is the end.
    void playbackStaysInsideTheTrim_data()
    {
        QTest::addColumn<qint64>("trimStart");
        QTest::addColumn<qint64>("trimEnd");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("seekTo"); // -1: none
        QTest::addColumn<bool>("paused");
        QTest::newRow("the end of the source")
            << qint64(4'000) << qint64(0) << true << qint64(10'000) << qint64(4'000) << true;
        QTest::newRow("just before the start")
            << qint64(4'000) << qint64(0) << true << qint64(3'800) << qint64(-1) << false;
        QTest::newRow("well before the start")
            << qint64(4'000) << qint64(0) << true << qint64(3'700) << qint64(4'000) << false;
        QTest::newRow("the trim end")
            << qint64(1'000) << qint64(6'000) << true << qint64(6'000) << qint64(1'000) << true;
        QTest::newRow("an end past the source is the end")
            << qint64(1'000) << qint64(99'000) << true << qint64(9'999) << qint64(-1) << false;
        QTest::newRow("paused, nothing is enforced")
            << qint64(4'000) << qint64(0) << false << qint64(1'000) << qint64(-1) << false;
    }
    void playbackStaysInsideTheTrim()
    {
        QFETCH(qint64, trimStart);
        QFETCH(qint64, trimEnd);
        QFETCH(bool, playing);
        QFETCH(qint64, position);
        QFETCH(qint64, seekTo);
        QFETCH(bool, paused);
        FakePreviewPlayerScope players;
        EditableVideoArtifact video(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        FakePreviewPlayer* player = players.last;
        QVERIFY(player && video.player() == player && video.isPlayerReady());
        video.setTrim(trimStart, trimEnd);
        player->playing = playing;
        player->advanceTo(position);
        QCOMPARE(player->seeks, seekTo < 0 ? QList<qint64>() : QList<qint64> { seekTo });
        QCOMPARE(player->pauses > 0, paused);
        video.dispose();
    }

    // The preview plays at the edit's speed and at the original sound's
    // volume, at most 1.0 (the edit keeps 1.8); reset goes back to 1; a
    // player that cannot open says so and editing still works; crop mode
    // pauses it without making the edit dirty.
    void previewPlayerFollowsTheEdit()
    {
        FakePreviewPlayerScope players;
        EditableVideoArtifact video(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        FakePreviewPlayer* player = players.last;
        video.setSpeed(1.5);
        video.setOriginalVolume(1.8);
        QCOMPARE(player->rate, 1.5);
        QCOMPARE(player->volume, 1.0);
        QCOMPARE(video.params().originalVolume, 1.8);
        video.setOriginalVolume(0.4);
        QCOMPARE(player->volume, 0.4);
        video.resetAll();
        QCOMPARE(player->rate, 1.0);
        QCOMPARE(player->volume, 1.0);

        video.markClean();
        player->playing = true;
        QSignalSpy changes(&video, &Artifact::changed);
        video.setCropping(true);
        QVERIFY(video.isCropping() && !player->playing);
        QVERIFY(!video.isDirty());
        QCOMPARE(changes.size(), 1);
        video.setCropping(true);
        QCOMPARE(changes.size(), 1);
        video.resetAll();
        QVERIFY(!video.isCropping());
        player->playing = true;
        video.onVisibilityChanged(false);
        QVERIFY(!player->playing);
        video.dispose();
        QVERIFY(!video.player());

        players.readyOnOpen = false;
        EditableVideoArtifact broken(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        QVERIFY(broken.hasPlayerFailed() && !broken.isPlayerReady());
        broken.setSpeed(2.0);
        QVERIFY(broken.isDirty());
        broken.dispose();
    }

    void concurrentFlushesShareOneBuild()
    {
        FakeVideoToolsScope fake;
        fake.tools.renderDelayMs = 30;
        EditableVideoArtifact video(source(1280, 720, 5'000, false), "/tmp/src.mp4", std::nullopt, "u");
        VideoEditParams flipped;
        flipped.flipH = true;
        video.update(flipped);
        int done = 0;
        auto flushOnce = [&]() -> QCoro::Task<> {
            co_await video.flush();
            ++done;
        };
        auto first = flushOnce();
        auto second = flushOnce();
        QTRY_COMPARE(done, 2);
        QCOMPARE(fake.tools.renders.size(), 1);
        QCOMPARE(video.serialize(), QByteArray("rendered-video"));
    }

    // Each named step is one edit of the parameters: turns wrap both ways,
    // mirrors toggle, a bound left out of the trim keeps its value, and a
    // step that changes nothing leaves the artifact clean.
    void namedEditSteps()
    {
        EditableVideoArtifact video(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        video.rotate(false);
        QCOMPARE(video.params().quarterTurns, 3);
        video.rotate(true);
        video.rotate(true);
        QCOMPARE(video.params().quarterTurns, 1);
        video.toggleFlipH();
        video.toggleFlipV();
        video.toggleFlipV();
        QVERIFY(video.params().flipH && !video.params().flipV);
        video.setTrim(1'000, std::nullopt);
        video.setTrim(std::nullopt, 4'000);
        QCOMPARE(video.params().trimStartMs, 1'000);
        QCOMPARE(video.params().trimEndMs, 4'000);
        video.setCrop(0.1, 0.2, 0.8, 0.9);
        QCOMPARE(video.params().cropTop, 0.2);
        QCOMPARE(video.params().cropRight, 0.8);
        video.setSpeed(1.5);
        video.setOriginalVolume(0.25);
        QCOMPARE(video.params().speed, 1.5);
        QCOMPARE(video.params().originalVolume, 0.25);
        QVERIFY(video.isDirty());

        EditableVideoArtifact same(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        QSignalSpy changes(&same, &Artifact::changed);
        same.setSpeed(1.0);
        same.setCrop(0, 0, 1, 1);
        QVERIFY(!same.isDirty());
        QCOMPARE(changes.size(), 0);
        video.dispose();
        same.dispose();
    }

    // Added music is a staged copy named by its kind, a UUID and the name's
    // extension; removing the track, resetting or ending the edit deletes
    // the copies this artifact made, never a file a recipe named; a file
    // that cannot be read leaves the edit as it was and says so.
    void stagedMusic()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString song = dir.filePath(QStringLiteral("song.mp3"));
        const QString plain = dir.filePath(QStringLiteral("plain"));
        for (const QString& path : { song, plain }) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("music");
        }
        EditableVideoArtifact video(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        VideoEditParams reopened;
        VideoAudioTrack recipeTrack;
        recipeTrack.id = QStringLiteral("kept");
        recipeTrack.localPath = song;
        recipeTrack.name = QStringLiteral("song.mp3");
        reopened.musicTracks = { recipeTrack };
        video.update(reopened);

        video.addMusicTrack(QStringLiteral("song.mp3"), song);
        video.addMusicTrack(QStringLiteral("plain"), plain);
        QCOMPARE(video.params().musicTracks.size(), 3);
        const VideoAudioTrack added = video.params().musicTracks[1];
        QCOMPARE(added.name, QStringLiteral("song.mp3"));
        QCOMPARE(added.volume, 1.0);
        const QFileInfo copy(added.localPath);
        QCOMPARE(copy.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QCOMPARE(copy.fileName(), QStringLiteral("nuvoro_music_") + added.id + QStringLiteral(".mp3"));
        QVERIFY(copy.exists());
        const VideoAudioTrack bare = video.params().musicTracks[2];
        QCOMPARE(QFileInfo(bare.localPath).fileName(), QStringLiteral("nuvoro_music_") + bare.id);
        QCOMPARE(video.stagedMusicPaths(), (QStringList { added.localPath, bare.localPath }));

        video.setMusicVolume(added.id, 0.4);
        QCOMPARE(video.params().musicTracks[1].volume, 0.4);
        video.removeMusicTrack(added.id);
        QCOMPARE(video.params().musicTracks.size(), 2);
        QTRY_VERIFY(!QFile::exists(added.localPath));
        video.removeMusicTrack(QStringLiteral("kept"));
        QVERIFY(QFile::exists(song)); // the recipe's file is not the artifact's

        video.addMusicTrack(QStringLiteral("gone.mp3"), dir.filePath(QStringLiteral("gone.mp3")));
        QCOMPARE(video.params().musicTracks.size(), 1);
        QCOMPARE(video.renderPhase(), VideoRenderPhase::error);
        QCOMPARE(
            video.renderError(), std::optional<QString>(QStringLiteral("Couldn't read that audio file.")));

        video.resetAll();
        QTRY_VERIFY(!QFile::exists(bare.localPath));
        QVERIFY(video.stagedMusicPaths().isEmpty());
        video.addMusicTrack(QStringLiteral("song.mp3"), song);
        const QString last = video.params().musicTracks.first().localPath;
        QVERIFY(QFile::exists(last));
        video.dispose();
        QTRY_VERIFY(!QFile::exists(last));
        QVERIFY(QFile::exists(song));
    }
};

VESK_TEST_MAIN(TstVideoEdit)
#include "tst_video_edit.moc"
