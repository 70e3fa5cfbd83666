#include "auth/web_auth_window.h"
#include "config/brand_config.h"
#include "fake_host.h"
#include "run_task.h"
#include "system/windows_auth_webview_reset.h"
#include "test_environment.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QWidget>

using namespace std::chrono_literals;

namespace {

// Whether the web engine's library is mapped into this process.
bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt6WebEngineCore");
}

QWidget* visibleSignInWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == BrandConfig::appName())
            return w;
    }
    return nullptr;
}

// Runs one flow in a fresh window; gives the callback or the failure's name.
QString runFlow(const QUrl& address, std::chrono::seconds timeout)
{
    WebAuthWindow window;
    try {
        return run(window.authenticate(address, QStringLiteral("tarvenix-auth"), timeout)).toString();
    } catch (const WebAuthCancelled&) {
        return QStringLiteral("cancelled");
    } catch (const WebAuthTimedOut&) {
        return QStringLiteral("timed out");
    }
}

} // namespace

class TstWebAuthWindow : public QObject {
    Q_OBJECT

    FakeHost _host;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _host.onReply("GET", "/oauth/redirect",
            FakeReply::text(302, "").withHeader("Location", "tarvenix-auth://?access_token=a1&state=s1"));
        _host.onReply("GET", "/oauth/script",
            FakeReply::html(200,
                "<html><body>Signing in<script>"
                "setTimeout(function(){location.href='tarvenix-auth://?access_token=a2"
                "&state=s2';},50);</script></body></html>"));
        _host.onReply("GET", "/oauth/stay", FakeReply::html(200, "<html><body>Waiting</body></html>"));
    }

    void webEngineLoadsOnlyWithTheFirstSignIn()
    {
        QVERIFY(!webEngineLoaded());
        {
            WebAuthWindow unused;
        }
        QVERIFY(!webEngineLoaded());
        QVERIFY(!runFlow(_host.url(QStringLiteral("/oauth/redirect")), 60s).isEmpty());
        QVERIFY(webEngineLoaded());
    }

    void callbackEndsTheFlow_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("accessToken");
        QTest::newRow("server redirect") << "/oauth/redirect"
                                         << "a1";
        QTest::newRow("page script") << "/oauth/script"
                                     << "a2";
    }
    void callbackEndsTheFlow()
    {
        QFETCH(QString, path);
        QFETCH(QString, accessToken);
        const QUrl callback(runFlow(_host.url(path), 60s));
        QCOMPARE(callback.scheme(), QStringLiteral("tarvenix-auth"));
        QCOMPARE(QUrlQuery(callback).queryItemValue(QStringLiteral("access_token")), accessToken);
        // The browser data lives where the web-view reset clears it.
        QVERIFY(QFileInfo(WindowsAuthWebviewReset::dataFolder()).isDir());
        QVERIFY(!visibleSignInWindow());
    }

    void closingTheWindowCancels()
    {
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [] {
            if (QWidget* w = visibleSignInWindow())
                w->close();
        });
        closer.start(50);
        QCOMPARE(runFlow(_host.url(QStringLiteral("/oauth/stay")), 60s), QStringLiteral("cancelled"));
    }

    void givesUpAfterTheTimeout()
    {
        QCOMPARE(runFlow(_host.url(QStringLiteral("/oauth/stay")), 1s), QStringLiteral("timed out"));
        QVERIFY(!visibleSignInWindow());
    }

    void oneFlowPerWindow()
    {
        WebAuthWindow window;
        run(window.authenticate(
            _host.url(QStringLiteral("/oauth/redirect")), QStringLiteral("tarvenix-auth"), 60s));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
            run(window.authenticate(
                _host.url(QStringLiteral("/oauth/redirect")), QStringLiteral("tarvenix-auth"), 60s)));
    }
};

VESK_TEST_MAIN(TstWebAuthWindow)
#include "tst_web_auth_window.moc"
