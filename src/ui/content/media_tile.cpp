#include "ui/content/media_tile.h"

#include "ui/content/media_image_loader.h"
#include "ui/content/media_placeholder.h"
#include "ui/kit/kit_icons.h"
#include "ui/style/fixed_colours.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
constexpr qreal tileRadius = 4;
constexpr qreal playCircle = 32;
constexpr qreal playIcon = 18;
constexpr int thumbnailMaxSide = 512;
} // namespace

MediaTile::MediaTile(MediaAsset asset, QSize size, std::function<void()> onTap, QWidget* parent)
    : KitWidget(parent)
    , _asset(std::move(asset))
    , _size(size)
    , _onTap(std::move(onTap))
{
    setClickable(bool(_onTap));
    setAccessibleName(
        _asset.isVideo() ? QStringLiteral("Video preview, tap to play") : QStringLiteral("Media preview"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QString url = _asset.pictureUrl();
    if (url.isEmpty()) {
        _state = PictureState::failed;
        return;
    }
    QPointer<MediaTile> self(this);
    MediaImageLoader::load(
        url, this,
        [self](const QImage& image) {
            if (!self)
                return;
            self->_image = image;
            self->_state = image.isNull() ? PictureState::failed : PictureState::loaded;
            self->update();
            Q_EMIT self->pictureSettled();
        },
        thumbnailMaxSide);
}

QSize MediaTile::sizeHint() const
{
    return QSize(px(_size.width()), px(_size.height()));
}

void MediaTile::clicked()
{
    if (_onTap)
        _onTap();
}

void MediaTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    const qreal radius = pxf(tileRadius);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip);
    if (_state == PictureState::loaded) {
        // Cover: scale to fill, crop the overflow around the centre.
        const QSizeF scaled = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        painter.drawImage(target, _image);
    } else {
        MediaPlaceholder::paint(painter, this, box, radius);
    }
    if (_asset.isVideo()) {
        const qreal c = pxf(playCircle);
        const QRectF circle(box.center() - QPointF(c / 2, c / 2), QSizeF(c, c));
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::shade(102));
        painter.drawEllipse(circle);
        const qreal s = pxf(playIcon);
        KitIcons::paint(painter, QRectF(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s)), KitIcon::play,
            QColor(AppTheme::inkOnFill));
    }
    if (isPressed())
        painter.fillPath(clip, AppTheme::shade(30));
}
