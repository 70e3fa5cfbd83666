#pragma once

#include <QObject>
#include <QStringList>

// The platform's network connectivity: the kinds of connection that are up
// right now, as lower-case names ("wifi", "ethernet", "mobile", "bluetooth",
// "other"; "none" when nothing is connected; "unknown" when the platform
// cannot tell, which counts as connected).
class ConnectivitySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QStringList currentKinds() const = 0;

signals:
    // The kinds changed; `kinds` is the new currentKinds().
    void kindsChanged(const QStringList& kinds);
};
