#include "net/http_error.h"
#include "ui/content/paginated_list_view.h"
#include "ui/content/pagination_footer.h"
#include "ui/kit/friendly_error_view.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/primary_button.h"

#include "fake_wait.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// One request the fake server holds until the test answers it.
class PendingPage : public QObject {
    Q_OBJECT
public:
    int page = 0;
    int limit = 0;
    std::optional<PaginatedResponse<int>> answer;
    QString failure;

    void respond(int count, bool hasNext, int limit, int firstValue = 0)
    {
        PaginatedResponse<int> r;
        for (int i = 0; i < count; ++i)
            r.items.append(firstValue + i);
        r.pagination.page = page;
        r.pagination.limit = limit;
        r.pagination.hasNext = hasNext;
        r.pagination.total = 1000;
        answer = r;
        Q_EMIT settled();
    }
    void fail(const QString& why)
    {
        failure = why;
        Q_EMIT settled();
    }
Q_SIGNALS:
    void settled();
};

// A page fetch whose answers the test gives by hand.
struct FakeServer {
    QList<QPointer<PendingPage>> requests;
    std::shared_ptr<QObject> owner = std::make_shared<QObject>();

    PaginatedListView<int>::Fetch fetch()
    {
        return [this](int page, int limit) -> QCoro::Task<PaginatedResponse<int>> {
            auto pending = new PendingPage;
            pending->setParent(owner.get());
            pending->page = page;
            pending->limit = limit;
            requests.append(pending);
            QPointer<PendingPage> guard(pending);
            co_await qCoro(pending, &PendingPage::settled);
            if (!guard)
                throw std::runtime_error("gone");
            if (!guard->failure.isEmpty())
                throw std::runtime_error(guard->failure.toStdString());
            co_return *guard->answer;
        };
    }
    PendingPage* last() const { return requests.isEmpty() ? nullptr : requests.last().data(); }
};

constexpr int kRowHeight = 40;

// A row that counts how often it is measured.
class CountedRow : public QLabel {
public:
    using QLabel::QLabel;
    mutable int measured = 0;
    QSize sizeHint() const override
    {
        ++measured;
        return QSize(100, 36);
    }
};

std::unique_ptr<PaginatedListView<int>> makeList(FakeServer& server, PaginatedListSettings settings = {})
{
    auto list = std::make_unique<PaginatedListView<int>>(
        server.fetch(), [](QPainter&, const QRect&, const int&, int, const PagedRowState&) {},
        [](const int&, int, int) { return kRowHeight; }, settings);
    list->setEmptyState(new QLabel(QStringLiteral("nothing here")));
    list->resize(400, 300);
    list->show();
    return list;
}

QScrollBar* bar(PaginatedListView<int>& list)
{
    return list.listView()->verticalScrollBar();
}

} // namespace

