#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

// The operating system's secure credential store (tokens). Reads and writes
// are asynchronous; a failure throws SecureStoreError. Implementations never
// log values, only whether one is present.
class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecureStore {
public:
    virtual ~SecureStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;

    // Whether values written now last only until the application exits (no
    // keyring answered, or it refused a write).
    virtual bool keepsValuesInMemoryOnly() const { return false; }

    // The store the application uses (keychain-backed, or in memory when no
    // keyring service answers). Tests install their own.
    static SecureStore& instance();
    static void setInstance(std::shared_ptr<SecureStore> store);
};

// Keeps values in process memory only (tests, and the fallback when no
// keyring answers).
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // Test hook: the next calls fail with this message (empty: succeed).
    void setFailure(const QString& message) { _failure = message; }
    bool contains(const QString& key) const { return _values.contains(key); }

private:
    QHash<QString, QString> _values;
    QString _failure;
};
