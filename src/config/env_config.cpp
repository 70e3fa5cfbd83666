#include "config/env_config.h"

#include "config/build_config.h"

#include <QHash>

namespace {
struct Overrides {
    QString api, auth, sm, ai;
    bool active = false;
};

// Set by an entry point before anything reads the environment.
std::optional<Environment>& chosenEnvironment()
{
    static std::optional<Environment> chosen;
    return chosen;
}
Overrides& overrides()
{
    static Overrides o;
    return o;
}

Environment buildEnvironment()
{
    const QString name = QStringLiteral(VESK_ENVIRONMENT);
    if (name == QLatin1String("local"))
        return Environment::local;
    if (name == QLatin1String("development"))
        return Environment::development;
    return Environment::production;
}

QString productionHost(const char* prefix)
{
    return QStringLiteral("https://") + QLatin1String(prefix) + QLatin1Char('.')
        + QStringLiteral(VESK_SERVICE_DOMAIN);
}
} // namespace

QString toString(Environment environment)
{
    switch (environment) {
    case Environment::local:
        return QStringLiteral("Environment.local");
    case Environment::development:
        return QStringLiteral("Environment.development");
    case Environment::production:
        return QStringLiteral("Environment.production");
    }
    return {};
}

Environment EnvConfig::environment()
{
    static const Environment env = chosenEnvironment().value_or(buildEnvironment());
    return env;
}

void EnvConfig::useEnvironment(Environment environment)
{
    chosenEnvironment() = environment;
}

QString EnvConfig::environmentName()
{
    switch (environment()) {
    case Environment::local:
        return QStringLiteral("LOCAL");
    case Environment::development:
        return QStringLiteral("DEV");
    case Environment::production:
        return QStringLiteral("PROD");
    }
    return {};
}

QString EnvConfig::resolveUrl(int port, const QString& productionAddress)
{
    if (environment() == Environment::production)
        return productionAddress;
    return QStringLiteral("http://localhost:") + QString::number(port);
}

QString EnvConfig::apiBaseUrl()
{
    return overrides().active ? overrides().api : resolveUrl(9999, productionHost("api"));
}
QString EnvConfig::authBaseUrl()
{
    return overrides().active ? overrides().auth : resolveUrl(9998, productionHost("auth"));
}
QString EnvConfig::smBaseUrl()
{
    return overrides().active ? overrides().sm : resolveUrl(9997, productionHost("sm"));
}
QString EnvConfig::aiBaseUrl()
{
    return overrides().active ? overrides().ai : resolveUrl(9996, productionHost("ai"));
}

std::optional<QString> EnvConfig::demoCameraStreamFor(const QString& cameraId)
{
    static const QHash<QString, QString> feeds = {
        { QStringLiteral("CAM_01"), QStringLiteral("demo1") },
        { QStringLiteral("CAM_02"), QStringLiteral("demo2") },
        { QStringLiteral("CAM_03"), QStringLiteral("demo3") },
        { QStringLiteral("CAM_04"), QStringLiteral("demo4") },
    };
    const auto it = feeds.constFind(cameraId);
    if (it == feeds.constEnd())
        return std::nullopt;
    return mediaBaseUrl() + QStringLiteral("/demo_feed/") + *it;
}

namespace {
QString& mediaOverride()
{
    static QString media;
    return media;
}
} // namespace

QString EnvConfig::mediaBaseUrl()
{
    if (!mediaOverride().isEmpty())
        return mediaOverride();
    return resolveUrl(9999, QStringLiteral(VESK_MEDIA_HOST));
}

void EnvConfig::overrideMediaUrlForTesting(const QString& media)
{
    mediaOverride() = media;
}

void EnvConfig::overrideBaseUrlsForTesting(
    const QString& api, const QString& auth, const QString& sm, const QString& ai)
{
    Overrides& o = overrides();
    o.active = !api.isEmpty();
    o.api = api;
    o.auth = auth;
    o.sm = sm;
    o.ai = ai;
}
