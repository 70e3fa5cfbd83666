#include "platform/fallback_secure_store.h"

#include "base/debug_print.h"
#include "platform/keychain_secure_store.h"

struct FallbackSecureStore::State {
    std::shared_ptr<SecureStore> primary;
    MemorySecureStore memory;
    bool usingMemory = false;
    bool refused = false;

    void switchToMemory(const SecureStoreUnavailable& reason)
    {
        if (usingMemory)
            return;
        usingMemory = true;
        debugPrint(QStringLiteral("[SecureStore] No keyring service answered (")
            + QString::fromStdString(reason.what())
            + QStringLiteral("); tokens are kept in memory until the application exits"));
    }

    void refusedWrite(const SecureStoreError& reason)
    {
        if (usingMemory)
            return;
        usingMemory = true;
        refused = true;
        debugPrint(QStringLiteral("[SecureStore] The keyring refused to store a value (")
            + QString::fromStdString(reason.what())
            + QStringLiteral("); tokens are kept in memory until the application exits"));
    }
};

FallbackSecureStore::FallbackSecureStore(std::shared_ptr<SecureStore> primary)
    : _state(std::make_shared<State>())
{
    _state->primary = std::move(primary);
    if (!_state->primary)
        _state->usingMemory = true;
}

bool FallbackSecureStore::usingMemory() const
{
    return _state->usingMemory;
}

bool FallbackSecureStore::keyringRefused() const
{
    return _state->refused;
}

QCoro::Task<std::optional<QString>> FallbackSecureStore::read(QString key)
{
    return doRead(_state, std::move(key));
}

QCoro::Task<> FallbackSecureStore::write(QString key, QString value)
{
    return doWrite(_state, std::move(key), std::move(value));
}

QCoro::Task<> FallbackSecureStore::remove(QString key)
{
    return doRemove(_state, std::move(key));
}

QCoro::Task<std::optional<QString>> FallbackSecureStore::doRead(std::shared_ptr<State> state, QString key)
{
    if (!state->usingMemory) {
        try {
            co_return co_await state->primary->read(key);
        } catch (const SecureStoreUnavailable& e) {
            state->switchToMemory(e);
        }
    }
    co_return co_await state->memory.read(key);
}

QCoro::Task<> FallbackSecureStore::doWrite(std::shared_ptr<State> state, QString key, QString value)
{
    if (!state->usingMemory) {
        try {
            co_await state->primary->write(key, value);
            // Kept beside the keyring, so that a write of the same batch
            // that the keyring refuses later finds the others in memory.
            co_await state->memory.write(key, value);
            co_return;
        } catch (const SecureStoreUnavailable& e) {
            state->switchToMemory(e);
        } catch (const SecureStoreError& e) {
            state->refusedWrite(e);
        }
    }
    co_await state->memory.write(key, value);
}

QCoro::Task<> FallbackSecureStore::doRemove(std::shared_ptr<State> state, QString key)
{
    if (!state->usingMemory) {
        try {
            co_await state->primary->remove(key);
            co_await state->memory.remove(key);
            co_return;
        } catch (const SecureStoreUnavailable& e) {
            state->switchToMemory(e);
        }
    }
    co_await state->memory.remove(key);
}
