#pragma once

#include "platform/secure_store.h"

// Raised instead of SecureStoreError when no keyring service answers at all
// (no D-Bus session, no Secret Service); FallbackSecureStore then keeps the
// values in memory.
class SecureStoreUnavailable : public SecureStoreError {
public:
    using SecureStoreError::SecureStoreError;
};

// The secure store on the system keyring through QtKeychain (the Secret
// Service on Linux). Every entry lives under one service name, by default the
// brand's application name (BrandConfig::appName(), "Tarvenix" or "Nuvoro
// Vesk"), so the two brands keep separate tokens; the entry's key is the
// application's key name ("access_token", ...). QtKeychain's clear-text
// fallback is never enabled. Reading a missing key gives nothing; removing a
// missing key succeeds. The keychain's work runs on a thread of its own, one
// call at a time in the order the calls were made; each call answers on its
// caller's thread.
class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = {});

    QString service() const { return _service; }

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString _service;
};
