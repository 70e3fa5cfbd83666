#include "data/voice/voice_levels.h"
#include "data/voice/voice_socket_url.h"
#include "test_environment.h"

#include <QTest>
#include <QUrlQuery>

class TstVoiceSocketUrl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("conversation");
        QTest::addColumn<QString>("expected"); // without the query; empty when refused
        QTest::newRow("https dictation keeps the base path")
            << "https://ai.example.com/v1/" << false << "wss://ai.example.com/v1/tarvenix/ws/transcribe";
        QTest::newRow("https conversation keeps host only")
            << "https://ai.example.com:8443/v1" << true << "wss://ai.example.com:8443/tarvenix/ws/s-1";
        QTest::newRow("loopback may be plain")
            << "http://127.0.0.1:9996" << true << "ws://127.0.0.1:9996/tarvenix/ws/s-1";
        QTest::newRow("localhost may be plain")
            << "http://localhost:9996" << false << "ws://localhost:9996/tarvenix/ws/transcribe";
        QTest::newRow("remote plain is refused") << "http://ai.example.com" << false << "";
        QTest::newRow("remote plain conversation is refused") << "http://10.0.0.5:9996" << true << "";
        QTest::newRow("garbage is refused") << "not a url" << true << "";
    }
    void addresses()
    {
        QFETCH(QString, base);
        QFETCH(bool, conversation);
        QFETCH(QString, expected);
        const QString token = QStringLiteral("a b/c+d&e=f");
        const voice_url::SocketAddress address = conversation
            ? voice_url::conversationSocket(base, QStringLiteral("s-1"), token)
            : voice_url::transcriptionSocket(base, token);
        if (expected.isEmpty()) {
            QVERIFY(address.url.isEmpty());
            QVERIFY(!address.refusal.isEmpty());
            return;
        }
        QCOMPARE(voice_url::loggableSocketUrl(address.url), expected);
        QCOMPARE(QUrlQuery(address.url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), token);
        QVERIFY(!voice_url::loggableSocketUrl(address.url).contains(QStringLiteral("token")));
    }

    void socketTextsAreRedacted()
    {
        const QString token = QStringLiteral("s3cr3t/=");
        const QUrl url = voice_url::transcriptionSocket(QStringLiteral("http://127.0.0.1:1"), token).url;
        const QString text = QStringLiteral("Connection to %1 failed (token %2)").arg(url.toString(), token);
        const QString redacted = voice_url::redactSocketText(text, url, token);
        QVERIFY2(!redacted.contains(QStringLiteral("s3cr3t")), qPrintable(redacted));
        QVERIFY(redacted.contains(QStringLiteral("ws://127.0.0.1:1/tarvenix/ws/transcribe")));
    }

    void chunkLevels()
    {
        QCOMPARE(voice_levels::rms({}), 0.0);
        QCOMPARE(voice_levels::rms(QByteArray(1, '\x7f')), 0.0);
        // Full-scale negative samples: level 1; the odd last byte is skipped.
        QCOMPARE(voice_levels::rms(QByteArray("\x00\x80\x00\x80\x55", 5)), 1.0);
        const QList<double> full(32, 0.5);
        const QList<double> next = voice_levels::appended(full, 0.25, 32);
        QCOMPARE(next.size(), 32);
        QCOMPARE(next.last(), 0.25);
        QCOMPARE(full.last(), 0.5);
    }
};

VESK_TEST_MAIN(TstVoiceSocketUrl)
#include "tst_voice_socket_url.moc"
