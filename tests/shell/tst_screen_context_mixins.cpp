#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "shell/screen_context_registrar.h"
#include "shell/screen_context_scope.h"
#include "shell/single_entity_screen_context.h"
#include "test_environment.h"
#include "workspace/active_screen_context.h"
#include "workspace/app_state.h"
#include "workspace/screen_context_registry.h"

#include <QApplication>
#include <QDateTime>
#include <QtTest>

namespace {

struct FakeTask {
    QString id;
    QString title;
};

// A record page: its record arrives after it opened, and the page may edit it.
class TaskPage : public QWidget, public SingleEntityScreenContext<FakeTask> {
public:
    explicit TaskPage(ActiveScreenContext* context = nullptr) { installScreenContext(this, context); }

    std::optional<FakeTask> task;
    bool withId = true;
    int serialized = 0;

    QString moduleId() const override { return QStringLiteral("tasks.detail"); }
    const FakeTask* entity() const override { return task ? &*task : nullptr; }
    Json serialize(const FakeTask& t) const override
    {
        ++const_cast<TaskPage*>(this)->serialized;
        Json envelope = Json::object();
        if (withId)
            envelope["id"] = t.id.toStdString();
        envelope["title"] = t.title.toStdString();
        return envelope;
    }
};

class MemberPage : public QWidget, public SingleEntityScreenContext<Json> {
public:
    explicit MemberPage(Json record, ActiveScreenContext* context)
        : record(std::move(record))
    {
        installScreenContext(this, context);
    }
    Json record;
    QString moduleId() const override { return QStringLiteral("team.detail"); }
    const Json* entity() const override { return &record; }
    Json serialize(const Json& r) const override { return r; }
    QString contextTitle() const override { return QStringLiteral("This team member"); }
};

class GoalsPage : public QWidget, public ScreenContextRegistrar {
public:
    explicit GoalsPage(ActiveScreenContext* context) { installScreenContext(this, context); }
    int goals = 0;
    mutable int builds = 0;
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override
    {
        ++builds;
        if (goals < 0)
            return std::nullopt;
        ScreenSnapshotModule module;
        module.moduleId = goals ? QStringLiteral("goals.list") : QStringLiteral("goals.empty");
        module.title = QStringLiteral("Goals");
        module.itemCount = goals;
        ScreenSnapshot s;
        s.source = QStringLiteral("goals.list");
        s.capturedAt = ScreenSnapshot::nowText();
        s.modules << module;
        return s;
    }
};

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TstScreenContextMixins : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void installsAfterTheFirstFrameOnly()
    {
        ActiveScreenContext context;
        TaskPage page(&context);
        QVERIFY(!context.builder());
        QVERIFY(!page.installedContext());
        settle();
        QVERIFY(context.builder());
        QCOMPARE(page.installedContext(), &context);
        // Outside any router the page answers for every path.
        QVERIFY(!context.route());
    }

    void aPageGoneBeforeItsFirstFrameInstallsNothing()
    {
        ActiveScreenContext context;
        delete new TaskPage(&context);
        settle();
        QVERIFY(!context.builder());
    }

    void noSnapshotUntilTheRecordHasLoaded()
    {
        ActiveScreenContext context;
        TaskPage page(&context);
        settle();
        QVERIFY(!context.snapshotForRoute(QStringLiteral("/anything")));
        QCOMPARE(page.serialized, 0);
        page.task = FakeTask { QStringLiteral("t1"), QStringLiteral("Call back") };
        const auto snapshot = context.snapshotForRoute(QStringLiteral("/anything"));
        QVERIFY(snapshot);
        QCOMPARE(snapshot->source, QStringLiteral("tasks.detail"));
        QCOMPARE(snapshot->modules.size(), 1);
        const ScreenSnapshotModule& module = snapshot->modules.first();
        QCOMPARE(module.moduleId, QStringLiteral("tasks.detail"));
        QCOMPARE(module.title, QStringLiteral("This task"));
        QCOMPARE(module.itemCount, 1);
        QVERIFY(!module.summary);
        QCOMPARE(module.envelope.value("title", ""), std::string("Call back"));
        QCOMPARE(snapshot->targetEntityId, std::optional<QString>(QStringLiteral("t1")));
        QVERIFY(!snapshot->intent);
    }

