#pragma once

#include "platform/secure_store.h"

#include <QObject>

#include <chrono>
#include <memory>

// Whether a keyring call has gone unanswered for a while: the keyring may be
// showing its own password prompt, and the sign-in page says it is waiting.
class KeyringWait : public QObject {
    Q_OBJECT
public:
    static KeyringWait& instance();
    bool isWaiting() const { return _calls > 0; }
    void begin();
    void end();

Q_SIGNALS:
    void waitingChanged(bool waiting);

private:
    int _calls = 0;
};

// The application's secure store: every call goes to `primary` (the system
// keyring) until it reports that no keyring service answers
// (SecureStoreUnavailable), or refuses a write (the user cancelled its
// prompt, it has no usable collection). From then on, for the rest of the
// run, values are kept in process memory only, never written to disk, and
// the switch is logged once with the "[SecureStore]" tag. Other errors of
// the primary store's reads and removals reach the caller unchanged.
//
// A keyring that does not answer at all (its prompt cannot be shown, or the
// user leaves it open) is waited for: after `slowAfter` the wait is told
// through KeyringWait; after `giveUpAfter` the call counts as refused and the
// values are kept in memory, the late answer being ignored.
class FallbackSecureStore : public SecureStore {
public:
    struct Patience {
        std::chrono::milliseconds slowAfter { 1000 };
        std::chrono::milliseconds giveUpAfter { 20000 };
    };

    explicit FallbackSecureStore(std::shared_ptr<SecureStore> primary);
    FallbackSecureStore(std::shared_ptr<SecureStore> primary, Patience patience);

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
