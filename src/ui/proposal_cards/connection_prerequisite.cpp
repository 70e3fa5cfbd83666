#include "ui/proposal_cards/connection_prerequisite.h"

#include "base/async.h"
#include "data/connections/oauth_connect_target.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/proposal_cards/card_links.h"
#include "ui/proposal_cards/prerequisite_parts.h"
#include "ui/style/zoom_scope.h"

#include <QPointer>
#include <QVBoxLayout>

namespace connection_prerequisite {

QString providerLabel(const QString& provider)
{
    static const QList<std::pair<const char*, const char*>> names
        = { { "twitter", "Twitter" }, { "youtube", "YouTube" }, { "linkedin", "LinkedIn" },
              { "reddit", "Reddit" }, { "instagram", "Instagram" }, { "facebook", "Facebook" },
              { "meta_ads", "Meta Ads" }, { "news", "News" }, { "rtsp_camera", "RTSP camera" },
              { "email", "Email" }, { "connection", "this account" }, { "manual_csv", "CSV upload" },
              { "webhook_generic", "Webhook" }, { "", "this vendor" } };
    const QString key = provider.toLower();
    for (const auto& [wire, label] : names) {
        if (key == QLatin1String(wire))
            return QString::fromUtf8(label);
    }
    QStringList pieces = provider.split(u'_');
    for (QString& piece : pieces) {
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    }
    return pieces.join(u' ');
}

} // namespace connection_prerequisite

ConnectionPrerequisiteCard::ConnectionPrerequisiteCard(Json payload, QWidget* parent)
    : QWidget(parent)
    , _provider(proposal_payload::text(payload, "provider").value_or(QString()).trimmed())
    , _reason(proposal_payload::text(payload, "reason").value_or(QString()).trimmed())
{
    setObjectName(QStringLiteral("connectionPrerequisiteCard"));
    const QString address = proposal_payload::text(payload, "oauthInitiateUrl").value_or(QString()).trimmed();
    if (!address.isEmpty())
        _oauthInitiateUrl = address;
    _box = new QVBoxLayout(this);
    _box->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

Json ConnectionPrerequisiteCard::composeEditedPayload() const
{
    Json edited = Json::object();
    edited["provider"] = json::toStd(_provider);
    if (_oauthInitiateUrl)
        edited["oauthInitiateUrl"] = json::toStd(*_oauthInitiateUrl);
    return edited;
}

void ConnectionPrerequisiteCard::rebuild()
{
    using namespace prerequisite_parts;
    const auto [surface, body, column] = replaceFace(_content, this);
    const QString name = label();
    column->addWidget(headerRow(name, QStringLiteral("I'd need to connect this first"), body));
    addSection(column, QStringLiteral("What I need"), body);
    QString line;
    if (_connect.connecting)
        line = QStringLiteral("Connecting ") + name + QStringLiteral("…");
    else if (_connect.connected)
        line = name + QStringLiteral(" connected");
    else
        line = QStringLiteral("Connect ") + name;
    _tile = new ConnectTile(line, _connect.connecting, _connect.connected, body);
    connect(_tile, &ConnectTile::activated, this, [this] { runDetached(openConnectFlow()); });
    column->addWidget(_tile);
    Zoom::addSpacing(body, column, 8);
    KitLabel* note = secondaryText(saveForLaterNote(_connect.connected, name, true), body, 14);
    note->setObjectName(QStringLiteral("connectNote"));
    column->addWidget(note);
    if (!_reason.isEmpty()) {
        addSection(column, QStringLiteral("Why"), body);
        column->addWidget(secondaryText(_reason, body));
    }
    surface->setChild(body);
    _box->addWidget(surface);
}

QCoro::Task<> ConnectionPrerequisiteCard::openConnectFlow()
{
    if (_connect.connecting || _connect.connected)
        co_return;
    QPointer<ConnectionPrerequisiteCard> self(this);
    const std::optional<OAuthConnectTarget> target = resolveOAuthConnectTarget(_provider);
    if (!target) {
        if (_oauthInitiateUrl && _oauthInitiateUrl->startsWith(u'/')) {
            if (card_links::openPayloadRoute(*_oauthInitiateUrl))
                co_return;
        } else if (_oauthInitiateUrl && _oauthInitiateUrl->startsWith(QLatin1String("http"))) {
            if (card_links::openOAuthAddress(*_oauthInitiateUrl))
                co_return;
        }
        if (self)
            card_links::pushPage(card_links::accountsPage);
        co_return;
    }
    std::function<void()> rebuildFace = [this] { rebuild(); };
    co_await prerequisite_parts::connectInPlace(this, &_connect, rebuildFace, *target);
}
