#include "shell/auth_elements.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QPainter>

namespace {
constexpr qreal noticePadding = 12;
constexpr qreal noticeRadius = 8;
constexpr qreal noticeIcon = 18;
constexpr qreal noticeGap = 10;
constexpr TextSpec noticeText { 14, 500, 0.2, 1.4 };
} // namespace

ElegantTextField* makeAuthField(
    const QString& label, KitIcon icon, ElegantTextField::Keyboard keyboard, QWidget* parent)
{
    auto* field = new ElegantTextField(parent, AuthStyles::field);
    field->setLabel(label);
    field->setPrefixIcon(icon);
    field->setKeyboard(keyboard);
    return field;
}

AuthNotice::AuthNotice(Kind kind, QWidget* parent)
    : KitWidget(parent)
    , _kind(kind)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setVisible(false);
}

void AuthNotice::setMessage(const QString& message)
{
    if (_message == message && isVisibleTo(parentWidget()) == !message.isEmpty())
        return;
    _message = message;
    setVisible(!message.isEmpty());
    updateGeometry();
    update();
}

QColor AuthNotice::fillColour() const
{
    return _kind == Kind::error
        ? QColor::fromRgba(AppTheme::withAlpha8(AppTheme::errorRed, AppTheme::noticeFillAlpha))
        : QColor::fromRgba(AppTheme::withAlpha8(AppTheme::successGreen, AppTheme::noticeFillAlpha));
}

QColor AuthNotice::borderColour() const
{
    return _kind == Kind::error
        ? QColor::fromRgba(AppTheme::withAlpha8(AppTheme::errorRed, AppTheme::noticeBorderAlpha))
        : QColor::fromRgba(AppTheme::withAlpha8(AppTheme::successGreen, AppTheme::noticeBorderAlpha));
}

QColor AuthNotice::inkColour() const
{
    return QColor::fromRgba(_kind == Kind::error ? AppTheme::errorRed : AppTheme::checkGreen);
}

qreal AuthNotice::textWidthFor(qreal width) const
{
    return std::max<qreal>(1, width - pxf(2 * noticePadding + noticeIcon + noticeGap));
}

int AuthNotice::heightForWidth(int width) const
{
    const QSizeF text = KitPaint::measureText(this, noticeText, _message, textWidthFor(width));
    return qCeil(std::max(text.height(), pxf(noticeIcon)) + pxf(2 * noticePadding));
}

QSize AuthNotice::sizeHint() const
{
    const int width = std::max(this->width(), px(320));
    return { width, heightForWidth(width) };
}

QSize AuthNotice::minimumSizeHint() const
{
    return { px(120), heightForWidth(std::max(width(), px(120))) };
}

void AuthNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    BoxDecoration box;
    box.fill = fillColour();
    box.border = borderColour();
    box.borderWidth = 1;
    box.setRadius(pxf(noticeRadius));
    paintDecoration(painter, QRectF(rect()), box);
    const qreal pad = pxf(noticePadding);
    const QRectF icon(pad, pad, pxf(noticeIcon), pxf(noticeIcon));
    KitIcons::paint(
        painter, icon, _kind == Kind::error ? KitIcon::alertCircle : KitIcon::checkCircle, inkColour());
    KitPaint::drawText(painter, this, noticeText, _message, QPointF(icon.right() + pxf(noticeGap), pad),
        textWidthFor(width()), inkColour());
}
