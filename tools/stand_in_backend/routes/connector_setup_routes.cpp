// The key pages' save of a user connection on the api host. The typed key
// picks the answer: one holding "invalid" is refused with a message, one
// holding "nomessage" is refused without one, one holding "servererror" gets
// a 400; any other key is stored.
//
// The key-setup wizards' saves on the auth host. A typed value picks the
// answer: one holding "code:<code>" gets a 400 whose "message" is that code,
// "errorcode:<code>" a 400 with the code under "error" only, "nostatus" a
// 200 without "status" "success"; a blank or missing value gets a 400
// "missing_credentials" ("missing_bot_token" for the bot token). Otherwise
// the save succeeds; a value holding "nowebhook" answers without a webhook
// address (Twilio) or with "webhookRegistered" false (Mailgun, Telegram bot);
// a WordPress user name holding "contributor" gets the role "Contributor".
//
// A saved custom system (key + secret) is listed with the caller's
// connections under provider "custom" and the id "custom-<host>"; the
// employee hub's connection under "employee_hub". Their streams:
// routes/connector_setup_store_cloud_routes.cpp.
//
// The Telegram user sign-in: send-code gives a login token; sign-in with the
// code "22222" answers "password_needed", "00000" is a wrong code; the
// password "wrong-password" is refused. The keywords above work on every
// value too.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <memory>
#include <optional>

