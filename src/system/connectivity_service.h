#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class ConnectivitySource;

// Watches the network connectivity and announces when it comes back. The
// state counts as disconnected when the list of connection kinds is empty
// or holds only "none"; before init() it is "connected".
//
// The diagnostics reporter connects its re-send of queued reports to
// reconnected().
class ConnectivityService : public QObject {
    Q_OBJECT

public:
    // The shared watch over the platform's connectivity, created on first use.
    static ConnectivityService& instance();

    // A watch over `source` (tests). `source` must outlive the service or be
    // its child.
    explicit ConnectivityService(ConnectivitySource* source, QObject* parent = nullptr);

    // Reads the current kinds, logs "[ConnectivityService] Initial state: "
    // + "disconnected" or "connected", starts following the source's changes
    // and logs "[ConnectivityService] Started monitoring connectivity". A
    // second call reads the state again but does not follow twice.
    void init();

    bool isDisconnected() const { return _disconnected; }

    static bool isDisconnectedState(const QStringList& kinds);

signals:
    // The state went from disconnected to connected.
    void reconnected();

private:
    void _onConnectivityChanged(const QStringList& kinds);

    QPointer<ConnectivitySource> _source;
    bool _disconnected = false;
    bool _monitoring = false;
};
