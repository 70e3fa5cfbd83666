// Prints how long the data side of the media editors takes: a slider step
// (a new edit taken by the editable video and audio, compared by its text,
// and the tool arguments built from it), 600 waveform peaks from ten minutes
// of samples, and a reorder of 100 clips with the scenes page's gap check.
// Median and worst of each against its target. The painting figures (a
// turned, mirrored, cropped 1080p frame; the waveform bar) wait for the
// editing views. Figures to watch; not a test.

#include "bench_report.h"
#include "data/artifacts/audio_edit.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/video_compose_service.h"
#include "data/artifacts/video_edit.h"

#include <QCoreApplication>
#include <QRandomGenerator>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sliderStep();
    peaks();
    scenesReorder();
    std::printf("turned, mirrored, cropped 1080p frame painted: not measured (no editing view yet)\n");
    std::printf("waveform bar painted: not measured (no editing view yet)\n");
    return 0;
}
