#include "base/debug_print.h"
#include "platform/fallback_secure_store.h"
#include "platform/keychain_secure_store.h"
#include "platform/keyring_library.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoroTask>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include <dlfcn.h>

// Runs against a real D-Bus session prepared by keyring_session.sh: with the
// "keyring" session the Secret Service of gnome-keyring answers; with the
// "no-secret-service" session the bus is there but nothing serves secrets.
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

struct ReadResult {
    std::optional<QString> value;
    QString error;
};

ReadResult read(SecureStore& store, const QString& key)
{
    ReadResult result;
    bool done = false;
    [](QCoro::Task<std::optional<QString>> t, ReadResult* r, bool* done) -> QCoro::Task<> {
        try {
            r->value = co_await std::move(t);
        } catch (const std::exception& e) {
            r->error = QString::fromUtf8(e.what());
        }
        *done = true;
    }(store.read(key), &result, &done);
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        result.error = QStringLiteral("timed out");
    return result;
}

QString run(QCoro::Task<> task)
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

// A call started now and waited for later.
struct Started {
    bool done = false;
    ReadResult result;
};
template<typename T> std::shared_ptr<Started> start(QCoro::Task<T> task)
{
    auto started = std::make_shared<Started>();
    [](QCoro::Task<T> t, std::shared_ptr<Started> s) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(t);
            else
                s->result.value = co_await std::move(t);
        } catch (const std::exception& e) {
            s->result.error = QString::fromUtf8(e.what());
        }
        s->done = true;
    }(std::move(task), started);
    return started;
}

QString session()
{
    return qEnvironmentVariable("VESK_KEYRING_SESSION");
}
} // namespace

#define REQUIRE_SESSION(name)                                                                                \
    do {                                                                                                     \
        if (qEnvironmentVariableIsSet("VESK_KEYRING_UNAVAILABLE"))                                           \
            QSKIP(qPrintable(QStringLiteral("no D-Bus session with a keyring: ")                             \
                + qEnvironmentVariable("VESK_KEYRING_UNAVAILABLE")));                                        \
        if (session() != QLatin1String(name))                                                                \
            QSKIP("runs in the \"" name "\" session of keyring_session.sh");                                 \
    } while (0)

class TstKeychainSecureStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // First, so that the keychain has not opened the library itself yet.
    void callsWaitForTheKeyringLibraryOpenedAhead()
    {
        REQUIRE_SESSION("keyring");
        std::optional<QFuture<bool>> opening = KeyringLibrary::openAhead();
        QVERIFY(opening);
        QVERIFY2(!KeyringLibrary::openAhead(), "opened ahead once a process");
        KeychainSecureStore store(QStringLiteral("vesk-test"));
        QCOMPARE(run(store.write(QStringLiteral("access_token"), QStringLiteral("ahead"))), QString());
        QCOMPARE(read(store, QStringLiteral("access_token")).value,
            std::optional<QString>(QStringLiteral("ahead")));
        QCOMPARE(run(store.remove(QStringLiteral("access_token"))), QString());
        QVERIFY2(opening->result(), "the service was reached ahead");
        QVERIFY(dlopen("libsecret-1.so.0", RTLD_LAZY | RTLD_NOLOAD));
    }

    void valuesRoundTripThroughTheSecretService_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("access token")
            << QStringLiteral("access_token") << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1MSJ9.sig");
        QTest::newRow("expiry") << QStringLiteral("token_expires_at") << QStringLiteral("1767225600000");
        QTest::newRow("unicode and spaces") << QStringLiteral("user_id") << QStringLiteral(" ünï 🚀 id ");
        QTest::newRow("empty value") << QStringLiteral("refresh_token") << QString();
    }
    void valuesRoundTripThroughTheSecretService()
    {
        REQUIRE_SESSION("keyring");
        QFETCH(QString, key);
        QFETCH(QString, value);
        KeychainSecureStore store(QStringLiteral("vesk-test"));
        QCOMPARE(run(store.write(key, value)), QString());
        // A new store object reads what the keyring kept.
        KeychainSecureStore again(QStringLiteral("vesk-test"));
        const ReadResult got = read(again, key);
        QCOMPARE(got.error, QString());
        QCOMPARE(got.value, std::optional<QString>(value));

        QCOMPARE(run(again.remove(key)), QString());
        const ReadResult gone = read(store, key);
        QCOMPARE(gone.error, QString());
        QVERIFY(!gone.value);
    }

    // Calls all in flight at once are answered in the order they were made,
    // also once their store is gone.
    void callsInFlightTogetherKeepTheirOrder()
    {
        REQUIRE_SESSION("keyring");
        std::vector<std::shared_ptr<Started>> calls;
        std::shared_ptr<Started> firstA, secondA, goneB;
        {
            KeychainSecureStore store(QStringLiteral("vesk-test-order"));
            calls.push_back(start(store.write(QStringLiteral("a"), QStringLiteral("1"))));
            calls.push_back(start(store.write(QStringLiteral("b"), QStringLiteral("x"))));
            calls.push_back(firstA = start(store.read(QStringLiteral("a"))));
            calls.push_back(start(store.write(QStringLiteral("a"), QStringLiteral("2"))));
            calls.push_back(start(store.remove(QStringLiteral("b"))));
            calls.push_back(secondA = start(store.read(QStringLiteral("a"))));
            calls.push_back(goneB = start(store.read(QStringLiteral("b"))));
            QVERIFY2(!calls.front()->done, "the keyring answers on its own thread, not at once");
        }
        QVERIFY(QTest::qWaitFor(
            [&] { return std::all_of(calls.begin(), calls.end(), [](const auto& c) { return c->done; }); },
            30000));
        for (const auto& call : calls)
            QCOMPARE(call->result.error, QString());
        QCOMPARE(firstA->result.value, std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(secondA->result.value, std::optional<QString>(QStringLiteral("2")));
        QVERIFY(!goneB->result.value);
        KeychainSecureStore store(QStringLiteral("vesk-test-order"));
        QCOMPARE(run(store.remove(QStringLiteral("a"))), QString());
    }

    // The keyring's conversation for a value (several calls on the session
    // bus) goes on while the caller's thread is busy: once it is free, the
    // answer is there within a turn or two of its event loop.
    void aReadGoesOnWhileTheCallerIsBusy()
    {
        REQUIRE_SESSION("keyring");
        KeychainSecureStore store(QStringLiteral("vesk-test-busy"));
        QCOMPARE(run(store.write(QStringLiteral("access_token"), QStringLiteral("busy"))), QString());
        const std::shared_ptr<Started> reading = start(store.read(QStringLiteral("access_token")));
        QThread::sleep(2);
        for (int turn = 0; turn < 2 && !reading->done; ++turn)
            QCoreApplication::processEvents();
        QVERIFY2(reading->done, "answered while this thread was busy");
        QCOMPARE(reading->result.value, std::optional<QString>(QStringLiteral("busy")));
        QCOMPARE(run(store.remove(QStringLiteral("access_token"))), QString());
    }

    void missingKeysReadAsNothingAndRemoveQuietly()
    {
        REQUIRE_SESSION("keyring");
        KeychainSecureStore store(QStringLiteral("vesk-test"));
        const ReadResult got = read(store, QStringLiteral("never_written"));
        QCOMPARE(got.error, QString());
        QVERIFY(!got.value);
        QCOMPARE(run(store.remove(QStringLiteral("never_written"))), QString());
    }

    void overwriteReplacesAndServicesStayApart()
    {
        REQUIRE_SESSION("keyring");
        KeychainSecureStore tarvenix(QStringLiteral("Tarvenix"));
        KeychainSecureStore nuvoro(QStringLiteral("Nuvoro Vesk"));
        QCOMPARE(run(tarvenix.write(QStringLiteral("access_token"), QStringLiteral("first"))), QString());
        QCOMPARE(run(tarvenix.write(QStringLiteral("access_token"), QStringLiteral("second"))), QString());
        QCOMPARE(read(tarvenix, QStringLiteral("access_token")).value,
            std::optional<QString>(QStringLiteral("second")));
        const ReadResult other = read(nuvoro, QStringLiteral("access_token"));
        QCOMPARE(other.error, QString());
        QVERIFY(!other.value);
    }

    void applicationStoreUsesTheKeyringWhenItAnswers()
    {
        REQUIRE_SESSION("keyring");
        auto keychain = std::make_shared<KeychainSecureStore>(QStringLiteral("vesk-test-app"));
        FallbackSecureStore store(keychain);
        LogCapture log;
        QCOMPARE(run(store.write(QStringLiteral("refresh_token"), QStringLiteral("r-secret"))), QString());
        QVERIFY(!store.usingMemory());
        QCOMPARE(read(*keychain, QStringLiteral("refresh_token")).value,
            std::optional<QString>(QStringLiteral("r-secret")));
        QVERIFY(log.lines.filter(QStringLiteral("r-secret")).isEmpty());
    }

    // First of this session's, so that it is the process's one opening ahead.
    void theOpeningAheadEndsWhenNothingServesSecrets()
    {
        REQUIRE_SESSION("no-secret-service");
        std::optional<QFuture<bool>> opening = KeyringLibrary::openAhead();
        QVERIFY(opening);
        QVERIFY(QTest::qWaitFor([&] { return opening->isFinished(); }, 20000));
        QVERIFY2(!opening->result(), "no service answered");
        KeychainSecureStore store(QStringLiteral("vesk-test"));
        QVERIFY2(
            !read(store, QStringLiteral("access_token")).error.isEmpty(), "the read still fails as before");
    }

    void noSecretServiceMeansMemory()
    {
        REQUIRE_SESSION("no-secret-service");
        auto keychain = std::make_shared<KeychainSecureStore>(QStringLiteral("vesk-test"));
        const ReadResult direct = read(*keychain, QStringLiteral("access_token"));
        QVERIFY2(!direct.error.isEmpty(), "nothing serves secrets on this bus");

        FallbackSecureStore store(keychain);
        LogCapture log;
        QCOMPARE(run(store.write(QStringLiteral("access_token"), QStringLiteral("a-secret"))), QString());
        QVERIFY(store.usingMemory());
        QCOMPARE(read(store, QStringLiteral("access_token")).value,
            std::optional<QString>(QStringLiteral("a-secret")));
        QCOMPARE(log.lines.filter(QStringLiteral("[SecureStore]")).size(), 1);
        QVERIFY(log.lines.filter(QStringLiteral("a-secret")).isEmpty());
    }
};

VESK_TEST_MAIN(TstKeychainSecureStore)
#include "tst_keychain_secure_store.moc"
