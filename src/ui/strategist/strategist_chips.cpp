#include "ui/strategist/strategist_chips.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_reveal_box.h"
#include "ui/kit/provider_icons.h"
#include "ui/strategist/strategy_draft_wording.h"
#include "ui/style/app_theme.h"
#include "ui/style/brand_colours.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr QRgb kChipDeepAccent = AppTheme::accentGradientEnd;
constexpr qreal kPillPaddingH = 12;
constexpr qreal kPillMark = 14;
constexpr qreal kPillGap = 6;
constexpr int kOptionPickMs = 180;
constexpr qreal kOptionPaddingH = 14;
constexpr qreal kOptionPaddingV = 10;
constexpr qreal kOptionMark = 14;
constexpr qreal kOptionGap = 8;
constexpr TextSpec kOptionLabel { 14, 500, 0.0, 1.3 };
constexpr TextSpec kOptionLabelPicked { 14, 600, 0.0, 1.3 };
constexpr TextSpec kBadgeText { 11, 600, 0.2, 1.2 };
const QString kRecommended = QStringLiteral("recommended");
constexpr int kReasoningTurnMs = 180;
constexpr int kReasoningSlideMs = 220;
constexpr TextSpec kReasoningLabel { 13, 500, 0.0, 1.4 };
constexpr TextSpec kReasoningText { 13, 400, 0.0, 1.55 };

// The faint accent box the reasoning sits in.
class ReasoningPanel : public KitWidget {
public:
    explicit ReasoningPanel(QWidget* parent = nullptr)
        : KitWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        const qreal stroke = pxf(0.6);
        const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        p.setBrush(AppTheme::withAlpha(accent, 0.04));
        p.setPen(QPen(AppTheme::withAlpha(accent, 0.10), stroke));
        p.drawRoundedRect(box, pxf(10), pxf(10));
    }
};

// One distinct glyph per kind of source, from the kit's drawn set.
KitIcon neutralGlyph(const QString& kind)
{
    if (kind == u"news")
        return KitIcon::newspaper;
    if (kind == u"keyword")
        return KitIcon::hash;
    if (kind == u"keyword-intent")
        return KitIcon::messageSquare;
    if (kind == u"keyword-competitor")
        return KitIcon::shield;
    if (kind == u"trend")
        return KitIcon::trendingUp;
    if (kind == u"business-app")
        return KitIcon::briefcase;
    if (kind == u"shopify")
        return KitIcon::barChart;
    if (kind == u"unsupported")
        return KitIcon::alertCircle;
    return KitIcon::circleDot;
}

} // namespace

// ---- StrategistAvatar -----------------------------------------------------------

StrategistAvatar::StrategistAvatar(QWidget* parent)
    : KitWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StrategistAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, pxf(32), pxf(32));
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.16));
    gradient.setColorAt(1, AppTheme::withAlpha(QColor::fromRgba(kChipDeepAccent), 0.10));
    p.setBrush(gradient);
    p.setPen(Qt::NoPen);
    p.drawEllipse(box);
    const qreal g = pxf(16);
    KitIcons::paint(p, QRectF(box.center().x() - g / 2, box.center().y() - g / 2, g, g), KitIcon::sparkles,
        QColor::fromRgba(AppTheme::accent));
}

// ---- StrategistPill -------------------------------------------------------------

std::optional<QRgb> strategistBrandColour(const QString& kind)
{
    const QString k = kind.toLower();
    if (k == u"linkedin")
        return BrandColours::linkedIn;
    if (k == u"twitter" || k == u"x")
        return BrandColours::x;
    if (k == u"youtube")
        return BrandColours::youTube;
    if (k == u"facebook")
        return BrandColours::facebook;
    if (k == u"instagram")
        return BrandColours::instagram;
    if (k == u"reddit")
        return BrandColours::reddit;
    if (k == u"whatsapp")
        return BrandColours::whatsApp;
    return std::nullopt;
}

