#include "features/profile/brand_kit_widgets.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_style.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal swatchHeight = 46;
constexpr qreal swatchPadding = 10;
constexpr qreal shadowRoom = 6; // space kept round the panel for the soft shadow
constexpr qreal boxSide = 18;
constexpr qreal boxGap = 10;
constexpr TextSpec checkText = KitText::small;

} // namespace

DeckStyleSwatch::DeckStyleSwatch(QString styleKey, QWidget* parent)
    : KitWidget(parent)
    , _key(std::move(styleKey))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DeckStyleSwatch::sizeHint() const
{
    return QSize(px(96), px(swatchHeight + 2 * shadowRoom));
}

QSize DeckStyleSwatch::minimumSizeHint() const
{
    return QSize(px(48), px(swatchHeight + 2 * shadowRoom));
}

void DeckStyleSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool soft = _key == u"soft-clay";
    const bool sharp = _key == u"sharp-minimal";
    const bool editorial = _key == u"flat-editorial";
    const qreal radius = soft ? 10 : editorial ? 3 : 0;
    const QRectF panel
        = QRectF(rect()).adjusted(pxf(shadowRoom), pxf(shadowRoom), -pxf(shadowRoom), -pxf(shadowRoom));
    BoxDecoration d;
    d.fill = AppTheme::bgSecondary(this);
    d.setRadius(pxf(radius));
    const QColor faint = AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.20);
    if (sharp) {
        d.border = AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.28);
        d.borderWidth = pxf(1);
    }
    if (soft)
        d.shadows << BoxShadow { AppTheme::shadeF(0.12), QPointF(0, pxf(3)), pxf(9), 0 };
    paintDecoration(p, panel, d);

    const QRectF inner = panel.adjusted(pxf(swatchPadding), pxf(swatchPadding), -pxf(swatchPadding), 0);
    const QColor accent = AppTheme::withAlpha(QColor::fromRgb(AppTheme::accent), 0.35);
    const QRectF chip(inner.left(), inner.top(), pxf(12), pxf(12));
    QPainterPath chipShape;
    if (soft)
        chipShape.addEllipse(chip);
    else
        chipShape.addRoundedRect(chip, editorial ? pxf(3) : 0, editorial ? pxf(3) : 0);
    p.fillPath(chipShape, accent);
    const qreal barLeft = chip.right() + pxf(6);
    p.fillRect(QRectF(barLeft, chip.center().y() - pxf(2), std::max(0.0, inner.width() * 0.55 - chip.width()),
                   pxf(4)),
        faint);
    qreal y = chip.bottom() + pxf(5);
    if (editorial) {
        p.fillRect(QRectF(inner.left(), y, pxf(16), pxf(2)), QColor::fromRgb(AppTheme::accent));
        y += pxf(2) + pxf(4);
    }
    p.fillRect(QRectF(inner.left(), y, inner.width(), pxf(3)), faint);
}

UploadProgressBar::UploadProgressBar(QWidget* parent)
    : KitWidget(parent)
    , _timer(new QTimer(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(u"Uploading"_s);
    _timer->setInterval(30);
    connect(_timer, &QTimer::timeout, this, [this] {
        _phase = std::fmod(_phase + 0.02, 1.0);
        update();
    });
}

bool UploadProgressBar::isRunning() const
{
    return _timer->isActive();
}

QSize UploadProgressBar::sizeHint() const
{
    return QSize(px(80), px(3));
}

void UploadProgressBar::showEvent(QShowEvent* event)
{
    KitWidget::showEvent(event);
    _timer->start();
}

void UploadProgressBar::hideEvent(QHideEvent* event)
{
    KitWidget::hideEvent(event);
    _timer->stop();
}

void UploadProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor accent = QColor::fromRgb(AppTheme::accent);
    const QRectF track(0, (height() - pxf(3)) / 2, width(), pxf(3));
    p.fillRect(track, AppTheme::withAlpha(accent, 0.2));
    const qreal stretch = track.width() * 0.3;
    const QRectF head(
        track.left() + (track.width() + stretch) * _phase - stretch, track.top(), stretch, track.height());
    p.fillRect(head.intersected(track), accent);
}

AttestationCheck::AttestationCheck(QString text, bool checked, QWidget* parent)
    : KitWidget(parent)
    , _text(std::move(text))
    , _checked(checked)
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_text);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AttestationCheck::setChecked(bool checked)
{
    if (_checked == checked)
        return;
    _checked = checked;
    update();
}

void AttestationCheck::clicked()
{
    if (!isEnabled())
        return;
    setChecked(!_checked);
    Q_EMIT toggled(_checked);
}

QSize AttestationCheck::sizeHint() const
{
    const qreal textW = KitPaint::textWidth(this, checkText, _text);
    return QSize(
        int(pxf(boxSide + boxGap) + textW) + 1, heightForWidth(int(pxf(boxSide + boxGap) + textW) + 1));
}

QSize AttestationCheck::minimumSizeHint() const
{
    return QSize(px(160), px(boxSide));
}

int AttestationCheck::heightForWidth(int width) const
{
    const qreal textW = std::max(1.0, width - pxf(boxSide + boxGap));
    const QSizeF text = KitPaint::measureText(this, checkText, _text, textW);
    return int(std::ceil(std::max(text.height(), pxf(boxSide))));
}

void AttestationCheck::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(KitOpacity::disabledSwitch);
    const qreal lineH = KitPaint::lineHeight(this, checkText);
    const QRectF box(pxf(1), std::max(0.0, (lineH - pxf(boxSide)) / 2) + pxf(1), pxf(boxSide) - pxf(2),
        pxf(boxSide) - pxf(2));
    const QColor accent = QColor::fromRgb(AppTheme::accent);
    QPainterPath shape = KitPaint::roundedRect(box, pxf(4));
    if (_checked) {
        p.fillPath(shape, accent);
        KitIcons::paint(p, box.adjusted(pxf(2), pxf(2), -pxf(2), -pxf(2)), KitIcon::check,
            QColor::fromRgba(AppTheme::inkOnFill));
    } else {
        p.setPen(QPen(isHovered() ? accent : AppTheme::txtTertiary(this), pxf(1.5)));
        p.drawPath(shape);
    }
    KitPaint::drawText(p, this, checkText, _text, QPointF(pxf(boxSide + boxGap), 0),
        width() - pxf(boxSide + boxGap), AppTheme::txtPrimary(this));
    if (showsFocusRing())
        KitPaint::focusRing(p, this, box, pxf(4));
}
