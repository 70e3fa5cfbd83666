#pragma once

#include "data/artifacts/video_edit.h"

#include <QList>
#include <QSize>
#include <QString>

// What the rails beside the video editor read off an edit: the picture the
// build makes, its length, and the texts of the layers and details.

// The picture the build makes from `source` (width and height as shown)
// with `params`: turned, cropped and scaled, rounded, made even and kept
// within 2..1,048,576.
QSize videoOutputSize(const VideoSourceInfo& source, const VideoEditParams& params);
// The kept span at the edit's speed, in whole milliseconds.
qint64 videoOutputLengthMs(const VideoSourceInfo& source, const VideoEditParams& params);
// "mm:ss" of whole seconds, minutes not capped ("01:05", "75:00").
QString videoLengthText(qint64 ms);
// "Silent", "1 audio track" or "<n> audio tracks".
QString videoTracksText(const VideoSourceInfo& source, const VideoEditParams& params);
// "<n>%" of a volume above 0, else "Muted".
QString videoVolumeText(double volume);

struct VideoLayerRow {
    enum class Kind { picture, originalSound, music };
    Kind kind = Kind::picture;
    QString name;
    QString value;
    bool muted = false;

    bool operator==(const VideoLayerRow&) const = default;
};

// The layers rail: the picture, the original sound when there is one, then
// each music track in order.
QList<VideoLayerRow> videoLayerRows(const VideoSourceInfo& source, const VideoEditParams& params);

struct VideoDetailRow {
    QString label;
    QString value;
    bool highlighted = false;

    bool operator==(const VideoDetailRow&) const = default;
};

struct VideoDetails {
    QList<VideoDetailRow> source; // "This video"
    QList<VideoDetailRow> output; // "What you'll get"
    bool unchanged = false; // the build would come out as the original
};

VideoDetails videoDetails(const VideoSourceInfo& source, const VideoEditParams& params);