StrategistPill::Look strategistAccountLook(const QString& kind, const QString& label)
{
    StrategistPill::Look look;
    look.label = label;
    look.colour = strategistBrandColour(kind);
    if (look.colour)
        look.logoKey = kind.toLower() == u"twitter" ? QStringLiteral("x") : kind.toLower();
    else
        look.glyph = neutralGlyph(kind);
    return look;
}

StrategistPill::Look strategistDraftAccountLook(const QString& platform, const QString& handle)
{
    const QString key = platform.toLower();
    StrategistPill::Look look;
    look.label = strategy_draft_wording::displayHandle(key, handle);
    // This card knows no WhatsApp brand.
    look.colour = key == u"whatsapp" ? std::nullopt : strategistBrandColour(key);
    look.secondaryColour = !look.colour;
    look.logoKey
        = key == u"twitter" ? QStringLiteral("x") : (key.isEmpty() ? QStringLiteral("website") : key);
    look.logoFallback = QStringLiteral("assets/icons/website.svg");
    look.fillAlpha = 0.10;
    look.borderAlpha = 0.24;
    look.paddingV = 6;
    return look;
}

StrategistPill::Look strategistTopicLook(const QString& topic)
{
    StrategistPill::Look look;
    look.label = topic;
    look.colour = kChipDeepAccent;
    look.tint = AppTheme::accent;
    look.fillAlpha = 0.07;
    look.borderAlpha = 0.18;
    look.paddingV = 6;
    look.text = TextSpec { 12, 600, 0.1, 1.3 };
    return look;
}

StrategistPill::StrategistPill(Look look, QWidget* parent)
    : KitWidget(parent)
    , _look(std::move(look))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(_look.label);
}

std::optional<QColor> StrategistPill::colour() const
{
    if (_look.colour)
        return QColor::fromRgba(*_look.colour);
    if (_look.secondaryColour)
        return AppTheme::txtSecondary(this);
    return std::nullopt;
}

QColor StrategistPill::labelColour() const
{
    const std::optional<QColor> own = colour();
    if (!own)
        return AppTheme::txtPrimary(this);
    // The near-black of some brands vanishes on a dark card.
    if (AppTheme::isDark(this) && own->lightnessF() < 0.3)
        return AppTheme::txtPrimary(this);
    return AppTheme::withAlpha(*own, 0.95);
}

QSize StrategistPill::sizeHint() const
{
    const qreal text = KitPaint::textWidth(this, _look.text, _look.label);
    const qreal mark = hasMark() ? pxf(kPillMark) + pxf(kPillGap) : 0;
    const qreal h = qMax(KitPaint::lineHeight(this, _look.text), pxf(kPillMark)) + 2 * pxf(_look.paddingV);
    return { int(std::ceil(2 * pxf(kPillPaddingH) + mark + text)), int(std::ceil(h)) };
}

void StrategistPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    const QColor fg = labelColour();
    QColor fill;
    QColor border;
    QColor markColour;
    if (const std::optional<QColor> own = colour()) {
        const QColor tint = _look.tint ? QColor::fromRgba(*_look.tint) : *own;
        fill = AppTheme::withAlpha(tint, _look.fillAlpha);
        border = AppTheme::withAlpha(tint, _look.borderAlpha);
        markColour = fg;
    } else {
        fill = AppTheme::withAlpha(AppTheme::txtTertiary(this), 0.05);
        border = AppTheme::withAlpha(AppTheme::txtTertiary(this), 0.18);
        markColour = AppTheme::txtSecondary(this);
    }
    p.setPen(QPen(border, qMax<qreal>(0.5, pxf(0.5))));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    qreal x = pxf(kPillPaddingH);
    if (hasMark()) {
        const qreal m = pxf(kPillMark);
        const QRectF markBox(x, (height() - m) / 2, m, m);
        if (!_look.logoKey.isEmpty())
            ProviderIcons::paint(p, markBox, _look.logoKey, markColour, _look.logoFallback);
        else
            KitIcons::paint(p, markBox, _look.glyph, markColour);
        x += m + pxf(kPillGap);
    }
    const qreal lh = KitPaint::lineHeight(this, _look.text);
    KitPaint::drawText(p, this, _look.text, _look.label, QPointF(x, (height() - lh) / 2), width() - x, fg, 1);
}

