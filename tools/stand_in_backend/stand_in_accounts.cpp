#include "stand_in_accounts.h"

#include <QDateTime>
#include <QRandomGenerator>

const QString StandInAccounts::defaultPassword = QStringLiteral("vesk-local-1");

namespace {

QString randomToken(const char* prefix)
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QLatin1String(prefix) + QString::fromLatin1(bytes.toHex());
}

Json permissions(std::initializer_list<const char*> granted)
{
    Json out = Json::object();
    for (const char* key : granted)
        out[key] = true;
    return out;
}

Json membership(const char* leaderId, const char* leaderName, const char* leaderEmail, const char* role,
    bool primary, Json granted)
{
    return Json { { "operatorId", std::string("ws-") + leaderId }, { "leaderId", leaderId },
        { "leaderName", leaderName }, { "leaderEmail", leaderEmail }, { "role", role },
        { "isPrimary", primary }, { "permissions", std::move(granted) },
        { "joinedAt", "2024-05-02T09:30:00.000Z" }, { "leaderIsDemoAccount", false },
        { "leaderPersonaLayoutId", nullptr } };
}

Json consentGranted()
{
    return Json { { "granted", true }, { "requiresConsent", true }, { "version", 1 },
        { "grantedAt", "2024-05-01T08:00:00.000Z" } };
}

} // namespace

Json StandInAccount::userJson() const
{
    return Json { { "id", json::toStd(id) }, { "email", json::toStd(email) }, { "name", json::toStd(name) },
        { "phone", nullptr }, { "avatar", nullptr }, { "role", json::toStd(role) }, { "status", "ACTIVE" },
        { "emailVerified", true }, { "phoneVerified", false }, { "onboardingStatus", "COMPLETED" },
        { "createdAt", "2024-05-01T08:00:00.000Z" }, { "updatedAt", "2024-05-01T08:00:00.000Z" } };
}

StandInAccounts::StandInAccounts(QString password, qint64 tokenLifetimeSeconds)
    : _password(std::move(password))
    , _lifetime(tokenLifetimeSeconds)
{
    seed();
}

void StandInAccounts::seed()
{
    _accounts.clear();
    StandInAccount owner;
    owner.id = QStringLiteral("user-owner");
    owner.email = QStringLiteral("owner@vesk.local");
    owner.name = QStringLiteral("Olivia Owner");
    owner.password = _password;
    owner.sessionContext = Json { { "userId", "user-owner" }, { "hasOwnWorkspace", true },
        { "ownWorkspace", { { "onboardingComplete", true }, { "onboardingStep", "done" } } },
        { "supporterOf", Json::array() }, { "teamMemberships", Json::array() }, { "isDemoAccount", false },
        { "personaLayoutId", "business_owner" }, { "aiConsent", consentGranted() } };
    _accounts << owner;

    StandInAccount member;
    member.id = QStringLiteral("user-member");
    member.email = QStringLiteral("member@vesk.local");
    member.name = QStringLiteral("Milo Member");
    member.password = _password;
    member.sessionContext = Json { { "userId", "user-member" }, { "hasOwnWorkspace", false },
        { "ownWorkspace", nullptr }, { "supporterOf", Json::array() },
        { "teamMemberships",
            Json::array({ membership("user-owner", "Olivia Owner", "owner@vesk.local", "ADMIN", true,
                              permissions({ "ai_chat", "task_view", "calendar_view", "team_view",
                                  "goals_view", "mandates_view", "contacts_view", "notes_management",
                                  "content_management", "files_management" })),
                membership("leader-noor", "Noor Haddad", "noor@vesk.local", "VIEWER", false,
                    permissions({ "ai_chat", "task_view", "calendar_view", "ads_view", "analytics_access",
                        "analytics_view" })) }) },
        { "isDemoAccount", false }, { "personaLayoutId", nullptr }, { "aiConsent", consentGranted() } };
    _accounts << member;

    StandInAccount supporter;
    supporter.id = QStringLiteral("user-supporter");
    supporter.email = QStringLiteral("supporter@vesk.local");
    supporter.name = QStringLiteral("Sam Supporter");
    supporter.password = _password;
    supporter.sessionContext
        = Json { { "userId", "user-supporter" }, { "hasOwnWorkspace", false }, { "ownWorkspace", nullptr },
              { "supporterOf", Json::array({ Json { { "operatorId", "ws-user-owner" } } }) },
              { "teamMemberships", Json::array() }, { "isDemoAccount", false },
              { "personaLayoutId", nullptr }, { "aiConsent", consentGranted() } };
    _accounts << supporter;

    // An administrator: may request mentions dossiers on any subject.
    StandInAccount admin = owner;
    admin.id = QStringLiteral("user-admin");
    admin.email = QStringLiteral("admin@vesk.local");
    admin.name = QStringLiteral("Ada Admin");
    admin.role = QStringLiteral("ADMIN");
    admin.sessionContext["userId"] = "user-admin";
    _accounts << admin;
    StandInAccount fresh;
    fresh.id = QStringLiteral("user-new-leader");
    fresh.email = QStringLiteral("newleader@vesk.local");
    fresh.name = QStringLiteral("Nell Newcomer");
    fresh.password = _password;
    fresh.sessionContext = Json { { "userId", "user-new-leader" }, { "hasOwnWorkspace", true },
        { "ownWorkspace", { { "onboardingComplete", false }, { "onboardingStep", "persona" } } },
        { "supporterOf", Json::array() }, { "teamMemberships", Json::array() }, { "isDemoAccount", false },
        { "personaLayoutId", nullptr },
        { "aiConsent",
            { { "granted", false }, { "requiresConsent", true }, { "version", 1 },
                { "grantedAt", nullptr } } } };
    _accounts << fresh;
    // A leader part way through onboarding: goals picked and planned, the
    // plan review beats ahead, from the connection plan to activation.
    StandInAccount planner = fresh;
    planner.id = QStringLiteral("user-planner");
    planner.email = QStringLiteral("planner@vesk.local");
    planner.name = QStringLiteral("Pia Planner");
    planner.sessionContext["userId"] = "user-planner";
    planner.sessionContext["ownWorkspace"]["onboardingStep"] = "connection-plan";
    planner.sessionContext["aiConsent"] = consentGranted();
    _accounts << planner;
    // A leader whose workspace is a poultry farm: the camera environment shows its sheds.
    StandInAccount farm = owner;
    farm.id = QStringLiteral("user-farm");
    farm.email = QStringLiteral("farm@vesk.local");
    farm.name = QStringLiteral("Farah Farmer");
    farm.sessionContext["userId"] = "user-farm";
    farm.sessionContext["personaLayoutId"] = "dashboard.poultry";
    _accounts << farm;

    StandInAccount nuvoro = owner;
    nuvoro.id = QStringLiteral("user-nuvoro-owner");
    nuvoro.email = QStringLiteral("nuvoro-owner@vesk.local");
    nuvoro.name = QStringLiteral("Nadia Nuvoro");
    nuvoro.registrationBrand = QStringLiteral("nuvoro");
    nuvoro.sessionContext["userId"] = "user-nuvoro-owner";
    _accounts << nuvoro;
}

