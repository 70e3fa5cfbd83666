#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/fake_video_tools.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/media_artifacts.h"
#include "data/attachments/attachment.h"
#include "features/video_studio/video_editor_page.h"
#include "features/video_studio/video_editor_rails.h"
#include "features/video_studio/video_editor_rails_view.h"
#include "features/video_studio/video_editor_session.h"
#include "features/video_studio/video_editor_stage.h"
#include "features/video_studio/video_editor_view.h"
#include "studio/studio_frame_model.h"
#include "studio/studio_scaffold.h"
#include "test_environment.h"
#include "ui/artifact_viewers/audio_edit_controls.h"
#include "ui/artifact_viewers/crop_overlay.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(VideoSourceInfo)
Q_DECLARE_METATYPE(VideoEditParams)

using namespace Qt::StringLiterals;

namespace {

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
bool finish(QCoro::Task<> task, int timeoutMs = 2000)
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
    (void)QTest::qWaitFor([&] { return done; }, timeoutMs);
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
        QTest::newRow("a square turned keeps its size, not its picture")
            << source(720, 720, 1000, true) << edit([](auto& p) { p.quarterTurns = 1; }) << QString()
            << false;
        QTest::newRow("speed counts through the length")
            << hd << edit([](auto& p) { p.speed = 2.0; }) << u"Length,Speed"_s << false;
        QTest::newRow("volume, music and flips change no figure") << hd << edit([](auto& p) {
            p.originalVolume = 0.2;
            p.flipH = true;
            p.musicTracks = { track("m") };
        }) << QString() << false;
        QTest::newRow("music alone is a change")
            << hd << edit([](auto& p) { p.musicTracks = { track("m") }; }) << QString() << false;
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

