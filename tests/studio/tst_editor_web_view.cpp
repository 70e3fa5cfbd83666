#include "fake_host.h"
#include "navigation/back_step.h"
#include "shell/window_back.h"
#include "studio/editor_web_view.h"
#include "support/back_input.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

class TstEditorWebView : public QObject {
    Q_OBJECT
    FakeHost _page;
    FakeHost _other;

    QVariant evaluate(EditorWebView* view, const QString& script)
    {
        return runTask(view->channel()->evaluate(script), 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_page.start());
        QVERIFY(_other.start());
        _page.onReply("GET", "/deck.html",
            FakeReply::html(200,
                "<html><head><title>Deck</title></head><body>"
                "<script>window.quiro={doc:{slides:[1]}};</script></body></html>"));
        _page.onReply("GET", "/field.html",
            FakeReply::html(200, "<html><body><input id='f' value='some text'></body></html>"));
        _other.onReply("GET", "/frame.html",
            FakeReply::html(200,
                "<html><body><script>window.vesk&&window.vesk.callHandler('echo',['frame']);</script></"
                "body></html>"));
    }

    // A field in the page keeps Alt+Left and the Back key from nothing: the
    // window's back action has them first and runs the page's step.
    void theBackKeysLeaveAFieldInThePage()
    {
        QWidget host;
        host.resize(600, 400);
        int steps = 0;
        WindowBack::install(&host);
        back_step::offer(&host, [&steps] { ++steps; });
        QVERIFY(back_input::activate(&host));
        EditorWebView* view = EditorWebViewLoader::create(&host);
        QVERIFY2(view, "the editor web-view module did not load");
        view->widget()->resize(600, 400);
        view->widget()->show();
        QList<bool> loads;
        QObject::connect(
            view->channel(), &EditorScriptChannel::mainFrameLoaded, &host, [&](bool ok) { loads << ok; });
        EditorPageSource source;
        source.address = _page.url(QStringLiteral("/field.html"));
        view->open(source, {});
        QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
        view->widget()->setFocus(Qt::OtherFocusReason);
        view->channel()->evaluateDetached(QStringLiteral("document.getElementById('f').focus();"));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("document.activeElement && document.activeElement.id")).toString(),
            QStringLiteral("f"), 20000);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && (focus == view->widget() || view->widget()->isAncestorOf(focus)));
        back_input::send(QStringLiteral("Alt+Left"), focus, focus);
        QTRY_COMPARE(steps, 1);
        back_input::send(QStringLiteral("Back key"), focus, focus);
        QTRY_COMPARE(steps, 2);
    }

    // The page reaches the host's handlers through window.vesk.callHandler,
    // a promise answered by request id; injected scripts run; the page's own
    // globals are there for evaluation.
    void bridgeAnswersThePage()
    {
        QWidget host;
        host.resize(600, 400);
        host.show();
        EditorWebView* view = EditorWebViewLoader::create(&host);
        QVERIFY2(view, "the editor web-view module did not load");
        view->widget()->resize(600, 400);
        view->widget()->show();
        QStringList calls;
        view->channel()->registerHandler(
            QStringLiteral("echo"), [&calls](QVariantList args) -> QCoro::Task<QVariant> {
                const QString text = args.value(0).toString();
                calls << text;
                co_return QVariant(QStringLiteral("echo:") + text);
            });
        QList<bool> loads;
        QObject::connect(
            view->channel(), &EditorScriptChannel::mainFrameLoaded, &host, [&](bool ok) { loads << ok; });
        EditorPageSource source;
        source.address = _page.url(QStringLiteral("/deck.html"));
        source.documentStartScripts << QStringLiteral("window.startRan = true;");
        source.documentEndScripts << QStringLiteral("window.endRan = !!window.quiro;");
        view->open(source, {});
        QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
        QVERIFY(loads.first());
        QCOMPARE(evaluate(view, QStringLiteral("document.title")).toString(), QStringLiteral("Deck"));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("window.endRan === true")).toBool(), true, 20000);
        QCOMPARE(evaluate(view, QStringLiteral("window.startRan === true")).toBool(), true);
        view->channel()->evaluateDetached(
            QStringLiteral("window.vesk.callHandler('echo',['hi']).then(function(v){window.answer=v;});"));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("window.answer || ''")).toString(),
            QStringLiteral("echo:hi"), 20000);
        QCOMPARE(calls, QStringList { QStringLiteral("hi") });
        // An unknown handler answers nothing rather than hanging.
        view->channel()->evaluateDetached(QStringLiteral(
            "window.vesk.callHandler('nope',[]).then(function(v){window.none=(v===null||v===undefined);});"));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("window.none === true")).toBool(), true, 20000);

        // Navigating the main frame to another origin is refused.
        view->channel()->evaluateDetached(QStringLiteral("location.href=") + QStringLiteral("'")
            + _other.url(QStringLiteral("/frame.html")).toString() + QStringLiteral("';"));
        QTest::qWait(500);
        QCOMPARE(evaluate(view, QStringLiteral("document.title")).toString(), QStringLiteral("Deck"));
        QCOMPARE(_other.requests("GET", "/frame.html").size(), 0);
        delete view->widget();
    }
};

VESK_TEST_MAIN(TstEditorWebView)
#include "tst_editor_web_view.moc"
