#include "account_state/change_feed.h"
#include "account_state/scope_context_view_model.h"
#include "business_fixture.h"
#include "fake_wait.h"
#include "features/business/business_pages.h"
#include "features/business/business_widgets.h"
#include "features/business/pipeline_page.h"
#include "features/business/reviews_pages.h"
#include "test_environment.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"

#include <QListView>
#include <QScrollBar>
#include <QTest>

namespace {

Json reviewsPage(int from, int count, std::optional<int> next)
{
    Json items = Json::array();
    for (int i = from; i < from + count; ++i)
        items.push_back({ { "reviewId", "r" + std::to_string(i) }, { "provider", "google_business_profile" },
            { "rating", i % 6 }, { "body", "Body " + std::to_string(i) } });
    Json body { { "items", items }, { "totalApprox", 45 } };
    if (next)
        body["nextCursor"] = std::to_string(*next);
    return body;
}

} // namespace

// The pages against a fake host: what each shows by state, and the reviews
// list's paging, filters and focus.
class TstBusinessPages : public QObject {
    Q_OBJECT
    std::unique_ptr<BusinessFixture> _f;
    std::unique_ptr<ScopeContextViewModel> _scope;

    BusinessServices services()
    {
        BusinessServices s = _f->services();
        s.scope = _scope.get();
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<BusinessFixture>();
        QVERIFY(_f->start());
        _scope = std::make_unique<ScopeContextViewModel>();
    }
    void cleanup()
    {
        _scope.reset();
        _f.reset();
    }

    void reviewsPageByCursor()
    {
        _f->net.api.on("GET", "/reviews", [](const FakeRequest& request, FakeResponder& r) {
            const int from = request.queryValue(QStringLiteral("cursor")).toInt();
            r.reply(200, { { "Content-Type", "application/json" } },
                json::dump(reviewsPage(
                    from, from >= 40 ? 5 : 20, from >= 40 ? std::nullopt : std::optional(from + 20))));
        });
        ReviewsPage page(services());
        page.resize(1200, 700);
        page.show();
        QTRY_COMPARE(page.list()->items().size(), 20);
        QScrollBar* bar = page.list()->listView()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(page.list()->items().size(), 40);
        QCOMPARE(_f->net.api.lastRequest("GET", "/reviews").queryValue(QStringLiteral("cursor")),
            QStringLiteral("20"));
    }
    void reviewsFiltersFocusAndFailures()
    {
        _f->net.api.onJson("GET", "/reviews", 200, reviewsPage(0, 3, std::nullopt));
        ReviewsPage page(services());
        page.resize(1200, 700);
        page.show();
        QTRY_COMPARE(page.list()->items().size(), 3);
        QCOMPARE(_f->net.api.count("GET", "/reviews"), 1);
        FakeRequest request = _f->net.api.lastRequest("GET", "/reviews");
        QCOMPARE(request.queryValue(QStringLiteral("state")), QStringLiteral("drafted"));
        QVERIFY(!request.hasQueryItem(QStringLiteral("subjectId")));
        QCOMPARE(page.screenContext()->content().items.size(), 3);

        page.chooseState(QStringLiteral("drafted")); // the current one: nothing
        page.chooseProvider(std::nullopt);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", "/reviews"), 1);

        page.chooseRating(4);
        QTRY_COMPARE(_f->net.api.count("GET", "/reviews"), 2);
        QCOMPARE(_f->net.api.lastRequest("GET", "/reviews").queryValue(QStringLiteral("rating")),
            QStringLiteral("4"));

        _scope->setScope(QStringLiteral("subject-1"));
        QTRY_COMPARE(_f->net.api.count("GET", "/reviews"), 3);
        QCOMPARE(_f->net.api.lastRequest("GET", "/reviews").queryValue(QStringLiteral("subjectId")),
            QStringLiteral("subject-1"));

        // A failed first page is a failure with "Try again", not "no reviews".
        _f->net.api.onJson("GET", "/reviews", 500, Json::object());
        page.reload();
        QTRY_COMPARE(page.list()->state(), PaginationState::error);
    }

