#include "buses/widget_failure_bus.h"

#include "base/debug_print.h"

WidgetFailureBus& WidgetFailureBus::instance()
{
    static WidgetFailureBus* bus = new WidgetFailureBus;
    return *bus;
}

void WidgetFailureBus::publish(const WidgetFailure& failure)
{
    const QString key = failure.key();
    if (_published.contains(key))
        return;
    _published.insert(key);
    debugPrint(QStringLiteral("[WidgetFailureBus] ") + key + QStringLiteral(": ") + failure.message);
    emit published(failure);
}
