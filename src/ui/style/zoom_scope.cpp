#include "ui/style/zoom_scope.h"

#include "ui/style/zoom_provider.h"

#include <QCoreApplication>
#include <QLayout>

#include <cmath>

ZoomScope::ZoomScope(QWidget* parent)
    : QWidget(parent)
{ }

QEvent::Type ZoomScope::changeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void ZoomScope::setFactor(qreal factor)
{
    if (qFuzzyCompare(factor, _factor))
        return;
    _factor = factor;
    const auto children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        QEvent event(changeEventType());
        QCoreApplication::sendEvent(child, &event);
    }
    if (layout())
        layout()->invalidate();
    updateGeometry();
    update();
    Q_EMIT factorChanged(_factor);
}

void ZoomScope::follow(ZoomProvider& provider)
{
    setFactor(provider.factor());
    connect(&provider, &ZoomProvider::changed, this, [this, p = &provider] { setFactor(p->factor()); });
}

qreal ZoomScope::factorAt(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto scope = qobject_cast<const ZoomScope*>(w))
            return scope->_factor;
    }
    return 1.0;
}

int ZoomScope::px(const QWidget* widget, qreal logical)
{
    return int(std::lround(logical * factorAt(widget)));
}