class TestPaginatedList : public QObject {
    Q_OBJECT
private slots:
    void firstPageUsesPageSizeLaterPagesTheServerLimit()
    {
        FakeServer server;
        PaginatedListSettings settings;
        settings.pageSize = 25;
        auto list = makeList(server, settings);
        QCOMPARE(list->state(), PaginationState::loading);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.last()->page, 1);
        QCOMPARE(server.last()->limit, 25);
        server.last()->respond(20, true, 20);
        QTRY_COMPARE(list->state(), PaginationState::loaded);
        QCOMPARE(list->currentFace(), list->listView());
        QTRY_VERIFY(bar(*list)->maximum() > 0);
        bar(*list)->setValue(bar(*list)->maximum());
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.last()->page, 2);
        QCOMPARE(server.last()->limit, 20);
        QVERIFY(list->isLoadingMore());
        // The loading row is one more row than the items.
        QCOMPARE(list->listView()->model()->rowCount(), 21);
        server.last()->respond(20, false, 20, 20);
        QTRY_COMPARE(list->items().size(), 40);
        QVERIFY(!list->isLoadingMore());
        QVERIFY(list->hasReachedEnd());
        QCOMPARE(list->items().at(20), 20);
    }

    void scrollThreshold_data()
    {
        QTest::addColumn<double>("threshold");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("requests");
        QTest::newRow("0.8 at 79 %") << 0.8 << 0.79 << false;
        QTest::newRow("0.8 at 80 %") << 0.8 << 0.80 << true;
        QTest::newRow("0.85 at 84 %") << 0.85 << 0.84 << false;
        QTest::newRow("0.85 at 85 %") << 0.85 << 0.85 << true;
        QTest::newRow("0.85 at the end") << 0.85 << 1.0 << true;
    }
    void scrollThreshold()
    {
        QFETCH(double, threshold);
        QFETCH(double, fraction);
        QFETCH(bool, requests);
        FakeServer server;
        PaginatedListSettings settings;
        settings.loadMoreThreshold = threshold;
        auto list = makeList(server, settings);
        server.last()->respond(25, true, 25);
        QTRY_VERIFY(bar(*list)->maximum() > 100);
        const int max = bar(*list)->maximum();
        bar(*list)->setValue(int(std::ceil(max * fraction)));
        QCOMPARE(server.requests.size(), requests ? 2 : 1);
        if (requests) {
            // Scrolling on while the page loads asks for nothing more.
            bar(*list)->setValue(max - 1);
            bar(*list)->setValue(max);
            QCOMPARE(server.requests.size(), 2);
        }
    }

    // A row clicked, or scrolled to, stays where it is in the window when
    // what stands above the list grows or shrinks (a panel opening beside
    // the page reflows it) and the list moves under it.
    void theRowClickedStaysInPlaceWhenTheListMoves()
    {
        FakeServer server;
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* above = new QWidget;
        above->setFixedHeight(60);
        column->addWidget(above);
        auto* list = new PaginatedListView<int>(
            server.fetch(), [](QPainter&, const QRect&, const int&, int, const PagedRowState&) {},
            [](const int&, int, int) { return kRowHeight; }, PaginatedListSettings {});
        column->addWidget(list, 1);
        page.resize(400, 400);
        page.show();
        QTRY_VERIFY(server.last());
        server.last()->respond(25, false, 25);
        QTRY_VERIFY(bar(*list)->maximum() > 200);
        QListView* view = list->listView();
        const auto topOf = [&](int row) {
            return view->viewport()
                ->mapTo(&page, view->visualRect(view->model()->index(row, 0)).topLeft())
                .y();
        };
        bar(*list)->setValue(100);
        QTest::qWait(10);
        const QRect clicked = view->visualRect(view->model()->index(5, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, clicked.center());
        const int before = topOf(5);
        above->setFixedHeight(112); // grows
        QTest::qWait(50);
        QCOMPARE(topOf(5), before);
        QCOMPARE(bar(*list)->value(), 152);
        above->setFixedHeight(60); // and back
        QTest::qWait(50);
        QCOMPARE(topOf(5), before);
        QCOMPARE(bar(*list)->value(), 100);
        // A scroll of the person's picks the row kept in place anew.
        QTest::keyClick(view, Qt::Key_PageDown);
        QTest::qWait(10);
        const int topRow = view->indexAt(QPoint(10, 1)).row();
        const int scrolledTo = topOf(topRow);
        above->setFixedHeight(90);
        QTest::qWait(50);
        QCOMPARE(topOf(topRow), scrolledTo);
    }

    void emptyFirstPageShowsTheEmptyState()
    {
        FakeServer server;
        auto list = makeList(server);
        server.last()->respond(0, false, 25);
        QTRY_COMPARE(list->state(), PaginationState::loaded);
        QVERIFY(list->currentFace() != list->listView());
        QVERIFY(list->currentFace()->findChild<QLabel*>());
        QCOMPARE(list->currentFace()->findChild<QLabel*>()->text(), QStringLiteral("nothing here"));
    }

    void lastPageNeverAsksAgain()
    {
        FakeServer server;
        auto list = makeList(server);
        server.last()->respond(25, false, 25);
        QTRY_VERIFY(bar(*list)->maximum() > 0);
        QVERIFY(list->hasReachedEnd());
        bar(*list)->setValue(bar(*list)->maximum());
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(list->listView()->model()->rowCount(), 25);
    }

    void failedLaterPageKeepsRowsAndIsAskedAgain()
    {
        FakeServer server;
        auto list = makeList(server);
        server.last()->respond(25, true, 25);
        QTRY_VERIFY(bar(*list)->maximum() > 0);
        bar(*list)->setValue(bar(*list)->maximum());
        server.last()->fail(QStringLiteral("boom"));
        QTRY_VERIFY(!list->isLoadingMore());
        QCOMPARE(list->state(), PaginationState::loaded);
        QCOMPARE(list->items().size(), 25);
        QCOMPARE(list->listView()->model()->rowCount(), 25);
        bar(*list)->setValue(bar(*list)->maximum() - 1);
        QCOMPARE(server.requests.size(), 3);
        QCOMPARE(server.last()->page, 2);
    }

    // Paged by cursor: the first page without one, each next page with the
    // cursor the last page gave; a page without a cursor ends the list. The
    // next page is asked for within the pixel distance of the end, not by
    // the fraction.
    void cursorPagingWithAPixelThreshold()
    {
        QList<std::optional<QString>> asked;
        auto fetch = [&asked](std::optional<QString> cursor, int limit) -> QCoro::Task<CursorPage<int>> {
            asked << cursor;
            const int from = cursor ? cursor->toInt() : 0;
            CursorPage<int> page;
            for (int i = from; i < from + limit; ++i)
                page.items << i;
            if (from + limit < 60)
                page.nextCursor = QString::number(from + limit);
            co_return page;
        };
        PaginatedListSettings settings;
        settings.pageSize = 20;
        settings.loadMoreWithinPixels = 200;
        PaginatedListView<int> list(
            fetch, [](QPainter&, const QRect&, const int&, int, const PagedRowState&) {},
            [](const int&, int, int) { return kRowHeight; }, settings);
        list.resize(400, 300);
        list.show();
        QTRY_COMPARE(list.items().size(), 20);
        QCOMPARE(asked, (QList<std::optional<QString>> { std::nullopt }));
        QScrollBar* scroll = list.listView()->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 230);
        scroll->setValue(scroll->maximum() - 230); // farther than 200 from the end: nothing
        QVERIFY(fakeSettle());
        QCOMPARE(asked.size(), 1);
        const int firstExtent = scroll->maximum();
        scroll->setValue(scroll->maximum() - 150);
        QTRY_COMPARE(list.items().size(), 40);
        QCOMPARE(asked.last(), QStringLiteral("20"));
        QTRY_VERIFY(scroll->maximum() > firstExtent); // the rows are laid out
        scroll->setValue(scroll->maximum());
        QTRY_COMPARE(list.items().size(), 60);
        QCOMPARE(asked.last(), QStringLiteral("40"));
        QVERIFY(list.hasReachedEnd());
        scroll->setValue(scroll->maximum());
        QVERIFY(fakeSettle());
        QCOMPARE(asked.size(), 3);
    }

    // With the retry row, a failed further page keeps the rows, shows one
    // more row and waits for it (or retryMore) instead of scrolling.
    void failedLaterPageOffersARetryRow()
    {
        FakeServer server;
        PaginatedListSettings settings;
        settings.retryRowAfterFailure = true;
        auto list = makeList(server, settings);
        server.last()->respond(25, true, 25);
        QTRY_VERIFY(bar(*list)->maximum() > 0);
        bar(*list)->setValue(bar(*list)->maximum());
        server.last()->fail(QStringLiteral("boom"));
        QTRY_VERIFY(list->hasMoreFailed());
        QCOMPARE(list->items().size(), 25);
        QCOMPARE(list->listView()->model()->rowCount(), 26);
        bar(*list)->setValue(0);
        bar(*list)->setValue(bar(*list)->maximum());
        QCOMPARE(server.requests.size(), 2); // scrolling does not ask again
        list->retryMore();
        QCOMPARE(server.requests.size(), 3);
        QCOMPARE(server.last()->page, 2);
        server.last()->respond(25, false, 25, 25);
        QTRY_COMPARE(list->items().size(), 50);
        QVERIFY(!list->hasMoreFailed());
    }

    void firstPageFailureShowsErrorAndRetryRunsOnce()
    {
        FakeServer server;
        int builtErrors = 0;
        std::function<void()> retry;
        auto list = makeList(server);
        list->setErrorBuilder([&](std::exception_ptr error, std::function<void()> again) -> QWidget* {
            builtErrors += error ? 1 : 100;
            retry = again;
            return new QLabel(QStringLiteral("failed"));
        });
        server.last()->fail(QStringLiteral("down"));
        QTRY_COMPARE(list->state(), PaginationState::error);
        QCOMPARE(builtErrors, 1);
        QVERIFY(list->error());
        retry();
        retry();
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(list->state(), PaginationState::loading);
        server.last()->respond(3, false, 25);
        QTRY_COMPARE(list->state(), PaginationState::loaded);
        QVERIFY(!list->error());
    }

    // Without a builder the failure is the friendly card with the way on
    // the error calls for; its "Try again" loads page 1 again, also when
    // that fails again at once (a fresh card each time), and the other
    // ways on load nothing.
    void defaultFailureOffersTheTranslatedWayOn_data()
    {
        QTest::addColumn<int>("status"); // 0: not a transport failure
        QTest::addColumn<QString>("button"); // empty: none
        QTest::newRow("not a transport failure") << 0 << QStringLiteral("Try again");
        QTest::newRow("server down") << 503 << QStringLiteral("Try again");
        QTest::newRow("signed out") << 401 << QStringLiteral("Sign in");
        QTest::newRow("forbidden") << 403 << QString();
    }
    void defaultFailureOffersTheTranslatedWayOn()
    {
        QFETCH(int, status);
        QFETCH(QString, button);
        int asked = 0;
        const auto fetch = [&](int page, int limit) -> QCoro::Task<PaginatedResponse<int>> {
            // The first two answers fail before any wait.
            if (++asked <= 2) {
                if (!status)
                    throw std::runtime_error("broken");
                const QUrl url(QStringLiteral("https://api.example/items"));
                const HttpResponse response("GET", QStringLiteral("/items"), url, status, {}, "{}");
                throw HttpError(HttpErrorKind::badResponse, "GET", QStringLiteral("/items"), url,
                    QStringLiteral("failed"), response);
            }
            PaginatedResponse<int> answer;
            answer.items = { 1, 2, 3 };
            answer.pagination.page = page;
            answer.pagination.limit = limit;
            co_return answer;
        };
        PaginatedListView<int> list(
            fetch, [](QPainter&, const QRect&, const int&, int, const PagedRowState&) {},
            [](const int&, int, int) { return kRowHeight; });
        list.resize(400, 300);
        list.show();
        QTRY_COMPARE(list.state(), PaginationState::error);
        const auto shownAction = [&]() -> PrimaryButton* {
            auto* view = list.currentFace()->findChild<FriendlyErrorView*>();
            if (!view || !view->isVisible())
                return nullptr;
            PrimaryButton* action = view->actionButton();
            return action && action->isVisibleTo(&list) ? action : nullptr;
        };
        QVERIFY(list.currentFace()->findChild<FriendlyErrorView*>());
        PrimaryButton* action = shownAction();
        QCOMPARE(action ? action->text() : QString(), button);
        if (!action)
            return;
        QTest::mouseClick(action, Qt::LeftButton);
        if (button != QStringLiteral("Try again")) {
            QVERIFY(fakeSettle());
            QCOMPARE(asked, 1);
            QCOMPARE(list.state(), PaginationState::error);
            return;
        }
        QCOMPARE(asked, 2);
        QCOMPARE(list.state(), PaginationState::error);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PrimaryButton* again = shownAction();
        QVERIFY(again);
        QTest::mouseClick(again, Qt::LeftButton);
        QTRY_COMPARE(list.state(), PaginationState::loaded);
        QCOMPARE(asked, 3);
        QCOMPARE(list.currentFace(), list.listView());
        QCOMPARE(list.items().size(), 3);
    }

    void answersOfASupersededLoadAreDropped()
    {
        FakeServer server;
        int loadedCalls = 0;
        auto list = makeList(server);
        list->setOnItemsLoaded([&](const QList<int>&) { ++loadedCalls; });
        server.last()->respond(25, true, 25);
        QTRY_COMPARE(loadedCalls, 1);
        QTRY_VERIFY(bar(*list)->maximum() > 0);
        bar(*list)->setValue(bar(*list)->maximum());
        QPointer<PendingPage> stale = server.last();
        QCOMPARE(stale->page, 2);
        list->reload();
        QCOMPARE(server.requests.size(), 3);
        server.last()->respond(5, false, 25, 100);
        QTRY_COMPARE(list->items().size(), 5);
        QCOMPARE(loadedCalls, 2);
        stale->respond(25, true, 25, 25);
        QVERIFY(fakeSettle());
        QCOMPARE(list->items().size(), 5);
        QCOMPARE(list->items().first(), 100);
        QCOMPARE(loadedCalls, 2);
    }

    // A feed counting pages from 0 that asks 900 pixels before the end; a
    // restart while its first page is still on the way drops that page.
    void zeroBasedPagesAndARestartedSlowFirstPage()
    {
        FakeServer server;
        PaginatedListSettings settings;
        settings.pageSize = 40;
        settings.firstPage = 0;
        settings.loadMoreWithinPixels = 900;
        auto list = makeList(server, settings);
        QCOMPARE(server.last()->page, 0);
        QPointer<PendingPage> slow = server.last();
        list->reload(); // a plain reload waits for the running load
        QCOMPARE(server.requests.size(), 1);
        list->restart();
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.last()->page, 0);
        server.last()->respond(40, true, 40, 500);
        QTRY_COMPARE(list->items().size(), 40);
        slow->respond(40, true, 40, 0);
        QVERIFY(fakeSettle());
        QCOMPARE(list->items().first(), 500);
        QTRY_VERIFY(bar(*list)->maximum() > 900);
        bar(*list)->setValue(bar(*list)->maximum() - 900);
        QCOMPARE(server.requests.size(), 2);
        bar(*list)->setValue(bar(*list)->maximum() - 899);
        QCOMPARE(server.requests.size(), 3);
        QCOMPARE(server.last()->page, 1);
    }

    void answerAfterTheListIsGoneDoesNothing()
    {
        FakeServer server;
        int loadedCalls = 0;
        auto list = makeList(server);
        list->setOnItemsLoaded([&](const QList<int>&) { ++loadedCalls; });
        QPointer<PendingPage> pending = server.last();
        list.reset();
        pending->respond(10, false, 25);
        QVERIFY(fakeSettle());
        QCOMPARE(loadedCalls, 0);
    }

    void rowBand_data()
    {
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("rowWidth");
        // Rows keep 16-pixel side insets below the expanded width, whether
        // or not the scroll bar shows; expanded, they sit in the list band.
        QTest::newRow("expanded 1000") << 1000 << 1000 << 96 << 808;
        QTest::newRow("expanded 1800") << 1800 << 1800 << 260 << 1280;
        QTest::newRow("narrow window") << 700 << 800 << 16 << 668;
        QTest::newRow("list narrower than the gutters") << 150 << 1000 << 16 << 118;
    }
    // Rows as widgets: each loaded row gets its widget once, as high as the
    // widget is; a next page adds widgets and keeps those built; rows far
    // below the view wait hidden; a row that grows moves the rows below it;
    // page 1 again replaces them all.
    void widgetRows()
    {
        FakeServer server;
        auto list = makeList(server);
        QList<int> built;
        list->setRowWidgetBuilder([&built](const int& item, int) -> QWidget* {
            built << item;
            auto* row = new QLabel(QString::number(item));
            row->setFixedHeight(30 + item);
            return row;
        });
        server.last()->respond(40, true, 40);
        QTRY_VERIFY(list->rowWidget(0) && list->rowWidget(0)->isVisible());
        QWidget* first = list->rowWidget(0);
        QCOMPARE(list->rowWidget(3)->height(), 33);
        QCOMPARE(first->width(), list->listView()->viewport()->width());
        QCOMPARE(list->rowWidget(1)->y(), first->geometry().bottom() + 1);
        // 40 rows of 30 to 69 pixels: the last lies more than a view below.
        QVERIFY(list->listView()->visualRect(list->listView()->model()->index(39, 0)).top()
            > 2 * list->listView()->viewport()->height());
        QVERIFY(!list->rowWidget(39)->isVisible());

        bar(*list)->setValue(bar(*list)->maximum());
        QVERIFY(list->rowWidget(39)->isVisible());
        QVERIFY(!first->isVisible());
        server.last()->respond(5, false, 40, 40);
        QTRY_COMPARE(list->items().size(), 45);
        QTRY_VERIFY(list->rowWidget(44));
        QCOMPARE(list->rowWidget(0), first);
        QCOMPARE(built.count(0), 1);
        QCOMPARE(built.size(), 45);

        bar(*list)->setValue(0);
        QTRY_VERIFY(first->isVisible());
        first->setFixedHeight(130);
        QTRY_COMPARE(list->rowWidget(1)->y(), first->geometry().bottom() + 1);
        QCOMPARE(first->height(), 130);

        QPointer<QWidget> replaced(first);
        list->reload();
        server.last()->respond(2, false, 20, 100);
        QTRY_COMPARE(list->items().size(), 2);
        QTRY_VERIFY(!replaced);
        QTRY_VERIFY(list->rowWidget(1) && list->rowWidget(1)->isVisible());
        QCOMPARE(qobject_cast<QLabel*>(list->rowWidget(0))->text(), QStringLiteral("100"));
        QVERIFY(!list->rowWidget(2));
    }

    // A shown row that grows moves the rows below it whatever the view does
    // before it hears of the new height: a paint or a placing of the rows
    // measures the row too, and that must not stand in for laying it out.
    void aRowThatGrowsMovesTheRowsBelowEvenIfMeasuredFirst_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("the view paints") << QStringLiteral("paint");
        QTest::newRow("the rows are placed") << QStringLiteral("place");
        QTest::newRow("the view scrolls") << QStringLiteral("scroll");
    }
    void aRowThatGrowsMovesTheRowsBelowEvenIfMeasuredFirst()
    {
        QFETCH(QString, before);
        FakeServer server;
        auto list = makeList(server);
        list->setRowWidgetBuilder([](const int& item, int) -> QWidget* {
            auto* row = new QLabel(QString::number(item));
            row->setFixedHeight(30);
            return row;
        });
        server.last()->respond(40, false, 40);
        QTRY_VERIFY(list->rowWidget(1) && list->rowWidget(1)->isVisible());
        QVERIFY(fakeSettle());
        QWidget* first = list->rowWidget(0);
        QWidget* second = list->rowWidget(1);
        QCOMPARE(second->y(), first->geometry().bottom() + 1);

        first->setFixedHeight(130);
        if (before == QLatin1String("paint"))
            list->listView()->viewport()->repaint();
        else if (before == QLatin1String("place"))
            QVERIFY(QMetaObject::invokeMethod(list->listView(), "updateGeometries", Qt::DirectConnection));
        else if (before == QLatin1String("scroll"))
            bar(*list)->setValue(1);
        QTRY_COMPARE(second->y(), first->geometry().bottom() + 1);
        QCOMPARE(first->height(), 130);
        QCOMPARE(list->listView()->visualRect(list->listView()->model()->index(1, 0)).top(),
            list->listView()->visualRect(list->listView()->model()->index(0, 0)).bottom() + 1);
    }

    // A layout request of the view (a shown row's hint changed, a row was
    // shown) measures the rows in view, not the rows built further off; a
    // shown row that grew still lays the list out again.
    void aRequestOfTheViewMeasuresOnlyTheShownRows()
    {
        FakeServer server;
        auto list = makeList(server);
        QList<CountedRow*> rows;
        list->setRowWidgetBuilder([&rows](const int& item, int) -> QWidget* {
            auto* row = new CountedRow(QString::number(item));
            rows << row;
            return row;
        });
        server.last()->respond(60, false, 60);
        QTRY_VERIFY(list->rowWidget(59));
        bar(*list)->setValue(bar(*list)->maximum());
        QTRY_VERIFY(list->rowWidget(59)->isVisible());
        QCoreApplication::processEvents();
        for (CountedRow* row : std::as_const(rows))
            row->measured = 0;
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(list->listView()->viewport(), &request);
        int shown = 0;
        for (CountedRow* row : std::as_const(rows)) {
            if (row->isHidden())
                QCOMPARE(row->measured, 0);
            else
                shown += row->measured > 0 ? 1 : 0;
        }
        QVERIFY(shown > 0);
        QVERIFY(rows.first()->isHidden());

        CountedRow* last = rows.last();
        last->setFixedHeight(90);
        QTRY_COMPARE(last->height(), 90);
    }

    // Where a row is drawn, in the list's own coordinates, for a list long
    // enough to show its scroll bar.
    void rowBand()
    {
        QFETCH(int, listWidth);
        QFETCH(int, windowWidth);
        QFETCH(int, left);
        QFETCH(int, rowWidth);
        FakeServer server;
        PaginatedListSettings settings;
        settings.listInsets = QMargins(16, 8, 16, 8);
        QWidget window;
        window.resize(windowWidth, 400);
        auto* list = new PaginatedListView<int>(
            server.fetch(), [](QPainter&, const QRect&, const int&, int, const PagedRowState&) {},
            [](const int&, int, int) { return kRowHeight; }, settings, &window);
        list->setGeometry(0, 0, listWidth, 400);
        window.show();
        server.last()->respond(40, false, 40);
        QTRY_VERIFY(list->listView()->verticalScrollBar()->isVisible());
        const QListView* view = list->listView();
        const auto drawn = [&] {
            const QRect band = list->bandRect(view->visualRect(view->model()->index(0, 0)));
            return qMakePair(view->viewport()->mapTo(list, band.topLeft()).x(), band.width());
        };
        QTRY_COMPARE(drawn(), qMakePair(left, rowWidth));
    }

    // By keyboard: Tab makes a row current and rings it, the arrows move it,
    // the key opens it as a click does, and the row walked to stays current
    // when the next page comes; a click opens its row and shows no ring, and
    // Tab back in finds the row that was current.
    void keyboardWalk_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void keyboardWalk()
    {
        QFETCH(int, key);
        FakeServer server;
        QWidget window;
        auto* before = new QPushButton(QStringLiteral("before"), &window);
        QList<int> focusedRows;
        auto* list = new PaginatedListView<int>(
            server.fetch(),
            [&focusedRows](QPainter&, const QRect&, const int&, int index, const PagedRowState& state) {
                if (state.focused)
                    focusedRows << index;
            },
            [](const int&, int, int) { return kRowHeight; }, {}, &window);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(list);
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        server.last()->respond(20, true, 20);
        QTRY_COMPARE(list->state(), PaginationState::loaded);
        QListView* view = list->listView();
        QSignalSpy opened(list, &PaginatedListBase::rowActivated);
        const auto ringed = [&] {
            focusedRows.clear();
            KitPaint::forgetLastFocusRingWidget();
            list->grab();
            return focusedRows;
        };

        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
        QCOMPARE(view->currentIndex().row(), 0);
        QCOMPARE(ringed(), QList<int> { 0 });
        QCOMPARE(KitPaint::lastFocusRingWidget(), static_cast<const QWidget*>(list));
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key(key));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.last().at(0).toInt(), 1);
        QCOMPARE(ringed(), QList<int> { 1 });

        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(view->currentIndex().row(), 19);
        QTRY_COMPARE(server.requests.size(), 2);
        server.last()->respond(20, false, 20, 20);
        QTRY_COMPARE(list->items().size(), 40);
        QCOMPARE(view->currentIndex().row(), 19);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key(key));
        QCOMPARE(opened.last().at(0).toInt(), 20);

        const QModelIndex shown = view->indexAt(view->viewport()->rect().center());
        QVERIFY(shown.isValid() && shown.row() != 20);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(shown).center());
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened.last().at(0).toInt(), shown.row());
        QCOMPARE(ringed(), QList<int> {});

        QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
        QCOMPARE(ringed(), QList<int> { shown.row() });
    }

    void footerWindows_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("pages");
        const int gap = PaginationFooter::kGap;
        QTest::newRow("7 pages") << 4 << 7 << QList<int> { 1, 2, 3, 4, 5, 6, 7 };
        QTest::newRow("20 pages at 10") << 10 << 20 << QList<int> { 1, gap, 8, 9, 10, 11, 12, gap, 20 };
        QTest::newRow("20 pages at 1") << 1 << 20 << QList<int> { 1, 2, 3, gap, 20 };
        QTest::newRow("20 pages at 4") << 4 << 20 << QList<int> { 1, 2, 3, 4, 5, 6, gap, 20 };
        QTest::newRow("20 pages at 20") << 20 << 20 << QList<int> { 1, gap, 18, 19, 20 };
    }
    void footerWindows()
    {
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(QList<int>, pages);
        QCOMPARE(PaginationFooter::windowedPages(current, total), pages);
    }

    void footerButtons()
    {
        PaginationFooter single(1, 1);
        QVERIFY(single.isHidden());
        PaginationFooter footer(1, 20);
        QSignalSpy selected(&footer, &PaginationFooter::pageSelected);
        footer.resize(600, 80);
        footer.show();
        auto prev = footer.findChild<QWidget*>(QStringLiteral("page-Prev"));
        auto current = footer.findChild<QWidget*>(QStringLiteral("page-1"));
        auto next = footer.findChild<QWidget*>(QStringLiteral("page-Next"));
        QVERIFY(prev && current && next);
        QVERIFY(!prev->isEnabled());
        QTest::mouseClick(current, Qt::LeftButton);
        QTest::mouseClick(prev, Qt::LeftButton);
        QCOMPARE(selected.size(), 0);
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(footer.findChild<QWidget*>(QStringLiteral("page-20")), Qt::LeftButton);
        QCOMPARE(selected.size(), 2);
        QCOMPARE(selected.at(0).at(0).toInt(), 2);
        QCOMPARE(selected.at(1).at(0).toInt(), 20);
    }
};

VESK_TEST_MAIN(TestPaginatedList)
#include "tst_paginated_list.moc"