    // At 800 px the rails fold away and the tray holds everything without
    // scrolling; at 1280 both rails stand. A narrow centre puts the clock on
    // a line of its own and the sliders under their labels.
    void narrowWindowsKeepTheControlsInside()
    {
        FakePreviewPlayerScope players;
        auto* video
            = new EditableVideoArtifact(source(1920, 1080, 65'000, true), "/tmp/src.mp4", std::nullopt, "u");
        VideoEditorPageArgs args { video, u"Launch clip"_s, std::nullopt, std::nullopt };
        VideoStudioServices services;
        services.pop = [](QWidget*) {};
        auto* page = new VideoEditorPage(args, services);
        page->resize(800, 700);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        VideoEditParams music;
        music.musicTracks = { track("a rather long song name for the row.mp3") };
        video->update(music);
        VideoEditorView* view = page->editor();
        QTRY_VERIFY(!page->layersRail()->isVisible() && !page->detailsRail()->isVisible());
        QCOMPARE(view->width(), 800);
        // Whole on screen: not cut by any of its parents (the tray's viewport
        // among them) up to the page.
        const auto inside = [page](QWidget* widget) {
            QRect shown(QPoint(0, 0), widget->size());
            for (QWidget* at = widget; at != page; at = at->parentWidget()) {
                shown.translate(at->pos());
                if (!at->parentWidget()->rect().contains(shown))
                    return false;
            }
            return true;
        };
        QTRY_VERIFY(inside(view->buildButton()));
        QVERIFY(inside(view->doneButton()) && inside(view->addMusicButton()));
        QVERIFY(inside(view->musicRow(u"a rather long song name for the row.mp3"_s)->removeButton()));
        QVERIFY(view->stage()->height() >= 120);
        QVERIFY(!view->isNarrow());
        // A row added later makes the tray taller, the stage smaller.
        music.musicTracks << track("second.mp3");
        video->update(music);
        QTRY_VERIFY(inside(view->buildButton()));
        QVERIFY(inside(view->musicRow(u"second.mp3"_s)->removeButton()));

        page->resize(1280, 800);
        QTRY_VERIFY(page->layersRail()->isVisible() && page->detailsRail()->isVisible());
        QTRY_VERIFY(inside(view->buildButton()));

        view->setParent(nullptr);
        view->resize(420, 700);
        view->show();
        QTRY_VERIFY(view->isNarrow());
        QVERIFY(view->speedRow()->isStacked());
        QVERIFY(view->musicRow(u"a rather long song name for the row.mp3"_s)->isStacked());
        QTRY_VERIFY(view->doneButton()->y() > view->playButton()->y());
        QVERIFY(view->speedRow()->slider()->y() > 0);
        QVERIFY(view->doneButton()->mapTo(view, QPoint(view->doneButton()->width(), 0)).x() <= 420);
        view->resize(800, 700);
        QTRY_VERIFY(!view->isNarrow());
        QVERIFY(!view->speedRow()->isStacked());
        delete view;
        delete page;
        video->dispose();
        delete video;
    }

    // A tool's label shows half a second after the pointer comes onto it.
    void toolLabelsShowAfterHalfASecond()
    {
        KitTooltip::installForToolTips();
        FakePreviewPlayerScope players;
        auto* video
            = new EditableVideoArtifact(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        VideoEditorView view(video, nullptr, StudioDialogs {}, u"Clip"_s);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget* crop = view.cropTool();
        crop->setAttribute(Qt::WA_UnderMouse);
        QEnterEvent enter(QPointF(5, 5), crop->mapTo(&view, QPointF(5, 5)), crop->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(crop, &enter);
        QTest::qWait(300);
        QVERIFY(!KitTooltip::shownToolTipBubble());
        QTRY_VERIFY_WITH_TIMEOUT(KitTooltip::shownToolTipBubble(), 400);
        QCOMPARE(KitTooltip::shownToolTipBubble()->text(), u"Crop"_s);
        QEvent leave(QEvent::Leave);
        crop->setAttribute(Qt::WA_UnderMouse, false);
        QCoreApplication::sendEvent(crop, &leave);
        QVERIFY(!KitTooltip::shownToolTipBubble());
        video->dispose();
        delete video;
    }

    // One build with the real tools, when they are installed: a small
    // generated clip, trimmed to its middle second and turned a quarter,
    // comes out upright at 120 × 160 and about a second long.
    void realToolsBuildATurnedTrimmedClip()
    {
        const QString ffmpeg = QStandardPaths::findExecutable(u"ffmpeg"_s);
        if (ffmpeg.isEmpty() || QStandardPaths::findExecutable(u"ffprobe"_s).isEmpty())
            QSKIP("the video tools are not installed");
        FakePreviewPlayerScope players;
        QTemporaryDir dir;
        const QString clip = dir.filePath(u"clip.mp4"_s);
        QProcess make;
        make.start(ffmpeg,
            { u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size=160x120:rate=10:duration=2"_s,
                u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:duration=2"_s, u"-shortest"_s,
                u"-pix_fmt"_s, u"yuv420p"_s, clip });
        QVERIFY(make.waitForFinished(30'000));
        QCOMPARE(make.exitCode(), 0);

        FfmpegService::instance().resetCache();
        const auto probe = [](const QString& path) {
            std::optional<VideoSourceInfo> info;
            auto run = [](QString path, std::optional<VideoSourceInfo>* out) -> QCoro::Task<> {
                *out = co_await FfmpegService::instance().probe(path);
            };
            (void)finish(run(path, &info), 30'000);
            return info;
        };
        const std::optional<VideoSourceInfo> info = probe(clip);
        QVERIFY(info);
        QCOMPARE(info->width, 160);
        QVERIFY(info->hasAudio);
        auto* video = new EditableVideoArtifact(*info, clip, std::nullopt, "u");
        video->setTrim(500, 1500);
        video->rotate(true);
        QVERIFY(finish(video->exportVideo(true), 60'000));
        QCOMPARE(video->renderPhase(), VideoRenderPhase::done);
        const QString built = dir.filePath(u"built.mp4"_s);
        QFile out(built);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(video->serialize());
        out.close();
        const std::optional<VideoSourceInfo> made = probe(built);
        QVERIFY(made);
        QCOMPARE(made->width, 120);
        QCOMPARE(made->height, 160);
        QVERIFY2(std::abs(made->durationMs - 1000) <= 200, qPrintable(QString::number(made->durationMs)));
        video->dispose();
        delete video;
        FfmpegService::instance().resetCache();
    }

    // The grips keep at least 200 ms between them; where that cannot be
    // (a source under 200 ms) they stay; a tap seeks inside the trim only.
    void trimBarDrags_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("grip"); // start, end or tap
        QTest::addColumn<double>("x"); // dx for a grip, the pointer for a tap; on a 1000 px bar
        QTest::addColumn<qint64>("expected");
        QTest::newRow("start past the end")
            << qint64(10'000) << qint64(0) << qint64(0) << u"start"_s << 2000.0 << qint64(9'800);
        QTest::newRow("start before zero")
            << qint64(10'000) << qint64(1'000) << qint64(0) << u"start"_s << -500.0 << qint64(0);
        QTest::newRow("start moved") << qint64(10'000) << qint64(1'000) << qint64(0) << u"start"_s << 150.0
                                     << qint64(2'500);
        QTest::newRow("end before the start")
            << qint64(10'000) << qint64(3'000) << qint64(0) << u"end"_s << -900.0 << qint64(3'200);
        QTest::newRow("end past the source")
            << qint64(10'000) << qint64(0) << qint64(5'000) << u"end"_s << 900.0 << qint64(10'000);
        QTest::newRow("a short source keeps its start")
            << qint64(150) << qint64(0) << qint64(0) << u"start"_s << 500.0 << qint64(0);
        QTest::newRow("a short source keeps its end")
            << qint64(150) << qint64(0) << qint64(0) << u"end"_s << -500.0 << qint64(150);
        QTest::newRow("tap left of the start")
            << qint64(10'000) << qint64(3'000) << qint64(8'000) << u"tap"_s << 100.0 << qint64(3'000);
        QTest::newRow("tap inside") << qint64(10'000) << qint64(3'000) << qint64(8'000) << u"tap"_s << 456.7
                                    << qint64(4'567);
        QTest::newRow("tap right of the end")
            << qint64(10'000) << qint64(3'000) << qint64(8'000) << u"tap"_s << 990.0 << qint64(8'000);
    }
    void trimBarDrags()
    {
        QFETCH(qint64, duration);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, grip);
        QFETCH(double, x);
        QFETCH(qint64, expected);
        VideoEditParams params;
        params.trimStartMs = start;
        params.trimEndMs = end;
        const qint64 got = grip == u"start"_s ? video_editor::draggedStartMs(params, duration, 1000, x)
            : grip == u"end"_s                ? video_editor::draggedEndMs(params, duration, 1000, x)
                                              : video_editor::seekMs(params, duration, x, 1000);
        QCOMPARE(got, expected);
    }

    void clockAndValueTexts()
    {
        VideoEditParams whole;
        QCOMPARE(video_editor::clockText(whole, 65'400), u"00:00 – 01:05   (01:05 final)"_s);
        VideoEditParams fast;
        fast.speed = 2.0;
        QCOMPARE(video_editor::clockText(fast, 65'400), u"00:00 – 01:05   (00:33 final)"_s);
        VideoEditParams trimmed;
        trimmed.trimStartMs = 4'000;
        trimmed.trimEndMs = 99'000;
        QCOMPARE(video_editor::clockText(trimmed, 10'000), u"00:04 – 00:10   (00:06 final)"_s);
        QCOMPARE(video_editor::speedText(1.25), u"1.25×"_s);
        QCOMPARE(video_editor::percentText(0.355), u"36%"_s);
        QVERIFY(!VideoEditParams().hasCrop());
        trimmed.cropBottom = 0.99;
        QVERIFY(trimmed.hasCrop());
    }

    // The stage draws the frame turned clockwise, then mirrored: where the
    // frame's top-left corner ends up on the shown picture.
    void stageTurnsAndMirrors_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<bool>("flipH");
        QTest::addColumn<bool>("flipV");
        QTest::addColumn<QString>("corner");
        QTest::newRow("as it is") << 0 << false << false << u"top-left"_s;
        QTest::newRow("a quarter clockwise") << 1 << false << false << u"top-right"_s;
        QTest::newRow("half") << 2 << false << false << u"bottom-right"_s;
        QTest::newRow("three quarters") << 3 << false << false << u"bottom-left"_s;
        QTest::newRow("mirrored across") << 0 << true << false << u"top-right"_s;
        QTest::newRow("mirrored down") << 0 << false << true << u"bottom-left"_s;
        QTest::newRow("turned, then mirrored across") << 1 << true << false << u"top-left"_s;
        QTest::newRow("both mirrors") << 0 << true << true << u"bottom-right"_s;
    }
    void stageTurnsAndMirrors()
    {
        QFETCH(int, turns);
        QFETCH(bool, flipH);
        QFETCH(bool, flipV);
        QFETCH(QString, corner);
        const QSizeF frame(160, 90);
        const QRectF shown = video_stage::shownPicture(QRectF(0, 0, 400, 400), 160.0 / 90.0, turns);
        // An odd turn shows the picture upright: taller than wide.
        QCOMPARE(shown.width() < shown.height(), turns % 2 == 1);
        const QTransform t = video_stage::pictureTransform(shown, frame, turns, flipH, flipV);
        // The whole frame covers the shown picture.
        QCOMPARE(t.mapRect(QRectF(QPointF(0, 0), frame)).toAlignedRect(), shown.toAlignedRect());
        const QPointF at = t.map(QPointF(0, 0));
        const QPointF expected = corner == u"top-left"_s ? shown.topLeft()
            : corner == u"top-right"_s                   ? shown.topRight()
            : corner == u"bottom-left"_s                 ? shown.bottomLeft()
                                                         : shown.bottomRight();
        QVERIFY2(QLineF(at, expected).length() < 0.01, qPrintable(corner));
    }

    // The editor's controls as they follow the artifact: Reset comes and
    // goes with the edit while Build stays on; a build in progress disables
    // Reset, Done and Add music and offers Cancel, tools still work; a
    // video without sound says so; music rows keep their widgets by id.
    void editorViewFollowsTheVideo()
    {
        FakePreviewPlayerScope players;
        FakeVideoToolsScope tools;
        tools.tools.renderDelayMs = 200;
        QTemporaryDir dir;
        const QString song = dir.filePath(u"song.mp3"_s);
        QFile file(song);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mp3");
        file.close();
        auto* video = new EditableVideoArtifact(source(1920, 1080, 10'000, false), song, std::nullopt, "u");
        VideoEditorView view(video, nullptr, StudioDialogs {}, u"Clip"_s);
        view.setMusicPicker([&song](QWidget*) { return song; });
        view.resize(1280, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.resetButton()->isHidden());
        QVERIFY(!view.buildButton()->isEnabled());
        QVERIFY(view.originalRow()->isHidden() && view.noSoundLabel()->isVisible());
        QCOMPARE(view.clockText(), u"00:00 – 00:10   (00:10 final)"_s);

        view.flipHTool()->activated();
        QVERIFY(view.flipHTool()->isActive() && video->params().flipH);
        QVERIFY(view.resetButton()->isVisible());
        view.speedRow()->slider()->setValue(view.speedRow()->slider()->maximum());
        QCOMPARE(video->params().speed, 2.0);
        QCOMPARE(view.speedRow()->valueText(), u"2.00×"_s);
        QCOMPARE(view.clockText(), u"00:00 – 00:10   (00:05 final)"_s);
        view.resetButton()->activated();
        QVERIFY(view.resetButton()->isHidden());
        QVERIFY(view.buildButton()->isEnabled()); // still dirty

        view.addMusicButton()->activated();
        view.addMusicButton()->activated();
        QCOMPARE(video->params().musicTracks.size(), 2);
        const QString first = video->params().musicTracks[0].id;
        const QString second = video->params().musicTracks[1].id;
        QCOMPARE(view.musicRowOrder(), (QStringList { first, second }));
        MediaSliderRow* kept = view.musicRow(second);
        QCOMPARE(kept->label(), u"song.mp3"_s);
        kept->slider()->setValue(kept->slider()->maximum() / 4);
        QCOMPARE(view.musicRow(second)->valueText(), u"50%"_s);
        view.musicRow(first)->removeButton()->activated();
        QCOMPARE(video->params().musicTracks.size(), 1);
        QCOMPARE(view.musicRow(second), kept);
        QCOMPARE(view.musicRowOrder(), QStringList { second });

        view.buildButton()->activated();
        QTRY_VERIFY(video->renderPhase() == VideoRenderPhase::rendering);
        QVERIFY(view.cancelButton()->isVisible());
        QVERIFY(!view.resetButton()->isEnabled() && !view.doneButton()->isEnabled());
        QVERIFY(!view.addMusicButton()->isEnabled());
        QVERIFY(view.exportText().startsWith(u"Putting your video together… "_s));
        view.rotateRightTool()->activated();
        QCOMPARE(video->params().quarterTurns, 1);
        view.cancelButton()->activated();
        QTRY_VERIFY(video->renderPhase() == VideoRenderPhase::idle);
        QCOMPARE(view.exportText(),
            u"The preview shows the trim, rotation and speed. Cropping, size and music are applied when you "
            "build the video."_s);
        video->dispose();
        delete video;
    }

    // Play starts from the trim start when the playhead is outside the trim;
    // "Crop" lays the overlay on the picture as shown (turned, so upright),
    // a drag crops the edit, "Clear" drops the crop and leaves crop mode.
    void playAndCropOnTheStage()
    {
        FakePreviewPlayerScope players;
        auto* video
            = new EditableVideoArtifact(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        FakePreviewPlayer* player = players.last;
        VideoEditorView view(video, nullptr, StudioDialogs {}, u"Clip"_s);
        view.resize(1280, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.stage()->state(), VideoEditorStage::State::picture);
        video->setTrim(2'000, 6'000);
        player->position = 7'000;
        view.playButton()->activated();
        QCOMPARE(player->seeks, QList<qint64> { 2'000 });
        QVERIFY(player->playing);
        QCOMPARE(view.playButton()->text(), u"Pause"_s);
        view.playButton()->activated();
        QVERIFY(!player->playing);

        // A frame reaches the stage through the player.
        QVERIFY(player->frames);
        QImage frame(160, 90, QImage::Format_RGB32);
        frame.fill(Qt::red);
        player->frames(frame);
        QCOMPARE(view.stage()->lastFrame().size(), QSize(160, 90));

        video->rotate(true);
        view.cropTool()->activated();
        QVERIFY(video->isCropping());
        QVERIFY(view.cropRow()->isVisible());
        CropOverlay* overlay = view.stage()->overlay();
        QVERIFY(overlay->isVisible());
        QVERIFY(overlay->height() > overlay->width());
        QCOMPARE(overlay->geometry(), view.stage()->pictureRect().toAlignedRect());
        const QPoint corner = overlay->handleRect(crop_overlay::Corner::bottomRight).center();
        const QPoint inward = corner - QPoint(overlay->width() / 2, overlay->height() / 2);
        QTest::mousePress(overlay, Qt::LeftButton, {}, corner);
        QMouseEvent move(QEvent::MouseMove, QPointF(inward), overlay->mapToGlobal(QPointF(inward)),
            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(overlay, &move);
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, inward);
        QVERIFY(std::abs(video->params().cropRight - 0.5) < 0.02);
        QVERIFY(std::abs(video->params().cropBottom - 0.5) < 0.02);
        QVERIFY(view.cropTool()->isActive());
        view.cropClearButton()->activated();
        QVERIFY(!video->isCropping() && !video->params().hasCrop());
        QVERIFY(!overlay->isVisible());
        video->dispose();
        QCOMPARE(view.stage()->state(), VideoEditorStage::State::picture);
        delete video;

        // A player that cannot open: the stage says so, the tools still edit.
        players.readyOnOpen = false;
        auto* broken
            = new EditableVideoArtifact(source(1920, 1080, 10'000, true), "/tmp/src.mp4", std::nullopt, "u");
        VideoEditorView failed(broken, nullptr, StudioDialogs {}, u"Clip"_s);
        QCOMPARE(failed.stage()->state(), VideoEditorStage::State::failed);
        failed.rotateLeftTool()->activated();
        QCOMPARE(broken->params().quarterTurns, 3);
        broken->dispose();
        delete broken;
    }

    // "Done" without edits ends the edit at once; with edits it asks first:
    // Cancel stays, Discard ends it, Save saves a copy named after the title
    // and says so.
    void doneAsksBeforeDroppingEdits()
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
        auto* video = new EditableVideoArtifact(source(1920, 1080, 10'000, true), clip, std::nullopt, "u");
        QStringList questions;
        QList<UnsavedChangesChoice> answers { UnsavedChangesChoice::cancel, UnsavedChangesChoice::save,
            UnsavedChangesChoice::discard };
        QStringList toasts;
        StudioDialogs dialogs;
        dialogs.askUnsaved = [&](QString question) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            questions << question;
            co_return answers.takeFirst();
        };
        dialogs.presenter.toast = [&toasts](ToastVariant, QString title, QString message) {
            toasts << title + u": "_s + message;
        };
        VideoEditorView view(video, &panel, dialogs, u"Clip"_s);
        video->setSpeed(1.5);
        view.doneButton()->activated();
        QTRY_COMPARE(questions.size(), 1);
        QCOMPARE(questions.first(),
            u"Your changes to this video haven't been saved. Save a copy before leaving?"_s);
        QTRY_VERIFY(view.doneButton()->isEnabled());
        QVERIFY(uploads.isEmpty());
        view.doneButton()->activated();
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().fileName, u"Clip (copy).mp4"_s);
        QCOMPARE(toasts.first(), u"Saved as new document: Clip (copy).mp4 was added to your library."_s);
        // Settled either way, so the page's leave check does not ask again.
        QVERIFY(!video->isDirty());
        video->setSpeed(1.25);
        QVERIFY(video->isDirty());
        view.doneButton()->activated();
        QTRY_COMPARE(questions.size(), 3);
        QTRY_VERIFY(!video->isDirty());
        QCOMPARE(video->params().speed, 1.0);
        QCOMPARE(uploads.size(), 1);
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
        QVERIFY(page->editor() && page->editor()->stage());
        delete page;
        video->dispose();
        delete video;
    }
};

VESK_TEST_MAIN(TstVideoStudio)
#include "tst_video_studio.moc"
