#include "connection_widget_util.h"
#include "test_environment.h"
#include "ui/connections/in_place_connect.h"
#include "ui/connections/oauth_asset_picker.h"
#include "ui/kit/overlays/toast_stack.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

class TstInPlaceConnect : public QObject {
    Q_OBJECT
    std::unique_ptr<ConnectWidgetFixture> _f;

    int launcherLogLines() const
    {
        return int(_f->debugLines.filter(QStringLiteral("[oauth_connect_launcher] connect failed: ")).size());
    }

    static OAuthConnectTarget target(const char* provider, const char* product = nullptr)
    {
        OAuthConnectTarget t;
        t.provider = QString::fromLatin1(provider);
        if (product)
            t.product = QString::fromLatin1(product);
        return t;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<ConnectWidgetFixture>();
        QVERIFY(_f->start());
        _f->serveInitiate();
    }
    void cleanup() { _f.reset(); }

    void successWithPendingPagesOpensThePicker()
    {
        _f->auth.onJson("GET", "/oauth/connections/:provider/available-assets", 200,
            Json { { "assets", Json::array({ Json { { "id", "p1" }, { "name", "Page" } } }) } });
        _f->useWindow([](const QUrl& opened) {
            return ScriptedConsentWindow::callback(opened,
                { { "status", "success" }, { "provider", "linkedin" }, { "pendingSelection", "true" } });
        });
        SheetWindow window;
        int pendingCalls = 0;
        auto result
            = watchTask(runInPlaceConnect(&window, target("linkedin"), [&pendingCalls] { ++pendingCalls; }));
        QTRY_VERIFY(window.findChild<OAuthAssetPickerBody*>());
        QCOMPARE(pendingCalls, 1);
        QVERIFY(!result->done); // waits for the picker
        QVERIFY(window.host()->handleBack());
        QTRY_VERIFY(result->done);
        QCOMPARE(*result->value, InPlaceConnectResult::success);
        const Json body = _f->auth.lastRequest("POST", "/oauth/initiate-connection").json();
        QVERIFY(body["provider"] == Json("linkedin"));
    }

    void productTargetsAreSent()
    {
        _f->useWindow([](const QUrl& opened) {
            return ScriptedConsentWindow::callback(opened, { { "status", "success" } });
        });
        SheetWindow window;
        const auto t = resolveOAuthConnectTarget(QStringLiteral(" YouTube "));
        QVERIFY(t);
        QCOMPARE(runTask(runInPlaceConnect(&window, *t)), InPlaceConnectResult::success);
        QVERIFY(_f->auth.lastRequest("POST", "/oauth/initiate-connection").json()["product"]
            == Json("google_youtube"));
    }

