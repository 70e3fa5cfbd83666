#pragma once

#include <QString>

#include <optional>

enum class Environment { local, development, production };

QString toString(Environment environment); // "Environment.production"

// The build-time environment and the base addresses of the four hosts.
class EnvConfig {
public:
    static void init() { }

    static Environment environment();
    static bool isProduction() { return environment() == Environment::production; }
    static bool isLocal() { return environment() == Environment::local; }
    static bool isDevelopment() { return environment() == Environment::development; }
    static QString environmentName(); // "LOCAL", "DEV", "PROD"

    // Picks another environment than the build's. Only an entry point calls it, before
    // anything has read the environment (it is fixed at the first read).
    static void useEnvironment(Environment environment);

    static QString apiBaseUrl();
    static QString authBaseUrl();
    static QString smBaseUrl();
    static QString aiBaseUrl();

    // Demonstration camera feeds: the media host + "/demo_feed/" + feed name.
    static std::optional<QString> demoCameraStreamFor(const QString& cameraId);
    // The media host (demonstration feeds and the cameras' live state): the
    // build's setting in production, the local stand-in (port 9999)
    // otherwise.
    static QString mediaBaseUrl();
    // Tests point the media host at a fake host. Empty restores the build's.
    static void overrideMediaUrlForTesting(const QString& media);

    // Tests point the four hosts at a fake host. Empty restores the build's.
    static void overrideBaseUrlsForTesting(
        const QString& api, const QString& auth, const QString& sm, const QString& ai);

private:
    static QString resolveUrl(int port, const QString& productionAddress);
};
