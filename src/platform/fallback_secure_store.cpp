#include "platform/fallback_secure_store.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "platform/keychain_secure_store.h"

#include <QCoroSignal>

KeyringWait& KeyringWait::instance()
{
    static KeyringWait* wait = new KeyringWait();
    return *wait;
}

void KeyringWait::begin()
{
    if (++_calls == 1)
        Q_EMIT waitingChanged(true);
}

void KeyringWait::end()
{
    if (_calls > 0 && --_calls == 0)
        Q_EMIT waitingChanged(false);
}

namespace {

// One call to the keyring, run on its own so that its caller can stop
// waiting for it.
class KeyringCall : public QObject {
    Q_OBJECT
public:
    bool done = false;
    std::exception_ptr error;
    std::optional<QString> value;

    void finish()
    {
        done = true;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

QCoro::Task<> readInto(std::shared_ptr<SecureStore> store, QString key, std::shared_ptr<KeyringCall> call)
{
    try {
        call->value = co_await store->read(key);
    } catch (...) {
        call->error = std::current_exception();
    }
    call->finish();
}

QCoro::Task<> writeFor(
    std::shared_ptr<SecureStore> store, QString key, QString value, std::shared_ptr<KeyringCall> call)
{
    try {
        co_await store->write(key, value);
    } catch (...) {
        call->error = std::current_exception();
    }
    call->finish();
}

QCoro::Task<> removeFor(std::shared_ptr<SecureStore> store, QString key, std::shared_ptr<KeyringCall> call)
{
    try {
        co_await store->remove(key);
    } catch (...) {
        call->error = std::current_exception();
    }
    call->finish();
}

// Waits for the call's answer, telling KeyringWait once it is slow; false
// when it gave up.
QCoro::Task<bool> awaitAnswer(std::shared_ptr<KeyringCall> call, FallbackSecureStore::Patience patience)
{
    if (call->done)
        co_return true;
    co_await qCoro(call.get(), &KeyringCall::finished, patience.slowAfter);
    if (call->done)
        co_return true;
    KeyringWait::instance().begin();
    const std::chrono::milliseconds rest
        = std::max(patience.giveUpAfter - patience.slowAfter, std::chrono::milliseconds(0));
    co_await qCoro(call.get(), &KeyringCall::finished, rest);
    KeyringWait::instance().end();
    co_return call->done;
}

} // namespace

struct FallbackSecureStore::State {
    std::shared_ptr<SecureStore> primary;
    Patience patience;
    MemorySecureStore memory;
    bool usingMemory = false;
    bool refused = false;

    void gaveUp()
    {
        refusedWrite(SecureStoreError(
            "no answer from the keyring in " + std::to_string(patience.giveUpAfter.count() / 1000) + " s"));
    }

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
    : FallbackSecureStore(std::move(primary), Patience {})
{ }

FallbackSecureStore::FallbackSecureStore(std::shared_ptr<SecureStore> primary, Patience patience)
    : _state(std::make_shared<State>())
{
    _state->primary = std::move(primary);
    _state->patience = patience;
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
        auto call = std::make_shared<KeyringCall>();
        runDetached(readInto(state->primary, key, call));
        const bool answered = co_await awaitAnswer(call, state->patience);
        if (!answered) {
            state->gaveUp();
        } else if (!call->error) {
            co_return call->value;
        } else {
            try {
                std::rethrow_exception(call->error);
            } catch (const SecureStoreUnavailable& e) {
                state->switchToMemory(e);
            }
        }
    }
    co_return co_await state->memory.read(key);
}

QCoro::Task<> FallbackSecureStore::doWrite(std::shared_ptr<State> state, QString key, QString value)
{
    if (!state->usingMemory) {
        auto call = std::make_shared<KeyringCall>();
        runDetached(writeFor(state->primary, key, value, call));
        const bool answered = co_await awaitAnswer(call, state->patience);
        if (!answered) {
            state->gaveUp();
        } else if (!call->error) {
            // Kept beside the keyring, so that a write of the same batch
            // that the keyring refuses later finds the others in memory.
            co_await state->memory.write(key, value);
            co_return;
        } else {
            try {
                std::rethrow_exception(call->error);
            } catch (const SecureStoreUnavailable& e) {
                state->switchToMemory(e);
            } catch (const SecureStoreError& e) {
                state->refusedWrite(e);
            }
        }
    }
    co_await state->memory.write(key, value);
}

QCoro::Task<> FallbackSecureStore::doRemove(std::shared_ptr<State> state, QString key)
{
    if (!state->usingMemory) {
        auto call = std::make_shared<KeyringCall>();
        runDetached(removeFor(state->primary, key, call));
        const bool answered = co_await awaitAnswer(call, state->patience);
        if (!answered) {
            state->gaveUp();
        } else if (!call->error) {
            co_await state->memory.remove(key);
            co_return;
        } else {
            try {
                std::rethrow_exception(call->error);
            } catch (const SecureStoreUnavailable& e) {
                state->switchToMemory(e);
            }
        }
    }
    co_await state->memory.remove(key);
}

#include "fallback_secure_store.moc"