namespace {

// One key-setup path: its body keys, the code of a blank one, and what a
// success adds to the reply.
struct StandInKeySetupPath {
    QString path;
    QStringList keys;
    QString missingCode = QStringLiteral("missing_credentials");
    std::function<Json(const Json& body, const QString& account, const StandInBackend& backend)> success;
};

QString standInSetupText(const Json& body, const QString& key)
{
    const auto found = body.find(key.toStdString());
    return found != body.end() && found->is_string() ? json::toQString(found->get<std::string>()) : QString();
}

// The host of the body's "baseUrl" ("erp.example.com"), else the address as typed.
QString standInSetupHost(const Json& body)
{
    const QString typed = standInSetupText(body, QStringLiteral("baseUrl")).trimmed();
    const QString host = QUrl::fromUserInput(typed).host();
    return host.isEmpty() ? typed : host;
}

bool standInSetupMentions(const Json& body, const QString& word)
{
    if (!body.is_object())
        return false;
    for (const auto& [name, value] : body.items())
        if (value.is_string() && json::toQString(value.get<std::string>()).contains(word))
            return true;
    return false;
}

// The answer a keyword in one of the body's values asks for.
std::optional<StandInReply> standInSetupKeyword(const Json& body)
{
    static const QRegularExpression pattern(QStringLiteral("(error)?code:([a-z_]+)"));
    if (!body.is_object())
        return std::nullopt;
    for (const auto& [name, value] : body.items()) {
        if (!value.is_string())
            continue;
        const QString text = json::toQString(value.get<std::string>());
        const QRegularExpressionMatch match = pattern.match(text);
        if (match.hasMatch()) {
            const std::string code = match.captured(2).toStdString();
            if (!match.captured(1).isEmpty())
                return StandInReply::json(400, Json { { "status", "error" }, { "error", code } });
            return StandInReply::json(400, Json { { "status", "error" }, { "message", code } });
        }
        if (text.contains(QLatin1String("nostatus")))
            return StandInReply::json(200, Json { { "status", "pending" }, { "message", "Not finished" } });
    }
    return std::nullopt;
}

StandInReply standInSetupCode(const char* code)
{
    return StandInReply::json(400, Json { { "status", "error" }, { "message", code } });
}

QList<StandInKeySetupPath> standInKeySetupPaths()
{
    const auto plain = [](const Json&, const QString&, const StandInBackend&) {
        return Json { { "status", "success" } };
    };
    const auto webhookFlag = [](const Json& body, const QString&, const StandInBackend&) {
        return Json { { "status", "success" },
            { "webhookRegistered", !standInSetupMentions(body, QStringLiteral("nowebhook")) } };
    };
    QList<StandInKeySetupPath> paths;
    paths << StandInKeySetupPath { QStringLiteral("/oauth/jira-key-setup"),
        { QStringLiteral("siteUrl"), QStringLiteral("email"), QStringLiteral("apiToken") },
        QStringLiteral("missing_credentials"), plain };
    paths << StandInKeySetupPath { QStringLiteral("/oauth/wordpress-key-setup"),
        { QStringLiteral("siteUrl"), QStringLiteral("username"), QStringLiteral("applicationPassword") },
        QStringLiteral("missing_credentials"), [](const Json& body, const QString&, const StandInBackend&) {
            const bool contributor
                = standInSetupText(body, QStringLiteral("username")).contains(QLatin1String("contributor"));
            return Json { { "status", "success" },
                { "roles",
                    contributor ? Json::array({ "Contributor" }) : Json::array({ "administrator" }) } };
        } };
    paths << StandInKeySetupPath { QStringLiteral("/oauth/twilio-key-setup"),
        { QStringLiteral("accountSid"), QStringLiteral("authToken") }, QStringLiteral("missing_credentials"),
        [](const Json& body, const QString&, const StandInBackend& backend) {
            Json reply { { "status", "success" } };
            if (!standInSetupMentions(body, QStringLiteral("nowebhook"))) {
                const QString sid = standInSetupText(body, QStringLiteral("accountSid"));
                const QString address = backend.baseUrl(StandInBackend::Host::auth).toString()
                    + QStringLiteral("/webhooks/twilio/") + QString::fromLatin1(QUrl::toPercentEncoding(sid));
                reply["webhookUrl"] = address.toStdString();
            }
            return reply;
        } };
    paths << StandInKeySetupPath { QStringLiteral("/oauth/mailgun-key-setup"),
        { QStringLiteral("apiKey"), QStringLiteral("domain"), QStringLiteral("region"),
            QStringLiteral("webhookSigningKey") },
        QStringLiteral("missing_credentials"), webhookFlag };
    paths << StandInKeySetupPath { QStringLiteral("/oauth/razorpay/byok"),
        { QStringLiteral("keyId"), QStringLiteral("keySecret") }, QStringLiteral("missing_credentials"),
        plain };
    paths << StandInKeySetupPath { QStringLiteral("/oauth/telegram-key-setup"),
        { QStringLiteral("botToken") }, QStringLiteral("missing_bot_token"), webhookFlag };
    paths << StandInKeySetupPath { QStringLiteral("/oauth/custom-key-setup"),
        { QStringLiteral("baseUrl"), QStringLiteral("apiKey"), QStringLiteral("apiSecret") },
        QStringLiteral("missing_credentials"),
        [](const Json& body, const QString& account, const StandInBackend& backend) {
            // The saved system is listed with the connections, by its host.
            const QString host = standInSetupHost(body);
            backend.fileConnection(
                account, { QStringLiteral("custom-") + host, QStringLiteral("custom"), host });
            return Json { { "status", "success" } };
        } };
    paths << StandInKeySetupPath { QStringLiteral("/oauth/employee-hub-key-setup"),
        { QStringLiteral("baseUrl"), QStringLiteral("apiKey") }, QStringLiteral("missing_credentials"),
        [](const Json& body, const QString& account, const StandInBackend& backend) {
            const QUrl address = QUrl::fromUserInput(standInSetupText(body, QStringLiteral("baseUrl")));
            Json reply { { "status", "success" } };
            if (standInSetupMentions(body, QStringLiteral("noid")))
                return reply;
            const QString connectionId = QStringLiteral("eh-") + account + QStringLiteral("-1");
            reply["connectionId"] = connectionId.toStdString();
            if (!address.host().isEmpty())
                reply["providerAccountId"] = address.host().toStdString();
            backend.fileConnection(
                account, { connectionId, QStringLiteral("employee_hub"), standInSetupHost(body) });
            return reply;
        } };
    return paths;
}

// A Telegram user login in progress, by its token.
struct StandInTelegramLogin {
    QString account;
    bool passwordNeeded = false;
};

struct StandInTelegramLogins {
    QHash<QString, StandInTelegramLogin> byToken;
    int next = 1;
};

} // namespace

// The two app stores, the cloud connect pages and the custom system streams:
// routes/connector_setup_store_cloud_routes.cpp.
void registerStoreAndCloudSetupRoutes(StandInBackend& backend);

void registerConnectorSetupRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on("POST", QStringLiteral("/user-connections"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        const auto provider = body.find("provider");
        const auto credentials = body.find("credentials");
        if (provider == body.end() || !provider->is_string() || credentials == body.end()
            || !credentials->is_object() || !credentials->contains("apiKey")
            || !(*credentials)["apiKey"].is_string())
            return StandInReply::json(
                400, Json { { "status", "error" }, { "message", "missing_credentials" } });
        const QString key = QString::fromStdString((*credentials)["apiKey"].get<std::string>());
        if (key.contains(QLatin1String("servererror")))
            return StandInReply::json(400,
                Json { { "status", "error" },
                    { "message", "Exception: The provider could not check this key" } });
        if (key.contains(QLatin1String("nomessage")))
            return StandInReply::json(200, Json { { "status", "error" } });
        if (key.contains(QLatin1String("invalid")))
            return StandInReply::json(
                200, Json { { "status", "error" }, { "message", "That key was refused by the provider." } });
        const std::string name = provider->get<std::string>();
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data",
                    { { "id", "uc-" + name + "-" + caller.account->id.toStdString() },
                        { "provider", name } } } });
    });

    StandInRouter& auth = backend.router(StandInBackend::Host::auth);
    for (const StandInKeySetupPath& entry : standInKeySetupPaths()) {
        auth.on("POST", entry.path, [&backend, entry](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = request.json();
            if (std::optional<StandInReply> keyword = standInSetupKeyword(body))
                return *keyword;
            for (const QString& key : entry.keys)
                if (standInSetupText(body, key).trimmed().isEmpty())
                    return StandInReply::json(
                        400, Json { { "status", "error" }, { "message", entry.missingCode.toStdString() } });
            return StandInReply::json(200, entry.success(body, caller.account->id, backend));
        });
    }

    auto logins = std::make_shared<StandInTelegramLogins>();
    auth.on("POST", QStringLiteral("/oauth/telegram-user/send-code"),
        [&backend, logins](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = request.json();
            if (std::optional<StandInReply> keyword = standInSetupKeyword(body))
                return *keyword;
            const QString phone = standInSetupText(body, QStringLiteral("phone")).trimmed();
            if (phone.isEmpty())
                return standInSetupCode("missing_phone");
            if (!phone.startsWith(QLatin1Char('+')))
                return standInSetupCode("telegram_user_phone_invalid");
            const QString token = QStringLiteral("tl-%1").arg(logins->next++);
            logins->byToken.insert(token, StandInTelegramLogin { caller.account->id, false });
            return StandInReply::json(
                200, Json { { "status", "success" }, { "loginToken", token.toStdString() } });
        });
    auth.on("POST", QStringLiteral("/oauth/telegram-user/sign-in"),
        [&backend, logins](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = request.json();
            if (std::optional<StandInReply> keyword = standInSetupKeyword(body))
                return *keyword;
            const QString token = standInSetupText(body, QStringLiteral("loginToken"));
            const auto login = logins->byToken.find(token);
            if (login == logins->byToken.end() || login->account != caller.account->id)
                return standInSetupCode("invalid_login_token");
            const QString code = standInSetupText(body, QStringLiteral("code")).trimmed();
            if (code.isEmpty())
                return standInSetupCode("missing_code");
            if (code == QLatin1String("00000"))
                return standInSetupCode("telegram_user_code_invalid");
            if (code == QLatin1String("22222")) {
                login->passwordNeeded = true;
                return StandInReply::json(200, Json { { "status", "password_needed" } });
            }
            logins->byToken.erase(login);
            return StandInReply::json(200, Json { { "status", "success" } });
        });
    auth.on("POST", QStringLiteral("/oauth/telegram-user/verify-password"),
        [&backend, logins](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = request.json();
            if (std::optional<StandInReply> keyword = standInSetupKeyword(body))
                return *keyword;
            const QString token = standInSetupText(body, QStringLiteral("loginToken"));
            const auto login = logins->byToken.find(token);
            if (login == logins->byToken.end() || login->account != caller.account->id
                || !login->passwordNeeded)
                return standInSetupCode("invalid_login_token");
            const QString password = standInSetupText(body, QStringLiteral("password"));
            if (password.isEmpty())
                return standInSetupCode("missing_password");
            if (password == QLatin1String("wrong-password"))
                return standInSetupCode("telegram_user_password_invalid");
            logins->byToken.erase(login);
            return StandInReply::json(200, Json { { "status", "success" } });
        });
    registerStoreAndCloudSetupRoutes(backend);
}
