// Prints how long the media editors' hot paths take: a slider step (a new
// edit taken by the editable video and audio, compared by its text, and the
// tool arguments built from it), a turned, mirrored and cropped 1080p frame
// painted, 600 waveform peaks from ten minutes of samples, the waveform trim
// bar painted, and a reorder of 100 clips (with the scenes page's gap check,
// and through the scenes page's own reorder and row texts). Median and worst
// of each against its target. Figures to watch; not a test.

#include "bench_report.h"
#include "data/artifacts/audio_edit.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/video_compose_service.h"
#include "data/artifacts/video_edit.h"
#include "features/video_studio/video_scenes_view_model.h"
#include "ui/artifact_viewers/audio_edit_controls.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int rounds = 200;

void sliderStep()
{
    EditableVideoArtifact video({ 1920, 1080, 600'000, true }, "/tmp/bench.mp4", std::nullopt, "u");
    EditableAudioArtifact audio({ 600'000 }, "/tmp/bench.mp3", QList<double>(600, 0.5), "u");
    bench::Samples samples;
    for (int i = 0; i < rounds; ++i) {
        samples.add(bench::timedMs([&] {
            VideoEditParams params = video.params();
            params.speed = 0.5 + (i % 150) / 100.0;
            params.cropLeft = (i % 40) / 100.0;
            params.quarterTurns = i % 4;
            params.flipH = i % 2 == 0;
            video.update(params);
            const QStringList args = buildFfmpegArgs(
                VideoEncoder::x264, video.sourceInfo(), video.sourcePath(), "/tmp/out.mp4", video.params());
            audio.setGainDb((i % 40) - 20.0);
            const QStringList audioArgs = buildAudioFfmpegArgs(
                audio.sourceInfo(), audio.sourcePath(), "/tmp/out.m4a", audio.params());
            if (args.isEmpty() || audioArgs.isEmpty() || audio.previewVolume() < 0)
                std::abort();
        }));
    }
    samples.report("slider step, edit to arguments", 8);
}

void peaks()
{
    const qsizetype samples = qsizetype(600) * 4000; // ten minutes at 4000 a second
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    auto* data = reinterpret_cast<qint16*>(pcm.data());
    for (qsizetype i = 0; i < samples; ++i)
        data[i] = qint16(std::sin(double(i) / 37.0) * 20000.0);
    bench::Samples times;
    for (int i = 0; i < 30; ++i) {
        times.add(bench::timedMs([&] {
            if (FfmpegService::peaksFromSamples(pcm).size() != FfmpegService::peakCount)
                std::abort();
        }));
    }
    times.report("600 peaks from ten minutes of samples", 20);
}

void scenesReorder()
{
    Json clips = Json::array();
    qint64 start = 0;
    for (int i = 0; i < 100; ++i) {
        clips.push_back(Json { { "id", "c" + std::to_string(i) }, { "assetId", "a" }, { "start", start },
            { "sourceIn", 0 }, { "sourceOut", 3000 }, { "speed", 1.0 } });
        start += 3000;
    }
    Json recipe { { "schema", "videoCompositionV1" },
        { "tracks", Json::array({ Json { { "id", "t1" }, { "kind", "video" }, { "clips", clips } } }) } };
    bench::Samples samples;
    for (int i = 0; i < rounds; ++i) {
        samples.add(bench::timedMs([&] {
            Json& list = recipe["tracks"][0]["clips"];
            const int from = i % 100;
            const int to = (i * 37) % 100;
            Json moved = list[from];
            list.erase(list.begin() + from);
            list.insert(list.begin() + to, moved);
            qint64 at = 0;
            for (Json& clip : list) {
                clip["start"] = at;
                at += clip["sourceOut"].get<qint64>() - clip["sourceIn"].get<qint64>();
            }
            if (!VideoComposeService::isEditableOnMobile(recipe))
                std::abort();
        }));
    }
    samples.report("100-clip scenes reorder", 16);
}

// A 1080p frame turned a quarter, mirrored and cropped onto a 720p stage.
void framePaint()
{
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(0u);
    QImage stage(1280, 720, QImage::Format_RGB32);
    bench::Samples samples;
    for (int i = 0; i < rounds; ++i) {
        samples.add(bench::timedMs([&] {
            QPainter p(&stage);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRectF crop(
                frame.width() * 0.1, frame.height() * 0.05, frame.width() * 0.8, frame.height() * 0.9);
            QTransform turn;
            turn.translate(stage.width() / 2.0, stage.height() / 2.0);
            turn.rotate(90);
            turn.scale(-1, 1);
            const double fit = std::min(stage.height() / crop.width(), stage.width() / crop.height());
            turn.scale(fit, fit);
            turn.translate(-crop.width() / 2.0, -crop.height() / 2.0);
            p.setTransform(turn);
            p.drawImage(QRectF(QPointF(0, 0), crop.size()), frame, crop);
        }));
    }
    samples.report("turned, mirrored, cropped 1080p frame painted", 8);
}

void waveformBar()
{
    const QList<double> peaks = QList<double>(FfmpegService::peakCount, 0.6);
    WaveformTrimBar bar;
    bar.resize(720, 72);
    bar.setState(&peaks, 600'000, 0.1, 0.8);
    QImage canvas(bar.size() * 2, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    bench::Samples samples;
    for (int i = 0; i < rounds; ++i)
        samples.add(bench::timedMs([&] { bar.render(&canvas); }));
    samples.report("waveform trim bar painted", 4);
}

// The scenes page's own reorder: move, running starts and the row texts.
void scenesPageReorder()
{
    Json clips = Json::array();
    for (int i = 0; i < 100; ++i)
        clips.push_back(Json { { "id", "c" + std::to_string(i) }, { "assetId", "v1" }, { "start", i * 1000 },
            { "sourceIn", 0 }, { "sourceOut", 1000 + i }, { "speed", 1.0 + (i % 3) * 0.25 },
            { "metadata", { { "name", "Scene " + std::to_string(i) } } } });
    bench::Samples samples;
    for (int i = 0; i < rounds; ++i) {
        samples.add(bench::timedMs([&] {
            video_scenes::moveClip(clips, i % 100, (i * 37) % 101);
            video_scenes::recomputeStarts(clips);
            QStringList texts;
            int index = 0;
            for (const Json& clip : clips) {
                texts << video_scenes::clipTitle(clip, index++) << video_scenes::sourceLengthText(clip)
                      << video_scenes::speedChipText(clip).value_or(QString());
            }
        }));
    }
    samples.report("100-clip scenes reorder, page rows", 16);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sliderStep();
    framePaint();
    peaks();
    waveformBar();
    scenesReorder();
    scenesPageReorder();
    return 0;
}
