#include "logging/log_redaction.h"
#include "test_environment.h"

#include <QApplication>
#include <QJsonObject>
#include <QTest>

namespace {
Json parsed(const char* text)
{
    return *json::parse(QByteArray(text));
}

// A value nested `levels` maps deep under the key "a", ending in "leaf".
QVariant nestedVariant(int levels)
{
    QVariant value = QStringLiteral("leaf");
    for (int i = 0; i < levels; ++i)
        value = QVariantMap { { QStringLiteral("a"), value } };
    return value;
}
} // namespace

class TstLogRedaction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sensitiveKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("sensitive");
        QTest::newRow("refresh_token") << "refresh_token" << true;
        QTest::newRow("clientSecret") << "clientSecret" << true;
        QTest::newRow("Authorization") << "Authorization" << true;
        QTest::newRow("Password") << "Password" << true;
        QTest::newRow("newPassword") << "newPassword" << true;
        QTest::newRow("code") << "code" << true;
        QTest::newRow("OTP") << "OTP" << true;
        QTest::newRow("x_api_key") << "x_api_key" << true;
        QTest::newRow("serviceJsonKey") << "serviceJsonKey" << true;
        QTest::newRow("zipcode") << "zipcode" << false;
        QTest::newRow("verification_code") << "verification_code" << false;
        QTest::newRow("X-Api-Key") << "X-Api-Key" << true;
        QTest::newRow("session_id") << "session_id" << true;
        QTest::newRow("password_confirmation") << "password_confirmation" << true;
        QTest::newRow("key alone") << "key" << true;
        QTest::newRow("sort_key") << "sort_key" << false;
        QTest::newRow("user_id") << "user_id" << false;
        QTest::newRow("email") << "email" << false;
        QTest::newRow("empty") << "" << false;
    }
    void sensitiveKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, sensitive);
        QCOMPARE(isSensitiveKey(key), sensitive);
    }

    void freeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("redacted");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no secret") << "[REQUEST] GET /users?page=2"
                                   << "[REQUEST] GET /users?page=2";
        QTest::newRow("authorization header") << "Authorization: Bearer xyz"
                                              << "Authorization: ***";
        QTest::newRow("fragment inside key") << "mytoken: 5"
                                             << "mytoken: ***";
        QTest::newRow("exact key needs whole identifier") << "abc_otp: 1"
                                                          << "abc_otp: 1";
        QTest::newRow("exact key with prefix") << "my_code: 55"
                                               << "my_code: 55";
        QTest::newRow("exact key upper case") << "OTP=1"
                                              << "OTP=***";
        QTest::newRow("query string") << "refresh_token=abc&x=1"
                                      << "refresh_token=***";
        QTest::newRow("password in query") << "POST /login?user=bob&password=hunter2"
                                           << "POST /login?user=bob&password=***";
        QTest::newRow("escaped quote") << "secret=\"a\\\"b\", z: 1"
                                       << "secret=***, z: 1";
        QTest::newRow("json member") << "{\"password\":\"p,}]w\",\"name\":\"x\"}"
                                     << "{\"password\":***,\"name\":\"x\"}";
        QTest::newRow("json spaced") << "{\"refresh_token\": \"r1\", \"user\": \"u\"}"
                                     << "{\"refresh_token\": ***, \"user\": \"u\"}";
        QTest::newRow("single quotes") << "{'apiKey': 'k-1'}"
                                       << "{'apiKey': ***}";
        QTest::newRow("stops at line feed") << "token=abc\nnext line"
                                            << "token=***\nnext line";
        QTest::newRow("stops at brace") << "{secret: s3}"
                                        << "{secret: ***}";
        QTest::newRow("key without separator") << "token expired"
                                               << "token expired";
        QTest::newRow("key in mixed case") << "PassWord: hunter2"
                                           << "PassWord: ***";
        QTest::newRow("text beyond ASCII around a key")
            << QStringLiteral(u"caf\u00e9 \u2014 token=abc") << QStringLiteral(u"caf\u00e9 \u2014 token=***");
        QTest::newRow("separators and no key") << "[COLD_START] probe: access=false expiry=null"
                                               << "[COLD_START] probe: access=false expiry=null";
    }
    void freeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, redacted);
        QCOMPARE(redactSensitive(text), redacted);
    }

    // Texts the log must never carry in clear, whatever else happens to them.
    void secretsNeverSurvive_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::newRow("refresh token in json")
            << "[RESPONSE] {\"data\":{\"access_token\":\"eyJhbGc.S1\",\"refresh_token\":\"eyJR.S2\"}}"
            << "eyJ";
        QTest::newRow("authorization header line")
            << "[DIO_REQ] headers: {Authorization: Bearer eyJhbGciOi.S3, X-Brand: tarvenix}"
            << "eyJhbGciOi";
        QTest::newRow("password in query string")
            << "[REQUEST] GET https://api.example.test/reset?email=a@b.c&password=Pa55w0rd!"
            << "Pa55w0rd";
        QTest::newRow("quoted secret with separators") << "client_secret = \"a,b}c]d\" rest"
                                                       << "b}c]d";
        QTest::newRow("multi-line body") << "body:\n{\n  \"otp\": \"918273\",\n  \"x\": 1\n}"
                                         << "918273";
        QTest::newRow("private key")
            << "{\"private_key\": \"-----BEGIN KEY-----\\nMIIEv\\n-----END KEY-----\"}"
            << "MIIEv";
    }
    void secretsNeverSurvive()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        const QString redacted = redactSensitive(text);
        QVERIFY2(!redacted.contains(secret), qPrintable(redacted));
        QVERIFY(redacted.contains(QStringLiteral("***")));
    }

    // Failure lines as a hostile server writes them: what must go, and
    // nothing past the value's own end.
    void secretsInFailureLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("redacted");
        QTest::newRow("a bare bearer token") << "[ERROR] GET /me: 401 {\"detail\":\"Bearer "
                                                "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln rejected\"}"
                                             << "[ERROR] GET /me: 401 {\"detail\":\"Bearer *** rejected\"}";
        QTest::newRow("a basic credential") << "sent Basic dXNlcjpwYXNzd29yZA== upstream"
                                            << "sent Basic *** upstream";
        QTest::newRow("a database address in a body")
            << "500 cannot reach postgres://app:DbPassw0rd@db.internal:5432/app, retrying"
            << "500 cannot reach postgres://app:***@db.internal:5432/app, retrying";
        QTest::newRow("an api key header") << "echo X-Api-Key: k-29f8e7d6c5 and more"
                                           << "echo X-Api-Key: *** and more";
        QTest::newRow("a cookie header, all of it") << "echo Cookie: session_id=abc123; theme=dark\nnext"
                                                    << "echo Cookie: ***\nnext";
        QTest::newRow("pwd=") << "connect failed: user=app pwd=DbPassw0rd host=db"
                              << "connect failed: user=app pwd=*** host=db";
        QTest::newRow("a password in prose") << "reset failed: the password is Hunter2Secret! for bob"
                                             << "reset failed: the password is *** for bob";
        QTest::newRow("a word after 'password is' stays") << "400 the password is required"
                                                          << "400 the password is required";
        QTest::newRow("a private key block")
            << "boot failed: -----BEGIN PRIVATE KEY-----\nMIIEvQIBADAN\n-----END PRIVATE KEY----- end"
            << "boot failed: *** end";
        QTest::newRow("a private key cut off inside a string")
            << "{\"detail\":\"-----BEGIN OPENSSH PRIVATE KEY-----\\nb3BlbnNzaC1r\",\"x\":1}"
            << "{\"detail\":\"***\",\"x\":1}";
        QTest::newRow("a masked query value keeps the status after it")
            << "[ERROR] GET https://api.test/x?access_token=***: 500 {\"error\":\"boom\"}"
            << "[ERROR] GET https://api.test/x?access_token=***: 500 {\"error\":\"boom\"}";
        QTest::newRow("a value ends before the colon after it")
            << "[ERROR] GET /x?access_token=abc123: HTTP 500 {\"error\":\"boom\"}"
            << "[ERROR] GET /x?access_token=***: HTTP 500 {\"error\":\"boom\"}";
        QTest::newRow("a value ends at a blank") << "token=abc123 status=500"
                                                 << "token=*** status=500";
        QTest::newRow("a name that bears a secret only in code, in a sentence")
            << "[DashboardSSE] session: 3 of 5, key: tasks"
            << "[DashboardSSE] session: 3 of 5, key: tasks";
        QTest::newRow("the same names in code") << "{\"session\": \"s-91\"} key=k-7 otp=4411"
                                                << "{\"session\": ***} key=*** otp=***";
        QTest::newRow("a query value ends at the next pair") << "GET /a?sig=s1&page=2"
                                                             << "GET /a?sig=***&page=2";
    }
    void secretsInFailureLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, redacted);
        QCOMPARE(redactSensitive(text), redacted);
    }

    void wireData_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("redacted");
        QTest::newRow("nothing") << Json() << "";
        QTest::newRow("token key") << parsed("{\"refresh_token\":\"abc\"}") << "{refresh_token: ***}";
        QTest::newRow("keys keep order")
            << parsed("{\"z\":1,\"password\":\"p\",\"a\":true,\"newPassword\":{\"x\":1}}")
            << "{z: 1, password: ***, a: true, newPassword: ***}";
        QTest::newRow("code and zipcode")
            << parsed("{\"code\":\"1234\",\"zipcode\":\"75001\"}") << "{code: ***, zipcode: 75001}";
        QTest::newRow("text under harmless key")
            << parsed("{\"note\":\"token: xyz\"}") << "{note: token: ***}";
        QTest::newRow("list") << parsed("[1, 2.5, \"a\", null, {\"otp\":\"9\"}]")
                              << "[1, 2.5, a, null, {otp: ***}]";
        QTest::newRow("empty containers") << parsed("{\"a\":[],\"b\":{}}") << "{a: [], b: {}}";
        QTest::newRow("top-level text") << Json("secret=s") << "secret=***";
        QTest::newRow("number") << Json(42) << "42";
    }
    void wireData()
    {
        QFETCH(Json, value);
        QFETCH(QString, redacted);
        QCOMPARE(redactData(value), redacted);
    }

    void qtValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("redacted");
        QTest::newRow("nothing") << QVariant() << "";
        QTest::newRow("map") << QVariant(QVariantMap { { QStringLiteral("Password"), QStringLiteral("p") },
            { QStringLiteral("user"), QStringLiteral("bob") } })
                             << "{Password: ***, user: bob}";
        QTest::newRow("nested map under sensitive key is not visited")
            << QVariant(QVariantMap { { QStringLiteral("credentials"),
                   QVariantMap { { QStringLiteral("user"), QStringLiteral("bob") } } } })
            << "{credentials: ***}";
        QTest::newRow("list of texts")
            << QVariant(QStringList { QStringLiteral("a"), QStringLiteral("token=t") }) << "[a, token=***]";
        QTest::newRow("raw body bytes")
            << QVariant(QByteArray("{\"password\":\"hunter2\"}")) << "{\"password\":***}";
        QTest::newRow("json object") << QVariant(
            QJsonObject { { QStringLiteral("secret"), QStringLiteral("s") } })
                                     << "{secret: ***}";
        QTest::newRow("number and bool") << QVariant(QVariantList { 3, true }) << "[3, true]";
    }
    void qtValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, redacted);
        QCOMPARE(redactData(value), redacted);
    }

    void depthLimit_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<QString>("redacted");
        // Eight maps: the leaf sits at depth 8 and is still written.
        QTest::newRow("eight levels") << 8 << "{a: {a: {a: {a: {a: {a: {a: {a: leaf}}}}}}}}";
        // Nine maps: the leaf lies nine levels below the top.
        QTest::newRow("nine levels") << 9 << "{a: {a: {a: {a: {a: {a: {a: {a: {a: ...}}}}}}}}}";
        QTest::newRow("ten levels") << 10 << "{a: {a: {a: {a: {a: {a: {a: {a: {a: ...}}}}}}}}}";
    }
    void depthLimit()
    {
        QFETCH(int, levels);
        QFETCH(QString, redacted);
        QCOMPARE(redactData(nestedVariant(levels)), redacted);

        Json wire = "leaf";
        for (int i = 0; i < levels; ++i)
            wire = Json { { "a", wire } };
        QCOMPARE(redactData(wire), redacted);
    }
};

VESK_TEST_MAIN(TstLogRedaction)
#include "tst_log_redaction.moc"
