#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/fake_video_tools.h"
#include "data/artifacts/media_artifacts.h"
#include "data/attachments/attachment.h"
#include "features/video_studio/video_editor_crop.h"
#include "features/video_studio/video_editor_page.h"
#include "features/video_studio/video_editor_rails.h"
#include "features/video_studio/video_editor_rails_view.h"
#include "features/video_studio/video_editor_session.h"
#include "test_environment.h"
#include "ui/artifact_viewers/crop_overlay.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/studio/studio_frame_model.h"
#include "ui/studio/studio_scaffold.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(VideoSourceInfo)
Q_DECLARE_METATYPE(VideoEditParams)

using namespace Qt::StringLiterals;

namespace {

// A player that plays nothing and keeps the pace and volume it was given.
class PacedPlayer : public MediaPlayerController {
public:
    using MediaPlayerController::MediaPlayerController;
    double rate = 1.0;
    double volume = 1.0;
    void open(const QString&) override { }
    void play() override { }
    void pause() override { }
    bool isPlaying() const override { return false; }
    qint64 positionMs() const override { return 0; }
    qint64 durationMs() const override { return 0; }
    void seek(qint64) override { }
    void setRate(double value) override { rate = value; }
    void setVolume(double value) override { volume = value; }
    double aspectRatio() const override { return 16.0 / 9.0; }
};

VideoSourceInfo source(int width, int height, qint64 durationMs, bool hasAudio)
{
    VideoSourceInfo info;
    info.width = width;
    info.height = height;
    info.durationMs = durationMs;
    info.hasAudio = hasAudio;
    return info;
}

VideoAudioTrack track(const QString& name, double volume = 1.0)
{
    VideoAudioTrack music;
    music.id = name;
    music.name = name;
    music.localPath = QStringLiteral("/tmp/") + name;
    music.volume = volume;
    return music;
}

template<class F> VideoEditParams edit(F change)
{
    VideoEditParams params;
    change(params);
    return params;
}

// Runs a task to its end on the event loop; false when it threw.
bool finish(QCoro::Task<> task)
{
    bool done = false;
    bool ok = true;
    auto run = [](QCoro::Task<> inner, bool* done, bool* ok) -> QCoro::Task<> {
        try {
            co_await inner;
        } catch (...) {
            *ok = false;
        }
        *done = true;
    };
    auto runner = run(std::move(task), &done, &ok);
    (void)QTest::qWaitFor([&] { return done; }, 2000);
    return done && ok;
}

} // namespace

