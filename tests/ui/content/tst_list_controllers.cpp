#include "ui/content/library_controller.h"
#include "ui/content/list_controller.h"
#include "ui/kit/setup_list_page.h"

#include "base/async.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <stdexcept>

namespace {

struct Item {
    QString name;
    QString status;
};

// A loader whose answers are queued: each call takes the next answer and
// waits its delay; a null list fails.
struct Loader {
    struct Answer {
        std::optional<QList<Item>> items;
        int delayMs = 0;
    };
    std::deque<Answer> answers;
    int calls = 0;

    ListController<Item>::Load fn()
    {
        return [this]() -> QCoro::Task<QList<Item>> {
            ++calls;
            Answer answer = answers.empty() ? Answer { QList<Item> {}, 0 } : answers.front();
            if (!answers.empty())
                answers.pop_front();
            co_await QCoro::sleepFor(std::chrono::milliseconds(answer.delayMs));
            if (!answer.items)
                throw std::runtime_error("boom");
            co_return *answer.items;
        };
    }
};

ListController<Item>::Matches byName()
{
    return [](const Item& item, const QString& needle) { return item.name.toLower().contains(needle); };
}

struct Entry {
    QString tag;
    bool imported = false;
};

} // namespace

class TestListControllers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsSearchesAndTellsNoMatchFromEmpty()
    {
        Loader loader;
        loader.answers.push_back(
            { QList<Item> { { "Morning brief", "active" }, { "Weekly review", "paused" } } });
        ListController<Item> list(loader.fn(), byName());
        QVERIFY(list.loadState().isIdle());
        QVERIFY(!list.isEmpty());
        runTask(list.reloadNow());
        QCOMPARE(list.items().size(), 2);

        const struct {
            const char* search;
            int shown;
            bool noMatch;
        } cases[]
            = { { "", 2, false }, { "  WEEKLY ", 1, false }, { "brief", 1, false }, { "zzz", 0, true } };
        for (const auto& c : cases) {
            list.setSearchText(QString::fromUtf8(c.search));
            QCOMPARE(list.shown().size(), c.shown);
            QCOMPARE(list.isNoMatch(), c.noMatch);
            QVERIFY(!list.isEmpty());
        }

        loader.answers.push_back({ QList<Item> {} });
        runTask(list.reloadNow());
        QVERIFY(list.isEmpty());
        QVERIFY(!list.isNoMatch()); // a search over nothing is the empty state, not "nothing matches"
    }

    void aFailedLoadKeepsTheItemsAndAnOverlappingLoadLoses()
    {
        Loader loader;
        loader.answers.push_back({ QList<Item> { { "A", "active" } } });
        ListController<Item> list(loader.fn(), byName());
        list.setErrorText([](std::exception_ptr) { return QStringLiteral("Could not load"); });
        runTask(list.reloadNow());

        loader.answers.push_back({ std::nullopt });
        runTask(list.reloadNow());
        QCOMPARE(list.error(), QStringLiteral("Could not load"));
        QCOMPARE(list.items().size(), 1);

        // The older, slower load answers last and is dropped.
        loader.answers.push_back({ QList<Item> { { "old", "active" } }, 80 });
        loader.answers.push_back({ QList<Item> { { "new", "active" } }, 1 });
        list.reload();
        list.reload();
        QTRY_VERIFY(!list.isLoading());
        QTest::qWait(120);
        QCOMPARE(list.items().size(), 1);
        QCOMPARE(list.items().first().name, QStringLiteral("new"));
        QVERIFY(!list.error());
    }

    void menuByStateAndReloadAfterAChange()
    {
        Loader loader;
        ListController<Item> list(loader.fn(), byName());
        list.setMenuTable([](const Item& i) { return i.status; },
            { { "active", { "Pause", "Archive" } }, { "paused", { "Resume", "Archive" } } }, { "Archive" });
        QCOMPARE(list.menuFor({ "x", "active" }), QStringList({ "Pause", "Archive" }));
        QCOMPARE(list.menuFor({ "x", "paused" }), QStringList({ "Resume", "Archive" }));
        QCOMPARE(list.menuFor({ "x", "weird" }), QStringList({ "Archive" }));

        runTask(list.reloadNow());
        QCOMPARE(loader.calls, 1);
        auto refused = []() -> QCoro::Task<bool> { co_return false; };
        QVERIFY(!runTask(list.runThenReload(refused)));
        QCOMPARE(loader.calls, 1);
        auto accepted = []() -> QCoro::Task<bool> { co_return true; };
        QVERIFY(runTask(list.runThenReload(accepted)));
        QCOMPARE(loader.calls, 2);
    }

    void boundPageFollowsTheController()
    {
        Loader loader;
        loader.answers.push_back({ std::nullopt, 20 });
        loader.answers.push_back({ QList<Item> { { "A", "active" } } });
        ListController<Item> list(loader.fn(), byName());
        SetupListPage page(QStringLiteral("Lists"), PageIntroContent {});
        list.bindPage(
            &page, [](const Item&) { return new QWidget; }, [] { return new QWidget; },
            [] { return new QWidget; });
        list.reload();
        QCOMPARE(page.phase(), LoadFaces::Phase::loading);
        QTRY_COMPARE(page.phase(), LoadFaces::Phase::failed);
        Q_EMIT page.refreshRequested(); // F5 / Ctrl+R / "Try again"
        QTRY_COMPARE(page.phase(), LoadFaces::Phase::content);
        QCOMPARE(loader.calls, 2);
    }

    void libraryImportsOneAtATimeAndMarksAdded()
    {
        QList<QString> sent;
        bool failNext = false;
        LibraryController<Entry> library(
            QStringLiteral("Could not load the library."),
            []() -> QCoro::Task<QList<Entry>> {
                co_return QList<Entry> { { "a" }, { "b" }, { "c", true } };
            },
            [&sent, &failNext](QString tag) -> QCoro::Task<> {
                sent << tag;
                co_await QCoro::sleepFor(std::chrono::milliseconds(20));
                if (failNext) {
                    failNext = false;
                    throw std::runtime_error("refused");
                }
            },
            [](const Entry& e) { return e.tag; }, [](const Entry& e) { return e.imported; });
        QVERIFY(library.isLoading());
        runTask(library.loadNow());
        QVERIFY(!library.isLoading());
        QCOMPARE(library.entries().size(), 3);

        QSignalSpy imported(&library, &LibraryControllerBase::imported);
        runDetached(library.import(QStringLiteral("a")));
        QVERIFY(library.isImporting(QStringLiteral("a")));
        // A second import while one runs sends nothing.
        QVERIFY(!runTask(library.import(QStringLiteral("b"))));
        QTRY_COMPARE(imported.size(), 1);
        QVERIFY(library.isAdded(library.entries().at(0)));
        QVERIFY(!library.isAdded(library.entries().at(1)));
        QVERIFY(library.isAdded(library.entries().at(2))); // the server's flag

        // Added and server-imported entries are not imported again.
        QVERIFY(!runTask(library.import(QStringLiteral("a"))));
        QVERIFY(!runTask(library.import(QStringLiteral("c"))));
        failNext = true;
        QVERIFY(!runTask(library.import(QStringLiteral("b"))));
        QVERIFY(!library.isAdded(library.entries().at(1)));
        QVERIFY(!library.importing());
        QVERIFY(runTask(library.import(QStringLiteral("b"))));
        QCOMPARE(sent, QStringList({ "a", "b", "b" }));
    }

    void librarySilentReloadKeepsTheViewAndAFailureSaysItsText()
    {
        bool fail = true;
        LibraryController<Entry> library(
            QStringLiteral("Could not load the library."),
            [&fail]() -> QCoro::Task<QList<Entry>> {
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                if (fail)
                    throw std::runtime_error("down");
                co_return QList<Entry> { { "a" } };
            },
            {}, [](const Entry& e) { return e.tag; }, {});
        runTask(library.loadNow());
        QCOMPARE(library.error(), QStringLiteral("Could not load the library."));
        fail = false;
        QSignalSpy changed(&library, &LibraryControllerBase::changed);
        runDetached(library.loadNow(true));
        QCOMPARE(changed.size(), 0); // nothing changes until the answer
        QVERIFY(library.error());
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(!library.error());
        QCOMPARE(library.entries().size(), 1);
    }
};

VESK_TEST_MAIN(TestListControllers)
#include "tst_list_controllers.moc"