// ---- StrategistReasoningToggle --------------------------------------------------

StrategistReasoningToggle::StrategistReasoningToggle(bool open, QWidget* parent)
    : KitWidget(parent)
    , _open(open)
    , _turn(new KitAnimation(this, open ? 1.0 : 0.0))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Why I'm asking"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StrategistReasoningToggle::setOpen(bool open)
{
    if (open == _open)
        return;
    _open = open;
    _turn->animateTo(open ? 1.0 : 0.0, kReasoningTurnMs);
}

qreal StrategistReasoningToggle::turn() const
{
    return _turn->value();
}

QSize StrategistReasoningToggle::sizeHint() const
{
    const qreal w = pxf(14) + pxf(6) + KitPaint::textWidth(this, kReasoningLabel, accessibleName()) + pxf(4);
    const qreal h = qMax(pxf(14), KitPaint::lineHeight(this, kReasoningLabel)) + pxf(4);
    return { int(std::ceil(w)), int(std::ceil(h)) };
}

void StrategistReasoningToggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tertiary = AppTheme::txtTertiary(this);
    const qreal g = pxf(14);
    p.save();
    p.translate(g / 2, height() / 2.0);
    p.rotate(90.0 * _turn->value());
    KitIcons::paint(p, QRectF(-g / 2, -g / 2, g, g), KitIcon::chevronRight, tertiary);
    p.restore();
    const qreal lh = KitPaint::lineHeight(this, kReasoningLabel);
    KitPaint::drawText(p, this, kReasoningLabel, accessibleName(), QPointF(g + pxf(6), (height() - lh) / 2),
        width() - g - pxf(6), AppTheme::txtSecondary(this), 1);
    if (showsFocusRing())
        KitPaint::focusRing(p, this, rect(), pxf(4));
}

// ---- StrategistReasoningBox -----------------------------------------------------

StrategistReasoningBox::StrategistReasoningBox(
    const QString& reasoning, const QString& source, bool open, QWidget* parent)
    : QWidget(parent)
    , _open(open)
{
    auto* holder = new QWidget;
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, ZoomScope::px(holder, 8), 0, 0);
    auto* panel = new ReasoningPanel;
    auto* column = new QVBoxLayout(panel);
    const int pad = ZoomScope::px(panel, 16);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(ZoomScope::px(panel, 8));
    auto* text = new KitLabel(reasoning, kReasoningText, ink(&AppTheme::txtSecondary));
    column->addWidget(text);
    auto* from = new KitLabel(
        QStringLiteral("Source: ") + source, kReasoningText.withWeight(500), fixedInk(kChipDeepAccent));
    column->addWidget(from);
    outer->addWidget(panel);
    _reveal = new KitRevealBox(holder);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_reveal);
    _slide = new KitAnimation(this, open ? 1.0 : 0.0);
    _reveal->setProgress(_slide->value());
    connect(_slide, &KitAnimation::valueChanged, this, [this](qreal v) { _reveal->setProgress(v); });
}

void StrategistReasoningBox::setOpen(bool open)
{
    if (open == _open)
        return;
    _open = open;
    _slide->animateTo(open ? 1.0 : 0.0, kReasoningSlideMs, QEasingCurve::OutCubic);
}

qreal StrategistReasoningBox::progress() const
{
    return _reveal->progress();
}

// ---- StrategistTapRow -----------------------------------------------------------

StrategistTapRow::StrategistTapRow(bool tappable, QWidget* parent)
    : KitWidget(parent)
{
    setClickable(tappable);
    if (tappable)
        setCursor(Qt::PointingHandCursor);
}

void StrategistTapRow::clicked()
{
    QTimer::singleShot(0, this, [this] { Q_EMIT activated(); });
}

