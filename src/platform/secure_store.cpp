#include "platform/secure_store.h"

#include "platform/fallback_secure_store.h"
#include "platform/keychain_secure_store.h"

namespace {
std::shared_ptr<SecureStore>& secureStoreSlot()
{
    static std::shared_ptr<SecureStore> store;
    return store;
}
} // namespace

SecureStore& SecureStore::instance()
{
    auto& store = secureStoreSlot();
    if (!store)
        store = std::make_shared<FallbackSecureStore>(std::make_shared<KeychainSecureStore>());
    return *store;
}

void SecureStore::setInstance(std::shared_ptr<SecureStore> store)
{
    secureStoreSlot() = std::move(store);
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    if (!_failure.isEmpty())
        throw SecureStoreError(_failure.toStdString());
    const auto it = _values.constFind(key);
    if (it == _values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value)
{
    if (!_failure.isEmpty())
        throw SecureStoreError(_failure.toStdString());
    _values.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key)
{
    if (!_failure.isEmpty())
        throw SecureStoreError(_failure.toStdString());
    _values.remove(key);
    co_return;
}
