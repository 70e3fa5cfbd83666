#include "platform/keychain_secure_store.h"

#include "base/async.h"
#include "base/promise_after.h"
#include "config/brand_config.h"
#include "platform/keyring_library.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace {
struct JobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};
template<typename T> using JobPtr = std::unique_ptr<T, JobDeleter>;

template<typename T> JobPtr<T> makeJob(const QString& service, const QString& key)
{
    JobPtr<T> job(new T(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QCoro::Task<> run(QKeychain::Job* job)
{
    KeyringLibrary::waitUntilOpened();
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
}

using KeyringJob = std::function<QCoro::Task<>()>;

// Lives on the keyring's thread and goes with it: the jobs waiting for the
// one that runs. Dropped with it, a waiting job's caller is told so.
class KeyringTurns : public QObject {
public:
    // Runs `job` once the jobs before it are done.
    void runInTurn(KeyringJob job)
    {
        _waiting.push_back(std::move(job));
        if (!_running)
            runDetached(runWaiting());
    }

private:
    QCoro::Task<> runWaiting()
    {
        const QPointer<KeyringTurns> self(this);
        _running = true;
        while (!_waiting.empty()) {
            const KeyringJob job = std::move(_waiting.front());
            _waiting.pop_front();
            co_await job();
            if (!self)
                co_return;
        }
        _running = false;
    }

    std::deque<KeyringJob> _waiting;
    bool _running = false;
};

// The keychain's jobs run on a thread of their own, with its own event loop.
// Each value is several calls on the session bus; on the GUI thread every
// answer would wait for the frame being painted, and a slow keyring (a
// service being started, an unlock prompt) would hold the GUI thread. The
// thread is made on first use and ends with the application object. Its jobs
// run one at a time, in the order they came: a read made after a write or a
// removal of the same key sees what that call left, whatever order the
// keyring's several calls for each would take if they overlapped.
struct KeyringThread {
    std::mutex lock;
    QThread* thread = nullptr;
    KeyringTurns* turns = nullptr;

    static KeyringThread& instance()
    {
        static KeyringThread keyring;
        return keyring;
    }

    // Hands `job` to the thread, which starts on first use.
    void post(KeyringJob job)
    {
        const std::lock_guard guard(lock);
        if (!thread) {
            thread = new QThread;
            thread->setObjectName(QStringLiteral("keyring"));
            turns = new KeyringTurns;
            turns->moveToThread(thread);
            QObject::connect(thread, &QThread::finished, turns, &QObject::deleteLater);
            thread->start();
            if (QCoreApplication::instance())
                qAddPostRoutine([] { instance().end(); });
        }
        QMetaObject::invokeMethod(
            turns, [turns = turns, job = std::move(job)]() mutable { turns->runInTurn(std::move(job)); });
    }

    // Ends the thread; a job still waiting for the keyring is dropped, and
    // its caller told so.
    void end()
    {
        QThread* ending = nullptr;
        {
            const std::lock_guard guard(lock);
            ending = std::exchange(thread, nullptr);
            turns = nullptr;
        }
        if (!ending)
            return;
        ending->quit();
        // A keyring that does not let go is left to the process's exit.
        if (ending->wait(QDeadlineTimer(2000)))
            delete ending;
    }
};

// Runs `work` on the keyring's thread; what it throws reaches the caller,
// which resumes on its own thread.
QCoro::Task<> onKeyringThread(KeyringJob work)
{
    auto promise = std::make_shared<QPromise<void>>();
    auto error = std::make_shared<std::exception_ptr>();
    QFuture<void> done = promise->future();
    promise->start();
    KeyringThread::instance().post(
        [promise, error, work = std::move(work)] { return finishPromiseAfter(work(), promise, error); });
    promise.reset();
    co_await done;
    if (*error)
        std::rethrow_exception(*error);
    // The promise went unfinished: the thread ended before the job ran.
    if (done.isCanceled())
        throw SecureStoreUnavailable("Keychain call dropped: the keyring's thread has ended");
}

// An error that means nobody answered on the other side, as opposed to a
// keyring that answered and refused.
bool isUnavailable(const QKeychain::Job& job)
{
    if (job.error() == QKeychain::NoBackendAvailable || job.error() == QKeychain::NotImplemented)
        return true;
    if (job.error() != QKeychain::OtherError)
        return false;
    const QString text = job.errorString();
    // The texts of "nobody there" failures: no session bus, no Secret
    // Service on it, or no answer in time.
    static const char* const markers[] = { "org.freedesktop.DBus.Error.ServiceUnknown",
        "org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.NoServer",
        "org.freedesktop.DBus.Error.Disconnected", "org.freedesktop.DBus.Error.Spawn",
        "org.freedesktop.secrets was not provided", "Cannot autolaunch D-Bus", "Could not connect",
        "Did not receive a reply", "Not connected to D-Bus" };
    for (const char* marker : markers) {
        if (text.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

[[noreturn]] void failKeychainJob(const QKeychain::Job& job, const char* operation)
{
    const std::string message
        = std::string("Keychain ") + operation + " failed: " + job.errorString().toStdString();
    if (isUnavailable(job))
        throw SecureStoreUnavailable(message);
    throw SecureStoreError(message);
}

// The keychain's jobs, on the keyring's thread.
QCoro::Task<> readJob(QString service, QString key, std::shared_ptr<std::optional<QString>> value)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return;
    if (job->error() != QKeychain::NoError)
        failKeychainJob(*job, "read");
    *value = job->textData();
}

QCoro::Task<> writeJob(QString service, QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        failKeychainJob(*job, "write");
}

QCoro::Task<> removeJob(QString service, QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        failKeychainJob(*job, "remove");
}
} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : _service(service.isEmpty() ? BrandConfig::appName() : std::move(service))
{ }

// Each call hands its job copies of what it needs: the store may be gone
// before the keyring answers.
QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto value = std::make_shared<std::optional<QString>>();
    // Named, not a temporary of the co_await: GCC 12 destroys such a
    // temporary's captures with the awaiting frame's own.
    KeyringJob job = [service = _service, key, value] { return readJob(service, key, value); };
    co_await onKeyringThread(std::move(job));
    co_return std::move(*value);
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value)
{
    return onKeyringThread([service = _service, key, value] { return writeJob(service, key, value); });
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    return onKeyringThread([service = _service, key] { return removeJob(service, key); });
}