void StrategistTapRow::paintEvent(QPaintEvent*)
{
    if (!isClickable())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    KitPaint::stateOverlay(p, this, KitPaint::roundedRect(QRectF(rect()), pxf(8)));
    if (showsFocusRing())
        KitPaint::focusRing(p, this, rect(), pxf(8));
}

// ---- StrategistOptionChip -------------------------------------------------------

StrategistOptionChip::StrategistOptionChip(QString label, bool selected, bool recommended, QWidget* parent)
    : KitWidget(parent)
    , _label(std::move(label))
    , _selected(selected)
    , _recommended(recommended)
    , _pick(new KitAnimation(this, selected ? 1.0 : 0.0))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void StrategistOptionChip::setSelected(bool selected)
{
    if (selected == _selected)
        return;
    _selected = selected;
    _pick->animateTo(selected ? 1.0 : 0.0, kOptionPickMs);
}

qreal StrategistOptionChip::selectionProgress() const
{
    return _pick->value();
}

QSize StrategistOptionChip::sizeHint() const
{
    qreal w = 2 * pxf(kOptionPaddingH) + pxf(kOptionMark) + pxf(kOptionGap)
        + KitPaint::textWidth(this, kOptionLabelPicked, _label);
    if (_recommended)
        w += pxf(kOptionGap) + KitPaint::textWidth(this, kBadgeText, kRecommended) + 2 * pxf(6);
    const qreal h
        = qMax(KitPaint::lineHeight(this, kOptionLabel), pxf(kOptionMark)) + 2 * pxf(kOptionPaddingV);
    return { int(std::ceil(w)), int(std::ceil(h)) };
}

QSize StrategistOptionChip::minimumSizeHint() const
{
    // The label gives way to an ellipsis before the chip leaves its row.
    const QSize full = sizeHint();
    return { qMin(full.width(), px(120)), full.height() };
}

void StrategistOptionChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = _pick->value();
    const QColor accent = QColor::fromRgba(AppTheme::accent);
    const QColor deep = QColor::fromRgba(kChipDeepAccent);
    const qreal stroke = pxf(0.6 + 0.2 * t);
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const qreal radius = pxf(12);
    p.setBrush(AppTheme::withAlpha(accent, 0.04 + 0.10 * t));
    p.setPen(QPen(AppTheme::withAlpha(accent, 0.16 + 0.34 * t), stroke));
    p.drawRoundedRect(box, radius, radius);
    KitPaint::stateOverlay(p, this, KitPaint::roundedRect(box, radius));

    const qreal m = pxf(kOptionMark);
    qreal x = pxf(kOptionPaddingH);
    const QRectF markBox(x, (height() - m) / 2, m, m);
    const QColor markColour = AppTheme::mix(AppTheme::txtTertiary(this), deep, t);
    KitIcons::paint(p, markBox, t >= 0.5 ? KitIcon::checkCircleFilled : KitIcon::circle, markColour);
    x += m + pxf(kOptionGap);

    qreal right = width() - pxf(kOptionPaddingH);
    if (_recommended) {
        const qreal bw = KitPaint::textWidth(this, kBadgeText, kRecommended) + 2 * pxf(6);
        const qreal bh = KitPaint::lineHeight(this, kBadgeText) + pxf(4);
        const QRectF badge(right - bw, (height() - bh) / 2, bw, bh);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(accent, 0.10));
        p.drawRoundedRect(badge, bh / 2, bh / 2);
        KitPaint::drawText(
            p, this, kBadgeText, kRecommended, badge.topLeft() + QPointF(pxf(6), pxf(2)), bw, deep, 1);
        right = badge.left() - pxf(kOptionGap);
    }
    const TextSpec& spec = t >= 0.5 ? kOptionLabelPicked : kOptionLabel;
    const QColor textColour = AppTheme::mix(AppTheme::txtPrimary(this), deep, t);
    const qreal lh = KitPaint::lineHeight(this, spec);
    KitPaint::drawText(
        p, this, spec, _label, QPointF(x, (height() - lh) / 2), qMax<qreal>(0, right - x), textColour, 1);
    if (showsFocusRing())
        KitPaint::focusRing(p, this, rect(), radius);
}
