#pragma once

#include "base/json.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// An account of the stand-in backend: the user record, the session context
// that GET "/auth/me" answers for it, and the brand it was registered on.
struct StandInAccount {
    QString id;
    QString email;
    QString name;
    QString role = QStringLiteral("USER");
    QString registrationBrand; // empty: accepted on every brand
    QString password;
    Json sessionContext; // the "data" of GET "/auth/me"
    // The areas a leader set up in onboarding (empty: every area); the
    // dashboard shows their tiles.
    QStringList areas;
    // The research gaps the leader has told about in an interview; the
    // gaps list leaves them out.
    QSet<QString> toldGaps;

    Json userJson() const;
};

// Accounts and the tokens handed out for them, in memory only.
class StandInAccounts {
public:
    // The password of every seeded account unless the backend is started
    // with another one.
    static const QString defaultPassword;

    struct Session {
        QString accountId;
        QString brand;
        qint64 expiresAtMs = 0;
    };
    struct TokenPair {
        QString accessToken;
        QString refreshToken;
        qint64 expiresIn = 0;
    };

    // The seeded accounts (see seed()), all with `password`.
    explicit StandInAccounts(QString password = defaultPassword, qint64 tokenLifetimeSeconds = 3600);

    // owner@vesk.local: a leader whose onboarding is finished.
    // member@vesk.local: a member of two leaders' teams.
    // supporter@vesk.local: supports the owner.
    // nuvoro-owner@vesk.local: an owner registered on the Nuvoro brand.
    void seed();

    StandInAccount* byEmail(const QString& email);
    StandInAccount* byId(const QString& id);
    const QList<StandInAccount>& all() const { return _accounts; }
    StandInAccount& add(StandInAccount account);
    void remove(const QString& id);

    TokenPair issue(const QString& accountId, const QString& brand);
    // The session of a live access token; nothing when unknown or expired.
    std::optional<Session> sessionFor(const QString& accessToken) const;
    // Exchanges a refresh token for a new pair (the old one stops working).
    std::optional<TokenPair> refresh(const QString& refreshToken);
    void revoke(const QString& refreshToken, const QString& accessToken);

    // One-time codes by purpose and e-mail address ("reset", "delete",
    // "verify"); the backend prints them on its console.
    QString makeCode(const QString& purpose, const QString& email);
    bool takeCode(const QString& purpose, const QString& email, const QString& code);

    // E-mail addresses given for temporary accounts, by verification key.
    QHash<QString, QString> pendingEmails;

    const QString& password() const { return _password; }
    qint64 tokenLifetimeSeconds() const { return _lifetime; }

private:
    QList<StandInAccount> _accounts;
    QHash<QString, Session> _accessTokens;
    QHash<QString, Session> _refreshTokens;
    QHash<QString, QString> _codes;
    QString _password;
    qint64 _lifetime;
};
