#include "base/debug_print.h"
#include "platform/fallback_secure_store.h"
#include "platform/keychain_secure_store.h"
#include "platform/slow_secure_store.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoroSignal>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {
struct LogCapture {
    LogCapture()
        : previous(currentDebugPrint())
    {
        setDebugPrint([this](const QString& line) { lines.append(line); });
    }
    ~LogCapture() { setDebugPrint(previous); }
    DebugPrintFunction previous;
    QStringList lines;
};

// Awaits a task in the test's event loop; gives the text of what it threw.
template<typename T> struct Result {
    std::optional<T> value;
    QString error;
};

template<typename T> Result<T> await(QCoro::Task<T> task)
{
    Result<T> result;
    bool done = false;
    [](QCoro::Task<T> t, Result<T>* r, bool* done) -> QCoro::Task<> {
        try {
            r->value = co_await std::move(t);
        } catch (const std::exception& e) {
            r->error = QString::fromUtf8(e.what());
        }
        *done = true;
    }(std::move(task), &result, &done);
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        result.error = QStringLiteral("timed out");
    return result;
}

QString awaitVoid(QCoro::Task<> task)
{
    QString error;
    bool done = false;
    [](QCoro::Task<> t, QString* error, bool* done) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
        }
        *done = true;
    }(std::move(task), &error, &done);
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        return QStringLiteral("timed out");
    return error;
}

// A primary store that is unreachable or refuses, as the test decides.
class ScriptedStore : public SecureStore {
public:
    enum class Mode { Works, Unavailable, Refuses };
    Mode mode = Mode::Works;
    int calls = 0;
    MemorySecureStore inner;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        check();
        return inner.read(key);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        check();
        return inner.write(key, value);
    }
    QCoro::Task<> remove(QString key) override
    {
        check();
        return inner.remove(key);
    }

private:
    void check()
    {
        ++calls;
        if (mode == Mode::Unavailable)
            throw SecureStoreUnavailable("no keyring");
        if (mode == Mode::Refuses)
            throw SecureStoreError("access denied");
    }
};
// The wait as the sign-in page hears it.
struct WaitLog {
    WaitLog()
    {
        QObject::connect(&KeyringWait::instance(), &KeyringWait::waitingChanged, &context,
            [this](bool waiting) { changes << waiting; });
    }
    QObject context;
    QList<bool> changes;
};
} // namespace

class TstSecureStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // CTest points the session bus at an address where nothing answers;
        // the same when the binary is started by hand.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vesk-test-bus");
    }

    void memoryStoreReadsWritesAndRemoves()
    {
        MemorySecureStore store;
        QVERIFY(!await(store.read(QStringLiteral("access_token"))).value->has_value());
        QCOMPARE(awaitVoid(store.write(QStringLiteral("access_token"), QStringLiteral("t1"))), QString());
        QCOMPARE(await(store.read(QStringLiteral("access_token"))).value->value(), QStringLiteral("t1"));
        QCOMPARE(awaitVoid(store.remove(QStringLiteral("access_token"))), QString());
        QCOMPARE(awaitVoid(store.remove(QStringLiteral("access_token"))), QString());
        QVERIFY(!store.contains(QStringLiteral("access_token")));

        store.setFailure(QStringLiteral("locked"));
        QCOMPARE(await(store.read(QStringLiteral("access_token"))).error, QStringLiteral("locked"));
        QCOMPARE(awaitVoid(store.write(QStringLiteral("k"), QStringLiteral("v"))), QStringLiteral("locked"));
    }

    void fallbackSwitchesToMemoryOnceWhenNoKeyringAnswers()
    {
        auto primary = std::make_shared<ScriptedStore>();
        primary->mode = ScriptedStore::Mode::Unavailable;
        FallbackSecureStore store(primary);
        LogCapture log;

        QCOMPARE(
            awaitVoid(store.write(QStringLiteral("refresh_token"), QStringLiteral("r-secret"))), QString());
        QVERIFY(store.usingMemory());
        QCOMPARE(
            await(store.read(QStringLiteral("refresh_token"))).value->value(), QStringLiteral("r-secret"));
        QCOMPARE(awaitVoid(store.remove(QStringLiteral("refresh_token"))), QString());
        QVERIFY(!await(store.read(QStringLiteral("refresh_token"))).value->has_value());

        // The keyring is not asked again once the switch happened.
        QCOMPARE(primary->calls, 1);
        const QStringList lines = log.lines.filter(QStringLiteral("[SecureStore]"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(log.lines.filter(QStringLiteral("r-secret")).isEmpty());
    }

    // A keyring that keeps a write waiting is said to be waited for, and
    // past the limit the sign-in goes on with the tokens in memory.
    void unansweredKeyringIsWaitedForThenGivenUp()
    {
        auto primary = std::make_shared<SlowSecureStore>();
        FallbackSecureStore store(primary, { std::chrono::milliseconds(40), std::chrono::milliseconds(250) });
        WaitLog waits;
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(
            awaitVoid(store.write(QStringLiteral("access_token"), QStringLiteral("a-secret"))), QString());
        QVERIFY(clock.elapsed() >= 240);
        // Given up, not answered: the keyring still holds nothing.
        QVERIFY(!await(primary->inner.read(QStringLiteral("access_token"))).value->has_value());
        QCOMPARE(waits.changes, (QList<bool> { true, false }));
        QVERIFY(store.keepsValuesInMemoryOnly());
        QCOMPARE(
            await(store.read(QStringLiteral("access_token"))).value->value(), QStringLiteral("a-secret"));
        QCOMPARE(log.lines.filter(QStringLiteral("[SecureStore] The keyring refused")).size(), 1);
        QVERIFY(log.lines.filter(QStringLiteral("a-secret")).isEmpty());
    }

    // A slow answer within the limit is the keyring's: nothing moves to memory.
    void slowKeyringAnswerIsKept()
    {
        auto primary = std::make_shared<SlowSecureStore>();
        primary->delay = std::chrono::milliseconds(120);
        FallbackSecureStore store(
            primary, { std::chrono::milliseconds(30), std::chrono::milliseconds(5000) });
        WaitLog waits;
        QCOMPARE(awaitVoid(store.write(QStringLiteral("access_token"), QStringLiteral("a"))), QString());
        QCOMPARE(waits.changes, (QList<bool> { true, false }));
        QVERIFY(!store.usingMemory());
        QVERIFY(primary->inner.contains(QStringLiteral("access_token")));

        // A quick answer says nothing.
        primary->delay = std::chrono::milliseconds(0);
        QCOMPARE(await(store.read(QStringLiteral("access_token"))).value->value(), QStringLiteral("a"));
        QCOMPARE(waits.changes.size(), 2);
    }

    void fallbackPassesOtherKeyringErrorsOn()
    {
        auto primary = std::make_shared<ScriptedStore>();
        FallbackSecureStore store(primary);
        QCOMPARE(awaitVoid(store.write(QStringLiteral("access_token"), QStringLiteral("a"))), QString());
        QCOMPARE(primary->inner.contains(QStringLiteral("access_token")), true);

        primary->mode = ScriptedStore::Mode::Refuses;
        QCOMPARE(await(store.read(QStringLiteral("access_token"))).error, QStringLiteral("access denied"));
        QVERIFY(!store.usingMemory());
    }

    // A keyring that refuses a write (its prompt cancelled, no usable
    // collection) is treated as no keyring: the value is kept in memory,
    // together with the values written before, and the switch is said once.
    void refusedWriteKeepsValuesInMemory()
    {
        auto primary = std::make_shared<ScriptedStore>();
        FallbackSecureStore store(primary);
        LogCapture log;
        QCOMPARE(awaitVoid(store.write(QStringLiteral("user_id"), QStringLiteral("u1"))), QString());
        QVERIFY(!store.keepsValuesInMemoryOnly());

        primary->mode = ScriptedStore::Mode::Refuses;
        QCOMPARE(
            awaitVoid(store.write(QStringLiteral("access_token"), QStringLiteral("a-secret"))), QString());
        QVERIFY(store.usingMemory());
        QVERIFY(store.keyringRefused());
        QVERIFY(store.keepsValuesInMemoryOnly());
        QCOMPARE(
            await(store.read(QStringLiteral("access_token"))).value->value(), QStringLiteral("a-secret"));
        QCOMPARE(await(store.read(QStringLiteral("user_id"))).value->value(), QStringLiteral("u1"));
        QCOMPARE(awaitVoid(store.write(QStringLiteral("refresh_token"), QStringLiteral("r"))), QString());
        QCOMPARE(log.lines.filter(QStringLiteral("[SecureStore] The keyring refused")).size(), 1);
        QVERIFY(log.lines.filter(QStringLiteral("a-secret")).isEmpty());
    }

    // The process has no reachable D-Bus session (initTestCase), as on a
    // bare machine: the real keychain reports no service and the store the
    // application uses keeps tokens in memory.
    void keychainWithoutSessionBusFallsBackToMemory()
    {
        auto keychain = std::make_shared<KeychainSecureStore>(QStringLiteral("vesk-test-no-bus"));
        const auto direct = await(keychain->read(QStringLiteral("access_token")));
        QVERIFY2(!direct.error.isEmpty(), "reading without a session bus must fail");

        FallbackSecureStore store(keychain);
        LogCapture log;
        QCOMPARE(
            awaitVoid(store.write(QStringLiteral("access_token"), QStringLiteral("a-secret"))), QString());
        QVERIFY(store.usingMemory());
        QCOMPARE(
            await(store.read(QStringLiteral("access_token"))).value->value(), QStringLiteral("a-secret"));
        QCOMPARE(log.lines.filter(QStringLiteral("[SecureStore]")).size(), 1);
        QVERIFY(log.lines.filter(QStringLiteral("a-secret")).isEmpty());
    }

    void defaultInstanceIsReplaceable()
    {
        auto memory = std::make_shared<MemorySecureStore>();
        SecureStore::setInstance(memory);
        QCOMPARE(&SecureStore::instance(), memory.get());
        SecureStore::setInstance(nullptr);
        QVERIFY(dynamic_cast<FallbackSecureStore*>(&SecureStore::instance()));
    }
};

VESK_TEST_MAIN(TstSecureStore)
#include "tst_secure_store.moc"
