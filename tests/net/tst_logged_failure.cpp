#include "base/debug_print.h"
#include "net/http_error.h"
#include "net/logged_failure.h"
#include "test_environment.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <stdexcept>

namespace {

QCoro::Task<int> answer(std::exception_ptr failure)
{
    if (failure)
        std::rethrow_exception(failure);
    co_return 42;
}

QCoro::Task<> nothing(std::exception_ptr failure)
{
    if (failure)
        std::rethrow_exception(failure);
    co_return;
}

// Runs `task` to its end; gives what it threw.
template<typename T> std::exception_ptr thrownBy(QCoro::Task<T> task)
{
    std::exception_ptr error;
    auto run = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(run());
    return error;
}

HttpError notFound()
{
    const QUrl url(QStringLiteral("https://api.example/things/1"));
    const HttpResponse response("GET", QStringLiteral("/things/1"), url, 404, {}, "{}");
    return HttpError(HttpErrorKind::badResponse, "GET", QStringLiteral("/things/1"), url,
        QStringLiteral("not found"), response);
}

} // namespace

// The log-and-rethrow wrapper of the REST clients.
class TstLoggedFailure : public QObject {
    Q_OBJECT

    QStringList _lines;

private Q_SLOTS:
    void init()
    {
        _lines.clear();
        setDebugPrint([this](const QString& line) { _lines << line; });
    }
    void cleanup() { setDebugPrint({}); }

    void successPassesThroughSilently()
    {
        const QString prefix = QStringLiteral("[Things] Failed to fetch things: ");
        QCOMPARE(QCoro::waitFor(net::logFailure(prefix, answer(nullptr))), 42);
        QCoro::waitFor(net::logFailure(prefix, nothing(nullptr)));
        QVERIFY(_lines.isEmpty());
    }

    // The same error comes out that went in, logged once after the prefix,
    // for a value and a void task alike.
    void failureIsLoggedAndRethrown_data()
    {
        QTest::addColumn<bool>("voidTask");
        QTest::addColumn<bool>("httpError");
        QTest::addColumn<QString>("logged");
        const QString http
            = QStringLiteral("[Things] Failed to fetch things: ") + QString::fromUtf8(notFound().what());
        QTest::newRow("value, http error") << false << true << http;
        QTest::newRow("void, http error") << true << true << http;
        QTest::newRow("value, other error")
            << false << false << QStringLiteral("[Things] Failed to fetch things: broken");
        QTest::newRow("void, other error")
            << true << false << QStringLiteral("[Things] Failed to fetch things: broken");
    }
    void failureIsLoggedAndRethrown()
    {
        QFETCH(bool, voidTask);
        QFETCH(bool, httpError);
        QFETCH(QString, logged);
        const std::exception_ptr failure = httpError ? std::make_exception_ptr(notFound())
                                                     : std::make_exception_ptr(std::runtime_error("broken"));
        const QString prefix = QStringLiteral("[Things] Failed to fetch things: ");
        const std::exception_ptr thrown = voidTask ? thrownBy(net::logFailure(prefix, nothing(failure)))
                                                   : thrownBy(net::logFailure(prefix, answer(failure)));
        QVERIFY(thrown);
        QCOMPARE(_lines, QStringList { logged });
        try {
            std::rethrow_exception(thrown);
        } catch (const HttpError& e) {
            QVERIFY(httpError);
            QCOMPARE(e.status(), 404);
        } catch (const std::runtime_error& e) {
            QVERIFY(!httpError);
            QCOMPARE(QByteArray(e.what()), QByteArray("broken"));
        }
    }
};

VESK_TEST_MAIN(TstLoggedFailure)
#include "tst_logged_failure.moc"
