#include "data/insights/ads_mutation_error.h"

#include "net/http_error.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace {

// One row of the translation table: the sentence when the lower-cased
// message passes the test. A row with `echo` gives the message itself.
struct Rule {
    std::vector<std::vector<const char*>> anyOf; // any group whose every part is contained
    const char* sentence;
    bool echo = false;
};

struct PlatformRules {
    const char* platform;
    std::vector<Rule> rules;
};

std::vector<std::vector<const char*>> any(std::initializer_list<const char*> parts)
{
    std::vector<std::vector<const char*>> groups;
    for (const char* p : parts)
        groups.push_back({ p });
    return groups;
}

const std::vector<PlatformRules>& table()
{
    static const std::vector<PlatformRules> rules {
        { "meta",
            {
                { any({ "ad account can't be edited", "ad account status", "account_status" }),
                    "Meta isn't accepting edits on this ad account right now — it's been disabled, put in "
                    "review, "
                    "or the billing on it has lapsed. Older campaigns on a closed Meta account will stay in "
                    "their "
                    "last-known state until the account is restored. Open Business Manager → Account "
                    "Settings to "
                    "check what's going on." },
                { any({ "oauthexception", "token has expired", "invalid_oauth", "access token" }),
                    "Meta logged me out. Reconnect Meta in Settings → Connections, then try again." },
                { { { "do not have permission" }, { "insufficient", "permission" }, { "user cannot perform" },
                      { "200," } },
                    "I don't have edit permission on this Meta ad account. The account owner needs to grant "
                    "you "
                    "Advertiser access from Business Settings → People." },
                { any({ "rate limit", "user request limit", "throttle" }),
                    "Meta rate-limited the request. Give it a couple of minutes and try again." },
            } },
        { "google",
            {
                { any({ "customer_not_enabled", "account_inaccessible", "suspended" }),
                    "Google has this ad account in a non-editable state — usually suspended for policy, "
                    "billing, "
                    "or verification. Check Google Ads → Tools → Account Status, fix the flagged issue, and "
                    "try "
                    "again." },
                { any({ "authentication_error", "invalid_credentials", "oauth_token_expired" }),
                    "Google logged me out. Reconnect Google Ads in Settings → Connections, then try again." },
                { any({ "permission_denied", "user_permission_denied", "not_ad_user_with_allowed_role" }),
                    "I don't have edit permission on this Google Ads account. Ask the account admin to grant "
                    "your "
                    "login Admin or Standard access from Tools → Access and Security." },
                { any({ "rate_exceeded", "quota_error", "resource_exhausted" }),
                    "Google rate-limited the request. Give it a couple of minutes and try again." },
            } },
        { "linkedin",
            {
                { any({ "invalid_access_token", "token_expired", "revoked_access_token" }),
                    "LinkedIn logged me out. Reconnect LinkedIn in Settings → Connections, then try again." },
                { any({ "insufficient_permissions", "account_not_accessible" }),
                    "I don't have edit permission on this LinkedIn ad account. Ask the Campaign Manager "
                    "admin to "
                    "grant your login Account Manager or Creative Manager role." },
                { any({ "doesn't natively support", "not_supported_on_platform" }), nullptr, true },
            } },
    };
    return rules;
}

bool passes(const Rule& rule, const QString& lower)
{
    for (const auto& group : rule.anyOf) {
        bool all = true;
        for (const char* part : group)
            all = all && lower.contains(QString::fromUtf8(part));
        if (all)
            return true;
    }
    return false;
}

} // namespace

namespace ads_mutation_error {

std::optional<QString> extractMessage(const std::exception& error)
{
    if (const auto* http = dynamic_cast<const HttpError*>(&error)) {
        if (http->response()) {
            const Json& body = http->body();
            if (body.is_object()) {
                for (const char* key : { "message", "error" }) {
                    const Json* v = json::find(body, key);
                    if (v && v->is_string() && !v->get<std::string>().empty())
                        return json::toQString(v->get<std::string>());
                }
            } else if (body.is_string() && !body.get<std::string>().empty()) {
                return json::toQString(body.get<std::string>());
            } else if (!http->response()->isJson() && !http->response()->rawBody().trimmed().isEmpty()) {
                return QString::fromUtf8(http->response()->rawBody());
            }
        }
        if (!http->detail().isEmpty())
            return http->detail();
    }
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace ads_mutation_error

std::optional<QString> translateAdsMutationError(const std::exception& error, const QString& platform)
{
    const std::optional<QString> message = ads_mutation_error::extractMessage(error);
    if (!message)
        return std::nullopt;
    const QString lower = message->toLower();
    for (const PlatformRules& entry : table()) {
        if (platform != QLatin1String(entry.platform))
            continue;
        for (const Rule& rule : entry.rules) {
            if (passes(rule, lower))
                return rule.echo ? *message : QString::fromUtf8(rule.sentence);
        }
    }
    for (const char* network : { "connection refused", "socketexception", "network is unreachable" }) {
        if (lower.contains(QLatin1String(network)))
            return QStringLiteral("I couldn't reach ") + platform
                + QStringLiteral(" right now. Check your connection and try again in a moment.");
    }
    return std::nullopt;
}
