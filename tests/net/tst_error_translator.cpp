#include "net/auth_outcome.h"
#include "net/error_translator.h"
#include "net/http_error.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

#include <stdexcept>

namespace {

HttpError failure(HttpErrorKind kind, int status, const QByteArray& body)
{
    const QUrl url(QStringLiteral("https://api.example/things/1"));
    std::optional<HttpResponse> response;
    if (status > 0)
        response = HttpResponse("GET", QStringLiteral("/things/1"), url, status, {}, body);
    return HttpError(kind, "GET", QStringLiteral("/things/1"), url, QStringLiteral("detail"), response);
}

// An exception of another layer caused by a transport failure.
class DownloadFailure : public std::runtime_error, public CarriesHttpError {
public:
    explicit DownloadFailure(HttpError cause)
        : std::runtime_error("download failed")
        , _cause(std::move(cause))
    { }
    const HttpError* httpError() const override { return &_cause; }

private:
    HttpError _cause;
};

} // namespace

Q_DECLARE_METATYPE(HttpErrorKind)
Q_DECLARE_METATYPE(FriendlyErrorCta)

class TstErrorTranslator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void translatesTransportFailures_data()
    {
        QTest::addColumn<HttpErrorKind>("kind");
        QTest::addColumn<int>("status"); // 0: no response
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<FriendlyErrorCta>("action");
        QTest::addColumn<QString>("provider"); // "-" for none

        const QString dflt = QStringLiteral("Something went wrong");
        const QString tooLong
            = QStringLiteral("That took too long to come back. Check your connection and try again.");
        const QString busy = QStringLiteral("We've hit a busy patch. Give it a moment and try again.");
        using K = HttpErrorKind;
        using A = FriendlyErrorCta;
        QTest::newRow("connect time-out")
            << K::connectionTimeout << 0 << QByteArray() << dflt << tooLong << A::retry << "-";
        QTest::newRow("receive time-out")
            << K::receiveTimeout << 0 << QByteArray() << dflt << tooLong << A::retry << "-";
        QTest::newRow("bad certificate")
            << K::badCertificate << 0 << QByteArray() << dflt
            << "I couldn't make a safe connection just now. Try again in a moment." << A::retry << "-";
        QTest::newRow("cancelled") << K::cancel << 0 << QByteArray() << dflt
                                   << "That got cancelled before it finished. Try again when you are ready."
                                   << A::retry << "-";
        QTest::newRow("connection error")
            << K::connectionError << 0 << QByteArray() << dflt
            << "I couldn't get through just now. Check your connection and try again in a moment." << A::retry
            << "-";
        QTest::newRow("unknown without answer")
            << K::unknown << 0 << QByteArray() << dflt << "Something went wrong. Please try again."
            << A::retry << "-";
        QTest::newRow("404 with blank message")
            << K::badResponse << 404 << QByteArray(R"({"message":"   "})") << dflt
            << "I couldn't find that. It may have been moved or removed." << A::none << "-";
        QTest::newRow("404 with message")
            << K::badResponse << 404 << QByteArray(R"({"message":" Gone for good "})") << dflt
            << "Gone for good" << A::none << "-";
        QTest::newRow("500 ignores the server's words")
            << K::badResponse << 500 << QByteArray(R"({"message":"NullPointerException at line 5"})") << dflt
            << "Something went wrong on my end. Give it a moment and try again." << A::retry << "-";
        QTest::newRow("expired account without provider")
            << K::badResponse << 400 << QByteArray(R"({"code":"TOKEN_EXPIRED"})")
            << "I lost my connection to that account"
            << "Reconnect that account and I'll pick up right where I left off." << A::reconnect << "-";
        QTest::newRow("expired account with provider")
            << K::badResponse << 400 << QByteArray(R"({"code":"OAUTH_EXPIRED","provider":" google_ads "})")
            << "I lost my connection to Google Ads"
            << "Reconnect Google Ads and I'll pick up right where I left off." << A::reconnect
            << "google_ads";
        QTest::newRow("codes compare exactly")
            << K::badResponse << 400 << QByteArray(R"({"code":"token_expired"})") << dflt
            << "Something went wrong. Please try again." << A::retry << "-";
        QTest::newRow("rate limit code before 401 status")
            << K::badResponse << 401 << QByteArray(R"({"code":"RATE_LIMITED"})") << dflt << busy << A::retry
            << "-";
        QTest::newRow("401") << K::badResponse << 401 << QByteArray("{}") << "Please sign in again"
                             << "Your session has timed out. Sign in again to pick up where you left off."
                             << A::signIn << "-";
        QTest::newRow("401 with error text")
            << K::badResponse << 401 << QByteArray(R"({"error":"Session revoked"})") << "Please sign in again"
            << "Session revoked" << A::signIn << "-";
        QTest::newRow("403")
            << K::badResponse << 403 << QByteArray("<html>403</html>") << "You don't have access to this"
            << "This isn't available on your account. If that seems wrong, let the team know." << A::none
            << "-";
        QTest::newRow("409") << K::badResponse << 409 << QByteArray() << dflt << "That already exists."
                             << A::none << "-";
        QTest::newRow("429") << K::badResponse << 429 << QByteArray() << dflt << busy << A::retry << "-";
        QTest::newRow("other status with message of the wrong type")
            << K::badResponse << 418 << QByteArray("{\"message\":42,\"error\":\"I'm a teapot\"}") << dflt
            << "I'm a teapot" << A::retry << "-";
    }
    void translatesTransportFailures()
    {
        QFETCH(HttpErrorKind, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(FriendlyErrorCta, action);
        QFETCH(QString, provider);
        const FriendlyError f = translateError(failure(kind, status, body));
        QCOMPARE(f.title, title);
        QCOMPARE(f.message, message);
        QVERIFY(f.action == action);
        QCOMPARE(
            f.provider, provider == QLatin1String("-") ? std::nullopt : std::optional<QString>(provider));
    }

    void namesWhatFailed()
    {
        const FriendlyError plain = translateError(std::runtime_error("boom"), QStringLiteral("your tasks"));
        QCOMPARE(plain.title, QStringLiteral("I had trouble loading your tasks"));
        QCOMPARE(plain.message,
            QStringLiteral("Something went wrong on my end. Give it another try in a moment."));
        QVERIFY(plain.action == FriendlyErrorCta::retry);

        const FriendlyError http
            = translateError(failure(HttpErrorKind::badResponse, 404, {}), QStringLiteral("the deck"));
        QCOMPARE(http.title, QStringLiteral("I had trouble loading the deck"));
    }

    void readsTheCarriedTransportFailure()
    {
        const DownloadFailure download(failure(HttpErrorKind::badResponse, 404, {}));
        QCOMPARE(translateError(download).message,
            QStringLiteral("I couldn't find that. It may have been moved or removed."));
        QCOMPARE(friendlyErrorMessage(std::make_exception_ptr(download)),
            QStringLiteral("I couldn't find that. It may have been moved or removed."));
    }

    void anyThrownValueIsTranslated()
    {
        QCOMPARE(friendlyErrorMessage(std::make_exception_ptr(42)),
            QStringLiteral("Something went wrong on my end. Give it another try in a moment."));
        QCOMPARE(friendlyErrorMessage(std::exception_ptr()),
            QStringLiteral("Something went wrong on my end. Give it another try in a moment."));
    }

    void providerTitleCase_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("expected");
        QTest::newRow("underscore") << "google_ads"
                                    << "Google Ads";
        QTest::newRow("dash") << "x-twitter"
                              << "X Twitter";
        QTest::newRow("inner capitals kept") << "linkedIn"
                                             << "LinkedIn";
        QTest::newRow("runs of separators") << "a__b"
                                            << "A B";
        QTest::newRow("only separators") << "_-_"
                                         << "_-_";
    }
    void providerTitleCase()
    {
        QFETCH(QString, provider);
        QFETCH(QString, expected);
        QCOMPARE(::providerTitleCase(provider), expected);
    }

    void authOutcomeFromFailure_data()
    {
        QTest::addColumn<HttpErrorKind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // "-" for none
        QTest::newRow("time-out without answer") << HttpErrorKind::receiveTimeout << 0 << QByteArray() << "-";
        QTest::newRow("message trimmed")
            << HttpErrorKind::badResponse << 400 << QByteArray(R"({"message":"  Wrong password "})")
            << "Wrong password";
        QTest::newRow("error when message is missing")
            << HttpErrorKind::badResponse << 409 << QByteArray(R"({"error":"Email taken"})") << "Email taken";
        QTest::newRow("blank message")
            << HttpErrorKind::badResponse << 400 << QByteArray(R"({"message":" ","error":"x"})") << "-";
        QTest::newRow("message of the wrong type")
            << HttpErrorKind::badResponse << 400 << QByteArray(R"({"message":{"a":1}})") << "-";
        QTest::newRow("html page") << HttpErrorKind::badResponse << 502 << QByteArray("<html>oops</html>")
                                   << "-";
    }
    void authOutcomeFromFailure()
    {
        QFETCH(HttpErrorKind, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const AuthOutcome outcome = AuthOutcome::fromDioException(failure(kind, status, body));
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.isNetworkFailure, status == 0);
        QCOMPARE(outcome.statusCode, status == 0 ? std::nullopt : std::optional<int>(status));
        QCOMPARE(
            outcome.message, message == QLatin1String("-") ? std::nullopt : std::optional<QString>(message));
        QVERIFY(!outcome.data);
    }
};

VESK_TEST_MAIN(TstErrorTranslator)
#include "tst_error_translator.moc"
