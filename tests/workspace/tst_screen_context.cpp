#include "fake_wait.h"
#include "test_environment.h"
#include "workspace/active_screen_context.h"
#include "workspace/frame_phase.h"
#include "workspace/screen_context_registry.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

ScreenSnapshotModule module(const QString& id, qint64 count = 1)
{
    ScreenSnapshotModule m;
    m.moduleId = id;
    m.title = id.toUpper();
    m.itemCount = count;
    return m;
}

QStringList moduleIds(const ScreenSnapshot& s)
{
    QStringList ids;
    for (const auto& m : s.modules)
        ids << m.moduleId;
    return ids;
}

} // namespace

class TstScreenContext : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void snapshotForRoute_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<std::optional<QString>>("route");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("answers");
        const std::optional<QString> none;
        const std::optional<QString> tasks = QStringLiteral("/tasks");
        QTest::newRow("no builder") << false << none << "/tasks" << false;
        QTest::newRow("its own route") << true << tasks << "/tasks" << true;
        QTest::newRow("a child route is another route") << true << tasks << "/tasks/12" << false;
        QTest::newRow("compared exactly") << true << tasks << "/tasks/" << false;
        QTest::newRow("without a route: any path") << true << none << "/anything/else" << true;
    }
    void snapshotForRoute()
    {
        QFETCH(bool, installed);
        QFETCH(std::optional<QString>, route);
        QFETCH(QString, path);
        QFETCH(bool, answers);
        ActiveScreenContext c;
        int built = 0;
        if (installed) {
            c.setBuilder(makeScreenSnapshotBuilder([&] {
                ++built;
                return ScreenSnapshot::singleEntity(
                    QStringLiteral("tasks.list"), QStringLiteral("Tasks"), Json::object());
            }),
                route);
        }
        // Nothing is built until a snapshot is asked for.
        QCOMPARE(built, 0);
        const auto snapshot = c.snapshotForRoute(path);
        QCOMPARE(snapshot.has_value(), answers);
        QCOMPARE(built, answers ? 1 : 0);
        if (answers)
            QCOMPARE(snapshot->source, QStringLiteral("tasks.list"));
    }

    void setBuilderNotifiesForChangesOnly()
    {
        ActiveScreenContext c;
        QSignalSpy spy(&c, &ActiveScreenContext::changed);
        const auto b = makeScreenSnapshotBuilder([] { return ScreenSnapshot {}; });
        c.setBuilder(b, QStringLiteral("/goals"));
        c.setBuilder(b, QStringLiteral("/goals"));
        QCOMPARE(spy.count(), 1);
        c.setBuilder(b, QStringLiteral("/notes"));
        QCOMPARE(spy.count(), 2);
        // The same behaviour in a new object is another builder.
        c.setBuilder(makeScreenSnapshotBuilder([] { return ScreenSnapshot {}; }), QStringLiteral("/notes"));
        QCOMPARE(spy.count(), 3);

        // Removing clears the route as well; the last install wins, so a
        // page removing its builder removes whatever is there.
        c.setBuilder(nullptr, QStringLiteral("/notes"));
        QCOMPARE(spy.count(), 4);
        QVERIFY(!c.builder());
        QVERIFY(!c.route());
        c.setBuilder(nullptr);
        QCOMPARE(spy.count(), 4);
    }

    void installsDuringAFrameAreAnnouncedOnceAfterIt()
    {
        ActiveScreenContext c;
        QSignalSpy spy(&c, &ActiveScreenContext::changed);
        const auto first = makeScreenSnapshotBuilder([] { return ScreenSnapshot {}; });
        const auto second = makeScreenSnapshotBuilder([] { return ScreenSnapshot {}; });
        {
            FramePhase::Scope building;
            c.setBuilder(first, QStringLiteral("/a"));
            c.setBuilder(second);
            c.setBuilder(second, QStringLiteral("/b"));
        }
        QCOMPARE(spy.count(), 0);
        // The state itself is current at once; only the announcement waits.
        QCOMPARE(c.builder(), second);
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(fakeSettle());
        QCOMPARE(spy.count(), 1);
    }

    void noAnnouncementAfterDispose()
    {
        ActiveScreenContext c;
        int heard = 0;
        connect(&c, &ActiveScreenContext::changed, this, [&] { ++heard; });
        {
            FramePhase::Scope building;
            c.setBuilder(makeScreenSnapshotBuilder([] { return ScreenSnapshot {}; }));
        }
        c.dispose();
        QVERIFY(fakeSettle());
        c.setBuilder(nullptr);
        QCOMPARE(heard, 0);
    }

    void builderGoesWithItsOwner()
    {
        ActiveScreenContext c;
        auto* page = new QObject;
        c.setBuilder(makeScreenSnapshotBuilder([page] {
            return ScreenSnapshot::singleEntity(page->objectName(), QString(), Json::object());
        }),
            QStringLiteral("/goals/1"), page);
        QVERIFY(c.snapshotForRoute(QStringLiteral("/goals/1")));
        QSignalSpy spy(&c, &ActiveScreenContext::changed);
        delete page;
        QCOMPARE(spy.count(), 1);
        QVERIFY(!c.builder());
        QVERIFY(!c.snapshotForRoute(QStringLiteral("/goals/1")));

        // An owner whose builder was replaced takes nothing with it.
        auto* oldPage = new QObject;
        c.setBuilder(makeScreenSnapshotBuilder([] { return ScreenSnapshot {}; }), std::nullopt, oldPage);
        const auto current = makeScreenSnapshotBuilder([] { return ScreenSnapshot {}; });
        c.setBuilder(current);
        delete oldPage;
        QCOMPARE(c.builder(), current);
    }

    void registryKeepsFirstRegistrationOrder()
    {
        ScreenContextRegistry r(QStringLiteral("test"));
        QVERIFY(!r.snapshot());
        r.registerModule(QString(), module(QStringLiteral("ignored")));
        QVERIFY(r.isEmpty());

        r.registerModule(QStringLiteral("a"), module(QStringLiteral("tasks.list"), 1));
        r.registerModule(QStringLiteral("b"), module(QStringLiteral("goals.list"), 2));
        r.registerModule(QStringLiteral("a"), module(QStringLiteral("tasks.list"), 7));
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const auto s = r.snapshot();
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QVERIFY(s);
        QCOMPARE(s->source, QStringLiteral("dashboard"));
        QCOMPARE(moduleIds(*s), (QStringList { QStringLiteral("tasks.list"), QStringLiteral("goals.list") }));
        QCOMPARE(s->modules.first().itemCount, qint64(7));
        QVERIFY(!s->intent && !s->targetEntityId);
        const QDateTime captured = QDateTime::fromString(s->capturedAt, Qt::ISODateWithMs);
        QVERIFY2(captured.isValid() && s->capturedAt.endsWith(QLatin1Char('Z')), qPrintable(s->capturedAt));
        // Taken when asked for: between the two clock readings around the call.
        QVERIFY(before.addMSecs(-1) <= captured && captured <= after.addMSecs(1));

        r.unregisterModule(QString());
        r.unregisterModule(QStringLiteral("a"));
        QCOMPARE(moduleIds(*r.snapshot()), QStringList { QStringLiteral("goals.list") });
        r.clearAll();
        QVERIFY(!r.snapshot());
    }

    void dashboardRegistryIsShared()
    {
        ScreenContextRegistry& d = ScreenContextRegistry::dashboard();
        QCOMPARE(&d, &ScreenContextRegistry::dashboard());
        QCOMPARE(d.name(), QStringLiteral("dashboard"));
        d.registerModule(QStringLiteral("tile"), module(QStringLiteral("m")));
        QCOMPARE(ScreenContextRegistry::dashboard().modules().size(), 1);
        d.clearAll();
    }
};

VESK_TEST_MAIN(TstScreenContext)
#include "tst_screen_context.moc"