    void supersededReviewsReplyIsDropped()
    {
        // The first list's answer is held back until a newer list asked.
        QList<FakeResponder> held;
        _f->net.api.on("GET", "/reviews", [&held](const FakeRequest& request, FakeResponder& r) {
            if (request.queryValue(QStringLiteral("state")) == QLatin1String("drafted")) {
                held << r;
                return;
            }
            r.reply(200, { { "Content-Type", "application/json" } },
                json::dump(reviewsPage(100, 2, std::nullopt)));
        });
        ReviewsPage page(services());
        page.resize(1200, 700);
        page.show();
        QTRY_COMPARE(held.size(), 1);
        page.chooseState(QStringLiteral("all"));
        QTRY_COMPARE(page.list()->items().size(), 2);
        held.first().reply(
            200, { { "Content-Type", "application/json" } }, json::dump(reviewsPage(0, 5, std::nullopt)));
        QVERIFY(fakeSettle());
        QCOMPARE(page.list()->items().size(), 2);
        QCOMPARE(page.list()->items().first().reviewId, QStringLiteral("r100"));
    }

    // A review opened from the list (approved and posted, skipped) is shown
    // in its new state on return: the list is read again once the review's
    // page has left.
    void returningFromAReviewReadsTheListAgain()
    {
        _f->net.api.onJson("GET", "/reviews", 200, reviewsPage(0, 3, std::nullopt));
        ReviewsPage page(services());
        page.resize(1200, 700);
        page.show();
        QTRY_COMPARE(page.list()->items().size(), 3);
        QCOMPARE(_f->net.api.count("GET", "/reviews"), 1);
        Q_EMIT page.list()->rowActivated(1);
        QCOMPARE(_f->pushed.size(), 1);
        QTRY_COMPARE(_f->net.api.count("GET", "/reviews"), 2);
        QTRY_COMPARE(page.list()->items().size(), 3);
    }

    void failedLaterPageKeepsRowsAndRetries()
    {
        int calls = 0;
        _f->net.api.on("GET", "/reviews", [&calls](const FakeRequest& request, FakeResponder& r) {
            ++calls;
            if (calls == 2) {
                r.reply(503, { { "Content-Type", "application/json" } }, "{}");
                return;
            }
            const int from = request.queryValue(QStringLiteral("cursor")).toInt();
            r.reply(200, { { "Content-Type", "application/json" } },
                json::dump(reviewsPage(from, 20, from == 0 ? std::optional(20) : std::nullopt)));
        });
        ReviewsPage page(services());
        page.resize(1200, 700);
        page.show();
        QTRY_COMPARE(page.list()->items().size(), 20);
        QScrollBar* bar = page.list()->listView()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_VERIFY(page.list()->hasMoreFailed());
        QCOMPARE(page.list()->items().size(), 20);
        QCOMPARE(page.list()->listView()->model()->rowCount(), 21); // the retry row
        page.list()->retryMore();
        QTRY_COMPARE(page.list()->items().size(), 40);
        QVERIFY(page.list()->hasReachedEnd());
    }

