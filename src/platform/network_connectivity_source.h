#pragma once

#include "platform/connectivity_source.h"

// ConnectivitySource over QNetworkInformation. When no backend can be loaded
// the source reports ["unknown"] for the rest of the process, and says so
// once in the log with the "[Connectivity]" tag.
class NetworkConnectivitySource : public ConnectivitySource {
    Q_OBJECT
public:
    explicit NetworkConnectivitySource(QObject* parent = nullptr);

    QStringList currentKinds() const override;
    bool hasBackend() const { return _hasBackend; }

private:
    void update();

    bool _hasBackend = false;
    QStringList _kinds;
};
