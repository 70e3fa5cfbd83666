#pragma once

#include "stand_in_accounts.h"
#include "stand_in_http.h"
#include "stand_in_world.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>

class QAbstractHttpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// The local stand-in for the four service hosts, so that a local-environment
// build can sign in and be clicked through without the real service. Each
// host has its own router; every area adds its routes in a file of its own
// (see stand_in_routes.h).
class StandInBackend : public QObject {
    Q_OBJECT
public:
    enum class Host { ai, sm, auth, api };
    // The fixed local ports: assistant 9996, social media 9997,
    // authentication 9998, general API 9999.
    static constexpr quint16 defaultPortBase = 9996;

    struct Options {
        QString password = StandInAccounts::defaultPassword;
        qint64 tokenLifetimeSeconds = 3600;
        // Milliseconds between the pieces of a streamed reply (a chat turn's
        // events); 0 writes them one after another without waiting.
        int streamPaceMs = 0;
        // Receives the backend's console lines (one-time codes, requests).
        std::function<void(const QString& line)> console;
    };

    explicit StandInBackend(Options options, QObject* parent = nullptr);
    explicit StandInBackend(QObject* parent = nullptr);
    ~StandInBackend() override;

    // Listens on 127.0.0.1: the assistant host on `portBase`, social media
    // on +1, authentication on +2, the general API on +3. With 0 every host
    // gets a port chosen by the system. False when a host could not listen.
    bool start(quint16 portBase = defaultPortBase);
    quint16 port(Host host) const;
    QUrl baseUrl(Host host) const; // http://127.0.0.1:PORT

    StandInRouter& router(Host host);
    // WebSockets opened on `host` whose path starts with `pathPrefix` (the
    // longest prefix wins); the handler owns nothing: the socket is the
    // backend's and goes when it closes. Others are closed with code 1008.
    using WebSocketHandler = std::function<void(QWebSocket* socket)>;
    void onWebSocket(Host host, const QString& pathPrefix, WebSocketHandler handler);
    StandInAccounts& accounts() { return _accounts; }
    // Ends the streamed replies started with `key` after the piece in
    // flight, the way a stopped run ends its stream.
    void endStreams(const QString& key);
    void setStreamPaceMs(int ms) { _options.streamPaceMs = ms; }
    // Streamed replies still being written.
    qsizetype liveStreams() const;
    void print(const QString& line) const;

    // The account of the request's bearer token, or the 401 reply to send.
    struct Caller {
        StandInAccount* account = nullptr;
        StandInAccounts::Session session;
        std::optional<StandInReply> refusal;
    };
    Caller authenticate(const StandInRequest& request);
    // Whose workspace a signed-in caller's request reaches: the leader its
    // acting-for header names when the caller is on that leader's team,
    // else the caller's own. Routes that keep a leader's records (tasks,
    // contacts) keep them under this id, so acting for one leader never
    // shows another's.
    static QString leaderFor(const Caller& caller, const StandInRequest& request);
    // The world of `leader` (see StandInWorld), made when first reached.
    StandInWorld& worldOf(const QString& leader);
    const StandInWorlds& worlds() const { return _worlds; }
    // The world a signed-in caller's request reaches (see leaderFor()).
    StandInWorld& worldFor(const Caller& caller, const StandInRequest& request)
    {
        return worldOf(leaderFor(caller, request));
    }

    // Adds what one area counts to the menu's badge counts of `leader`
    // (GET "/dashboard/menu-counts"): each area that keeps records counts
    // its own, so a badge says what its page lists.
    using MenuCounter = std::function<void(const QString& leader, Json& counts)>;
    void addMenuCounter(MenuCounter counter) { _menuCounters.append(std::move(counter)); }
    void countMenus(const QString& leader, Json& counts) const
    {
        for (const MenuCounter& counter : _menuCounters)
            counter(leader, counts);
    }

