#include "app_state/service_locator.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/dashboard_fixture.h"
#include "features/dashboard/dashboard_page.h"
#include "features/dashboard/dashboard_tile_grid.h"
#include "features/dashboard/dashboard_view_model.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

namespace {

// One tile per module, its metadata taken from the module's "meta".
class MetaProvider : public WidgetProvider {
public:
    explicit MetaProvider(QString module)
        : _module(std::move(module))
    { }
    QString moduleId() const override { return _module; }
    int priority() const override { return 10; }
    bool hasWidgets(const Json* data) const override { return data != nullptr; }
    QList<HomeWidget> getWidgets(const Json* data) const override
    {
        HomeWidget widget;
        widget.id = _module;
        widget.title = QStringLiteral("Title ") + _module;
        if (data && data->contains("meta"))
            widget.metadata = data->at("meta");
        return { widget };
    }
    void onWidgetTapped(const QString&) const override { }
    void onWidgetDismissed(const QString&) const override { }

private:
    QString _module;
};

} // namespace

class TstDashboardPage : public QObject {
    Q_OBJECT
    std::unique_ptr<DashboardFixture> _f;
    std::unique_ptr<WidgetOrchestrator> _o;
    std::unique_ptr<DashboardConfigViewModel> _config;
    QStringList _opened;

    DashboardServices services()
    {
        DashboardServices s;
        WidgetOrchestrator* o = _o.get();
        s.orchestrator = [o]() -> QCoro::Task<WidgetOrchestrator*> { co_return o; };
        s.config = _config.get();
        s.openLink = [this](const QString& text) {
            _opened << text;
            return true;
        };
        s.routeMatcher = [](const QString& location) -> std::optional<QString> {
            if (location.startsWith(u"/insight/"))
                return QStringLiteral("/insight/:layoutId");
            return std::nullopt;
        };
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<DashboardFixture>();
        QVERIFY(_f->start());
        _o = _f->orchestrator();
        _o->registerProvider(std::make_unique<MetaProvider>(QStringLiteral("tasks")));
        _o->registerProvider(std::make_unique<MetaProvider>(QStringLiteral("calendar")));
        runTask(_o->initialize());
        ServiceLocator::instance().setWidgetOrchestrator(_o.get());
        _config = std::make_unique<DashboardConfigViewModel>(_f->net.client.get());
        _opened.clear();
    }
    void cleanup()
    {
        ServiceLocator::instance().resetForTesting();
        _config.reset();
        _o.reset();
        _f.reset();
    }

    void streamedModulesBecomeTilesAndDrillDownEncodesTheLayout()
    {
        const Json rows
            = Json::array({ Json { { "id", "r1" }, { "title", "Call the bank" }, { "route", "/tasks/1" } } });
        _f->serveStream(
            DashboardFixture::updateEvent("tasks",
                Json { { "meta",
                    { { "previewItems", rows }, { "drillTarget", { { "layoutId", "ops/week 1" } } } } } })
            + DashboardFixture::updateEvent("calendar", Json { { "meta", Json::object() } })
            + DashboardFixture::complete());
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(
            fakeWaitFor([&] { return page.grid()->tileCount() == 1 && !page.viewModel()->state().loading; }));
        // The calendar tile has nothing to report and is not pinned: not shown.
        QCOMPARE(page.grid()->tileAt(0).widget.id, QStringLiteral("tasks"));
        QVERIFY(page.grid()->tileLayout(0).body().rich);
        QVERIFY(page.viewModel()->openTile(QStringLiteral("tasks")));
        QCOMPARE(_opened.last(), QStringLiteral("/insight/ops%2Fweek%201?title=Title+tasks"));
        QVERIFY(page.viewModel()->openRow(QStringLiteral("tasks"), 0));
        QCOMPARE(_opened.last(), QStringLiteral("/tasks/1"));
        QVERIFY(!page.viewModel()->openRow(QStringLiteral("tasks"), 5));
        std::unique_ptr<QMenu> menu(page.buildTileMenu(0));
        QVERIFY(menu);
        QStringList labels;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                labels << action->text();
        QVERIFY(labels.contains(QStringLiteral("Refresh widget")));
        QVERIFY(labels.contains(QStringLiteral("Remove from dashboard")));
    }

    void aMissingEngineShowsItsTextAndRefreshRetries()
    {
        DashboardServices s = services();
        int calls = 0;
        s.orchestrator = [&calls]() -> QCoro::Task<WidgetOrchestrator*> {
            ++calls;
            throw WidgetOrchestratorUnavailable(QStringLiteral("timed out"));
            co_return nullptr;
        };
        DashboardPage page(std::move(s));
        QVERIFY(fakeWaitFor([&] { return page.viewModel()->state().loaded; }));
        QCOMPARE(page.viewModel()->state().error, DashboardViewModel::unavailableText());
        QCOMPARE(page.statusLabel()->text(), DashboardViewModel::unavailableText());
        page.viewModel()->refresh();
        QVERIFY(fakeWaitFor([&] { return calls == 2 && !page.viewModel()->state().loading; }));
        QCOMPARE(page.viewModel()->state().error, DashboardViewModel::unavailableText());
    }

    void aFailedStreamKeepsAClearError()
    {
        _f->net.api.onReply("GET", "/dashboard/stream", FakeReply::json(500, Json { { "error", "boom" } }));
        DashboardPage page(services());
        QVERIFY(fakeWaitFor(
            [&] { return page.viewModel()->state().loaded && !page.viewModel()->state().loading; }));
        QVERIFY(fakeWaitFor([&] { return page.viewModel()->state().error.has_value(); }));
        QCOMPARE(page.statusLabel()->text(), DashboardViewModel::failedText());
    }
};

QTEST_MAIN(TstDashboardPage)
#include "tst_dashboard_page.moc"
