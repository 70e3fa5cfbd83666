#include "net/paged_loader.h"
#include "test_environment.h"
#include "ui/kit/search_debounce.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// One request the test answers when it likes.
class Gate : public QObject {
    Q_OBJECT
public:
    PaginationParams params;
    PaginatedResponse<int> reply;
    bool fail = false;
    void open(QList<int> items, int totalPages, bool hasNext)
    {
        reply.items = std::move(items);
        reply.pagination.totalPages = totalPages;
        reply.pagination.hasNext = hasNext;
        Q_EMIT opened();
        QCoreApplication::processEvents();
    }
    void refuse()
    {
        fail = true;
        Q_EMIT opened();
        QCoreApplication::processEvents();
    }
Q_SIGNALS:
    void opened();
};

struct Requests {
    QList<std::shared_ptr<Gate>> gates;

    PagedLoader<int>::Fetch fetch()
    {
        return [this](PaginationParams params) -> QCoro::Task<PaginatedResponse<int>> {
            auto gate = std::make_shared<Gate>();
            gate->params = params;
            gates.append(gate);
            co_await qCoro(gate.get(), &Gate::opened);
            if (gate->fail)
                throw std::runtime_error("offline");
            co_return gate->reply;
        };
    }
};

} // namespace

class TstSearchAndPaging : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void searchAppliesTrimmedChangesAfterQuiet()
    {
        SearchDebounce search;
        QSignalSpy applied(&search, &SearchDebounce::searchApplied);
        search.setText(QStringLiteral("a"));
        search.setText(QStringLiteral("ad"));
        search.setText(QStringLiteral(" ada "));
        QVERIFY(search.isPending());
        QCOMPARE(applied.count(), 0);
        QTRY_COMPARE(applied.count(), 1);
        QCOMPARE(applied.first().first().toString(), QStringLiteral("ada"));
        QCOMPARE(search.query(), QStringLiteral("ada"));

        // A blank after the name changes nothing.
        search.setText(QStringLiteral("ada "));
        QTRY_VERIFY(!search.isPending());
        QCOMPARE(applied.count(), 1);

        // The clear button applies at once; clearing an empty search does nothing.
        search.setText(QString());
        search.clearNow();
        QVERIFY(!search.isPending());
        QCOMPARE(applied.count(), 2);
        QVERIFY(!search.query());
        search.clearNow();
        QCOMPARE(applied.count(), 2);
    }

    void aLoadTakesThePendingSearch()
    {
        SearchDebounce search;
        QSignalSpy applied(&search, &SearchDebounce::searchApplied);
        QVERIFY(!search.flush()); // nothing pending
        search.setText(QStringLiteral("bo"));
        QVERIFY(search.flush());
        QCOMPARE(search.applied(), QStringLiteral("bo"));
        QVERIFY(!search.isPending());
        search.setText(QStringLiteral(" bo"));
        QVERIFY(!search.flush()); // the same search
        search.setText(QStringLiteral("x"));
        search.cancel();
        QCOMPARE(search.applied(), QStringLiteral("bo"));
        QTest::qWait(0);
        QCOMPARE(applied.count(), 0); // the caller loads; the timer never fired
    }

    void numberedPagesDropOlderAnswers()
    {
        Requests requests;
        PagedLoader<int> loader(requests.fetch());
        QSignalSpy failed(&loader, &PagedLoaderSignals::failed);
        loader.loadPage(1);
        loader.loadPage(3);
        QCOMPARE(requests.gates.size(), 2);
        QCOMPARE(requests.gates[1]->params.page, 3);
        QCOMPARE(requests.gates[1]->params.limit, 25);
        requests.gates[1]->open({ 7, 8 }, 4, true);
        QCOMPARE(loader.items(), QList<int>({ 7, 8 }));
        QCOMPARE(loader.page(), 3);
        QCOMPARE(loader.totalPages(), 4);
        QVERIFY(!loader.isLoading());
        // The older answer arrives last and is dropped, failures included.
        requests.gates[0]->open({ 1 }, 9, true);
        QCOMPARE(loader.items(), QList<int>({ 7, 8 }));
        QCOMPARE(loader.page(), 3);

        loader.loadPage(4);
        requests.gates[2]->refuse();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(1).toBool(), false);
        QCOMPARE(loader.items(), QList<int>({ 7, 8 }));
        QCOMPARE(loader.page(), 3);
        QVERIFY(!loader.isLoading());
    }

    void growingPagesAppendAtTheMark()
    {
        Requests requests;
        PagedLoader<int> loader(requests.fetch());
        QSignalSpy failed(&loader, &PagedLoaderSignals::failed);
        // Before the first page nothing is "next", however the view is scrolled.
        QVERIFY(!loader.shouldLoadMore(0, 0));
        loader.loadMore();
        QCOMPARE(requests.gates.size(), 0);
        loader.loadFirst();
        QVERIFY(!loader.shouldLoadMore(1000, 1000)); // page 1 loads
        loader.loadMore();
        QCOMPARE(requests.gates.size(), 1);
        requests.gates[0]->open({ 1, 2 }, 3, true);

        QVERIFY(!loader.shouldLoadMore(79, 100));
        QVERIFY(loader.shouldLoadMore(80, 100));
        QVERIFY(loader.shouldLoadMore(0, 0)); // a page that does not fill the view
        loader.loadMore();
        loader.loadMore(); // one next page at a time
        QCOMPARE(requests.gates.size(), 2);
        QCOMPARE(requests.gates[1]->params.page, 2);
        QVERIFY(!loader.shouldLoadMore(100, 100));
        requests.gates[1]->refuse();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(1).toBool(), true);
        QCOMPARE(loader.items(), QList<int>({ 1, 2 }));

        loader.loadMore(); // the same page again
        QCOMPARE(requests.gates[2]->params.page, 2);
        requests.gates[2]->open({ 3 }, 3, false);
        QCOMPARE(loader.items(), QList<int>({ 1, 2, 3 }));
        QCOMPARE(loader.page(), 2);
        QVERIFY(!loader.shouldLoadMore(100, 100));
        loader.loadMore();
        QCOMPARE(requests.gates.size(), 3);

        // A new first page (a new search) drops a next page still on its way.
        loader.loadFirst();
        QVERIFY(loader.hasMore() == false);
        requests.gates[3]->open({ 9 }, 2, true);
        QCOMPARE(loader.items(), QList<int>({ 9 }));
        loader.loadMore();
        loader.loadFirst();
        requests.gates[5]->open({ 5 }, 1, false);
        requests.gates[4]->open({ 6 }, 2, true);
        QCOMPARE(loader.items(), QList<int>({ 5 }));
        QVERIFY(!loader.hasMore());
    }
};

VESK_TEST_MAIN(TstSearchAndPaging)
#include "tst_search_and_paging.moc"
