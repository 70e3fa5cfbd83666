#include "system/connectivity_service.h"

#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "platform/connectivity_source.h"
#include "platform/network_connectivity_source.h"

ConnectivityService& ConnectivityService::instance()
{
    static ConnectivityService* service = [] {
        auto* created = new ConnectivityService(nullptr);
        created->_source = new NetworkConnectivitySource(created);
        return created;
    }();
    return *service;
}

ConnectivityService::ConnectivityService(ConnectivitySource* source, QObject* parent)
    : QObject(parent)
    , _source(source)
{ }

bool ConnectivityService::isDisconnectedState(const QStringList& kinds)
{
    for (const QString& kind : kinds) {
        if (kind != QLatin1String("none"))
            return false;
    }
    return true;
}

void ConnectivityService::init()
{
    VESK_ASSERT(_source, return );
    _disconnected = isDisconnectedState(_source->currentKinds());
    debugPrint(QStringLiteral("[ConnectivityService] Initial state: ")
        + (_disconnected ? QStringLiteral("disconnected") : QStringLiteral("connected")));
    if (!_monitoring) {
        connect(
            _source, &ConnectivitySource::kindsChanged, this, &ConnectivityService::_onConnectivityChanged);
        _monitoring = true;
    }
    debugPrint(QStringLiteral("[ConnectivityService] Started monitoring connectivity"));
}

void ConnectivityService::_onConnectivityChanged(const QStringList& kinds)
{
    const bool disconnected = isDisconnectedState(kinds);
    debugPrint(QStringLiteral("[ConnectivityService] Connectivity changed: [")
        + kinds.join(QStringLiteral(", ")) + QStringLiteral("] (disconnected: ")
        + (disconnected ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(")"));
    const bool cameBack = _disconnected && !disconnected;
    _disconnected = disconnected;
    if (cameBack)
        emit reconnected();
}
