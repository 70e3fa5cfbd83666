#include "data/desktop_context/desktop_context_text.h"
#include "data/desktop_context/exclusion_matcher.h"
#include "logging/log_redaction.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

using namespace desktop_text;

namespace {
// Published test numbers: a Visa test card and a valid Verhoeff identity number.
const QString card = QStringLiteral("4111 1111 1111 1111");
const QString aadhaar = QStringLiteral("2341 2341 2346");
} // namespace

class TstDesktopContextText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void redactsSecretsAndPersonalNumbers_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("count");

        QTest::newRow("card, Luhn valid") << "pay " + card + " now"
                                          << "pay [REDACTED-CARD] now"
                                          << "REDACTED-CARD" << 1;
        QTest::newRow("card, Luhn invalid") << "pay 4111 1111 1111 1112 now"
                                            << "pay 4111 1111 1111 1112 now"
                                            << "REDACTED-CARD" << 0;
        QTest::newRow("card in full-width digits")
            << QStringLiteral("４１１１１１１１１１１１１１１１") << "[REDACTED-CARD]"
            << "REDACTED-CARD" << 1;
        QTest::newRow("otp keeps its prefix") << "Your otp is 482913."
                                              << "Your otp is [REDACTED-CODE]."
                                              << "REDACTED-CODE" << 1;
        QTest::newRow("cvv") << "CVV: 123"
                             << "CVV: [REDACTED]"
                             << "REDACTED" << 1;
        QTest::newRow("labelled password") << "password=hunter2 ok"
                                           << "password=[REDACTED-SECRET] ok"
                                           << "REDACTED-SECRET" << 1;
        QTest::newRow("labelled, quoted") << "api_key: \"a b c\""
                                          << "api_key: [REDACTED-SECRET]"
                                          << "REDACTED-SECRET" << 1;
        QTest::newRow("already redacted value stays") << "password: [REDACTED-KEY]"
                                                      << "password: [REDACTED-KEY]"
                                                      << "REDACTED-SECRET" << 0;
        QTest::newRow("aws key") << "id AKIAABCDEFGHIJKLMNOP end"
                                 << "id [REDACTED-KEY] end"
                                 << "REDACTED-KEY" << 1;
        QTest::newRow("github token") << "ghp_abcdefghijklmnopqrstuvwxyz12"
                                      << "[REDACTED-TOKEN]"
                                      << "REDACTED-TOKEN" << 1;
        QTest::newRow("jwt") << "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.abcdefghij"
                             << "[REDACTED-TOKEN]"
                             << "REDACTED-TOKEN" << 1;
        QTest::newRow("stripe key") << "sk_live_abcdefghij12345"
                                    << "[REDACTED-KEY]"
                                    << "REDACTED-KEY" << 1;
        QTest::newRow("pem block")
            << "a\n-----BEGIN RSA PRIVATE KEY-----\nMIIE\nxyz\n-----END RSA PRIVATE KEY-----\nb"
            << "a\n[REDACTED-PRIVATE-KEY]\nb"
            << "REDACTED-PRIVATE-KEY" << 1;
        QTest::newRow("aadhaar, Verhoeff valid") << "id " + aadhaar << "id [REDACTED-ID]"
                                                 << "REDACTED-ID" << 1;
        QTest::newRow("aadhaar, Verhoeff invalid") << "id 2341 2341 2347"
                                                   << "id 2341 2341 2347"
                                                   << "REDACTED-ID" << 0;
        QTest::newRow("pan is case sensitive") << "ABCDE1234F abcde1234f"
                                               << "[REDACTED-ID] abcde1234f"
                                               << "REDACTED-ID" << 1;
        QTest::newRow("ssn") << "ssn 123-45-6789"
                             << "ssn [REDACTED-ID]"
                             << "REDACTED-ID" << 1;
        QTest::newRow("bank account") << "Account No. 123456789012"
                                      << "Account No. [REDACTED-ACCOUNT]"
                                      << "REDACTED-ACCOUNT" << 1;
        QTest::newRow("upi handle") << "pay ravi.k@okhdfcbank today"
                                    << "pay [REDACTED-ID] today"
                                    << "REDACTED-ID" << 1;
        QTest::newRow("upi-like mail address stays") << "ravi@upi.com"
                                                     << "ravi@upi.com"
                                                     << "REDACTED-ID" << 0;
        QTest::newRow("entropy blob after a key word") << "key: x Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5aX"
                                                       << "key: x [REDACTED-SECRET]"
                                                       << "REDACTED-SECRET" << 1;
        QTest::newRow("entropy blob glued to a name that holds the hint")
            << "x_token_v2=Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5aX"
            << "x_token_v2=[REDACTED-SECRET]"
            << "REDACTED-SECRET" << 1;
        QTest::newRow("entropy blob glued to a name without a hint")
            << "build_ref_v2=Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5aX"
            << "build_ref_v2=Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5aX"
            << "REDACTED-SECRET" << 0;
        QTest::newRow("entropy blob without a hint") << "ref Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5aX"
                                                     << "ref Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5aX"
                                                     << "REDACTED-SECRET" << 0;
        // The 40 units before the run begin with the second half of the emoji.
        QTest::newRow("entropy blob whose hint window starts inside a pair")
            << QStringLiteral("x\U0001F600key") + QString(36, QLatin1Char(' '))
                + QStringLiteral("Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5aX")
            << QStringLiteral("x\U0001F600key") + QString(36, QLatin1Char(' '))
                + QStringLiteral("[REDACTED-SECRET]")
            << "REDACTED-SECRET" << 1;
        QTest::newRow("repeated letter has no entropy")
            << "key " + QString(40, QLatin1Char('a')) << "key " + QString(40, QLatin1Char('a'))
            << "REDACTED-SECRET" << 0;
        QTest::newRow("eight asterisks") << "pin ********"
                                         << "pin [MASKED]"
                                         << "MASKED" << 1;
        QTest::newRow("five asterisks stay") << "pin *****"
                                             << "pin *****"
                                             << "MASKED" << 0;
        // A card beside other digits: the run is longer than a card, the
        // card inside it goes and the rest stays.
        QTest::newRow("card, expiry and code") << card + " 12/27 123"
                                               << "[REDACTED-CARD] 12/27 123"
                                               << "REDACTED-CARD" << 1;
        QTest::newRow("quantity before a card") << "qty 2 " + card << "qty 2 [REDACTED-CARD]"
                                                << "REDACTED-CARD" << 1;
        QTest::newRow("two cards in one run") << card + " 5555 5555 5555 4444 end"
                                              << "[REDACTED-CARD] [REDACTED-CARD] end"
                                              << "REDACTED-CARD" << 2;
        QTest::newRow("groups joined by no-break spaces")
            << QStringLiteral("pay 4111\u00A01111\u00A01111\u00A01111") << "pay [REDACTED-CARD]"
            << "REDACTED-CARD" << 1;
        QTest::newRow("groups joined by thin spaces")
            << QStringLiteral("4111\u20091111\u20091111\u20091111") << "[REDACTED-CARD]"
            << "REDACTED-CARD" << 1;
        QTest::newRow("groups joined by ideographic spaces")
            << QStringLiteral("4111\u30001111\u30001111\u30001111") << "[REDACTED-CARD]"
            << "REDACTED-CARD" << 1;
        QTest::newRow("card typed into four boxes") << "Card number\n4111\n1111\n1111\n1111\nExpiry"
                                                    << "Card number\n[REDACTED-CARD]\nExpiry"
                                                    << "REDACTED-CARD" << 1;
        QTest::newRow("word joiner inside a card")
            << QStringLiteral("4111\u20601111 1111 1111") << "[REDACTED-CARD]"
            << "REDACTED-CARD" << 1;
        QTest::newRow("soft hyphen inside a token")
            << QStringLiteral("ghp_abcdefghij\u00ADklmnopqrstuvwxyz12") << "[REDACTED-TOKEN]"
            << "REDACTED-TOKEN" << 1;
        // Keys as JSON, dictionaries and request headers write them.
        QTest::newRow("json key, double quotes") << R"({"password": "Hunter2Secret!"})"
                                                 << R"({"password": [REDACTED-SECRET]})"
                                                 << "REDACTED-SECRET" << 1;
        QTest::newRow("dictionary key, single quotes") << R"({'password': 'Hunter2Secret!'})"
                                                       << R"({'password': [REDACTED-SECRET]})"
                                                       << "REDACTED-SECRET" << 1;
        QTest::newRow("json authorization header") << R"({"Authorization": "Bearer abcDEF123ghi"})"
                                                   << R"({"Authorization": [REDACTED-SECRET]})"
                                                   << "REDACTED-SECRET" << 1;
        QTest::newRow("json auth key, unquoted value") << R"({"auth":Bearer abcDEF123ghi})"
                                                       << R"({"auth":[REDACTED-SECRET])"
                                                       << "REDACTED-SECRET" << 1;
        // Names that end in a label, as environment files write them.
        QTest::newRow("aws secret in an environment file")
            << "AWS_SECRET_ACCESS_KEY=wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY\nREGION=eu-west-1"
            << "AWS_SECRET_ACCESS_KEY=[REDACTED-SECRET]\nREGION=eu-west-1"
            << "REDACTED-SECRET" << 1;
        QTest::newRow("exported from a shell profile")
            << "export AWS_SECRET_ACCESS_KEY=wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"
            << "export AWS_SECRET_ACCESS_KEY=[REDACTED-SECRET]"
            << "REDACTED-SECRET" << 1;
        QTest::newRow("secret key setting") << "SECRET_KEY = 'django-insecure-9x!k2'"
                                            << "SECRET_KEY = [REDACTED-SECRET]"
                                            << "REDACTED-SECRET" << 1;
        QTest::newRow("token variable") << "GITHUB_TOKEN=abc123def456"
                                        << "GITHUB_TOKEN=[REDACTED-SECRET]"
                                        << "REDACTED-SECRET" << 1;
        QTest::newRow("password variable counted once") << "DB_PASSWORD=Hunter2Secret"
                                                        << "DB_PASSWORD=[REDACTED-SECRET]"
                                                        << "REDACTED-SECRET" << 1;
        QTest::newRow("a key that is no secret stays") << "CACHE_KEY=user-42"
                                                       << "CACHE_KEY=user-42"
                                                       << "REDACTED-SECRET" << 0;
        QTest::newRow("label and value in two nodes") << "Password\nHunter2Secret!\nSign in"
                                                      << "Password\n[REDACTED-SECRET]\nSign in"
                                                      << "REDACTED-SECRET" << 1;
        QTest::newRow("label over a masked field") << "Password\n••••••••"
                                                   << "Password\n[MASKED]"
                                                   << "REDACTED-SECRET" << 0;
        QTest::newRow("full-width colon")
            << QStringLiteral("password\uFF1AHunter2Secret!")
            << QStringLiteral("password\uFF1A[REDACTED-SECRET]") << "REDACTED-SECRET" << 1;
        QTest::newRow("two-word label with a blank") << "Access token: abc123xyz"
                                                     << "Access token: [REDACTED-SECRET]"
                                                     << "REDACTED-SECRET" << 1;
        // \d is ASCII only: Arabic-Indic digits are not a number to redact.
        QTest::newRow("non-ASCII digits")
            << QStringLiteral("ssn ١٢٣-٤٥-٦٧٨٩") << QStringLiteral("ssn ١٢٣-٤٥-٦٧٨٩") << "REDACTED-ID" << 0;
    }
    void redactsSecretsAndPersonalNumbers()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, label);
        QFETCH(int, count);
        const RedactionResult result = redact(input);
        QCOMPARE(result.text, output);
        QCOMPARE(result.count(label), count);
    }

    // Forms that once passed the redaction: a key file's private lines,
    // passwords given to command-line tools, a YAML block, a secret said
    // again after it was redacted, a value that looks like a name, a blank
    // line under a label, invisible characters that glue or hide.
    void formsThatOncePassed_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("a key file's private lines")
            << "PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\nComment: eddsa-key-20240101\n"
               "Public-Lines: 2\nAAAAC3NzaC1lZDI1NTE5AAAAIOt7\nZm9vYmFyYmF6\nPrivate-Lines: 1\n"
               "AAAAIGx0aGlzaXNhc2VjcmV0a2V5bWF0ZXJpYWw\nPrivate-MAC: 5b1d7e"
            << "PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\nComment: eddsa-key-20240101\n"
               "Public-Lines: 2\nAAAAC3NzaC1lZDI1NTE5AAAAIOt7\nZm9vYmFyYmF6\nPrivate-Lines: 1\n"
               "[REDACTED-PRIVATE-KEY]\nPrivate-MAC: 5b1d7e";
        QTest::newRow("mysql -p glued to its password") << "mysql -u root -pRootPw2024 shop"
                                                        << "mysql -u root -p[REDACTED-SECRET] shop";
        QTest::newRow("mysql -p alone asks for it") << "mysql -u root -P 3306 -p shop"
                                                    << "mysql -u root -P 3306 -p shop";
        QTest::newRow("sshpass -p, quoted") << "sshpass -p 'S3cr3t pass' ssh bob@host"
                                            << "sshpass -p [REDACTED-SECRET] ssh bob@host";
        QTest::newRow("docker login -p") << "docker login -u bob -p Dckr2024pw registry.example.com"
                                         << "docker login -u bob -p [REDACTED-SECRET] registry.example.com";
        QTest::newRow("a yaml block scalar") << "db:\n  secret: |\n    Hunter2Secret!\n    more\n  host: db"
                                             << "db:\n  secret: [REDACTED-SECRET]\n  host: db";
        QTest::newRow("a folded yaml block") << "password: >-\n  Hunter2Secret!\nnext: 1"
                                             << "password: [REDACTED-SECRET]\nnext: 1";
        QTest::newRow("a secret said again in prose")
            << "Your temporary password is Xy7!pQ2wLm. Sign in with Xy7!pQ2wLm today"
            << "Your temporary password is [REDACTED-SECRET] Sign in with [REDACTED-SECRET] today";
        QTest::newRow("a secret confirmed under another label")
            << "Password: Hunter2Secret!\nConfirm: Hunter2Secret!"
            << "Password: [REDACTED-SECRET]\nConfirm: [REDACTED-SECRET]";
        QTest::newRow("a word taken as a value is not looked for again")
            << "password: required\nemail: required"
            << "password: [REDACTED-SECRET]\nemail: required";
        QTest::newRow("a value that ends like a name") << "password: MyS3cretToken Xyz12345"
                                                       << "password: [REDACTED-SECRET] Xyz12345";
        QTest::newRow("a blank line under a label") << "Password\n\nHunter2Secret!\nSign in"
                                                    << "Password\n\n[REDACTED-SECRET]\nSign in";
        QTest::newRow("pw:") << "pw: Hunter2Secret!"
                             << "pw: [REDACTED-SECRET]";
        QTest::newRow("bidi isolates around a label")
            << QStringLiteral(u"\u2068password\u2069: Hunter2Secret!") << "password: [REDACTED-SECRET]";
        for (const QChar glue : { QChar(0x200B), QChar(0x0000), QChar(0x001F), QChar(0x2060) })
            QTest::addRow("U+%04X between a card and its expiry", glue.unicode())
                << card + glue + QStringLiteral("12/27") << "[REDACTED-CARD] 12/27";
    }
    void formsThatOncePassed()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(redact(input).text, output);
    }

    // The captured text and the log read secret-bearing names from one
    // table: a name one of them takes, the other takes too, in the syntaxes
    // both read (a header or setting, an assignment, a query).
    void theLogAndTheCaptureReadNamesAlike_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("secret");
        const QString value = QStringLiteral("Zx81-qLm4");
        const QStringList taken { "password", "DB_PASSWORD", "pwd", "pw", "X-Api-Key", "session_id",
            "accessToken", "client_secret", "Authorization", "private_key", "SESSID" };
        for (const QString& name : taken) {
            QTest::addRow("%s:", qPrintable(name)) << name + QStringLiteral(": ") + value << true;
            QTest::addRow("%s=", qPrintable(name)) << name + QStringLiteral("=") + value << true;
        }
        const QStringList inQueries { "key", "sig", "X-Amz-Signature", "jwt", "auth", "session", "sid",
            "ticket" };
        for (const QString& name : inQueries)
            QTest::addRow("?%s=", qPrintable(name))
                << QStringLiteral("https://api.example.test/a?") + name + QStringLiteral("=") + value << true;
        const QStringList kept { "SORT_KEY", "user_id", "monkey", "compass", "signature_line" };
        for (const QString& name : kept)
            QTest::addRow("%s= stays", qPrintable(name)) << name + QStringLiteral("=") + value << false;
    }
    void theLogAndTheCaptureReadNamesAlike()
    {
        QFETCH(QString, line);
        QFETCH(bool, secret);
        const QString captured = redact(line).text;
        const QString logged = redactSensitive(line);
        QVERIFY2(captured.contains(QStringLiteral("Zx81")) != secret, qPrintable(captured));
        QVERIFY2(logged.contains(QStringLiteral("Zx81")) != secret, qPrintable(logged));
    }

    // A private key goes from its BEGIN line to its END line, or to the end
    // of the text when the END line was cut off or is off screen; the body
    // of a key whose BEGIN line is off screen goes with its END line.
    void privateKeysGoWholeWithOrWithoutTheirEnd_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("count");
        QTest::newRow("openssh key, three lines, no end")
            << "my key\n-----BEGIN OPENSSH PRIVATE KEY-----\n"
               "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQAAAAAAAAABAAAAMwAAAAtzc2gtZW\n"
               "QyNTUxOQAAACDo1K9tZ1Qm5pJkLb3EX2Zc8N0m9sWq7hLr4aVbT2rT0gAAAJgAAAAAAAAA"
            << "my key\n[REDACTED-PRIVATE-KEY]" << 1;
        QTest::newRow("pgp block with its end")
            << "a\n-----BEGIN PGP PRIVATE KEY BLOCK-----\n\nlQOYBGF0ZXN0AQgAuQ5p\n=Ab3x\n"
               "-----END PGP PRIVATE KEY BLOCK-----\nb"
            << "a\n[REDACTED-PRIVATE-KEY]\nb" << 1;
        QTest::newRow("pgp block, no end") << "-----BEGIN PGP PRIVATE KEY BLOCK-----\nVersion: GnuPG v2\n\n"
                                              "lQOYBGF0ZXN0AQgAuQ5p"
                                           << "[REDACTED-PRIVATE-KEY]" << 1;
        QTest::newRow("encrypted key, prose after it stays")
            << "-----BEGIN ENCRYPTED PRIVATE KEY-----\nMIIFHDBOBgkqhkiG9w0BBQ0wQTAp\n"
               "-----END ENCRYPTED PRIVATE KEY-----\nsee you"
            << "[REDACTED-PRIVATE-KEY]\nsee you" << 1;
        QTest::newRow("a whole key, then one cut off")
            << "-----BEGIN EC PRIVATE KEY-----\nMHcCAQEEIBkg\n-----END EC PRIVATE KEY-----\nand\n"
               "-----BEGIN RSA PRIVATE KEY-----\nMIIEpAIBAAKCAQEA"
            << "[REDACTED-PRIVATE-KEY]\nand\n[REDACTED-PRIVATE-KEY]" << 2;
        QTest::newRow("ssh.com format")
            << "---- BEGIN SSH2 ENCRYPTED PRIVATE KEY ----\nComment: \"rsa-key\"\n"
               "P2/56wAAA+8AAAA3aWYtbW9k"
            << "[REDACTED-PRIVATE-KEY]" << 1;
        QTest::newRow("begin line inside a line of prose")
            << "key: -----BEGIN PRIVATE KEY----- MIIEvQIBADANBgkqhkiG9w0BAQEFAASC"
            << "key: [REDACTED-PRIVATE-KEY]" << 1;
        QTest::newRow("the end of a key whose beginning is off screen")
            << "above\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7\nVJTUt9Us8cKjMzEfYyjiWA4R4\n"
               "-----END PRIVATE KEY-----\nbelow"
            << "above\n[REDACTED-PRIVATE-KEY]\nbelow" << 1;
        QTest::newRow("a public key is no secret")
            << "-----BEGIN PUBLIC KEY-----\nMIIBIjANBgkq\n-----END PUBLIC KEY-----"
            << "-----BEGIN PUBLIC KEY-----\nMIIBIjANBgkq\n-----END PUBLIC KEY-----" << 0;
        QTest::newRow("a lone end line, no body above it") << "Done\n-----END RSA PRIVATE KEY-----"
                                                           << "Done\n-----END RSA PRIVATE KEY-----" << 0;
    }
    void privateKeysGoWholeWithOrWithoutTheirEnd()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(int, count);
        const RedactionResult result = redact(input);
        QCOMPARE(result.text, output);
        QCOMPARE(result.count(QStringLiteral("REDACTED-PRIVATE-KEY")), count);
    }

    // A key after a long text loses its END line (and its last lines) to the
    // length limit: none of the lines that remain leaves the device.
    void aKeyCutByTheLengthLimitGoesWhole()
    {
        QString prose;
        while (prose.size() < 7400)
            prose += QStringLiteral("quarterly plan notes ");
        prose = prose.trimmed();
        QStringList lines { QStringLiteral("-----BEGIN RSA PRIVATE KEY-----") };
        for (int k = 0; k < 25; ++k)
            lines << QStringLiteral("MIIEow%1").arg(k, 2, 10, QLatin1Char('0'))
                    + QString(56, QChar(u'A' + k));
        lines << QStringLiteral("-----END RSA PRIVATE KEY-----");
        const QString cut
            = normalize(prose + QLatin1Char('\n') + lines.join(QLatin1Char('\n')), maxVisibleText);
        QVERIFY(cut.contains(lines.at(3))); // the cut falls inside the key
        QVERIFY(!cut.contains(lines.constLast()));
        const RedactionResult result = redact(cut);
        QCOMPARE(result.text, prose + QStringLiteral("\n[REDACTED-PRIVATE-KEY]"));
        QCOMPARE(result.count(QStringLiteral("REDACTED-PRIVATE-KEY")), 1);
    }

    // The password in a URL's user information, whatever the scheme and
    // wherever the URL stands.
    void passwordsInUrls_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("count");
        QTest::newRow("postgres") << "postgres://admin:S3cr3tPass@db.example.com:5432/app"
                                  << "postgres://admin:[REDACTED-SECRET]@db.example.com:5432/app" << 1;
        QTest::newRow("mongodb+srv")
            << "mongodb+srv://root:Mongo2024pw@cluster0.example.net/?retryWrites=true"
            << "mongodb+srv://root:[REDACTED-SECRET]@cluster0.example.net/?retryWrites=true" << 1;
        QTest::newRow("redis, no user") << "redis://:R3disPass@cache:6379/0"
                                        << "redis://:[REDACTED-SECRET]@cache:6379/0" << 1;
        QTest::newRow("amqp and mysql on one line")
            << "amqp://guest:guestpw@mq.local// mysql://app:My5qlPw@10.0.0.5/shop"
            << "amqp://guest:[REDACTED-SECRET]@mq.local// mysql://app:[REDACTED-SECRET]@10.0.0.5/shop" << 2;
        QTest::newRow("git clone over https")
            << "git clone https://alice:Passw0rd2024@git.example.com/team/app.git"
            << "git clone https://alice:[REDACTED-SECRET]@git.example.com/team/app.git" << 1;
        QTest::newRow("after DATABASE_URL=")
            << "DATABASE_URL=postgres://admin:S3cr3tPass@db:5432/app"
            << "DATABASE_URL=postgres://admin:[REDACTED-SECRET]@db:5432/app" << 1;
        QTest::newRow("an at sign inside the password") << "\"redis://u:p@ss:w0rd@cache/0\""
                                                        << "\"redis://u:[REDACTED-SECRET]@cache/0\"" << 1;
        QTest::newRow("a token as the password is counted once")
            << "https://x-access-token:ghp_abcdefghijklmnopqrstuvwxyz12@github.com/o/r"
            << "https://x-access-token:[REDACTED-TOKEN]@github.com/o/r" << 0;
        QTest::newRow("a user and no password stays") << "ssh://alice@git.example.com/app.git"
                                                      << "ssh://alice@git.example.com/app.git" << 0;
        QTest::newRow("a port and an at sign in the path stay") << "http://localhost:8080/users/@alice"
                                                                << "http://localhost:8080/users/@alice" << 0;
    }
    void passwordsInUrls()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(int, count);
        const RedactionResult result = redact(input);
        QCOMPARE(result.text, output);
        QCOMPARE(result.count(QStringLiteral("REDACTED-SECRET")), count);
    }

    // A secret-bearing name, a separator of any of the syntaxes people paste,
    // and its value: the value goes, the name and the separator stay.
    void secretBearingNamesInEverySyntax_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("count");
        QTest::newRow("password-reset link, ?token=")
            << "Reset: https://app.example.com/reset?token=8f14e45fceea167a5a36dedd4bea2543&uid=7"
            << "Reset: https://app.example.com/reset?token=[REDACTED-SECRET]&uid=7" << 1;
        QTest::newRow("?key= and ?auth=")
            << "https://maps.example.com/js?key=AbC123xYz789&callback=init "
               "wss://rt.example.com/?auth=f00dBabe42"
            << "https://maps.example.com/js?key=[REDACTED-SECRET]&callback=init "
               "wss://rt.example.com/?auth=[REDACTED-"
               "SECRET]"
            << 2;
        QTest::newRow("?session_id= before a fragment")
            << "https://shop.example.com/cart?session_id=a1b2c3d4e5#top"
            << "https://shop.example.com/cart?session_id=[REDACTED-SECRET]#top" << 1;
        QTest::newRow("&X-Amz-Signature= and &sig=")
            << "https://b.s3.example.com/f.pdf?X-Amz-Expires=900&X-Amz-Signature=3f2a9c0b7e1d&sig=Zx9Kq2"
            << "https://b.s3.example.com/"
               "f.pdf?X-Amz-Expires=900&X-Amz-Signature=[REDACTED-SECRET]&sig=[REDACTED-"
               "SECRET]"
            << 2;
        QTest::newRow("a query value stops at a quote")
            << "<a href=\"/dl?token=abc123def\">get</a>"
            << "<a href=\"/dl?token=[REDACTED-SECRET]\">get</a>" << 1;
        QTest::newRow("yaml token") << "github:\ntoken: abcDEF123ghiJKL456"
                                    << "github:\ntoken: [REDACTED-SECRET]" << 1;
        QTest::newRow("php arrow") << "'password' => 'Hunter2Secret!',"
                                   << "'password' => [REDACTED-SECRET]," << 1;
        QTest::newRow("ruby arrow") << ":password => \"Hunter2Secret!\""
                                    << ":password => [REDACTED-SECRET]" << 1;
        QTest::newRow("xml element") << "<password>Hunter2Secret!</password>"
                                     << "<password>[REDACTED-SECRET]</password>" << 1;
        QTest::newRow("xml key and value attributes")
            << "<add key=\"Password\" value=\"Hunter2Secret!\" />"
            << "<add key=\"Password\" value=[REDACTED-SECRET] />" << 1;
        QTest::newRow("html input with a value") << "<input name=\"pwd\" value=\"Hunter2Secret!\">"
                                                 << "<input name=\"pwd\" value=[REDACTED-SECRET]>" << 1;
        QTest::newRow("curl -u") << "curl -u alice:Passw0rd2024 https://api.example.com"
                                 << "curl -u alice:[REDACTED-SECRET] https://api.example.com" << 1;
        QTest::newRow("curl --user, quoted")
            << "curl --user 'alice:Passw0rd2024' https://api.example.com"
            << "curl --user 'alice:[REDACTED-SECRET]' https://api.example.com" << 1;
        QTest::newRow("DB_PASS=") << "DB_PASS=Hunter2Secret\nDB_HOST=db"
                                  << "DB_PASS=[REDACTED-SECRET]\nDB_HOST=db" << 1;
        QTest::newRow("tab separator") << "password\tHunter2Secret!"
                                       << "password\t[REDACTED-SECRET]" << 1;
        QTest::newRow("a table row once its tab became a blank")
            << "Username alice\nPassword Hunter2Secret!"
            << "Username alice\nPassword [REDACTED-SECRET]" << 1;
        QTest::newRow("json, an escaped quote inside the value") << "{\"password\":\"a\\\"Hunter2Secret!\"}"
                                                                 << R"({"password":[REDACTED-SECRET]})" << 1;
        QTest::newRow("json inside a json string")
            << "{\\\"password\\\":\\\"Hunter2Secret!\\\",\\\"user\\\":\\\"al\\\"}"
            << "{\\\"password\\\":[REDACTED-SECRET],\\\"user\\\":\\\"al\\\"}" << 1;
        QTest::newRow("in prose") << "my password is Hunter2Secret!"
                                  << "my password is [REDACTED-SECRET]" << 1;
        QTest::newRow("in prose, a literal in backticks") << "using the password `qwerty`:"
                                                          << "using the password [REDACTED-SECRET]:" << 1;
        QTest::newRow("in prose, with a colon") << "The new password is: Hunter2Secret!"
                                                << "The new password is: [REDACTED-SECRET]" << 1;
        QTest::newRow("X-Auth-Token header") << "X-Auth-Token: 9f8e7d6c5b4a3f2e"
                                             << "X-Auth-Token: [REDACTED-SECRET]" << 1;
        QTest::newRow("cookie header, the whole value")
            << "Cookie: session=Zx81kLm20; theme=dark\nAccept: */*"
            << "Cookie: [REDACTED-SECRET]\nAccept: */*" << 1;
        QTest::newRow("passphrase, the rest of the line") << "passphrase: correct horse battery staple\nok"
                                                          << "passphrase: [REDACTED-SECRET]\nok" << 1;
        QTest::newRow("camel case name") << "const accessToken = 'abc123def456';"
                                         << "const accessToken = [REDACTED-SECRET];" << 1;
        QTest::newRow("command-line option") << "mysqldump --password=Hunter2Secret shop"
                                             << "mysqldump --password=[REDACTED-SECRET] shop" << 1;
        QTest::newRow("a short token in quotes") << R"({"token": "t0k"})"
                                                 << R"({"token": [REDACTED-SECRET]})" << 1;
        QTest::newRow("a rejected name does not hide the next one")
            << "note: password: Hunter2Secret!"
            << "note: password: [REDACTED-SECRET]" << 1;
        QTest::newRow("a name in prose before a quoted pair")
            << "password 'password' => 'Hunter2Secret!'"
            << "password 'password' => [REDACTED-SECRET]" << 1;
        QTest::newRow("a nested mapping under a name") << "password:\n  secret: Hunter2Secret!"
                                                       << "password:\n  secret: [REDACTED-SECRET]" << 1;
    }
    void secretBearingNamesInEverySyntax()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(int, count);
        const RedactionResult result = redact(input);
        QCOMPARE(result.text, output);
        QCOMPARE(result.count(QStringLiteral("REDACTED-SECRET")), count);
    }

    // Every syntax with ordinary words, other names and markup on either
    // side: the value never survives its neighbours.
    void plantedSecretsNeverSurviveTheirNeighbours()
    {
        const QString secret = QStringLiteral("Zq81x9kW");
        const QStringList forms { "password=%1", "password: %1", "\"password\": \"%1\"", "'password' => '%1'",
            ":password => \"%1\"", "<password>%1</password>", "<add key=\"Password\" value=\"%1\" />",
            "curl -u alice:%1 https://api.example.com", "DB_PASS=%1", "password\t%1", "my password is %1",
            "X-Auth-Token: %1", "Cookie: session=%1; theme=dark", "passphrase: %1",
            "https://h.example/r?token=%1&u=1", "postgres://admin:%1@db:5432/app", "redis://:%1@cache:6379",
            "{\"password\":\"a\\\"%1\"}", "token: %1", "GITHUB_TOKEN=%1", "api key: %1",
            "https://h.example/f?X-Amz-Signature=%1", "-----BEGIN OPENSSH PRIVATE KEY-----\n%1" };
        const QStringList neighbours { "", "hello world", "09:30", "key: value", "token", "password",
            "Room 1204", "<b>x</b>", "a=b", "https://example.com/a?b=c", "--", "\"q\"", "is",
            "Password\nForgot" };
        for (const QString& form : forms) {
            for (const QString& before : neighbours) {
                for (const QString& after : neighbours) {
                    for (const QString& join : { QStringLiteral(" "), QStringLiteral("\n") }) {
                        const QString text = before + join + form.arg(secret) + join + after;
                        const RedactionResult result = redact(text);
                        QVERIFY2(!result.text.contains(secret), qPrintable(text + " -> " + result.text));
                    }
                }
            }
        }
    }

    // After a number that fails its check, the next one may begin at the
    // next digit group: a year before an identity number does not hide it.
    void anIdentityNumberAfterOtherDigits_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("a year before it") << "since 2024 4991 1866 5246"
                                          << "since 2024 [REDACTED-ID]";
        QTest::newRow("a year after it") << "id " + aadhaar + " 2024"
                                         << "id [REDACTED-ID] 2024";
        QTest::newRow("hyphens") << "2024-4991-1866-5246"
                                 << "2024-[REDACTED-ID]";
        QTest::newRow("none valid") << "2024 4991 1866 5247"
                                    << "2024 4991 1866 5247";
    }
    void anIdentityNumberAfterOtherDigits()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(redact(input).text, output);
    }

    // A carriage return, a vertical tab, a form feed or a Unicode line or
    // paragraph separator is a blank, not nothing: a card and its expiry
    // are not glued into one run of digits. A carriage return before a
    // line feed is part of the line break.
    void otherLineBreaksAreBlanks_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::newRow("carriage return") << QStringLiteral("\r");
        QTest::newRow("vertical tab") << QStringLiteral("\v");
        QTest::newRow("form feed") << QStringLiteral("\f");
        QTest::newRow("next line") << QStringLiteral("\u0085");
        QTest::newRow("line separator") << QStringLiteral("\u2028");
        QTest::newRow("paragraph separator") << QStringLiteral("\u2029");
    }
    void otherLineBreaksAreBlanks()
    {
        QFETCH(QString, separator);
        const QString text = card + separator + QStringLiteral("12/27 ok");
        QCOMPARE(normalize(text), card + QStringLiteral(" 12/27 ok"));
        QCOMPARE(foldForMatching(text), card + QStringLiteral(" 12/27 ok"));
        const RedactionResult result = redact(text);
        QCOMPARE(result.text, QStringLiteral("[REDACTED-CARD] 12/27 ok"));
        QCOMPARE(result.count(QStringLiteral("REDACTED-CARD")), 1);
        QCOMPARE(
            normalize(QStringLiteral("a") + separator + QStringLiteral("\r\nb")), QStringLiteral("a\nb"));
    }

    // What people write every day, numbers beside numbers included, is no
    // secret: it comes out as it went in.
    void leavesOrdinaryTextAlone_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("times") << "Stand-up 09:30-09:45, review 14:00 to 15:30 on 2027-01-15";
        QTest::newRow("room numbers") << "Rooms 1204 1205 1206 1207 1208 are booked";
        QTest::newRow("phone numbers") << "Call +1 415 555 2671 or +44 20 7946 0958 (ext 4412)";
        QTest::newRow("phone number beside a date") << "+91 98765 43210 15 01 2027";
        QTest::newRow("invoice numbers") << "Invoice INV-2027-000123, PO 4500012345, order 1001 1002 1003";
        QTest::newRow("dates") << "15/01/2027, 2027-01-15 and 15.01.2027";
        QTest::newRow("a column of numbers, no card label") << "Year\n2019\n2020\n2021\n2022\n2023";
        QTest::newRow("a label in prose") << "Password\nForgot your password?";
        QTest::newRow("a name with a key that is none") << "SORT_KEY=created_at PUBLIC_KEY_ID=7";
        // Near misses of the secret-bearing names and of URLs.
        QTest::newRow("a password rule in prose")
            << "The password is required and must be 12 characters long.";
        QTest::newRow("names in prose") << "Passwords are case-sensitive; the token expires in 10 minutes.";
        QTest::newRow("keys that open nothing")
            << "Shortcut key: Ctrl+Shift+P, room key: 1204, key=value pairs";
        QTest::newRow("a session and a token in an agenda")
            << "Session: 09:30-10:15, token: see the next slide";
        QTest::newRow("names inside a query's values")
            << "https://example.com/search?q=token+key&page=2&sort=date";
        QTest::newRow("urls without a password")
            << "git clone https://git.example.com/team/app.git or ssh://alice@git.example.com/app";
        QTest::newRow("a user and group id") << "docker run -u 1000:1000 app";
        QTest::newRow("words that end in a name") << "Monkey: 42, compass=north, bypass: on";
        QTest::newRow("a signature line") << "Signature: J. Smith, 15/01/2027";
        QTest::newRow("prose in quotes and brackets")
            << "\"The refresh token is invalid\" (the password is wrong) [password updated]";
        QTest::newRow("a string left open before a name")
            << "setHeader(\"Authorization\", \"Bearer \" + token)";
        QTest::newRow("a scheme ending in a name") << "open vesk-auth://callback or token://x";
        QTest::newRow("a session counter") << "int nextSetupSession = 0; user_session: 3 of 5";
        QTest::newRow("a cookie banner")
            << "Cookie settings: accept all\nCookie: we use them to remember you";
        QTest::newRow("an invoice number in a URL")
            << "https://billing.example.com/invoices?id=INV-2027-000123";
    }
    void leavesOrdinaryTextAlone()
    {
        QFETCH(QString, input);
        const RedactionResult result = redact(input);
        QCOMPARE(result.text, input);
        QVERIFY(result.counts.empty());
    }

    void countsKeepTheOrderLabelsFirstOccurred()
    {
        const RedactionResult result = redact("otp is 1234 and " + card + " and otp: 5678");
        QCOMPARE(result.counts.size(), std::size_t(2));
        QCOMPARE(result.counts.at(0).first, QStringLiteral("REDACTED-CARD")); // the card pattern runs first
        QCOMPARE(result.counts.at(1), std::make_pair(QStringLiteral("REDACTED-CODE"), 2));
    }

    // One unpaired surrogate must not switch redaction off for the whole
    // text: every secret goes and is counted, the surrogate becomes U+FFFD.
    void loneSurrogatesDoNotStopRedaction_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("replaced"); // U+FFFD expected in the output
        const QString sample = QStringLiteral("password: Hunter2Secret! card ") + card
            + QStringLiteral(" key AKIAIOSFODNN7EXAMPLE");
        QTest::newRow("no surrogate") << sample << 0;
        QTest::newRow("valid pair") << sample + QStringLiteral(" \U0001F600") << 0;
        const std::pair<const char*, char16_t> units[] = { { "high", 0xD800 }, { "low", 0xDC00 } };
        for (const auto& [kind, unit] : units) {
            const QString u(QChar { unit });
            const auto row = [kind](const char* where) -> QTestData& {
                return QTest::addRow("lone %s surrogate %s", kind, where);
            };
            row("at the start") << u + sample << 1;
            row("in the middle") << QStringLiteral("password: Hunter2Secret! card ") + card + u
                    + QStringLiteral(" key AKIAIOSFODNN7EXAMPLE")
                                 << 1;
            row("at the end") << sample + u << 1;
            row("on a line before") << QStringLiteral("intro ") + u + QLatin1Char('\n') + sample << 1;
            row("glued before a secret") << QStringLiteral("password: Hunter2Secret! card ") + card
                    + QStringLiteral(" key ") + u + QStringLiteral("AKIAIOSFODNN7EXAMPLE")
                                         << 1;
        }
        QTest::newRow("low first, high last") << QChar(0xDC00) + sample + QChar(0xD800) << 2;
    }
    void loneSurrogatesDoNotStopRedaction()
    {
        QFETCH(QString, input);
        QFETCH(int, replaced);
        const RedactionResult result = redact(input);
        for (const QString& secret :
            { QStringLiteral("Hunter2Secret"), card, QStringLiteral("AKIAIOSFODNN7EXAMPLE") })
            QVERIFY2(!result.text.contains(secret), qPrintable(result.text));
        QCOMPARE(result.count(QStringLiteral("REDACTED-SECRET")), 1);
        QCOMPARE(result.count(QStringLiteral("REDACTED-CARD")), 1);
        QCOMPARE(result.count(QStringLiteral("REDACTED-KEY")), 1);
        QCOMPARE(result.counts.size(), std::size_t(3));
        QVERIFY(result.text.isValidUtf16());
        QCOMPARE(result.text.count(QChar(QChar::ReplacementCharacter)), replaced);
        QCOMPARE(
            result.text.contains(QStringLiteral("\U0001F600")), input.contains(QStringLiteral("\U0001F600")));
    }

    // The scheme word and the credential after an authorization key are one
    // value: short tokens no other rule knows go with their scheme.
    void authorizationSchemeAndCredentialGoTogether_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("credential");
        QTest::addColumn<int>("secrets");
        QTest::addColumn<int>("tokens");
        const QString redacted = QStringLiteral("Authorization: [REDACTED-SECRET]");
        QTest::newRow("bearer, 8 characters") << "Authorization: Bearer a1b2c3d4 sent" << redacted + " sent"
                                              << "a1b2c3d4" << 1 << 0;
        QTest::newRow("bearer, 27 characters") << "Authorization: Bearer abcDEF123ghiJKL456mnoPQR789"
                                               << redacted << "abcDEF123ghiJKL456mnoPQR789" << 1 << 0;
        QTest::newRow("bearer, 31 characters") << "Authorization: Bearer Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5a"
                                               << redacted << "Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5a" << 1 << 0;
        QTest::newRow("bearer, 40 characters, counted once")
            << "Authorization: Bearer Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5aXu7Ee1Wq8" << redacted
            << "Zq8v1LmN3pR7tY2wK9bH4cJ6dF0gS5aXu7Ee1Wq8" << 1 << 0;
        QTest::newRow("bearer jwt") << "Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.abcdefghij"
                                    << redacted << "eyJhbGciOiJIUzI1NiJ9" << 1 << 1;
        QTest::newRow("basic") << "Authorization: Basic dXNlcjpwYXNzd29yZA==" << redacted
                               << "dXNlcjpwYXNzd29yZA==" << 1 << 0;
        QTest::newRow("token scheme, lower case, equals sign") << "authorization = token 9f8e7d6c5b4a"
                                                               << "authorization = [REDACTED-SECRET]"
                                                               << "9f8e7d6c5b4a" << 1 << 0;
        QTest::newRow("proxy header, digest") << "Proxy-Authorization: Digest c2VjcmV0"
                                              << "Proxy-Authorization: [REDACTED-SECRET]"
                                              << "c2VjcmV0" << 1 << 0;
        QTest::newRow("auth key, bearer") << "auth: bearer shortTok3n"
                                          << "auth: [REDACTED-SECRET]"
                                          << "shortTok3n" << 1 << 0;
        QTest::newRow("inside a curl command")
            << "curl -H 'Authorization: Bearer s3cr3t99' https://api.example.com"
            << "curl -H 'Authorization: [REDACTED-SECRET] https://api.example.com"
            << "s3cr3t99" << 1 << 0;
        QTest::newRow("bearer in prose stays") << "The bearer of this token is trusted"
                                               << "The bearer of this token is trusted"
                                               << "" << 0 << 0;
    }
    void authorizationSchemeAndCredentialGoTogether()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, credential);
        QFETCH(int, secrets);
        QFETCH(int, tokens);
        const RedactionResult result = redact(input);
        QCOMPARE(result.text, output);
        if (!credential.isEmpty())
            QVERIFY(!result.text.contains(credential));
        QCOMPARE(result.count(QStringLiteral("REDACTED-SECRET")), secrets);
        QCOMPARE(result.count(QStringLiteral("REDACTED-TOKEN")), tokens);
    }

    void checkDigits_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("luhn");
        QTest::addColumn<bool>("verhoeff");
        QTest::newRow("visa test card") << "4111111111111111" << true << false;
        QTest::newRow("luhn classic") << "79927398713" << true << false;
        QTest::newRow("luhn off by one") << "79927398710" << false << false;
        QTest::newRow("verhoeff classic") << "2363" << false << true;
        QTest::newRow("verhoeff identity") << "234123412346" << false << true;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("not digits") << "4111-1111" << false << false;
    }
    void checkDigits()
    {
        QFETCH(QString, digits);
        QFETCH(bool, luhn);
        QFETCH(bool, verhoeff);
        QCOMPARE(luhnValid(digits), luhn);
        QCOMPARE(verhoeffValid(digits), verhoeff);
    }

    void normalizes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("blanks and tabs") << "  a \t\t b  "
                                         << "a b";
        QTest::newRow("carriage returns and zero-width") << QStringLiteral("a\r\nb\u200Bc\uFEFF") << "a\nbc";
        QTest::newRow("five repeats come out three times") << "x\nx\nx\nx\nx\ny"
                                                           << "x\nx\nx\ny";
        QTest::newRow("empty lines restart the count") << "x\n\nx\n\nx\n\nx\n\nx"
                                                       << "x\n\nx\n\nx\n\nx\n\nx";
        QTest::newRow("full-width digits") << QStringLiteral("１２３") << "123";
        QTest::newRow("blanks on both sides of an invisible character are one")
            << QStringLiteral("a \u200B\t b") << "a b";
        QTest::newRow("lines trimmed of every kind of space, inner ones kept")
            << QStringLiteral("\u00A0 a \u00A0 b\u3000\n\u2003c") << QStringLiteral("a \u00A0 b\nc");
        QTest::newRow("empty lines around the text dropped, inner ones kept") << "\n \n\ta\n\n\nb\n\t\n\n"
                                                                              << "a\n\n\nb";
        QTest::newRow("repeats compared once trimmed") << " x\nx \n\tx\nx\t\n x  \ny"
                                                       << "x\nx\nx\ny";
        QTest::newRow("a repeat at the end") << "a\nx\nx\nx\nx"
                                             << "a\nx\nx\nx";
        QTest::newRow("a longer line is no repeat") << "x\nx\nx\nxx\nx"
                                                    << "x\nx\nx\nxx\nx";
        QTest::newRow("lone surrogates replaced, a pair kept")
            << QChar(0xDC00) + QStringLiteral("a \U0001F600 b") + QChar(0xD800)
            << QStringLiteral("\uFFFDa \U0001F600 b\uFFFD");
        QTest::newRow("only blanks and invisible characters") << QStringLiteral(" \u200B\t\r\n \n") << "";
    }
    void normalizes()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(normalize(input), output);
    }

    void cutsAtAWordBoundaryWithoutSplittingAPair()
    {
        const QString words = QString(7995, QLatin1Char('a')) + QStringLiteral(" bbbbbbbbbb");
        QCOMPARE(normalize(words, 8000), QString(7995, QLatin1Char('a')));
        QCOMPARE(cutAtWord(normalize(words), 8000), QString(7995, QLatin1Char('a')));
        QCOMPARE(cutAtWord(QStringLiteral("ab cd"), 5), QStringLiteral("ab cd"));
        // No blank to cut at, and the cut would fall inside a surrogate pair.
        const QString emoji = QStringLiteral("\U0001F600");
        const QString pairs = QString(7999, QLatin1Char('c')) + emoji + emoji;
        const QString cut = normalize(pairs, 8000);
        QCOMPARE(cut.size(), 7999);
        QVERIFY(!cut.back().isHighSurrogate());
        QCOMPARE(desktop_context::capText(QStringLiteral("ab") + emoji, 3), QStringLiteral("ab"));
        QCOMPARE(desktop_context::capText(QStringLiteral("ab") + emoji, 4), QStringLiteral("ab") + emoji);
    }

    // The cut at the length limit must not keep the first groups of a card
    // (too few digits to be found) and drop the rest.
    void theCutKeepsNoPartOfACard()
    {
        const QString words = QString(7985, QLatin1Char('a'));
        const QString text = words + QLatin1Char(' ') + card + QStringLiteral(" end");
        const QString cut = normalize(text, maxVisibleText);
        QCOMPARE(cut, words);
        QVERIFY(!redact(cut).text.contains(QStringLiteral("4111")));
        const QString boxes = words + QStringLiteral(" Card\n4111\n1111\n1111\n1111");
        QCOMPARE(normalize(boxes, maxVisibleText), words + QStringLiteral(" Card"));
        // A number that ends before the cut stays.
        const QString year = QString(7990, QLatin1Char('a')) + QStringLiteral(" 2027 later words");
        QCOMPARE(normalize(year, maxVisibleText), QString(7990, QLatin1Char('a')) + QStringLiteral(" 2027"));
    }

    void classifiesByWholeWords_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("sensitive");
        QTest::newRow("net banking") << "HDFC Net Banking"
                                     << ""
                                     << "" << true;
        QTest::newRow("bidi isolates inside a sign-in title")
            << QStringLiteral(u"Log\u2068in\u2069 - Example Bank") << ""
            << "" << true;
        QTest::newRow("agenda holds nda") << "Team agenda"
                                          << ""
                                          << "" << false;
        QTest::newRow("keyword in the tab") << "Firefox"
                                            << "example.com"
                                            << "Your Lab Report" << true;
        QTest::newRow("upper case") << "PAYROLL 2026"
                                    << ""
                                    << "" << true;
        QTest::newRow("blank") << "   "
                               << ""
                               << "" << false;
        QTest::newRow("lone surrogate in the title") << "HDFC Net Banking" + QString(QChar(0xD800)) << ""
                                                     << "" << true;
        QTest::newRow("lone surrogate in the tab")
            << "Firefox"
            << "example.com" << QChar(0xDC00) + QString("Lab Report") << true;
        QTest::newRow("no-break space inside a keyword")
            << QStringLiteral("Sign\u00A0in - Example Bank") << ""
            << "" << true;
        QTest::newRow("soft hyphen inside a keyword") << QStringLiteral("Pass\u00ADword reset") << ""
                                                      << "" << true;
        QTest::newRow("full-width letters") << QStringLiteral("\uFF2C\uFF2F\uFF27\uFF29\uFF2E") << ""
                                            << "" << true;
        QTest::newRow("ordinary") << "Quarterly plan"
                                  << "docs.example.com"
                                  << "Plan" << false;
    }
    void classifiesByWholeWords()
    {
        QFETCH(QString, title);
        QFETCH(QString, host);
        QFETCH(QString, tab);
        QFETCH(bool, sensitive);
        const auto opt
            = [](const QString& s) { return s.isEmpty() ? std::nullopt : std::optional<QString>(s); };
        QCOMPARE(classify(opt(host), opt(tab), title) == Sensitivity::sensitive, sensitive);
    }

    void entropy()
    {
        QCOMPARE(shannonEntropy(QString()), 0.0);
        QCOMPARE(shannonEntropy(QStringLiteral("aaaa")), 0.0);
        QCOMPARE(shannonEntropy(QStringLiteral("abcd")), 2.0);
    }

    void exclusionRules_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("excluded");
        QTest::newRow("keepassxc exe, capitals and a blank") << "KeePassXC.exe "
                                                             << "" << true;
        QTest::newRow("keeper prefix") << "keeperpasswordmanager.exe"
                                       << "" << true;
        QTest::newRow("bundle prefix") << "com.dashlane.dashlanephonefinal"
                                       << "" << true;
        QTest::newRow("linux keepassxc") << "keepassxc"
                                         << "KeePassXC" << true;
        QTest::newRow("linux window class") << ""
                                            << "org.keepassxc.KeePassXC" << true;
        QTest::newRow("linux bitwarden") << "bitwarden"
                                         << "Bitwarden" << true;
        QTest::newRow("pinentry dialog") << "pinentry-gtk-2"
                                         << "" << true;
        QTest::newRow("polkit agent") << "polkit-gnome-authentication-agent-1"
                                      << "" << true;
        QTest::newRow("keyring prompt") << "gcr-prompter"
                                        << "" << true;
        QTest::newRow("seahorse by name") << ""
                                          << "Seahorse" << true;
        QTest::newRow("ssh askpass") << "ksshaskpass"
                                     << "" << true;
        QTest::newRow("user entry by label") << "mailer-bin"
                                             << "Thunderbird Mail" << true;
        QTest::newRow("user entry by value") << "GIMP-2.10"
                                             << "" << true;
        QTest::newRow("ordinary editor") << "gedit"
                                         << "Text Editor" << false;
        QTest::newRow("nothing known") << ""
                                       << "" << false;
    }
    void exclusionRules()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(bool, excluded);
        DesktopContextSettings s;
        s.excludedApps << DesktopContextExclusion {
            QStringLiteral("application"), QStringLiteral("x.exe"), QStringLiteral("thunderbird mail"), false
        } << DesktopContextExclusion::fromText(QStringLiteral("application"), QStringLiteral(" gimp-2.10 "));
        QCOMPARE(ExclusionMatcher(s).isAppExcluded(id, name), excluded);
    }

    void domainRules_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("excluded");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("identity provider") << "accounts.google.com" << true << false;
        QTest::newRow("subdomain of a built-in") << "acme.okta.com" << true << false;
        QTest::newRow("shares only the ending") << "notokta.com" << false << false;
        QTest::newRow("user domain, deep subdomain") << "a.b.bank.example" << true << false;
        QTest::newRow("watch list only") << "docs.example.com" << false << true;
        QTest::newRow("sign-in host on the watch list") << "login.live.com" << true << true;
        QTest::newRow("empty") << "" << false << false;
    }
    void domainRules()
    {
        QFETCH(QString, host);
        QFETCH(bool, excluded);
        QFETCH(bool, allowed);
        DesktopContextSettings s;
        s.excludedDomains << DesktopContextExclusion::fromText(
            QStringLiteral("domain"), QStringLiteral("Bank.Example"))
                          << DesktopContextExclusion::fromText(QStringLiteral("domain"), QString());
        s.allowedDomains << DesktopContextExclusion::fromText(
            QStringLiteral("domain"), QStringLiteral("example.com"))
                         << DesktopContextExclusion::fromText(
                                QStringLiteral("domain"), QStringLiteral("live.com"));
        const ExclusionMatcher m(s);
        QCOMPARE(m.isDomainExcluded(host), excluded);
        QCOMPARE(m.isDomainAllowed(host), allowed);
    }

    // A sign-in title is read as classify() reads a title: folded, every
    // kind of space and hyphen made plain.
    void signInTitlesAreFoldedAsClassifyFoldsThem_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<bool>("sensitive");
        QTest::newRow("non-breaking hyphen")
            << QStringLiteral("Sign\u2011in \u2013 Example Bank") << true << true;
        QTest::newRow("hyphen") << QStringLiteral("Sign\u2010in") << true << true;
        QTest::newRow("full-width hyphen-minus") << QStringLiteral("Sign\uFF0Din") << true << true;
        QTest::newRow("no-break space") << QStringLiteral("Sign\u00A0in") << true << true;
        QTest::newRow("full-width letters")
            << QStringLiteral("\uFF33\uFF29\uFF27\uFF2E \uFF29\uFF2E") << true << true;
        QTest::newRow("soft hyphen") << QStringLiteral("Log\u00ADin") << true << true;
        QTest::newRow("other keyword, non-breaking hyphen")
            << QStringLiteral("Two\u2011factor setup") << false << true;
        QTest::newRow("sign-up") << QStringLiteral("Sign\u2011up \u2014 Example") << false << false;
    }
    void signInTitlesAreFoldedAsClassifyFoldsThem()
    {
        QFETCH(QString, title);
        QFETCH(bool, signIn);
        QFETCH(bool, sensitive);
        QCOMPARE(desktop_context::isAuthWindowTitle(title), signIn);
        QCOMPARE(classify(std::nullopt, std::nullopt, title) == Sensitivity::sensitive, sensitive);
    }

    void signInTitlesAndApplicationKinds()
    {
        QVERIFY(desktop_context::isAuthWindowTitle(QStringLiteral("A log-in is required")));
        QVERIFY(desktop_context::isAuthWindowTitle(QStringLiteral("SIGNIN")));
        QVERIFY(!desktop_context::isAuthWindowTitle(QStringLiteral("blogging tips")));
        QVERIFY(!desktop_context::isAuthWindowTitle(QStringLiteral("   ")));
        QVERIFY(desktop_context::isAuthWindowTitle(QStringLiteral("Sign in") + QChar(0xD800)));
        QVERIFY(desktop_context::isAuthWindowTitle(QChar(0xDC00) + QStringLiteral(" log in")));
        using desktop_context::guessApplicationType;
        QCOMPARE(guessApplicationType(QStringLiteral("code.exe"), QString()), DesktopApplicationType::ide);
        QCOMPARE(guessApplicationType(QStringLiteral("EXCEL.EXE"), QString()),
            DesktopApplicationType::spreadsheet);
        QCOMPARE(guessApplicationType(QString(), QStringLiteral("Research tool")),
            DesktopApplicationType::browser);
        QCOMPARE(guessApplicationType(QStringLiteral("gedit"), QStringLiteral("Editor")),
            DesktopApplicationType::other);
    }
};

VESK_TEST_MAIN(TstDesktopContextText)
#include "tst_desktop_context_text.moc"
