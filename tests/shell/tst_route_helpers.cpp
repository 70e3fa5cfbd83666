#include "navigation/route_registry.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "shell/context_utils.h"
#include "shell/placeholder_page.h"
#include "shell/shell_page_routes.h"
#include "test_environment.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QTest>

#include <stdexcept>

namespace {

QCoro::Task<int> answerLater(bool fail)
{
    QTimer timer;
    timer.start(1);
    co_await timer;
    if (fail)
        throw std::runtime_error("boom");
    co_return 7;
}

struct Result {
    bool done = false;
    std::optional<int> value;
};

QCoro::Task<> collect(QWidget* page, bool fail, std::shared_ptr<Result> result, QStringList* errors)
{
    result->value = co_await ContextUtils::safeAsyncOperation<int>(
        page, [fail] { return answerLater(fail); }, [errors](const QString& e) { *errors << e; });
    result->done = true;
}

} // namespace

class TstRouteHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void safeNavigateActsOnlyWhileMounted()
    {
        RouterOptions options;
        options.initialLocation = QStringLiteral("/a");
        auto label = [](const RouteState& state) -> QWidget* { return new QLabel(state.location); };
        options.routes
            = { Route::page(QStringLiteral("/a"), label), Route::page(QStringLiteral("/b"), label) };
        Router router(std::move(options));
        setAppRouter(&router);
        auto* page = new QWidget;
        ContextUtils::safeNavigate(page, QStringLiteral("/b"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/b"));
        QPointer<QWidget> gone(page);
        delete page;
        ContextUtils::safeNavigate(gone, QStringLiteral("/a"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/b"));
        int runs = 0;
        ContextUtils::safeExecute(gone, [&](QWidget*) { ++runs; });
        QCOMPARE(runs, 0);
        setAppRouter(nullptr);
    }

    void asyncOperationReportsErrorsWhileMounted_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("leaveFirst");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("success") << false << false << 7 << QStringList {};
        QTest::newRow("failure while mounted") << true << false << -1 << QStringList { "boom" };
        QTest::newRow("failure after the page left") << true << true << -1 << QStringList {};
    }
    void asyncOperationReportsErrorsWhileMounted()
    {
        QFETCH(bool, fail);
        QFETCH(bool, leaveFirst);
        QFETCH(int, value);
        QFETCH(QStringList, errors);
        auto* page = new QWidget;
        auto result = std::make_shared<Result>();
        QStringList seen;
        collect(page, fail, result, &seen);
        if (leaveFirst)
            delete page;
        QTRY_VERIFY(result->done);
        QCOMPARE(result->value.value_or(-1), value);
        QCOMPARE(seen, errors);
        if (!leaveFirst)
            delete page;
    }

    void placeholderPage()
    {
        RouteRegistry::clearForTesting();
        registerShellPageRoutes();
        const RouteRegistry::Registered* route = RouteRegistry::find(QStringLiteral("/automation"));
        QVERIFY(route);
        std::unique_ptr<QWidget> built(
            route->builder(RouteState::forLocation(QStringLiteral("/automation"))));
        auto* page = qobject_cast<PlaceholderPage*>(built.get());
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("Automation"));
        QCOMPARE(page->scaffold()->title(), QStringLiteral("Automation"));
        auto* icon = page->findChild<KitIconView*>();
        QVERIFY(icon);
        QCOMPARE(icon->sizeHint(), QSize(100, 100));
        bool headed = false;
        for (const KitLabel* label : page->findChildren<KitLabel*>())
            headed = headed || label->text() == QStringLiteral("Automation");
        QVERIFY(headed);
        RouteRegistry::clearForTesting();
    }
};

VESK_TEST_MAIN(TstRouteHelpers)
#include "tst_route_helpers.moc"
