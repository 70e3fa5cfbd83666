#pragma once

#include "data/dashboard/dashboard_sse_client.h"

#include <QObject>
#include <QSet>
#include <QString>

// The cards that failed to load, each delivered once per run of the
// application: a failure whose key was published before is dropped.
// published() reaches only the listeners connected at that moment. The
// application connects it to the dashboard stream's moduleFailed().
class WidgetFailureBus : public QObject {
    Q_OBJECT
public:
    static WidgetFailureBus& instance();

    void publish(const WidgetFailure& failure);

    void resetForTesting() { _published.clear(); }

Q_SIGNALS:
    void published(const WidgetFailure& failure);

private:
    WidgetFailureBus() = default;
    QSet<QString> _published;
};