    // Whether `account` holds a finished connection to `provider`: the
    // connection routes answer it, so other routes can check what a client
    // only claims. False until they are registered.
    using ConnectionLookup = std::function<bool(const QString& account, const QString& provider)>;
    void setConnectionLookup(ConnectionLookup lookup) { _connectionLookup = std::move(lookup); }
    bool hasConnection(const QString& account, const QString& provider) const
    {
        return _connectionLookup && _connectionLookup(account, provider);
    }
    // How many finished connections `account` holds (the connection routes
    // count them; 0 until they are registered).
    using ConnectionCounter = std::function<int(const QString& account)>;
    void setConnectionCounter(ConnectionCounter counter) { _connectionCounter = std::move(counter); }
    int connectionCount(const QString& account) const
    {
        return _connectionCounter ? _connectionCounter(account) : 0;
    }

    // Files a connection that a key-setup save made for `account` (a custom
    // system), listed with the OAuth connections from then on; one with the
    // same id is replaced. The connection routes keep it; does nothing until
    // they are registered.
    struct SavedConnection {
        QString id;
        QString provider;
        QString providerAccountId;
    };
    using ConnectionFiler = std::function<void(const QString& account, const SavedConnection& connection)>;
    void setConnectionFiler(ConnectionFiler filer) { _connectionFiler = std::move(filer); }
    void fileConnection(const QString& account, const SavedConnection& connection) const
    {
        if (_connectionFiler)
            _connectionFiler(account, connection);
    }

    // Files an empty conversation `id` titled `title` for `account` (acting
    // for the leader `request` names, if any), as a server-side session (a
    // setup session) does before the client opens it. The chat routes answer
    // it; does nothing until they are registered.
    using ConversationOpener = std::function<void(
        const QString& account, const StandInRequest& request, const QString& id, const QString& title)>;
    void setConversationOpener(ConversationOpener opener) { _conversationOpener = std::move(opener); }
    void openConversation(
        const QString& account, const StandInRequest& request, const QString& id, const QString& title) const
    {
        if (_conversationOpener)
            _conversationOpener(account, request, id, title);
    }

    // Told of every profile change (PUT "/user/profile"), with the fields it
    // set, so routes that keep their own copy of a field (the onboarding's
    // time zone) follow it.
    using ProfileListener = std::function<void(const QString& account, const Json& fields)>;
    void addProfileListener(ProfileListener listener) { _profileListeners.append(std::move(listener)); }
    void profileChanged(const QString& account, const Json& fields) const
    {
        for (const ProfileListener& listener : _profileListeners)
            listener(account, fields);
    }

    // Told of every OAuth connection a consent made (a connect or a
    // reconnect), so routes that report on connections (the health issues)
    // follow it. `product` is empty for a provider-wide connection;
    // `providerAccount` names the provider account signed into, empty for a
    // new one. A consent on "/oauth/" carries no acting-for header, so
    // `account` is the signed-in account whose connection it is.
    using ConnectionListener = std::function<void(const QString& account, const QString& provider,
        const QString& product, const QString& providerAccount)>;
    void addConnectionListener(ConnectionListener listener)
    {
        _connectionListeners.append(std::move(listener));
    }
    void connectionMade(const QString& account, const QString& provider, const QString& product,
        const QString& providerAccount = QString()) const
    {
        for (const ConnectionListener& listener : _connectionListeners)
            listener(account, provider, product, providerAccount);
    }

private:
    StandInWorlds _worlds;
    ConnectionCounter _connectionCounter;
    QList<MenuCounter> _menuCounters;
    QList<ProfileListener> _profileListeners;
    QList<ConnectionListener> _connectionListeners;
    ConnectionLookup _connectionLookup;
    ConnectionFiler _connectionFiler;
    ConversationOpener _conversationOpener;
    Options _options;
    StandInAccounts _accounts;
    std::array<StandInRouter, 4> _routers;
    std::array<QList<std::pair<QString, WebSocketHandler>>, 4> _webSocketRoutes;
    void acceptWebSockets(std::size_t host, QWebSocketServer* server);
    void startStream(QTcpSocket* socket, StandInReply reply);
    QList<QPointer<StandInStreamWriter>> _streams;
    std::array<std::unique_ptr<QAbstractHttpServer>, 4> _servers;
    std::array<quint16, 4> _ports {};
};
