#include "account_state/scope_context_view_model.h"
#include "business_fixture.h"
#include "features/business/business_pages.h"
#include "features/business/business_widgets.h"
#include "features/business/pipeline_page.h"
#include "features/business/reviews_pages.h"
#include "test_environment.h"
#include "ui/kit/centered_list_view.h"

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
};

VESK_TEST_MAIN(TstBusinessPages)
#include "tst_business_pages.moc"
