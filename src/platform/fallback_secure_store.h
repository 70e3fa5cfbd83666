#pragma once

#include "platform/secure_store.h"

#include <memory>

// The application's secure store: every call goes to `primary` (the system
// keyring) until it reports that no keyring service answers
// (SecureStoreUnavailable), or refuses a write (the user cancelled its
// prompt, it has no usable collection). From then on, for the rest of the
// run, values are kept in process memory only, never written to disk, and
// the switch is logged once with the "[SecureStore]" tag. Other errors of
// the primary store's reads and removals reach the caller unchanged.
class FallbackSecureStore : public SecureStore {
public:
    explicit FallbackSecureStore(std::shared_ptr<SecureStore> primary);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    bool keepsValuesInMemoryOnly() const override { return usingMemory(); }

    // True once the values are kept in memory.
    bool usingMemory() const;
    // True when the switch came from a refused write (not a missing keyring).
    bool keyringRefused() const;

private:
    struct State;
    static QCoro::Task<std::optional<QString>> doRead(std::shared_ptr<State> state, QString key);
    static QCoro::Task<> doWrite(std::shared_ptr<State> state, QString key, QString value);
    static QCoro::Task<> doRemove(std::shared_ptr<State> state, QString key);

    std::shared_ptr<State> _state;
};
