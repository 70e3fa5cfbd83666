#include "test_environment.h"

#include <QDir>
#include <QMetaMethod>
#include <QObject>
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

QStringList shardedTestArguments(const QObject& test, const QStringList& arguments)
{
    const QList<QByteArray> shard = qgetenv("VESK_TEST_SHARD").split('/');
    bool indexOk = false;
    bool countOk = false;
    const int index = shard.size() == 2 ? shard[0].toInt(&indexOk) : 0;
    const int count = shard.size() == 2 ? shard[1].toInt(&countOk) : 0;
    if (!indexOk || !countOk || count < 1 || index < 1 || index > count)
        return arguments;
    // A function or an option naming what to run keeps its own choice.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(u'-') || arguments[i] == u"-functions" || arguments[i] == u"-datatags")
            return arguments;
    }
    static const QStringList fixtures { QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"),
        QStringLiteral("init"), QStringLiteral("cleanup") };
    QStringList functions;
    const QMetaObject* meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0 || fixtures.contains(name) || name.endsWith(u"_data"))
            continue;
        functions << name;
    }
    QStringList sharded = arguments;
    for (qsizetype i = index - 1; i < functions.size(); i += count)
        sharded << functions[i];
    // A shard with no function of its own runs the fixtures alone.
    if (sharded.size() == arguments.size())
        sharded << QStringLiteral("initTestCase");
    return sharded;
}
