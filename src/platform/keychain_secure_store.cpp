#include "platform/keychain_secure_store.h"

#include "base/async.h"
#include "config/brand_config.h"
#include "platform/keyring_library.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QPromise>
#include <QThread>
#include <qt6keychain/keychain.h>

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

// The keychain's jobs run on a thread of their own, with its own event loop.
// Each value is several calls on the session bus; on the GUI thread every
// answer would wait for the frame being painted, and a slow keyring (a
// service being started, an unlock prompt) would hold the GUI thread. The
// thread is made on first use and ends with the application object.
struct KeyringThread {
    std::mutex lock;
    QThread* thread = nullptr;
    QObject* context = nullptr;

    static KeyringThread& instance()
    {
        static KeyringThread keyring;
        return keyring;
    }

    // Queues `call` on the thread, which starts on first use.
    template<typename Call> void post(Call&& call)
    {
        const std::lock_guard guard(lock);
        if (!thread) {
            thread = new QThread;
            thread->setObjectName(QStringLiteral("keyring"));
            context = new QObject;
            context->moveToThread(thread);
            QObject::connect(thread, &QThread::finished, context, &QObject::deleteLater);
            thread->start();
            if (QCoreApplication::instance())
                qAddPostRoutine([] { instance().end(); });
        }
        QMetaObject::invokeMethod(context, std::forward<Call>(call));
    }

    // Ends the thread; a job still waiting for the keyring is dropped, and
    // its caller told so.
    void end()
    {
        QThread* ending = nullptr;
        {
            const std::lock_guard guard(lock);
            ending = std::exchange(thread, nullptr);
            context = nullptr;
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
QCoro::Task<> onKeyringThread(std::function<QCoro::Task<>()> work)
{
    auto promise = std::make_shared<QPromise<void>>();
    auto error = std::make_shared<std::exception_ptr>();
    QFuture<void> done = promise->future();
    promise->start();
    KeyringThread::instance().post([promise, error, work = std::move(work)] {
        runDetached([](std::shared_ptr<QPromise<void>> promise, std::shared_ptr<std::exception_ptr> error,
                        std::function<QCoro::Task<>()> work) -> QCoro::Task<> {
            try {
                co_await work();
            } catch (...) {
                *error = std::current_exception();
            }
            promise->finish();
        }(promise, error, work));
    });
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
    std::function<QCoro::Task<>()> job
        = [service = _service, key, value] { return readJob(service, key, value); };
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