    void theSnapshotShowsTheRecordAtTheMomentItIsAskedFor()
    {
        ActiveScreenContext context;
        TaskPage page(&context);
        page.task = FakeTask { QStringLiteral("t1"), QStringLiteral("Draft") };
        settle();
        QCOMPARE(page.serialized, 0); // nothing is built ahead of time
        QTest::qWait(20); // time passes: a snapshot taken ahead would carry an earlier moment
        page.task->title = QStringLiteral("Edited");
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const auto snapshot = context.snapshotForRoute(QStringLiteral("/tasks/t1"));
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QCOMPARE(page.serialized, 1);
        QCOMPARE(snapshot->modules.first().envelope.value("title", ""), std::string("Edited"));
        const QDateTime captured = QDateTime::fromString(snapshot->capturedAt, Qt::ISODateWithMs);
        QVERIFY(captured.isValid());
        QCOMPARE(captured.timeSpec(), Qt::UTC);
        // Taken when asked for: between the two clock readings around the call.
        QVERIFY(before.addMSecs(-1) <= captured && captured <= after.addMSecs(1));
    }

    void targetEntityId_data()
    {
        QTest::addColumn<QString>("envelope");
        QTest::addColumn<std::optional<QString>>("target");
        QTest::newRow("text id") << R"({"id":"m7","name":"Ana"})"
                                 << std::optional<QString>(QStringLiteral("m7"));
        QTest::newRow("numeric id") << R"({"id":42})" << std::optional<QString>(QStringLiteral("42"));
        QTest::newRow("null id") << R"({"id":null})" << std::optional<QString>();
        QTest::newRow("no id") << R"({"name":"Ana"})" << std::optional<QString>();
    }
    void targetEntityId()
    {
        QFETCH(QString, envelope);
        QFETCH(std::optional<QString>, target);
        ActiveScreenContext context;
        MemberPage page(Json::parse(envelope.toStdString()), &context);
        settle();
        const auto snapshot = context.snapshotForRoute(QStringLiteral("/team/member/m7"));
        QVERIFY(snapshot);
        QCOMPARE(snapshot->targetEntityId, target);
        QCOMPARE(snapshot->modules.first().title, QStringLiteral("This team member"));
        QCOMPARE(snapshot->modules.first().envelope, Json::parse(envelope.toStdString()));
    }

    void defaultTitle_data()
    {
        QTest::addColumn<QString>("moduleId");
        QTest::addColumn<QString>("title");
        QTest::newRow("tasks") << "tasks.detail"
                               << "This task";
        QTest::newRow("one trailing s only") << "strategies.detail"
                                             << "This strategie";
        QTest::newRow("underscores kept") << "contact_lists.detail"
                                          << "This contact_list";
        QTest::newRow("no s to remove") << "audit.detail"
                                        << "This audit";
        QTest::newRow("double s loses one") << "address.detail"
                                            << "This addres";
    }
    void defaultTitle()
    {
        QFETCH(QString, moduleId);
        QFETCH(QString, title);
        QCOMPARE(defaultScreenContextTitle(moduleId), title);
    }

    void theBuilderBelongsToThePathOfThePageRoute()
    {
        ActiveScreenContext context;
        QPointer<TaskPage> page;
        std::vector<Route> routes;
        routes.push_back(Route::page(QStringLiteral("/tasks/:id"), [&](const RouteState&) -> QWidget* {
            page = new TaskPage(&context);
            page->task = FakeTask { QStringLiteral("t1"), QStringLiteral("Call") };
            return page;
        }));
        routes.push_back(
            Route::page(QStringLiteral("/notes"), [](const RouteState&) { return new QWidget; }));
        RouterOptions options;
        options.initialLocation = QStringLiteral("/tasks/t1?tab=steps");
        options.routes = std::move(routes);
        Router router(std::move(options));
        router.rootNavigator()->resize(800, 600);
        router.rootNavigator()->show();
        settle();
        QCOMPARE(context.route(), std::optional<QString>(QStringLiteral("/tasks/t1")));
        QVERIFY(context.snapshotForRoute(QStringLiteral("/tasks/t1")));
        // Another path in view gets nothing from it.
        QVERIFY(!context.snapshotForRoute(QStringLiteral("/notes")));
    }

