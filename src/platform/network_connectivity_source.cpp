#include "platform/network_connectivity_source.h"

#include "base/debug_print.h"

#include <QNetworkInformation>

namespace {
QString mediumName(QNetworkInformation::TransportMedium medium)
{
    switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return QStringLiteral("ethernet");
    case QNetworkInformation::TransportMedium::WiFi:
        return QStringLiteral("wifi");
    case QNetworkInformation::TransportMedium::Cellular:
        return QStringLiteral("mobile");
    case QNetworkInformation::TransportMedium::Bluetooth:
        return QStringLiteral("bluetooth");
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return QStringLiteral("other");
}

bool loadBackend()
{
    if (QNetworkInformation::instance())
        return true;
    if (QNetworkInformation::loadDefaultBackend())
        return true;
    return QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
}
} // namespace

NetworkConnectivitySource::NetworkConnectivitySource(QObject* parent)
    : ConnectivitySource(parent)
{
    _hasBackend = loadBackend();
    if (!_hasBackend) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            debugPrint(QStringLiteral("[Connectivity] No network information backend could be loaded; "
                                      "connectivity is reported as unknown (connected)"));
        }
        _kinds = { QStringLiteral("unknown") };
        return;
    }
    auto* info = QNetworkInformation::instance();
    connect(info, &QNetworkInformation::reachabilityChanged, this, &NetworkConnectivitySource::update);
    connect(info, &QNetworkInformation::transportMediumChanged, this, &NetworkConnectivitySource::update);
    _kinds.clear();
    update();
}

QStringList NetworkConnectivitySource::currentKinds() const
{
    return _kinds;
}

void NetworkConnectivitySource::update()
{
    auto* info = QNetworkInformation::instance();
    QStringList kinds;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Unknown:
        kinds = { QStringLiteral("unknown") };
        break;
    case QNetworkInformation::Reachability::Disconnected:
        kinds = { QStringLiteral("none") };
        break;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        kinds = { mediumName(info->transportMedium()) };
        break;
    }
    if (kinds == _kinds)
        return;
    const bool first = _kinds.isEmpty();
    _kinds = kinds;
    if (!first)
        emit kindsChanged(_kinds);
}
