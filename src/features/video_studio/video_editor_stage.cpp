#include "features/video_studio/video_editor_stage.h"

#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/media_artifacts.h"
#include "ui/artifact_viewers/crop_overlay.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>

#include <cmath>

namespace video_stage {

namespace {

int turnsOf(int quarterTurns)
{
    return ((quarterTurns % 4) + 4) % 4;
}

} // namespace

QRectF shownPicture(const QRectF& area, double aspect, int quarterTurns)
{
    if (area.isEmpty() || aspect <= 0)
        return {};
    const double shown = turnsOf(quarterTurns) % 2 == 1 ? 1.0 / aspect : aspect;
    double width = area.width();
    double height = width / shown;
    if (height > area.height()) {
        height = area.height();
        width = height * shown;
    }
    return QRectF(area.left() + (area.width() - width) / 2.0, area.top() + (area.height() - height) / 2.0,
        width, height);
}

QTransform pictureTransform(
    const QRectF& shown, const QSizeF& frame, int quarterTurns, bool flipH, bool flipV)
{
    if (shown.isEmpty() || frame.isEmpty())
        return {};
    const int turns = turnsOf(quarterTurns);
    // The frame's own sides as they lie once turned.
    const QSizeF turned = turns % 2 == 1 ? frame.transposed() : frame;
    QTransform t;
    t.translate(shown.center().x(), shown.center().y());
    t.scale(flipH ? -1.0 : 1.0, flipV ? -1.0 : 1.0);
    t.scale(shown.width() / turned.width(), shown.height() / turned.height());
    t.rotate(90.0 * turns);
    t.translate(-frame.width() / 2.0, -frame.height() / 2.0);
    return t;
}

} // namespace video_stage

VideoEditorStage::VideoEditorStage(EditableVideoArtifact* video, QWidget* parent)
    : QWidget(parent)
    , _video(video)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Zoom::setMinimumHeight(this, 120);
    _failed = new KitLabel(
        QStringLiteral("Couldn't play this video"), KitText::small, ink(&AppTheme::txtSecondary), this);
    _failed->setAlignment(Qt::AlignCenter);
    _failed->hide();
    _spinner = new CircularLoader(this);
    _spinner->hide();
    _overlay = new CropOverlay(
        [this](std::array<double, 4> crop) {
            if (_video)
                _video->setCrop(crop[0], crop[1], crop[2], crop[3]);
        },
        this);
    _overlay->hide();
    if (_video)
        connect(_video, &Artifact::changed, this, &VideoEditorStage::sync);
    sync();
}

VideoEditorStage::~VideoEditorStage()
{
    if (_listening && _video && _video->player())
        _video->player()->setFrameListener({});
}

double VideoEditorStage::aspect() const
{
    if (!_video)
        return 0.0;
    const VideoSourceInfo& info = _video->sourceInfo();
    if (info.width > 0 && info.height > 0)
        return double(info.width) / info.height;
    if (!_frame.isNull() && _frame.height() > 0)
        return double(_frame.width()) / _frame.height();
    MediaPlayerController* player = _video->player();
    return player ? player->aspectRatio() : 0.0;
}

QRectF VideoEditorStage::pictureRect() const
{
    if (_state != State::picture || !_video)
        return {};
    return video_stage::shownPicture(QRectF(rect()), aspect(), _video->params().quarterTurns);
}

void VideoEditorStage::sync()
{
    if (!_video)
        return;
    _state = _video->hasPlayerFailed() ? State::failed
        : _video->isPlayerReady()      ? State::picture
                                       : State::waiting;
    if (!_listening && _video->player()) {
        _listening = true;
        QPointer<VideoEditorStage> self(this);
        _video->player()->setFrameListener([self](const QImage& frame) {
            if (!self)
                return;
            self->_frame = frame;
            self->update();
        });
    }
    _failed->setVisible(_state == State::failed);
    _spinner->setVisible(_state == State::waiting);
    const bool cropping = _state == State::picture && _video->isCropping();
    if (cropping) {
        const VideoEditParams& p = _video->params();
        _overlay->setCrop({ p.cropLeft, p.cropTop, p.cropRight, p.cropBottom });
    }
    _overlay->setVisible(cropping);
    place();
    update();
}

void VideoEditorStage::place()
{
    _failed->setGeometry(rect());
    const QSize spinner = _spinner->sizeHint();
    _spinner->setGeometry(
        QRect(QPoint((width() - spinner.width()) / 2, (height() - spinner.height()) / 2), spinner));
    if (_overlay->isVisible())
        _overlay->setGeometry(pictureRect().toAlignedRect());
}

void VideoEditorStage::resizeEvent(QResizeEvent*)
{
    place();
}

void VideoEditorStage::paintEvent(QPaintEvent*)
{
    if (_state != State::picture || !_video)
        return;
    const QRectF shown = pictureRect();
    if (shown.isEmpty())
        return;
    QPainter p(this);
    p.fillRect(shown, QColor::fromRgba(AppTheme::mediaGround));
    if (_frame.isNull())
        return;
    const VideoEditParams& params = _video->params();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(shown);
    p.setTransform(video_stage::pictureTransform(
        shown, QSizeF(_frame.size()), params.quarterTurns, params.flipH, params.flipV));
    p.drawImage(QPointF(0, 0), _frame);
}
