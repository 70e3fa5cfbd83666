#include "platform/hive_bootstrap.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "config/brand_config.h"
#include "platform/box_store.h"
#include "platform/platform_folders.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>

namespace {
// One run of the set-up; every caller that arrives while it runs waits for
// its finished() signal.
class Flight : public QObject {
    Q_OBJECT
public:
    bool ended = false;
    std::exception_ptr error;

signals:
    void finished();
};

struct MigrationResult {
    QStringList migrated;
    QString error;
};

bool g_done = false;
int g_runs = 0;
std::shared_ptr<Flight> g_inFlight;

std::function<void(const QString&)>& fileLogSink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

// Runs on a worker thread: touches only files, logs nothing.
MigrationResult migrateLegacyBoxes(
    const QString& documentsFolder, const QString& dataFolder, const QStringList& boxes)
{
    MigrationResult result;
    const QDir documents(documentsFolder);
    const QDir data(dataFolder);
    for (const QString& box : boxes) {
        const QString fileName = BoxStore::fileNameFor(box);
        const QString target = data.filePath(fileName);
        if (QFileInfo::exists(target))
            continue;
        // Missing, a folder, or anything but a regular file (a pipe would
        // block the copy for good): nothing to carry over.
        const QFileInfo legacy(documents.filePath(fileName));
        if (!legacy.isFile())
            continue;
        if (!PlatformFolders::makePrivateFolder(dataFolder)) {
            result.error = QStringLiteral("cannot create ") + dataFolder;
            return result;
        }
        // Copied under a temporary name first, so that a failed copy never
        // leaves a partial box behind that would block a later migration.
        const QString partial = target + QStringLiteral(".migrating");
        QFile::remove(partial);
        QFile source(legacy.filePath());
        if (!source.copy(partial)) {
            QFile::remove(partial);
            result.error = QStringLiteral("cannot copy ") + legacy.filePath() + QStringLiteral(": ")
                + source.errorString();
            return result;
        }
        PlatformFolders::makePrivateFile(partial);
        QFile copied(partial);
        if (!copied.rename(target)) {
            const QString reason = copied.errorString();
            QFile::remove(partial);
            result.error
                = QStringLiteral("cannot move the copy of ") + box + QStringLiteral(" into place: ") + reason;
            return result;
        }
        result.migrated.append(box);
    }
    return result;
}

QCoro::Task<> run(std::shared_ptr<Flight> flight)
{
    try {
        const QString documents = PlatformFolders::documents();
        const QString data = HiveBootstrap::dataFolder();
        BoxStore::instance().init(data);

        const MigrationResult result
            = co_await QtConcurrent::run(migrateLegacyBoxes, documents, data, HiveBootstrap::legacyBoxes());
        const QString into = QStringLiteral(" into ") + HiveBootstrap::subdirectory();
        for (const QString& box : result.migrated) {
            const QString quoted = QLatin1Char('"') + box + QLatin1Char('"');
            debugPrint(QStringLiteral("[HiveBootstrap] migrated ") + quoted + into);
            if (const auto& sink = fileLogSink())
                sink(QStringLiteral("[HiveBootstrap] migrated box ") + quoted + into);
        }
        if (!result.error.isEmpty())
            debugPrint(QStringLiteral("[HiveBootstrap] legacy migration skipped: ") + result.error);
        g_done = true;
    } catch (...) {
        flight->error = std::current_exception();
    }
    flight->ended = true;
    if (g_inFlight == flight)
        g_inFlight.reset();
    emit flight->finished();
}
} // namespace

QString HiveBootstrap::subdirectory()
{
    return QStringLiteral("vesk-") + BrandConfig::brandKey() + QStringLiteral("-production");
}

QString HiveBootstrap::dataFolder()
{
    return PlatformFolders::documents() + QLatin1Char('/') + subdirectory();
}

QStringList HiveBootstrap::legacyBoxes()
{
    // The desktop context buffer is not among them: its screen text lives in
    // a box store of its own, and old copies are deleted unread.
    return { QStringLiteral("widget_cache"), QStringLiteral("dismissed_widgets") };
}

QCoro::Task<> HiveBootstrap::ensureInitialized()
{
    if (g_done)
        co_return;
    std::shared_ptr<Flight> flight = g_inFlight;
    if (!flight) {
        flight = std::make_shared<Flight>();
        g_inFlight = flight;
        ++g_runs;
        runDetached(run(flight));
    }
    if (!flight->ended)
        co_await qCoro(flight.get(), &Flight::finished);
    if (flight->error)
        std::rethrow_exception(flight->error);
}

bool HiveBootstrap::isInitialized()
{
    return g_done;
}

void HiveBootstrap::setFileLogSink(std::function<void(const QString& line)> sink)
{
    fileLogSink() = std::move(sink);
}

int HiveBootstrap::runsStarted()
{
    return g_runs;
}

void HiveBootstrap::resetForTesting()
{
    if (g_inFlight)
        return;
    g_done = false;
    g_runs = 0;
    BoxStore::instance().reset();
}

#include "hive_bootstrap.moc"
