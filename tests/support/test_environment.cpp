#include "test_environment.h"

#include <QDir>
#include <QStandardPaths>

namespace {
TestEnvironment* g_current = nullptr;
}

TestEnvironment::TestEnvironment()
    : _dir(QDir::tempPath() + QStringLiteral("/vesk-test-XXXXXX"))
{
    Q_ASSERT(_dir.isValid());
    const QString home = _dir.path();
    const QStringList sub
        = { QStringLiteral("Documents"), QStringLiteral(".config"), QStringLiteral(".local/share"),
              QStringLiteral(".cache"), QStringLiteral("tmp"), QStringLiteral("runtime") };
    for (const QString& s : sub)
        QDir(home).mkpath(s);
    QFile::setPermissions(home + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home + QStringLiteral("/Documents")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("TMPDIR", (home + QStringLiteral("/tmp")).toLocal8Bit());
    qputenv("LOCALAPPDATA", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    // No network proxy from the environment may take a loopback request elsewhere.
    qunsetenv("http_proxy");
    qunsetenv("https_proxy");
    qunsetenv("HTTP_PROXY");
    qunsetenv("HTTPS_PROXY");
    qunsetenv("all_proxy");
    QStandardPaths::setTestModeEnabled(true);
    g_current = this;
}

TestEnvironment::~TestEnvironment()
{
    g_current = nullptr;
}

TestEnvironment* TestEnvironment::current()
{
    return g_current;
}