    void destructionRemovesOnlyTheOwnBuilder()
    {
        ActiveScreenContext context;
        auto* below = new TaskPage(&context);
        settle();
        const ScreenSnapshotBuilder belowBuilder = context.builder();
        auto* above = new TaskPage(&context);
        settle();
        QVERIFY(context.builder() != belowBuilder);
        // The page above closes: its builder goes, the page below does not
        // install its own again.
        delete above;
        QVERIFY(!context.builder());

        // A page leaving after the next one installed (a transition) leaves
        // the newer builder in place.
        auto* next = new TaskPage(&context);
        settle();
        const ScreenSnapshotBuilder nextBuilder = context.builder();
        delete below;
        QCOMPARE(context.builder(), nextBuilder);
        delete next;
        QVERIFY(!context.builder());
    }

    void registrarBuildsEachTimeItIsAsked()
    {
        ActiveScreenContext context;
        GoalsPage page(&context);
        settle();
        QCOMPARE(page.builds, 0);
        QCOMPARE(context.snapshotForRoute(QStringLiteral("/goals"))->modules.first().moduleId,
            QStringLiteral("goals.empty"));
        page.goals = 3;
        const auto snapshot = context.snapshotForRoute(QStringLiteral("/goals"));
        QCOMPARE(snapshot->modules.first().moduleId, QStringLiteral("goals.list"));
        QCOMPARE(snapshot->modules.first().itemCount, 3);
        page.goals = -1;
        QVERIFY(!context.snapshotForRoute(QStringLiteral("/goals")));
        QCOMPARE(page.builds, 3);
    }

    void theApplicationContextByDefault()
    {
        ActiveScreenContext& app = AppState::activeScreenContext();
        {
            TaskPage page;
            settle();
            QCOMPARE(page.installedContext(), &app);
            QVERIFY(app.builder());
        }
        QVERIFY(!app.builder());
    }

    void scopeModuleFromTheTile()
    {
        ScreenContextRegistry registry(QStringLiteral("test"));
        ScreenContextTile tile;
        tile.title = QStringLiteral("Sales");
        tile.subtitle = QStringLiteral("This week");
        tile.metadata
            = Json::parse(R"({"previewItems":[{"a":1},{"b":2},"not a row"],"previewRemainder":4,"k":"v"})");
        auto* child = new QWidget;
        {
            ScreenContextScope scope(tile, QStringLiteral("sales.card"), child, nullptr, &registry);
            QCOMPARE(scope.child(), child);
            QCOMPARE(registry.modules().size(), 1);
            const ScreenSnapshotModule module = registry.modules().first();
            QCOMPARE(module.moduleId, QStringLiteral("sales.card"));
            QCOMPARE(module.title, QStringLiteral("Sales"));
            QCOMPARE(module.summary, std::optional<QString>(QStringLiteral("This week")));
            QCOMPARE(module.itemCount, 6);
            QCOMPARE(module.envelope, *tile.metadata);
        }
        QVERIFY(registry.isEmpty());

        ScreenContextTile bare;
        bare.title = QStringLiteral("Bare");
        const ScreenSnapshotModule module = ScreenContextScope::moduleFor(bare, QStringLiteral("bare"));
        QCOMPARE(module.itemCount, 0);
        QVERIFY(!module.summary);
        QCOMPARE(module.envelope, Json::object());
    }

    void scopeUpdatesInPlaceOrMoves()
    {
        ScreenContextRegistry registry(QStringLiteral("test"));
        ScreenContextTile tile;
        tile.title = QStringLiteral("First");
        ScreenContextScope first(tile, QStringLiteral("a"), new QWidget, nullptr, &registry);
        ScreenContextScope second(tile, QStringLiteral("b"), new QWidget, nullptr, &registry);
        tile.title = QStringLiteral("Renamed");
        first.setTile(tile, QStringLiteral("a"));
        QCOMPARE(registry.modules().size(), 2);
        QCOMPARE(registry.modules().at(0).moduleId, QStringLiteral("a")); // kept its place
        QCOMPARE(registry.modules().at(0).title, QStringLiteral("Renamed"));
        first.setTile(tile, QStringLiteral("c"));
        QStringList ids;
        for (const auto& m : registry.modules())
            ids << m.moduleId;
        QCOMPARE(ids, (QStringList { "b", "c" }));

        ScreenContextScope empty(tile, QString(), new QWidget, nullptr, &registry);
        QCOMPARE(registry.modules().size(), 2);
    }
};

VESK_TEST_MAIN(TstScreenContextMixins)
#include "tst_screen_context_mixins.moc"
