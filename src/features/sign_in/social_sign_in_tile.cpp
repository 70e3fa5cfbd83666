#include "features/sign_in/social_sign_in_tile.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>

namespace {
// Room around the 56 px tile for its shadow.
constexpr qreal shadowRoom = 4;
} // namespace

SocialSignInTile::SocialSignInTile(
    QString svgAsset, qreal pictureHeight, QString fallbackText, QWidget* parent)
    : KitWidget(parent)
    , _asset(std::move(svgAsset))
    , _pictureHeight(pictureHeight)
    , _fallback(std::move(fallbackText))
{
    setFixedSize(sizeHint());
    setClickable(true);
}

void SocialSignInTile::setActionable(bool actionable)
{
    if (_actionable == actionable)
        return;
    _actionable = actionable;
    setClickable(actionable);
    // An inert tile is no Tab stop: focus on it would show nothing and do nothing.
    setFocusPolicy(actionable ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void SocialSignInTile::clicked()
{
    if (_actionable)
        Q_EMIT activated();
}

BoxDecoration SocialSignInTile::decoration() const
{
    BoxDecoration box;
    box.fill = AppTheme::bgCard(this);
    box.border = AppTheme::withAlpha(AppTheme::bdrNeutral(this), 0.3);
    box.borderWidth = pxf(0.5);
    box.setRadius(pxf(12));
    if (_actionable)
        box.shadows = AppTheme::shadowThemed(this);
    return box;
}

QRectF SocialSignInTile::tileRect() const
{
    const qreal inset = pxf(shadowRoom);
    return QRectF(rect()).adjusted(inset, inset, -inset, -inset);
}

// The tile's shadows are blurred while the rest of the page is laid out.
void SocialSignInTile::resizeEvent(QResizeEvent* event)
{
    KitWidget::resizeEvent(event);
    prepareDecoration(this, tileRect(), decoration());
}

void SocialSignInTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDecoration(painter, tileRect(), decoration());
    if (showsFocusRing())
        KitPaint::focusRing(painter, this, tileRect(), pxf(12));
    const qreal side = pxf(_pictureHeight);
    const QRectF picture((width() - side) / 2, (height() - side) / 2, side, side);
    // An inert tile (Apple: not offered on this platform) is drawn muted.
    const QColor tint = _actionable ? AppTheme::txtPrimary(this) : AppTheme::txtTertiary(this);
    if (_asset.isEmpty() || !KitIcons::paintSvg(painter, picture, _asset, tint)) {
        const TextSpec face { _pictureHeight * 0.8, 600, 0, 1.0 };
        painter.setFont(KitPaint::font(this, face));
        painter.setPen(tint);
        painter.drawText(picture, Qt::AlignCenter, _fallback);
    }
}
