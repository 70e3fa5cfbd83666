#include "ui/kit/elegant_accordion.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

class AccordionHeader : public KitWidget {
public:
    AccordionHeader(ElegantAccordion* owner, QWidget* header, const AccordionStyle& style)
        : _owner(owner)
        , _style(style)
        , _row(new QHBoxLayout(this))
    {
        setClickable(true);
        _row->setSpacing(0);
        _row->addWidget(header, 1);
        _row->addSpacing(px(style.chevronGap) + px(style.chevron));
        applyMargins();
    }
    void setLeading(QWidget* w)
    {
        _row->insertWidget(0, w);
        _row->insertSpacing(1, px(_style.gap));
    }
    void setTrailing(QWidget* w)
    {
        const int at = _row->count() - 1; // before the chevron's room
        _row->insertSpacing(at, px(_style.gap));
        _row->insertWidget(at + 1, w);
    }

protected:
    void applyMargins()
    {
        const auto& p = _style.headerPadding;
        _row->setContentsMargins(px(p.left), px(p.top), px(p.right), px(p.bottom));
    }
    void zoomChanged() override
    {
        applyMargins();
        KitWidget::zoomChanged();
    }
    void clicked() override { _owner->toggle(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        KitPaint::stateOverlay(p, this, KitPaint::roundedRect(rect(), pxf(_style.radius)));
        const qreal s = pxf(_style.chevron);
        const QRectF box(width() - pxf(_style.headerPadding.right) - s, (height() - s) / 2, s, s);
        p.save();
        p.translate(box.center());
        p.rotate(180.0 * _owner->chevronTurn());
        p.translate(-box.center());
        KitIcons::paint(p, box, KitIcon::chevronDown, AppTheme::txtSecondary(this));
        p.restore();
        if (showsFocusRing())
            KitPaint::focusRing(p, this, rect(), pxf(_style.radius));
    }

private:
    ElegantAccordion* _owner;
    AccordionStyle _style;
    QHBoxLayout* _row;
};

ElegantAccordion::ElegantAccordion(QWidget* header, QWidget* body, std::optional<bool> expanded,
    QWidget* parent, const AccordionStyle& style)
    : QWidget(parent)
    , _style(style)
    , _open(expanded.value_or(false))
    , _controlled(expanded.has_value())
    , _card(new ElegantCard(CardStyles::standard, this))
    , _progress(new KitAnimation(this, _open ? 1.0 : 0.0))
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_card);
    _card->setPadding({});
    _card->setRadius(style.radius);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _header = new AccordionHeader(this, header, style);
    layout->addWidget(_header);

    _bodyContent = new QWidget;
    auto* bodyLayout = new QVBoxLayout(_bodyContent);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(new ElegantDivider(0.04));
    auto* padded = new QVBoxLayout;
    const auto& bp = style.bodyPadding;
    padded->setContentsMargins(px(bp.left), px(bp.top), px(bp.right), px(bp.bottom));
    padded->addWidget(body);
    bodyLayout->addLayout(padded);
    _bodyRegion = new KitRevealBox(_bodyContent);
    layout->addWidget(_bodyRegion);
    _card->setChild(column);

    connect(_progress, &KitAnimation::valueChanged, this, [this] { applyProgress(); });
    applyProgress();
}

QWidget* ElegantAccordion::headerArea() const
{
    return _header;
}

void ElegantAccordion::setLeading(QWidget* leading)
{
    _header->setLeading(leading);
}
void ElegantAccordion::setTrailing(QWidget* trailing)
{
    _header->setTrailing(trailing);
}
void ElegantAccordion::setAccentColour(std::optional<QColor> colour)
{
    _card->setAccentColour(colour);
}

qreal ElegantAccordion::progress() const
{
    return _progress->value();
}

qreal ElegantAccordion::chevronTurn() const
{
    // The chevron follows an ease-out of the same progress.
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(qBound(0.0, _progress->value(), 1.0));
}

void ElegantAccordion::applyProgress()
{
    const qreal body
        = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(qBound(0.0, _progress->value(), 1.0));
    _bodyRegion->setProgress(body);
    _header->update();
}

void ElegantAccordion::animateTo(bool open)
{
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    KitAccessibility::notifyState(_header, changed);
    _progress->animateTo(open ? 1.0 : 0.0, _style.durationMs, QEasingCurve::Linear);
}

void ElegantAccordion::setControlledExpanded(std::optional<bool> expanded)
{
    if (!expanded) {
        _controlled = false;
        return;
    }
    _controlled = true;
    if (*expanded == _open)
        return;
    _open = *expanded;
    animateTo(_open);
}

void ElegantAccordion::toggle()
{
    if (_controlled) {
        Q_EMIT expansionChanged(!_open);
        return;
    }
    _open = !_open;
    animateTo(_open);
    Q_EMIT expansionChanged(_open);
}
