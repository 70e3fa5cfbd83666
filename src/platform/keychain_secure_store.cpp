#include "platform/keychain_secure_store.h"

#include "config/brand_config.h"
#include "platform/keyring_library.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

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
    co_await KeyringLibrary::opened();
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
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
} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : _service(service.isEmpty() ? BrandConfig::appName() : std::move(service))
{ }

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        failKeychainJob(*job, "read");
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        failKeychainJob(*job, "write");
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(_service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        failKeychainJob(*job, "remove");
}
