#include "system/app_version.h"

#include "base/debug_print.h"
#include "config/build_config.h"

#include <QCoreApplication>

namespace {
struct Values {
    QString version;
    QString buildNumber;
    bool initialised = false;
};

Values& values()
{
    static Values v;
    return v;
}
} // namespace

void AppVersion::initialize()
{
    Values& v = values();
    if (v.initialised)
        return;
    if (!QCoreApplication::instance()) {
        debugPrint(QStringLiteral("[AppVersion] init failed: no application object"));
        return;
    }
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) {
        version = QStringLiteral(VESK_APP_VERSION);
        QCoreApplication::setApplicationVersion(version);
    }
    v.version = version;
    v.buildNumber = QStringLiteral(VESK_BUILD_NUMBER);
    v.initialised = true;
}

bool AppVersion::isInitialized()
{
    return values().initialised;
}

QString AppVersion::version()
{
    return values().version;
}

QString AppVersion::buildNumber()
{
    return values().buildNumber;
}

QString AppVersion::displayString()
{
    const Values& v = values();
    if (v.version.isEmpty())
        return QString();
    return QStringLiteral("v") + v.version + QStringLiteral(" (") + v.buildNumber + QStringLiteral(")");
}

void AppVersion::resetForTesting()
{
    values() = Values {};
}
