#pragma once

#include "platform/secure_store.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <chrono>
#include <optional>

// A keyring whose answers take `delay` (its own prompt is open), or never
// come at all (a prompt that cannot be shown).
class SlowSecureStore : public SecureStore {
public:
    std::optional<std::chrono::milliseconds> delay;
    MemorySecureStore inner;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await answerLater();
        co_return co_await inner.read(key);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        co_await answerLater();
        co_await inner.write(key, value);
    }
    QCoro::Task<> remove(QString key) override
    {
        co_await answerLater();
        co_await inner.remove(key);
    }

private:
    QCoro::Task<> answerLater()
    {
        QTimer timer;
        timer.setSingleShot(true);
        // "Never" is longer than any test runs.
        timer.start(delay.value_or(std::chrono::hours(1)));
        co_await timer;
    }
};
