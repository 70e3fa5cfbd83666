#pragma once

#include "base/json.h"
#include "ui/proposal_cards/prerequisite_parts.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class ConnectTile;
class QVBoxLayout;

namespace connection_prerequisite {

// The provider's name for the leader: the fixed names, "this vendor" for an
// empty provider, else the key's pieces capitalised ("google_ads" gives
// "Google Ads").
QString providerLabel(const QString& provider);

} // namespace connection_prerequisite

// The account a plan needs before it can run, why, and the tile that
// connects it in place (or opens the right page). Connecting here does not
// approve: the leader still saves the plan or skips it.
class ConnectionPrerequisiteCard : public QWidget {
    Q_OBJECT
public:
    ConnectionPrerequisiteCard(Json payload, QWidget* parent = nullptr);

    // {provider, oauthInitiateUrl when not blank}.
    Json composeEditedPayload() const;
    bool isConnecting() const { return _connect.connecting; }
    bool isConnected() const { return _connect.connected; }
    ConnectTile* tile() const { return _tile; }
    QString label() const { return connection_prerequisite::providerLabel(_provider); }

    // The tile's action: the in-place connect when the provider has a
    // target, else the payload's address when it is safe, else the accounts
    // page.
    QCoro::Task<> openConnectFlow();

private:
    void rebuild();

    QString _provider;
    std::optional<QString> _oauthInitiateUrl;
    QString _reason;
    prerequisite_parts::ConnectProgress _connect;
    QVBoxLayout* _box;
    QWidget* _content = nullptr;
    ConnectTile* _tile = nullptr;
};
