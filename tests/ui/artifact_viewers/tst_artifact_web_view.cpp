#include "fake_host.h"
#include "test_environment.h"
#include "ui/artifact_viewers/artifact_web_view.h"

#include <QTest>
#include <QWidget>

// The web-view module itself, on loopback pages: what a page produced by
// the assistant may and may not do.
class TstArtifactWebView : public QObject {
    Q_OBJECT

    FakeHost _page;
    FakeHost _other;

    static QVariant evaluate(ArtifactWebView* view, const QString& script)
    {
        QVariant result;
        bool done = false;
        view->evaluate(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            return QStringLiteral("<no answer>");
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_page.start());
        QVERIFY(_other.start());
        const QByteArray other = _other.url(QStringLiteral("/elsewhere")).toString().toUtf8();
        _page.onReply("GET", "/deck.quiro.html",
            FakeReply::html(200,
                "<html><head><title>Deck</title></head><body><div id='quiro-splash'>splash</div>"
                "<a id='out' href='"
                    + other
                    + "'>out</a><span class='slide-number-a'>1 / 4</span>"
                      "<script>window.tries=0;</script></body></html>"));
        _page.onReply("GET", "/missing.html", FakeReply::html(404, "<html><body>no</body></html>"));
        _other.onReply("GET", "/elsewhere", FakeReply::html(200, "<html><body>other</body></html>"));
    }

    // Runs first: the process's first web view. Placing it must not
    // re-create the window it goes in (a new native window, put back at
    // its first-start place), nor move or resize it. The offscreen
    // platform has no OpenGL; tst_artifact_web_view_x11 runs this on an X
    // server, where an OpenGL view would switch the window's surface.
    void firstViewKeepsItsWindow()
    {
        QWidget host;
        host.setGeometry(140, 110, 700, 500);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const WId nativeWindow = host.winId();
        const QRect geometry = host.geometry();

        ArtifactWebView* view = ArtifactWebViewLoader::create(&host);
        QVERIFY2(view, "the web-view module did not load");
        view->widget()->setGeometry(0, 0, 700, 500);
        view->widget()->show();
        QList<ArtifactPageOutcome> outcomes;
        ArtifactPageSource source;
        source.address = _page.url(QStringLiteral("/deck.quiro.html"));
        view->open(source, [&](const ArtifactPageOutcome& o) { outcomes << o; }, {});
        QTRY_VERIFY_WITH_TIMEOUT(!outcomes.isEmpty(), 60000);
        QVERIFY(outcomes.first().loaded);
        QCOMPARE(evaluate(view, QStringLiteral("document.title")).toString(), QStringLiteral("Deck"));

        QCOMPARE(host.winId(), nativeWindow);
        QCOMPARE(host.geometry(), geometry);
        QVERIFY(host.isVisible());
        delete view->widget();
    }

    void lockedDownPage()
    {
        QWidget host;
        host.resize(600, 400);
        host.show();
        ArtifactWebView* view = ArtifactWebViewLoader::create(&host);
        QVERIFY2(view, "the web-view module did not load");
        view->widget()->resize(600, 400);
        view->widget()->show();
        QList<ArtifactPageOutcome> outcomes;
        QList<QUrl> external;
        ArtifactPageSource source;
        source.address = _page.url(QStringLiteral("/deck.quiro.html"));
        source.styleSheets = { QStringLiteral("#quiro-splash{display:none!important}") };
        view->open(
            source, [&](const ArtifactPageOutcome& o) { outcomes << o; },
            [&](const QUrl& url) { external << url; });
        QTRY_VERIFY_WITH_TIMEOUT(!outcomes.isEmpty(), 60000);
        QVERIFY(outcomes.first().loaded);

        QCOMPARE(evaluate(view,
                     QStringLiteral("getComputedStyle(document.getElementById('quiro-splash')).display"))
                     .toString(),
            QStringLiteral("none"));
        // No script bridge reaches the page.
        QCOMPARE(evaluate(view, QStringLiteral("typeof qt")).toString(), QStringLiteral("undefined"));
        // New windows are refused.
        QCOMPARE(evaluate(view, QStringLiteral("window.open('about:blank') === null")).toBool(), true);

        // The page cannot take itself to another origin.
        evaluate(view, QStringLiteral("location.href = document.getElementById('out').href; 1"));
        QTest::qWait(500);
        QCOMPARE(evaluate(view, QStringLiteral("location.pathname")).toString(),
            QStringLiteral("/deck.quiro.html"));
        QCOMPARE(_other.count(), 0);

        // An HTTP error of the main document carries its status.
        outcomes.clear();
        source.address = _page.url(QStringLiteral("/missing.html"));
        source.styleSheets.clear();
        view->open(source, [&](const ArtifactPageOutcome& o) { outcomes << o; }, {});
        QTRY_VERIFY_WITH_TIMEOUT(!outcomes.isEmpty(), 30000);
        QVERIFY(!outcomes.first().loaded);
        QCOMPARE(outcomes.first().httpStatus, 404);
        delete view->widget();
    }
};

VESK_TEST_MAIN(TstArtifactWebView)
#include "tst_artifact_web_view.moc"
