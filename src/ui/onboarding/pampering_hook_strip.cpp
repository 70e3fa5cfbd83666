#include "ui/onboarding/pampering_hook_strip.h"

#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <cmath>

PamperingHook PamperingHook::fromJson(const Json& object)
{
    const json::Reader reader(object);
    PamperingHook hook;
    hook.text = reader.string("text");
    hook.source = reader.string("source");
    double confidence = reader.number("confidence", 0);
    if (confidence > 1)
        confidence /= 100;
    hook.confidence = confidence;
    return hook;
}

QList<PamperingHook> PamperingHook::listFromJson(const Json& list)
{
    QList<PamperingHook> hooks;
    if (!list.is_array())
        return hooks;
    for (const Json& element : list) {
        if (element.is_object())
            hooks << fromJson(element);
    }
    return hooks;
}

QList<PamperingHook> PamperingHookStrip::filterAndCap(const QList<PamperingHook>& hooks, double minConfidence)
{
    QList<PamperingHook> taken;
    for (const PamperingHook& hook : hooks) {
        if (taken.size() >= maxShown)
            break;
        if (!std::isnan(hook.confidence) && hook.confidence >= minConfidence)
            taken << hook;
    }
    return taken;
}

namespace {

// One hook: its text and "via <source>", in a box tinted with the accent.
class HookPill : public QWidget {
public:
    HookPill(const PamperingHook& hook, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("pampering-hook-pill"));
        auto* column = new QVBoxLayout(this);
        Zoom::setMargins(this, column, 12, 8, 12, 8);
        Zoom::setSpacing(this, column, 2);
        column->addWidget(
            new KitLabel(hook.text, KitText::small.withWeight(500), ink(&AppTheme::txtPrimary), this));
        if (!hook.source.trimmed().isEmpty())
            column->addWidget(new KitLabel(QStringLiteral("via ") + hook.source.trimmed(),
                KitText::captionLight, ink(&AppTheme::txtSecondary), this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        painter.setPen(QPen(AppTheme::withAlpha(accent, 0.35), 1));
        painter.setBrush(AppTheme::withAlpha(accent, 0.08));
        const qreal radius = ZoomScope::px(this, 10);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
};

constexpr int kEnterMs = 220;

} // namespace

PamperingHookStrip::PamperingHookStrip(QList<PamperingHook> hooks, double minConfidence, QWidget* parent)
    : QWidget(parent)
    , _shown(filterAndCap(hooks, minConfidence))
{
    setObjectName(QStringLiteral("pampering-hook-strip"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 0, 0, _shown.isEmpty() ? 0 : 8);
    Zoom::setSpacing(this, column, 6);
    for (const PamperingHook& hook : std::as_const(_shown))
        column->addWidget(new HookPill(hook, this));
    if (_shown.isEmpty())
        setMaximumHeight(0);
}

void PamperingHookStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_animated || _shown.isEmpty())
        return;
    _animated = true;
    auto* opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacity);
    auto* fade = new QPropertyAnimation(opacity, "opacity", this);
    fade->setDuration(kEnterMs);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
