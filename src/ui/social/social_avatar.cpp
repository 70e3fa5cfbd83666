#include "ui/social/social_avatar.h"

#include "ui/content/media_image_loader.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

SocialAvatar::SocialAvatar(qreal logicalDiameter, QString letter, Fill fill, QWidget* parent)
    : KitWidget(parent)
    , _diameter(logicalDiameter)
    , _letter(std::move(letter))
    , _fill(fill)
{
    setFixedSize(sizeHint());
}

void SocialAvatar::setPictureUrl(const QString& url)
{
    if (url.isEmpty())
        return;
    QPointer<SocialAvatar> guard(this);
    MediaImageLoader::load(
        url, this,
        [guard](const QImage& image) {
            if (!guard || image.isNull())
                return;
            guard->_picture = image;
            guard->update();
        },
        512);
}

QSize SocialAvatar::sizeHint() const
{
    return QSize(px(_diameter), px(_diameter));
}

void SocialAvatar::zoomChanged()
{
    setFixedSize(sizeHint());
    KitWidget::zoomChanged();
}

void SocialAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath circle;
    circle.addEllipse(box);
    if (!_picture.isNull()) {
        painter.setClipPath(circle);
        const QSize scaled = _picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
            scaled.height());
        painter.drawImage(target, _picture);
        return;
    }
    const QColor fill = _fill == Fill::tertiary
        ? AppTheme::bgTertiary(this)
        : AppTheme::accentBgTint(this, QColor::fromRgba(AppTheme::accent));
    painter.fillPath(circle, fill);
    const TextSpec spec { _diameter * 0.42, 600, 0, 1.0 };
    painter.setFont(KitPaint::font(this, spec));
    painter.setPen(_fill == Fill::tertiary ? AppTheme::txtPrimary(this)
                                           : AppTheme::accentText(this, QColor::fromRgba(AppTheme::accent)));
    painter.drawText(rect(), Qt::AlignCenter, _letter);
}
