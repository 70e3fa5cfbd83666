#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// How connecting one outside service ended.
enum class ConnectOutcome { connected, failed, cancelled, accessDeniedOnX };

// Connects one outside service from any page. The connections hub's flow
// (setup wizards, setup pages, OAuth with asset picking) takes this name;
// until it is folded in, this runs the in-place OAuth connect (which shows
// the asset picker itself when pages wait to be picked) and then awaits
// `refresh` once the connection is made.
namespace ConnectorConnectFlow {
QCoro::Task<ConnectOutcome> run(const QWidget* context, std::optional<QString> product, QString provider,
    std::function<QCoro::Task<>()> refresh, QString displayName);
} // namespace ConnectorConnectFlow