class TstVideoStudio : public QObject {
    Q_OBJECT
private slots:
    void outputSize_data()
    {
        QTest::addColumn<VideoSourceInfo>("info");
        QTest::addColumn<VideoEditParams>("params");
        QTest::addColumn<QSize>("expected");
        const VideoSourceInfo hd = source(1920, 1080, 10'000, true);
        QTest::newRow("unedited") << hd << VideoEditParams() << QSize(1920, 1080);
        QTest::newRow("a quarter turn swaps the sides")
            << hd << edit([](auto& p) { p.quarterTurns = 1; }) << QSize(1080, 1920);
        QTest::newRow("three quarter turns too")
            << hd << edit([](auto& p) { p.quarterTurns = 3; }) << QSize(1080, 1920);
        QTest::newRow("half scale of a width crop") << hd << edit([](auto& p) {
            p.scale = 0.5;
            p.cropLeft = 0.1;
            p.cropRight = 0.9;
        }) << QSize(768, 540);
        QTest::newRow("an odd width is lowered")
            << source(1282, 720, 1000, false) << edit([](auto& p) { p.scale = 0.5; }) << QSize(640, 360);
        QTest::newRow("an odd source width is lowered")
            << source(1281, 720, 1000, false) << VideoEditParams() << QSize(1280, 720);
        QTest::newRow("a crop down to a pixel keeps two") << hd << edit([](auto& p) {
            p.cropLeft = 0.5;
            p.cropRight = 0.5 + 1.0 / 1920;
        }) << QSize(2, 1080);
    }
    void outputSize()
    {
        QFETCH(VideoSourceInfo, info);
        QFETCH(VideoEditParams, params);
        QFETCH(QSize, expected);
        QCOMPARE(videoOutputSize(info, params), expected);
    }

    void outputLength_data()
    {
        QTest::addColumn<VideoEditParams>("params");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << VideoEditParams() << qint64(10'000) << u"00:10"_s;
        QTest::newRow("end 0 is the end, at double speed") << edit([](auto& p) {
            p.trimStartMs = 2'000;
            p.speed = 2.0;
        }) << qint64(4'000) << u"00:04"_s;
        QTest::newRow("an end past the source is the end")
            << edit([](auto& p) { p.trimEndMs = 99'000; }) << qint64(10'000) << u"00:10"_s;
        QTest::newRow("a start past the end keeps nothing") << edit([](auto& p) {
            p.trimStartMs = 12'000;
            p.trimEndMs = 5'000;
        }) << qint64(0) << u"00:00"_s;
        QTest::newRow("no speed reads as 1")
            << edit([](auto& p) { p.speed = 0; }) << qint64(10'000) << u"00:10"_s;
        QTest::newRow("slow rounds to whole ms") << edit([](auto& p) {
            p.trimEndMs = 1'001;
            p.speed = 0.75;
        }) << qint64(1'335) << u"00:01"_s;
    }
    void outputLength()
    {
        QFETCH(VideoEditParams, params);
        QFETCH(qint64, expected);
        QFETCH(QString, text);
        const qint64 length = videoOutputLengthMs(source(1920, 1080, 10'000, true), params);
        QCOMPARE(length, expected);
        QCOMPARE(videoLengthText(length), text);
    }

    void lengthTextRoundsAndDoesNotCapMinutes()
    {
        QCOMPARE(videoLengthText(65'400), u"01:05"_s);
        QCOMPARE(videoLengthText(65'500), u"01:06"_s);
        QCOMPARE(videoLengthText(75 * 60'000), u"75:00"_s);
        QCOMPARE(videoLengthText(0), u"00:00"_s);
    }

    void tracksAndLayers()
    {
        const VideoSourceInfo silent = source(640, 480, 1000, false);
        const VideoSourceInfo voiced = source(640, 480, 1000, true);
        QCOMPARE(videoTracksText(silent, VideoEditParams()), u"Silent"_s);
        QCOMPARE(videoTracksText(voiced, VideoEditParams()), u"1 audio track"_s);
        const VideoEditParams mutedWithMusic = edit([](auto& p) {
            p.originalVolume = 0;
            p.musicTracks = { track("song.mp3", 0.35) };
        });
        QCOMPARE(videoTracksText(voiced, mutedWithMusic), u"1 audio track"_s);
        QCOMPARE(videoTracksText(voiced, edit([](auto& p) {
            p.musicTracks = { track("a"), track("b") };
        })),
            u"3 audio tracks"_s);

        const QList<VideoLayerRow> layers = videoLayerRows(voiced, mutedWithMusic);
        QCOMPARE(layers.size(), 3);
        QCOMPARE(layers[0].value, u"640 × 480"_s);
        QCOMPARE(layers[1].name, u"Original sound"_s);
        QCOMPARE(layers[1].value, u"Muted"_s);
        QVERIFY(layers[1].muted);
        QCOMPARE(layers[2].name, u"song.mp3"_s);
        QCOMPARE(layers[2].value, u"35%"_s);
        QVERIFY(!layers[2].muted);
        // No sound, no original-sound layer.
        QCOMPARE(videoLayerRows(silent, VideoEditParams()).size(), 1);
    }

    void detailsHighlightWhatDiffers_data()
    {
        QTest::addColumn<VideoSourceInfo>("info");
        QTest::addColumn<VideoEditParams>("params");
        QTest::addColumn<QString>("highlighted"); // labels of the highlighted output rows
        QTest::addColumn<bool>("unchanged");
        const VideoSourceInfo hd = source(1920, 1080, 10'000, true);
        QTest::newRow("fresh") << hd << VideoEditParams() << QString() << true;
        QTest::newRow("odd source width")
            << source(1281, 720, 1000, true) << VideoEditParams() << u"Size"_s << false;
        QTest::newRow("turned") << hd << edit([](auto& p) { p.quarterTurns = 1; }) << u"Size"_s << false;
        QTest::newRow("a square turned is the same")
            << source(720, 720, 1000, true) << edit([](auto& p) { p.quarterTurns = 1; }) << QString() << true;
        QTest::newRow("speed counts through the length")
            << hd << edit([](auto& p) { p.speed = 2.0; }) << u"Length,Speed"_s << false;
        QTest::newRow("volume, music and flips do not count") << hd << edit([](auto& p) {
            p.originalVolume = 0.2;
            p.flipH = true;
            p.musicTracks = { track("m") };
        }) << QString() << true;
    }
    void detailsHighlightWhatDiffers()
    {
        QFETCH(VideoSourceInfo, info);
        QFETCH(VideoEditParams, params);
        QFETCH(QString, highlighted);
        QFETCH(bool, unchanged);
        const VideoDetails details = videoDetails(info, params);
        QStringList marked;
        for (const VideoDetailRow& row : details.output) {
            if (row.highlighted)
                marked.append(row.label);
        }
        QCOMPARE(marked.join(QLatin1Char(',')), highlighted);
        QCOMPARE(details.unchanged, unchanged);
    }

    void sessionFollowsTheVideoAndDiscardsToTheOriginal()
    {
        EditableVideoArtifact video(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        VideoEditorSession session(&video, nullptr, std::nullopt, std::nullopt, "Clip");
        QCOMPARE(session.saveLabel(), u"Save a copy"_s);
        QSignalSpy dirty(&session, &EditorSessionContract::dirtyChanged);
        QVERIFY(!session.isDirty());
        video.update(edit([](auto& p) { p.quarterTurns = 1; }));
        QVERIFY(session.isDirty());
        QVERIFY(!dirty.isEmpty());
        QCOMPARE(dirty.last().first().toBool(), true);

        QVERIFY(finish(session.discard()));
        QVERIFY(!session.isDirty());
        QVERIFY(video.params().isIdentity(10'000));
        QCOMPARE(dirty.last().first().toBool(), false);

        // Without a panel a save fails rather than claiming success.
        video.update(edit([](auto& p) { p.speed = 2.0; }));
        QVERIFY(!finish(session.save()));
        QVERIFY(session.isDirty());

        session.dispose();
        dirty.clear();
        video.update(edit([](auto& p) { p.speed = 1.5; }));
        QVERIFY(dirty.isEmpty());

        VideoEditorSession stored(&video, nullptr, u"c1"_s, u"doc1"_s, "Clip");
        QCOMPARE(stored.saveLabel(), u"Save"_s);
    }

    void aSavedCopyIsCleanSoTheNextSaveIsNotTheSameUpload()
    {
        FakeVideoToolsScope tools;
        QList<Attachment> uploads;
        ArtifactPanelController panel(
            [&uploads](Attachment attachment) -> QCoro::Task<Attachment> {
                uploads.append(attachment);
                attachment.id = QStringLiteral("up") + QString::number(uploads.size());
                co_return attachment;
            },
            &tools.tools);
        QTemporaryDir dir;
        const QString clip = dir.filePath(u"clip.mp4"_s);
        QFile file(clip);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("source");
        file.close();
        EditableVideoArtifact video(source(1920, 1080, 10'000, true), clip, std::nullopt, "u");
        VideoEditorSession session(&video, &panel, std::nullopt, std::nullopt, "Clip");
        video.update(edit([](auto& p) { p.speed = 2.0; }));
        QVERIFY(session.isDirty());
        QVERIFY(finish(session.save()));
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().fileName, u"Clip (copy).mp4"_s);
        QVERIFY(!session.isDirty());
        QCOMPARE(tools.tools.renders.size(), 1);
        video.dispose();
    }

    void closesOnlyOnceTheEditEnded_data()
    {
        QTest::addColumn<int>("shown"); // 0 nothing, 1 its own video, 2 another editable video, 3 a player
        QTest::addColumn<bool>("seen");
        QTest::addColumn<bool>("onTop");
        QTest::addColumn<bool>("closes");
        QTest::newRow("own video") << 1 << true << true << false;
        QTest::newRow("another editable video") << 2 << true << true << false;
        QTest::newRow("closed after seen") << 0 << true << true << true;
        QTest::newRow("a player after seen") << 3 << true << true << true;
        QTest::newRow("never seen") << 0 << false << true << false;
        QTest::newRow("a dialog over the page") << 3 << true << false << false;
    }
    void closesOnlyOnceTheEditEnded()
    {
        QFETCH(int, shown);
        QFETCH(bool, seen);
        QFETCH(bool, onTop);
        QFETCH(bool, closes);
        EditableVideoArtifact own(source(640, 480, 1000, false), "/tmp/a.mp4", std::nullopt, "a");
        EditableVideoArtifact other(source(640, 480, 1000, false), "/tmp/b.mp4", std::nullopt, "b");
        VideoArtifact player(u"https://x/v.mp4"_s);
        const Artifact* current = shown == 1 ? static_cast<Artifact*>(&own)
            : shown == 2                     ? static_cast<Artifact*>(&other)
            : shown == 3                     ? static_cast<Artifact*>(&player)
                                             : nullptr;
        QCOMPARE(videoEditorShouldClose(current, &own, seen, onTop), closes);
        player.dispose();
    }

    void pageShowsTheRailsAndFollowsEdits()
    {
        auto* video
            = new EditableVideoArtifact(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        VideoEditorPageArgs args { video, u"Launch clip"_s, std::nullopt, std::nullopt };
        VideoStudioServices services;
        services.pop = [](QWidget*) {};
        auto* page = new VideoEditorPage(args, services);
        page->resize(1280, 800);
        QCOMPARE(page->frame()->saveButton()->text(), u"Save a copy"_s);
        QVERIFY(page->layersRail()->texts().contains(
            u"Add music from the panel below to layer another track."_s));
        QVERIFY(page->detailsRail()->texts().contains(
            u"Nothing changed yet — this would come out the same as the original."_s));
        VideoEditParams turned;
        turned.quarterTurns = 1;
        turned.musicTracks = { track("song.mp3", 0.5) };
        video->update(turned);
        const QStringList details = page->detailsRail()->texts();
        QVERIFY(details.contains(u"1080 × 1920"_s));
        QVERIFY(!details.contains(u"Nothing changed yet — this would come out the same as the original."_s));
        QVERIFY(page->layersRail()->texts().contains(u"song.mp3"_s));
        QVERIFY(page->layersRail()->texts().contains(u"50%"_s));
        QTRY_VERIFY(page->frame()->model()->canSave());
        delete page;
        video->dispose();
        delete video;
    }

    // The preview plays at the edit's pace (0.5 to 2) and at the volume of
    // the video's own sound, following each change.
    void previewFollowsThePaceAndVolume()
    {
        QPointer<PacedPlayer> player;
        media_players::setFactory([&player](bool, QObject* parent) -> MediaPlayerController* {
            player = new PacedPlayer(parent);
            return player;
        });
        auto* video
            = new EditableVideoArtifact(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        VideoEditorPageArgs args { video, u"Launch clip"_s, std::nullopt, std::nullopt };
        VideoStudioServices services;
        services.pop = [](QWidget*) {};
        auto* page = new VideoEditorPage(args, services);
        QVERIFY(player);
        QCOMPARE(player->rate, 1.0);
        VideoEditParams faster;
        faster.speed = 1.5;
        faster.originalVolume = 0.4;
        video->update(faster);
        QCOMPARE(player->rate, 1.5);
        QCOMPARE(player->volume, 0.4);
        faster.speed = 3.0;
        video->update(faster);
        QCOMPARE(player->rate, 2.0);
        delete page;
        video->dispose();
        delete video;
        media_players::setFactory({});
    }

    // The crop of the turned and mirrored picture, shown on the unturned
    // preview: the top-left quarter of a picture turned clockwise is the
    // source's bottom-left quarter; every turn and mirror goes there and back.
    void cropOnTheShownPicture_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<bool>("flipH");
        QTest::addColumn<bool>("flipV");
        QTest::addColumn<QList<double>>("onSource");
        QTest::newRow("as it is") << 0 << false << false << QList<double> { 0, 0, 0.5, 0.5 };
        QTest::newRow("a quarter clockwise") << 1 << false << false << QList<double> { 0, 0.5, 0.5, 1 };
        QTest::newRow("half") << 2 << false << false << QList<double> { 0.5, 0.5, 1, 1 };
        QTest::newRow("three quarters") << 3 << false << false << QList<double> { 0.5, 0, 1, 0.5 };
        QTest::newRow("mirrored across") << 0 << true << false << QList<double> { 0.5, 0, 1, 0.5 };
        QTest::newRow("mirrored down") << 0 << false << true << QList<double> { 0, 0.5, 0.5, 1 };
        QTest::newRow("turned and mirrored") << 1 << true << false << QList<double> { 0, 0, 0.5, 0.5 };
    }
    void cropOnTheShownPicture()
    {
        QFETCH(int, turns);
        QFETCH(bool, flipH);
        QFETCH(bool, flipV);
        QFETCH(QList<double>, onSource);
        VideoEditParams params;
        params.quarterTurns = turns;
        params.flipH = flipH;
        params.flipV = flipV;
        params.cropRight = 0.5;
        params.cropBottom = 0.5;
        const std::array<double, 4> shown = video_crop::cropOnSource(params);
        QCOMPARE((QList<double> { shown[0], shown[1], shown[2], shown[3] }), onSource);
        const VideoEditParams back
            = video_crop::withCropFromSource(VideoEditParams(params).withoutCrop(), shown);
        QCOMPARE(back.quarterTurns, turns);
        QCOMPARE((QList<double> { back.cropLeft, back.cropTop, back.cropRight, back.cropBottom }),
            (QList<double> { 0, 0, 0.5, 0.5 }));
        QCOMPARE(video_crop::shownPicture(QRect(0, 0, 400, 400), 16.0 / 9.0), QRect(0, 87, 400, 225));
        QCOMPARE(video_crop::shownPicture(QRect(10, 0, 800, 300), 1.0), QRect(260, 0, 300, 300));
    }

    // "Crop" lays the overlay on the shown picture; dragging its corner
    // crops the edit, and the overlay shows the edit's crop back.
    void cropModeCropsTheEdit()
    {
        auto* video
            = new EditableVideoArtifact(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        VideoEditorPageArgs args { video, u"Launch clip"_s, std::nullopt, std::nullopt };
        VideoStudioServices services;
        services.pop = [](QWidget*) {};
        auto* page = new VideoEditorPage(args, services);
        page->resize(1280, 800);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        VideoCropMode* crop = page->cropMode();
        QVERIFY(crop && !crop->overlay()->isVisible());
        crop->toggle()->activated();
        QVERIFY(crop->isOn() && crop->overlay()->isVisible());
        CropOverlay* overlay = crop->overlay();
        QVERIFY(overlay->width() > 100 && overlay->height() > 50);
        QVERIFY(std::abs(double(overlay->width()) / overlay->height() - 1920.0 / 1080.0) < 0.01);
        const QPoint corner = overlay->handleRect(crop_overlay::Corner::bottomRight).center();
        const QPoint inward = corner - QPoint(overlay->width() / 2, overlay->height() / 2);
        QTest::mousePress(overlay, Qt::LeftButton, {}, corner);
        QMouseEvent move(QEvent::MouseMove, QPointF(inward), overlay->mapToGlobal(QPointF(inward)),
            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(overlay, &move);
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, inward);
        QVERIFY(video->params().hasCrop());
        QVERIFY(std::abs(video->params().cropRight - 0.5) < 0.02);
        QVERIFY(std::abs(video->params().cropBottom - 0.5) < 0.02);
        QCOMPARE(overlay->crop()[2], video->params().cropRight);
        crop->toggle()->activated();
        QVERIFY(!crop->overlay()->isVisible());
        delete page;
        video->dispose();
        delete video;
    }

    // A reopened edit whose music is gone says which above the preview.
    void pageNamesTheMusicLeftOut_data()
    {
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("notice");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("two") << QStringList { "a.mp3",
            "b.mp3" } << u"This music isn't on this computer any more, so it was left out: a.mp3, b.mp3"_s;
    }
    void pageNamesTheMusicLeftOut()
    {
        QFETCH(QStringList, missing);
        QFETCH(QString, notice);
        auto* video
            = new EditableVideoArtifact(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        video->setMissingMusic(missing);
        VideoEditorPageArgs args { video, u"Launch clip"_s, std::nullopt, std::nullopt };
        VideoStudioServices services;
        services.pop = [](QWidget*) {};
        auto* page = new VideoEditorPage(args, services);
        QCOMPARE(page->missingMusicLabel() ? page->missingMusicLabel()->text() : QString(), notice);
        QVERIFY(page->preview());
        delete page;
        video->dispose();
        delete video;
    }
};

VESK_TEST_MAIN(TstVideoStudio)
#include "tst_video_studio.moc"
