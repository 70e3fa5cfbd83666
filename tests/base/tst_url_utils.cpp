#include "base/url_utils.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

class TstUrlUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pathSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "abc-123"
                               << "abc-123";
        QTest::newRow("slash") << "a/b"
                               << "a%2Fb";
        QTest::newRow("query") << "x?y=1#f"
                               << "x%3Fy%3D1%23f";
        QTest::newRow("dot dot") << ".."
                                 << "%2E%2E";
        QTest::newRow("dot") << "."
                             << "%2E";
        QTest::newRow("traversal") << "../admin"
                                   << "..%2Fadmin";
        QTest::newRow("space and unicode") << "a b\u00e9"
                                           << "a%20b%C3%A9";
    }
    void pathSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, encoded);
        QCOMPARE(url_utils::pathSegment(id), encoded);
    }

    void externalLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://example.com/a" << true;
        QTest::newRow("http upper") << "HTTP://example.com" << true;
        QTest::newRow("mailto") << "mailto:a@b.c" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "tarvenix-auth://cb" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("relative") << "/dashboard" << false;
    }
    void externalLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, allowed);
        QCOMPARE(url_utils::isExternallyOpenable(QUrl(link)), allowed);
    }

    void loggableDropsSecrets()
    {
        QCOMPARE(url_utils::loggable(QUrl(QStringLiteral("https://u:p@cdn.x.com/f.pdf?X-Sig=abc#t"))),
            QStringLiteral("https://cdn.x.com/f.pdf"));
    }

    void sameOrigin()
    {
        QVERIFY(url_utils::sameOrigin(
            QUrl(QStringLiteral("https://api.x.com/a")), QUrl(QStringLiteral("https://API.x.com:443/b"))));
        QVERIFY(!url_utils::sameOrigin(
            QUrl(QStringLiteral("https://api.x.com")), QUrl(QStringLiteral("http://api.x.com"))));
        QVERIFY(!url_utils::sameOrigin(
            QUrl(QStringLiteral("http://localhost:9999")), QUrl(QStringLiteral("http://localhost:9998"))));
    }
};

VESK_TEST_MAIN(TstUrlUtils)
#include "tst_url_utils.moc"