StandInAccount* StandInAccounts::byEmail(const QString& email)
{
    for (StandInAccount& account : _accounts) {
        if (account.email.compare(email.trimmed(), Qt::CaseInsensitive) == 0)
            return &account;
    }
    return nullptr;
}

StandInAccount* StandInAccounts::byId(const QString& id)
{
    for (StandInAccount& account : _accounts) {
        if (account.id == id)
            return &account;
    }
    return nullptr;
}

StandInAccount& StandInAccounts::add(StandInAccount account)
{
    _accounts << std::move(account);
    return _accounts.last();
}

void StandInAccounts::remove(const QString& id)
{
    _accounts.removeIf([&id](const StandInAccount& a) { return a.id == id; });
    _accessTokens.removeIf([&id](const auto& it) { return it.value().accountId == id; });
    _refreshTokens.removeIf([&id](const auto& it) { return it.value().accountId == id; });
}

StandInAccounts::TokenPair StandInAccounts::issue(const QString& accountId, const QString& brand)
{
    TokenPair pair { randomToken("at_"), randomToken("rt_"), _lifetime };
    const Session session { accountId, brand, QDateTime::currentMSecsSinceEpoch() + _lifetime * 1000 };
    _accessTokens.insert(pair.accessToken, session);
    _refreshTokens.insert(pair.refreshToken, session);
    return pair;
}

std::optional<StandInAccounts::Session> StandInAccounts::sessionFor(const QString& accessToken) const
{
    const auto it = _accessTokens.constFind(accessToken);
    if (it == _accessTokens.constEnd() || it->expiresAtMs <= QDateTime::currentMSecsSinceEpoch())
        return std::nullopt;
    return *it;
}

std::optional<StandInAccounts::TokenPair> StandInAccounts::refresh(const QString& refreshToken)
{
    const auto it = _refreshTokens.constFind(refreshToken);
    if (it == _refreshTokens.constEnd())
        return std::nullopt;
    const Session old = *it;
    _refreshTokens.erase(it);
    return issue(old.accountId, old.brand);
}

void StandInAccounts::revoke(const QString& refreshToken, const QString& accessToken)
{
    _refreshTokens.remove(refreshToken);
    _accessTokens.remove(accessToken);
}

QString StandInAccounts::makeCode(const QString& purpose, const QString& email)
{
    const QString code
        = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    _codes.insert(purpose + QLatin1Char('|') + email.trimmed().toLower(), code);
    return code;
}

bool StandInAccounts::takeCode(const QString& purpose, const QString& email, const QString& code)
{
    const QString key = purpose + QLatin1Char('|') + email.trimmed().toLower();
    const auto it = _codes.constFind(key);
    if (it == _codes.constEnd() || code.isEmpty() || *it != code)
        return false;
    _codes.remove(key);
    return true;
}
