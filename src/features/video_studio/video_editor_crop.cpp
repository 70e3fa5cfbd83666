#include "features/video_studio/video_editor_crop.h"

#include "data/artifacts/editable_media_artifacts.h"
#include "ui/artifact_viewers/crop_overlay.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/kit/text_action_button.h"

#include <QEvent>

#include <algorithm>

namespace video_crop {

namespace {

struct UnitPoint {
    double x;
    double y;
};

int turnsOf(int quarterTurns)
{
    return ((quarterTurns % 4) + 4) % 4;
}

// A point of the turned and mirrored picture on the source picture: the
// mirrors go first, then each clockwise quarter turn is undone.
UnitPoint toSource(UnitPoint p, const VideoEditParams& params)
{
    if (params.flipH)
        p.x = 1.0 - p.x;
    if (params.flipV)
        p.y = 1.0 - p.y;
    for (int i = 0; i < turnsOf(params.quarterTurns); ++i)
        p = UnitPoint { p.y, 1.0 - p.x };
    return p;
}

UnitPoint fromSource(UnitPoint p, const VideoEditParams& params)
{
    for (int i = 0; i < turnsOf(params.quarterTurns); ++i)
        p = UnitPoint { 1.0 - p.y, p.x };
    if (params.flipH)
        p.x = 1.0 - p.x;
    if (params.flipV)
        p.y = 1.0 - p.y;
    return p;
}

template<class F> std::array<double, 4> mappedRect(const std::array<double, 4>& rect, F map)
{
    const UnitPoint a = map(UnitPoint { rect[0], rect[1] });
    const UnitPoint b = map(UnitPoint { rect[2], rect[3] });
    return { std::clamp(std::min(a.x, b.x), 0.0, 1.0), std::clamp(std::min(a.y, b.y), 0.0, 1.0),
        std::clamp(std::max(a.x, b.x), 0.0, 1.0), std::clamp(std::max(a.y, b.y), 0.0, 1.0) };
}

} // namespace

std::array<double, 4> cropOnSource(const VideoEditParams& params)
{
    return mappedRect({ params.cropLeft, params.cropTop, params.cropRight, params.cropBottom },
        [&params](UnitPoint p) { return toSource(p, params); });
}

VideoEditParams withCropFromSource(VideoEditParams params, const std::array<double, 4>& onSource)
{
    const std::array<double, 4> turned
        = mappedRect(onSource, [&params](UnitPoint p) { return fromSource(p, params); });
    params.cropLeft = turned[0];
    params.cropTop = turned[1];
    params.cropRight = turned[2];
    params.cropBottom = turned[3];
    return params;
}

QRect shownPicture(const QRect& area, double aspect)
{
    if (area.isEmpty() || aspect <= 0)
        return {};
    int width = area.width();
    int height = int(std::lround(width / aspect));
    if (height > area.height()) {
        height = area.height();
        width = int(std::lround(height * aspect));
    }
    return QRect(
        area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width, height);
}

} // namespace video_crop

VideoCropMode::VideoCropMode(EditableVideoArtifact* video, MediaArtifactView* player, QWidget* parent)
    : QObject(parent)
    , _video(video)
    , _player(player)
{
    _toggle = new TextActionButton(QStringLiteral("Crop"), parent);
    _toggle->setIcon(KitIcon::maximize2);
    connect(_toggle, &TextActionButton::activated, this, [this] { setOn(!_on); });
    _overlay = new CropOverlay(
        [this](std::array<double, 4> onSource) {
            if (_video)
                _video->update(video_crop::withCropFromSource(_video->params(), onSource));
        },
        player);
    _overlay->hide();
    if (_player)
        _player->installEventFilter(this);
    if (_video)
        connect(_video, &Artifact::changed, this, &VideoCropMode::sync);
    sync();
}

void VideoCropMode::setOn(bool on)
{
    _on = on;
    _toggle->setText(on ? QStringLiteral("Done cropping") : QStringLiteral("Crop"));
    _overlay->setVisible(on);
    if (on) {
        place();
        _overlay->raise();
    }
}

bool VideoCropMode::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _player && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QObject::eventFilter(watched, event);
}

void VideoCropMode::place()
{
    if (!_player || !_video)
        return;
    // The picture sits above the transport bar, fitted to the source's shape.
    QRect area = _player->rect();
    if (MediaTransportBar* transport = _player->transport(); transport && transport->isVisible())
        area.setBottom(transport->geometry().top() - 1);
    const VideoSourceInfo& info = _video->sourceInfo();
    const double aspect = info.height > 0 ? double(info.width) / info.height : 0.0;
    _overlay->setGeometry(video_crop::shownPicture(area, aspect));
}

void VideoCropMode::sync()
{
    if (_video)
        _overlay->setCrop(video_crop::cropOnSource(_video->params()));
}