    void pipelineFacesByState_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("face");
        QTest::addColumn<int>("items"); // content items; -1: not the list
        QTest::addColumn<bool>("notice"); // the unreachable sources' card shows
        QTest::newRow("failure") << 500 << QByteArray("{}") << int(LoadFaces::Phase::failed) << -1 << false;
        QTest::newRow("no pipeline") << 200 << QByteArray("[]") << int(LoadFaces::Phase::empty) << -1
                                     << false;
        QTest::newRow("no rows, unreachable store")
            << 200 << QByteArray(R"({"stores": [{"status": "unavailable"}]})") << int(LoadFaces::Phase::empty)
            << -1 << true;
        QTest::newRow("rows, unreachable store, closed deals")
            << 200
            << QByteArray(
                   R"({"stores": [{"status": "unavailable"}], "rows": [{"name": "A"}, {"name": "B"}], "outOfFunnelCount": 1})")
            << int(LoadFaces::Phase::content) << 5 << false;
        QTest::newRow("rows only") << 200 << QByteArray(R"({"rows": [{"name": "A"}]})")
                                   << int(LoadFaces::Phase::content) << 2 << false;
    }
    void pipelineFacesByState()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, face);
        QFETCH(int, items);
        QFETCH(bool, notice);
        _f->net.api.onJson("GET", "/dashboard/pipeline/resolved", status, Json::parse(body.toStdString()));
        PipelinePage page(services());
        page.resize(1200, 700);
        page.show();
        QTRY_VERIFY(!page.model()->state().loading());
        QCOMPARE(int(page.frame()->phase()), face);
        if (items >= 0)
            QCOMPARE(page.frame()->list()->itemCount(), items);
        if (notice)
            QVERIFY(page.frame()->current()->findChild<BusinessNoticeCard*>());
    }

    // The failure's "Try again" asks the page for a load, which fills the
    // same list.
    void aFailureRetriesIntoTheList()
    {
        _f->net.api.onJson("GET", "/dashboard/pipeline/resolved", 500, Json::object());
        PipelinePage page(services());
        page.resize(1200, 700);
        page.show();
        QTRY_COMPARE(page.frame()->phase(), LoadFaces::Phase::failed);
        auto* retry = page.frame()->current()->findChild<PrimaryButton*>();
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        _f->net.api.onJson(
            "GET", "/dashboard/pipeline/resolved", 200, Json::parse(R"({"rows": [{"name": "A"}]})"));
        Q_EMIT retry->activated();
        QTRY_COMPARE(page.frame()->phase(), LoadFaces::Phase::content);
        QCOMPARE(page.frame()->current(), static_cast<QWidget*>(page.frame()->list()));
        QCOMPARE(page.frame()->list()->itemCount(), 2);
        QCOMPARE(_f->net.api.count("GET", "/dashboard/pipeline/resolved"), 2);
    }

    // A review that failed to load offers "Try again", which loads it into
    // its own frame; a missing one says so without a retry.
    void aReviewThatFailedRetries()
    {
        _f->net.api.onJson("GET", "/reviews/:provider/:id", 500, Json::object());
        ReviewDetailPage page(QStringLiteral("google_business_profile"), QStringLiteral("r1"), services());
        page.resize(1200, 700);
        page.show();
        auto* faces = page.findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        auto* retry = faces->currentFace()->findChild<PrimaryButton*>();
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Try again"));

        _f->net.api.onJson("GET", "/reviews/:provider/:id", 404, Json::object());
        Q_EMIT retry->activated();
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::empty);
        QVERIFY(!faces->currentFace()->findChild<PrimaryButton*>());

        _f->net.api.onJson("GET", "/reviews/:provider/:id", 200,
            Json::parse(R"({"reviewId": "r1", "provider": "google_business_profile", "rating": 4})"));
        page.model()->load();
        QTRY_VERIFY(!faces->isVisibleTo(&page));
        QVERIFY(page.model()->state().review);
        QCOMPARE(_f->net.api.count("GET", "/reviews/:provider/:id"), 3);
    }

    void pipelineReloadsOnlyAfterAChange()
    {
        _f->net.api.onJson("GET", "/dashboard/pipeline/resolved", 200,
            Json::parse(
                R"({"rows": [{"name": "A", "source": "chase-only", "storeId": "s", "sourceRecordId": "r"}]})"));
        PipelinePage page(services());
        QList<pipeline_view::PanelTarget> opened;
        bool answer = false;
        page.showPanel = [&opened, &answer](pipeline_view::PanelTarget target) -> QCoro::Task<bool> {
            opened << target;
            co_return answer;
        };
        QTRY_VERIFY(!page.model()->state().loading());
        page.openRow(0);
        QTRY_COMPARE(opened.size(), 1);
        QVERIFY(!opened.first().storeId && !opened.first().recordId); // chase-only
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", "/dashboard/pipeline/resolved"), 1);
        answer = true;
        page.openRow(0);
        QTRY_COMPARE(_f->net.api.count("GET", "/dashboard/pipeline/resolved"), 2);
    }

    void businessPagesFaces_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("face");
        QTest::addColumn<int>("items");
        QTest::newRow("bookings not connected")
            << "bookings"
            << "/dashboard/bookings" << QByteArray("[]") << int(LoadFaces::Phase::empty) << -1;
        QTest::newRow("bookings sample")
            << "bookings"
            << "/dashboard/bookings"
            << QByteArray(
                   R"({"source": "fixture", "stats": [{"label": "Kept", "value": "3"}], "days": [{"date": "2025-03-07"}]})")
            << int(LoadFaces::Phase::content) << 4;
        QTest::newRow("bookings live, nothing")
            << "bookings"
            << "/dashboard/bookings" << QByteArray(R"({"source": "live"})") << int(LoadFaces::Phase::content)
            << 0;
        QTest::newRow("bookings broken")
            << "bookings"
            << "/dashboard/bookings" << QByteArray(R"({"stats": [{"delta": 12}]})")
            << int(LoadFaces::Phase::failed) << -1;
        QTest::newRow("customers empty")
            << "customers"
            << "/dashboard/customers" << QByteArray(R"({"rows": [{}], "trueCount": 0})")
            << int(LoadFaces::Phase::empty) << -1;
        QTest::newRow("customers window")
            << "customers"
            << "/dashboard/customers" << QByteArray(R"({"rows": [], "trueCount": 40, "scanned": 30})")
            << int(LoadFaces::Phase::content) << 4;
        QTest::newRow("invoices none") << "invoices"
                                       << "/dashboard/invoices" << QByteArray(R"({"stores": [{}]})")
                                       << int(LoadFaces::Phase::empty) << -1;
        QTest::newRow("invoices rows")
            << "invoices"
            << "/dashboard/invoices" << QByteArray(R"({"rows": [{"state": "overdue"}, {}]})")
            << int(LoadFaces::Phase::content) << 4;
        QTest::newRow("cash empty") << "cash"
                                    << "/dashboard/cash-position"
                                    << QByteArray(R"({"hasFinanceConnection": true})")
                                    << int(LoadFaces::Phase::empty) << -1;
        QTest::newRow("cash stale")
            << "cash"
            << "/dashboard/cash-position"
            << QByteArray(
                   R"({"series": {"balance": [{"day": "2025-03-01", "value": 1}, {"day": "2025-03-02", "value": 2}]}})")
            << int(LoadFaces::Phase::content) << 5;
        QTest::newRow("cash current") << "cash"
                                      << "/dashboard/cash-position" << QByteArray(R"({"anyKnown": true})")
                                      << int(LoadFaces::Phase::content) << 1;
    }
    void businessPagesFaces()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, face);
        QFETCH(int, items);
        _f->net.api.onJson("GET", path, 200, Json::parse(body.toStdString()));
        std::unique_ptr<BusinessPageBase> shown;
        if (page == QLatin1String("bookings"))
            shown = std::make_unique<BookingsPage>(services());
        else if (page == QLatin1String("customers"))
            shown = std::make_unique<CustomersPage>(std::nullopt, services());
        else if (page == QLatin1String("invoices"))
            shown = std::make_unique<InvoicesPage>(services());
        else
            shown = std::make_unique<CashPositionPage>(services());
        shown->resize(1200, 700);
        shown->show();
        QTRY_VERIFY(shown->frame()->phase() != LoadFaces::Phase::loading);
        QCOMPARE(int(shown->frame()->phase()), face);
        if (items >= 0)
            QCOMPARE(shown->frame()->list()->itemCount(), items);
    }

    void customersBucketFromTheRouteAndFilter()
    {
        _f->net.api.onJson(
            "GET", "/dashboard/customers", 200, Json::parse(R"({"trueCount": 5, "counts": {"atRisk": 2}})"));
        CustomersPage page(QStringLiteral("at-risk"), services());
        QTRY_VERIFY(!page.model()->state().loading());
        QCOMPARE(_f->net.api.lastRequest("GET", "/dashboard/customers").queryValue(QStringLiteral("bucket")),
            QStringLiteral("at-risk"));
        page.chooseBucket(QStringLiteral("all"));
        QTRY_COMPARE(_f->net.api.count("GET", "/dashboard/customers"), 2);
        QVERIFY(
            !_f->net.api.lastRequest("GET", "/dashboard/customers").hasQueryItem(QStringLiteral("bucket")));
        page.chooseBucket(QStringLiteral("everyone-else")); // names no bucket: everyone, already chosen
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", "/dashboard/customers"), 2);
        CustomersPage odd(QStringLiteral("AT-RISK"), services());
        QTRY_COMPARE(_f->net.api.count("GET", "/dashboard/customers"), 3);
        QVERIFY(
            !_f->net.api.lastRequest("GET", "/dashboard/customers").hasQueryItem(QStringLiteral("bucket")));
    }

    // A contact renamed or deleted on another page reaches Customers and
    // Pipeline while they are open: each reads its rows again once, behind
    // the rows it shows; a write of another kind leaves them alone.
    void aContactWrittenElsewhereReloadsTheOpenPage_data()
    {
        QTest::addColumn<bool>("customers");
        QTest::addColumn<int>("what");
        QTest::newRow("customers, renamed") << true << int(ChangeWhat::updated);
        QTest::newRow("customers, deleted") << true << int(ChangeWhat::deleted);
        QTest::newRow("pipeline, renamed") << false << int(ChangeWhat::updated);
        QTest::newRow("pipeline, deleted") << false << int(ChangeWhat::deleted);
    }
    void aContactWrittenElsewhereReloadsTheOpenPage()
    {
        QFETCH(bool, customers);
        QFETCH(int, what);
        const char* path = customers ? "/dashboard/customers" : "/dashboard/pipeline/resolved";
        _f->net.api.onJson("GET", path, 200,
            customers ? Json::parse(R"({"trueCount": 1, "rows": [{"id": "c1", "name": "Ada"}]})")
                      : Json::parse(R"({"rows": [{"name": "Ada"}]})"));
        std::unique_ptr<BusinessPageBase> page;
        std::function<bool()> loading;
        if (customers) {
            auto* shown = new CustomersPage(std::nullopt, services());
            page.reset(shown);
            loading = [shown] { return shown->model()->state().loading(); };
        } else {
            auto* shown = new PipelinePage(services());
            page.reset(shown);
            loading = [shown] { return shown->model()->state().loading(); };
        }
        page->resize(1200, 700);
        page->show();
        QTRY_VERIFY(!loading());
        QCOMPARE(_f->net.api.count("GET", path), 1);
        ChangeFeed::current().publish(ChangeKind::goal, QString(), ChangeWhat::updated);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", path), 1);
        ChangeFeed::current().publish(ChangeKind::contact, QStringLiteral("c1"), ChangeWhat(what));
        ChangeFeed::current().publish(ChangeKind::contact, QStringLiteral("c2"), ChangeWhat::updated);
        QTRY_COMPARE(_f->net.api.count("GET", path), 2);
        QVERIFY(!loading()); // the rows stay while they are read again
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", path), 2);
        QCOMPARE(page->frame()->phase(), LoadFaces::Phase::content);
    }

    void providerLinksOpenOnlyOnTheWeb_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://books.zoho.in/app" << true;
        QTest::newRow("http") << "http://example.com/i/1" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("no host") << "https:///nothing" << false;
        QTest::newRow("not a link") << "x" << false;
    }
    void providerLinksOpenOnlyOnTheWeb()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        const BusinessServices s = services();
        QCOMPARE(s.openOutside(link), opens);
        QCOMPARE(_f->opened.size(), opens ? 1 : 0);
    }
};

VESK_TEST_MAIN(TstBusinessPages)
#include "tst_business_pages.moc"