    void pageGoneMeanwhileSkipsThePicker()
    {
        auto* window = new SheetWindow();
        QPointer<QWidget> guard(window);
        _f->useWindow([window](const QUrl& opened) {
            delete window; // the card closed while the consent ran
            return ScriptedConsentWindow::callback(opened,
                { { "status", "success" }, { "provider", "facebook" }, { "pendingSelection", "true" } });
        });
        QCOMPARE(runTask(runInPlaceConnect(window, target("facebook"))), InPlaceConnectResult::success);
        QVERIFY(!guard);
        QCOMPARE(_f->auth.count("GET", "/oauth/connections/:provider/available-assets"), 0);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("logLines");
        QTest::newRow("window closed") << "cancel" << int(InPlaceConnectResult::cancelled) << 0;
        QTest::newRow("time-out") << "timeout" << int(InPlaceConnectResult::failed) << 1;
        QTest::newRow("wrong state") << "state" << int(InPlaceConnectResult::failed) << 1;
        QTest::newRow("server error") << "post" << int(InPlaceConnectResult::failed) << 1;
        QTest::newRow("failed callback") << "callback" << int(InPlaceConnectResult::failed) << 0;
    }
    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(int, expected);
        QFETCH(int, logLines);
        if (kind == QLatin1String("post"))
            _f->auth.onJson("POST", "/oauth/initiate-connection", 500, Json::object());
        _f->useWindow([kind](const QUrl& opened) -> QUrl {
            if (kind == QLatin1String("cancel"))
                throw WebAuthCancelled();
            if (kind == QLatin1String("timeout"))
                throw WebAuthTimedOut();
            if (kind == QLatin1String("state"))
                return ScriptedConsentWindow::callback(
                    opened, { { "status", "success" }, { "state", "not-ours" } }, false);
            return ScriptedConsentWindow::callback(opened, { { "status", "error" }, { "message", "Nope" } });
        });
        SheetWindow window;
        bool pending = false;
        const InPlaceConnectResult result
            = runTask(runInPlaceConnect(&window, target("facebook"), [&pending] { pending = true; }));
        QCOMPARE(int(result), expected);
        QCOMPARE(launcherLogLines(), logLines);
        QVERIFY(!pending);
        QVERIFY(!window.findChild<OAuthAssetPickerBody*>());
    }

    void guardLetsEveryoneButAHijackedXThrough()
    {
        int checks = 0;
        bool hijack = false;
        OAuthConnectRequests requests = OAuthConnectRequests::service();
        requests.linkCheck = [&checks, &hijack]() -> QCoro::Task<bool> {
            ++checks;
            co_return hijack;
        };
        connect_requests::install(requests);
        SheetWindow window;
        QVERIFY(runTask(XLinkHijackGuard::guardOrProceed(&window, QStringLiteral("google"))));
        QCOMPARE(checks, 0);
        QVERIFY(runTask(XLinkHijackGuard::guardOrProceed(&window, QStringLiteral("twitter"))));
        QCOMPARE(checks, 1);

        hijack = true;
        auto answer = watchTask(XLinkHijackGuard::guardOrProceed(&window, QStringLiteral("twitter")));
        QTRY_VERIFY(window.host()->topEntry());
        QVERIFY(window.host()->handleBack());
        QTRY_VERIFY(answer->done);
        QCOMPARE(*answer->value, false);
        QVERIFY(_f->logged(
            QStringLiteral("[XLinkHijackGuard] hijack detected (provider=twitter), showing sheet")));
        QVERIFY(_f->logged(QStringLiteral("[XLinkHijackGuard] user chose: dismissed")));
    }

    void openSettingsThatFailsWarns()
    {
        int checks = 0;
        // Hijacked first; the settings deep link then does not open.
        OAuthConnectRequests requests = OAuthConnectRequests::service();
        requests.linkCheck = [&checks]() -> QCoro::Task<bool> { co_return ++checks == 1; };
        connect_requests::install(requests);
        SheetWindow window;
        auto answer = watchTask(XLinkHijackGuard::guardOrProceed(&window, QStringLiteral("twitter")));
        QWidget* button = nullptr;
        QTRY_VERIFY((button = window.findChild<QWidget*>(QStringLiteral("openSettingsButton")))
            && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        QTRY_VERIFY(answer->done);
        QCOMPARE(*answer->value, false);
        QCOMPARE(checks, 2);
        QVERIFY(_f->logged(QStringLiteral("[XLinkHijackGuard] user chose: openSettings")));
        QVERIFY(_f->logged(QStringLiteral("[XLinkHijackGuard] settings deep-link opened=false")));
        ToastStack* toasts = window.host()->toastStack();
        QTRY_COMPARE(toasts->count(), 1);
        const ToastItem& toast = toasts->toasts().first()->item();
        QCOMPARE(toast.title, QStringLiteral("Couldn't open X's settings"));
        QCOMPARE(toast.variant, ToastVariant::warning);
        QCOMPARE(toast.duration, std::chrono::milliseconds(6000));
        QCOMPARE(toast.message,
            QStringLiteral(
                "Open Settings → Apps → X → Open by default and turn off 'Open supported links'."));
    }

    void desktopHasNoXApp()
    {
        QVERIFY(!runTask(OAuthLinkCheckService::willHijackTwitterOAuth()));
        QVERIFY(runTask(XLinkHijackGuard::guardOrProceed(nullptr, QStringLiteral("twitter"))));
        connect_requests::install({});
        QVERIFY(runTask(XLinkHijackGuard::guardOrProceed(nullptr, QStringLiteral("twitter"))));
    }

    // Nothing installed: the connect fails as a failed request does, with
    // its log line, and sends nothing.
    void uninstalledConnectFails()
    {
        connect_requests::install({});
        SheetWindow window;
        QCOMPARE(runTask(runInPlaceConnect(&window, target("facebook"))), InPlaceConnectResult::failed);
        QCOMPARE(launcherLogLines(), 1);
        QVERIFY(_f->auth.requests("POST", "/oauth/initiate-connection").isEmpty());
    }
};

VESK_TEST_MAIN(TstInPlaceConnect)
#include "tst_in_place_connect.moc"
