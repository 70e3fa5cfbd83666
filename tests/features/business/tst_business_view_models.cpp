#include "business_fixture.h"
#include "fake_wait.h"
#include "features/business/business_page_wording.h"
#include "features/business/pipeline_row_panel_model.h"
#include "features/business/review_detail_view_model.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

Json parsed(const char* text)
{
    return Json::parse(text);
}

QString tileText(const QList<BusinessTile>& tiles)
{
    QStringList parts;
    for (const BusinessTile& t : tiles)
        parts << t.value + QLatin1Char(' ') + t.label + (t.dim ? QStringLiteral(" (dim)") : QString());
    return parts.join(QStringLiteral(" | "));
}

// Ends `load` with a failure that says `text`, as a failed load does.
template<typename T> void failLoad(Loadable<T>& load, const QString& text)
{
    QObject owner;
    const auto failing = []() -> QCoro::Task<T> {
        throw std::runtime_error("failed");
        co_return T();
    };
    const typename Loadable<T>::Describe describe = [text](std::exception_ptr) { return text; };
    QVERIFY(runTask(load.run(&owner, failing(), describe, {})));
}

// A load that answers when the test says so.
int tn(Tone tone)
{
    return int(tone);
}
int tn(std::optional<Tone> tone)
{
    return tone ? int(*tone) : -1;
}

template<typename T> struct Gate {
    std::optional<T> value;
    bool open = false;
    QCoro::Task<T> wait()
    {
        while (!open)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return *value;
    }
};

} // namespace

class TstBusinessViewModels : public QObject {
    Q_OBJECT
    std::unique_ptr<BusinessFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<BusinessFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    // --- The load cycle every page shares.

    void olderLoadIsDropped()
    {
        Gate<int> first;
        Gate<int> second;
        int calls = 0;
        BusinessPageModel<int> model(
            [&](std::monostate) -> QCoro::Task<int> { return ++calls == 1 ? first.wait() : second.wait(); },
            QStringLiteral("your numbers"));
        model.load();
        model.load();
        second.value = 2;
        second.open = true;
        QTRY_VERIFY(!model.state().loading());
        first.value = 1;
        first.open = true;
        QVERIFY(fakeSettle());
        QCOMPARE(model.state().data(), 2);
    }

    void failureIsSaidForTheLeaderAndFilterReloads()
    {
        int calls = 0;
        BusinessPageModel<int, int> model(
            [&](int filter) -> QCoro::Task<int> {
                ++calls;
                if (filter == 0)
                    throw std::runtime_error("internal detail");
                co_return filter;
            },
            QStringLiteral("your numbers"));
        model.load();
        QTRY_VERIFY(!model.state().loading());
        QVERIFY(model.state().error());
        QVERIFY(!model.state().error()->contains(QStringLiteral("internal detail")));
        model.setFilter(0);
        QCOMPARE(calls, 1);
        model.setFilter(3);
        QTRY_COMPARE(model.state().data(), 3);
        QVERIFY(!model.state().error());
    }

    // --- Pipeline.

    void pipelineTilesAndTexts()
    {
        PipelineCounts counts;
        counts.totalInFunnel = 7;
        counts.callScheduledCount = 3;
        QCOMPARE(tileText(pipeline_view::tiles(counts)),
            QStringLiteral(
                "7 In my funnel | 0 Need attention (dim) | 0 Close to closing (dim) | 3 Calls scheduled"));
        counts.stalledCount = 2;
        QCOMPARE(pipeline_view::tiles(counts).last().label, QStringLiteral("Stalled"));
        QCOMPARE(tn(pipeline_view::tiles(counts).last().tone), tn(Tone::critical));

        PipelineStore unnamed;
        unnamed.isAvailable = false;
        QCOMPARE(pipeline_view::unavailableText({ unnamed }),
            QStringLiteral(
                "Pipeline source couldn't be reached, so anything in it is missing from the numbers above."));
        QCOMPARE(pipeline_view::unavailableText({ unnamed, unnamed }),
            QStringLiteral(
                "2 of your pipeline sources couldn't be reached, so anything in them is missing from the "
                "numbers above."));
        QCOMPARE(pipeline_view::closedFootnote(1), QStringLiteral("1 closed deal is not counted above."));
        QCOMPARE(pipeline_view::closedFootnote(3), QStringLiteral("3 closed deals are not counted above."));
        QVERIFY(!pipeline_view::closedFootnote(0));
    }

    void pipelineEmptyVariants_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::newRow("nothing") << QByteArray("{}") << int(pipeline_view::EmptyKind::noPipeline);
        QTest::newRow("available store") << QByteArray(R"({"stores": [{"label": "CRM"}]})")
                                         << int(pipeline_view::EmptyKind::nothingInFunnel);
        QTest::newRow("unreachable store") << QByteArray(R"({"stores": [{"status": "unavailable"}]})")
                                           << int(pipeline_view::EmptyKind::unavailableSources);
    }
    void pipelineEmptyVariants()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QCOMPARE(
            int(pipeline_view::emptyKind(PipelineData::fromJson(Json::parse(body.toStdString())))), kind);
    }

    void pipelineCards()
    {
        const PipelineData d = PipelineData::fromJson(parsed(R"({"rows": [
            {"name": "Both", "stalled": true, "needsAttention": true, "stageCanonical": "PROPOSAL"},
            {"name": "Close", "closeToClosing": true, "chase": {"leadMeta": {"closeProbability": 0.375}}},
            {"name": "Warm", "chase": {"leadMeta": {"sentiment": "warm"}}, "source": "chase-only",
             "storeId": "s1", "sourceRecordId": "r1"},
            {"name": "Plain", "needsAttention": true}]})"));
        const QDateTime now = _f->now;
        const pipeline_view::LeadCard both = pipeline_view::card(d.rows[0], now);
        QCOMPARE(both.flag->text, QStringLiteral("Stalled"));
        QCOMPARE(tn(both.tone), tn(Tone::critical));
        QCOMPARE(both.stage.text, QStringLiteral("Proposal sent"));
        QCOMPARE(tn(both.stage.tone), tn(Tone::critical));
        const pipeline_view::LeadCard close = pipeline_view::card(d.rows[1], now);
        QVERIFY(!close.flag);
        QCOMPARE(tn(close.tone), tn(Tone::success));
        QCOMPARE(close.chaseLine, QStringLiteral("Closing likelihood 38%"));
        QCOMPARE(close.status, QStringLiteral("never touched"));
        const pipeline_view::LeadCard warm = pipeline_view::card(d.rows[2], now);
        QCOMPARE(warm.chaseLine, QStringLiteral("Sentiment: warm"));
        QVERIFY(warm.chaseOnly);
        QCOMPARE(tn(warm.stage.tone), tn(Tone::neutral));
        QCOMPARE(warm.stage.text, QStringLiteral("In progress"));
        const pipeline_view::PanelTarget target = pipeline_view::panelTarget(d.rows[2]);
        QVERIFY(!target.storeId && !target.recordId);
        QCOMPARE(pipeline_view::card(d.rows[3], now).flag->text, QStringLiteral("Needs you"));
    }

    // --- The row panel over the fake host.

    void panelLoadsBothAndShowsFields()
    {
        _f->net.api.onJson("GET", "/dashboard/pipeline/row/:store/:record", 200, parsed(R"({
            "name": "Asha Rao", "storeId": "s1", "recordId": "r/1",
            "fields": [{"label": "Stage", "value": "Qualified", "editable": true},
                       {"label": "Owner"}, {"label": "Status", "value": "Odd", "editable": true},
                       {"label": "Empty", "editable": true}],
            "vesk": {"contactId": "c/1", "contactName": "Asha", "email": "a@x.in", "phone": "+91 98",
                     "chase": {"status": "Active", "stalledAt": "2026-03-01T00:00:00Z",
                               "lastTouchAt": "2026-01-24T12:00:00Z"},
                     "recentNotes": [{"id": "n 1", "title": "Call", "at": "2026-01-08T12:00:00Z"}, {"id": "n2"}]}})"));
        _f->net.api.onJson("GET", "/dashboard/pipeline/stage-options/:store", 200,
            parsed(
                R"({"options": [{"value": "Qualified", "label": "Qualified lead"}, {"value": "Won", "label": "Won"}]})"));
        PipelineRowPanelModel panel({ std::nullopt, QStringLiteral("deal"), QStringLiteral("Asha"),
                                        QStringLiteral("s1"), QStringLiteral("r/1") },
            _f->services());
        QCOMPARE(panel.kindChip(), QStringLiteral("Deal"));
        panel.load();
        QTRY_VERIFY(!panel.state().loading());
        QCOMPARE(panel.title(), QStringLiteral("Asha Rao"));
        const QList<PipelineDetailField>& fields = panel.state().detail()->fields;
        const auto stage = panel.fieldLine(fields[0]);
        QVERIFY(stage.select);
        QCOMPARE(stage.current, QStringLiteral("Qualified"));
        QCOMPARE(stage.shown, QStringLiteral("Qualified lead"));
        const auto owner = panel.fieldLine(fields[1]);
        QVERIFY(!owner.select && owner.dim);
        QCOMPARE(owner.shown, QStringLiteral("\u2014"));
        const auto odd = panel.fieldLine(fields[2]);
        QVERIFY(odd.select && !odd.current);
        QCOMPARE(odd.shown, QStringLiteral("Odd"));
        QCOMPARE(panel.fieldLine(fields[3]).shown, QStringLiteral("Not set"));

        const auto lines = panel.sideLines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0].subtitle, QStringLiteral("a@x.in \u00B7 +91 98"));
        QCOMPARE(lines[0].route, QStringLiteral("/contacts/c%2F1"));
        QCOMPARE(lines[1].title, QStringLiteral("Being chased"));
        QCOMPARE(lines[1].subtitle, QStringLiteral("active \u00B7 stalled \u00B7 last touched a month ago"));
        QVERIFY(!lines[1].route);
        QCOMPARE(lines[2].subtitle, QStringLiteral("2 months ago"));
        QCOMPARE(lines[2].route, QStringLiteral("/notes/n%201"));
        QCOMPARE(lines[3].title, QStringLiteral("(untitled)"));
        QCOMPARE(lines[3].subtitle, QString());
    }

    void panelWithoutStoreAsksNoOptionsAndNeverWrites()
    {
        _f->net.api.onJson("GET", "/dashboard/pipeline/row/:store/:record", 200,
            parsed(
                R"({"vendorUnavailableReason": "chase-only", "fields": [{"label": "Stage", "editable": true}],
                       "vesk": {"contactName": "Only a name"}})"));
        PipelineRowPanelModel panel(
            { std::nullopt, QStringLiteral("lead"), QStringLiteral("Kiran"), std::nullopt, std::nullopt },
            _f->services());
        panel.load();
        QTRY_VERIFY(!panel.state().loading());
        QCOMPARE(_f->net.api.count("GET", "/dashboard/pipeline/stage-options/:store"), 0);
        QVERIFY(!panel.fieldLine(panel.state().detail()->fields[0]).select);
        QVERIFY(panel.sideLines().isEmpty());
        QCOMPARE(panel.state().detail()->vendorGap, PipelineVendorGap::chaseOnly);
        panel.writeStage(QStringLiteral("Won"), std::nullopt);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("PATCH", "/dashboard/pipeline/row/:store/:record"), 0);
    }

    void panelDetailFailureShowsError()
    {
        _f->net.api.onJson("GET", "/dashboard/pipeline/row/:store/:record", 500, Json::object());
        PipelineRowPanelModel panel({ std::nullopt, QStringLiteral("lead"), QStringLiteral("X"),
                                        QStringLiteral("s"), QStringLiteral("r") },
            _f->services());
        panel.load();
        QTRY_VERIFY(!panel.state().loading());
        QVERIFY(panel.state().error());
        QVERIFY(!panel.state().detail());
        QCOMPARE(panel.title(), QStringLiteral("X"));
    }

    void panelWriteResults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("changed");
        QTest::newRow("lead saved") << "lead" << 200 << QByteArray(R"({"ok": true})")
                                    << "success:Saved to Zoho." << true;
        QTest::newRow("deal saved") << "deal" << 200 << QByteArray(R"({"ok": true})")
                                    << "success:Saved to Zoho." << true;
        QTest::newRow("reconsent")
            << "lead" << 200 << QByteArray(R"({"ok": false, "reason": "needs-reconsent"})")
            << "toast:Zoho needs reconnecting before I can make changes for you.|Reconnect" << false;
        QTest::newRow("unknown refusal")
            << "lead" << 200 << QByteArray(R"({"ok": false, "detail": "Quota"})") << "warning:Quota" << false;
        QTest::newRow("thrown") << "lead" << 502 << QByteArray("{}")
                                << "error:I couldn't reach Zoho just now. Try again in a moment." << false;
    }
    void panelWriteResults()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        QFETCH(bool, changed);
        _f->net.api.onJson("GET", "/dashboard/pipeline/row/:store/:record", 200,
            parsed(
                R"({"storeId": "s1", "recordId": "r1", "fields": [{"label": "Stage", "value": "A", "editable": true}]})"));
        _f->net.api.onJson("GET", "/dashboard/pipeline/stage-options/:store", 200,
            parsed(R"({"options": [{"value": "A", "label": "A"}, {"value": "B", "label": "B"}]})"));
        _f->net.api.onJson(
            "PATCH", "/dashboard/pipeline/row/:store/:record", status, Json::parse(reply.toStdString()));
        PipelineRowPanelModel panel(
            { std::nullopt, kind, QStringLiteral("N"), QStringLiteral("s1"), QStringLiteral("r1") },
            _f->services());
        panel.load();
        QTRY_VERIFY(!panel.state().loading());
        panel.writeStage(QStringLiteral("A"), QStringLiteral("A")); // the value it holds: nothing
        panel.writeStage(QStringLiteral("B"), QStringLiteral("A"));
        QVERIFY(panel.state().saving());
        panel.writeStage(QStringLiteral("B"), QStringLiteral("A")); // one write at a time
        QTRY_VERIFY(!panel.state().saving());
        QTRY_COMPARE(_f->toasts.size(), 1);
        QCOMPARE(_f->toasts.first(), toast);
        QCOMPARE(panel.state().changed, changed);
        QCOMPARE(_f->net.api.count("PATCH", "/dashboard/pipeline/row/:store/:record"), 1);
        const Json body = _f->net.api.lastRequest("PATCH", "/dashboard/pipeline/row/:store/:record").json();
        const char* field = kind == QLatin1String("lead") ? "Lead_Status" : "Stage";
        QCOMPARE(QString::fromUtf8(json::dump(body)),
            QString::fromUtf8(
                json::dump(Json { { "kind", json::toStd(kind) }, { "changes", { { field, "B" } } } })));
        // A saved change loads the detail again.
        QCOMPARE(_f->net.api.count("GET", "/dashboard/pipeline/row/:store/:record"), changed ? 2 : 1);
        if (toast.startsWith(QStringLiteral("toast:"))) {
            // The reconnect notice waits for the leader.
            QVERIFY(_f->recorder.toasts.last().options->persistent);
            _f->lastActions.first().onPressed();
            QCOMPARE(_f->pushed, QStringList { QStringLiteral("/settings/accounts") });
        }
    }

    // --- The four business pages.

    void bookingsDayRows_data()
    {
        QTest::addColumn<QByteArray>("day");
        QTest::addColumn<QString>("noShows");
        QTest::addColumn<bool>("warm");
        QTest::addColumn<QString>("full");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("ticket");
        QTest::newRow("six and two") << QByteArray(
            R"({"noShows": 6, "cancellations": 2, "utilizationPct": 94.6, "avgTicket": 12.5})")
                                     << "6 (+2)" << true << "95%" << int(Tone::success) << "$13";
        QTest::newRow("five") << QByteArray(R"({"noShows": 5, "utilizationPct": 59.5})") << "5" << false
                              << "60%" << int(Tone::neutral) << "$0";
        QTest::newRow("full") << QByteArray(R"({"utilizationPct": 95})") << "0" << false << "95%"
                              << int(Tone::warning) << "$0";
    }
    void bookingsDayRows()
    {
        QFETCH(QByteArray, day);
        QFETCH(QString, noShows);
        QFETCH(bool, warm);
        QFETCH(QString, full);
        QFETCH(int, tone);
        QFETCH(QString, ticket);
        const bookings_view::DayRow row
            = bookings_view::dayRow(BookingDay::fromJson(Json::parse(day.toStdString())));
        QCOMPARE(row.noShows, noShows);
        QCOMPARE(row.noShowsWarm, warm);
        QCOMPARE(row.full, full);
        QCOMPARE(int(row.fullTone), tone);
        QCOMPARE(row.avgTicket, ticket);
    }

    void bookingsBodies()
    {
        bookings_view::State state;
        QVERIFY(state.loading());
        state.load.set({});
        QVERIFY(!state.loading() && bookings_view::isEmpty(state));
        state.load.set(BookingsData::fromJson(parsed(R"({"source": "live", "days": [{"date": "2025-03-01"},
            {"date": "2025-03-02"}, {"date": "yesterday"}], "stats": [{"label": "Kept"}]})")));
        QVERIFY(!bookings_view::isEmpty(state));
        const QList<BookingDay> days = bookings_view::daysNewestFirst(state.data());
        QCOMPARE(bookings_view::dayRow(days[0]).day, QStringLiteral("yesterday"));
        QCOMPARE(bookings_view::dayRow(days[2]).day, QStringLiteral("1 Mar"));
        QCOMPARE(tileText(bookings_view::tiles(state.data())), QStringLiteral("-- Kept (dim)"));
        failLoad(state.load, QStringLiteral("x"));
        QVERIFY(state.error());
        QVERIFY(bookings_view::fixtureExplanation(std::nullopt)
                    .contains(QStringLiteral("for a sample business.")));
        QVERIFY(bookings_view::fixtureExplanation(QStringLiteral("salon"))
                    .contains(QStringLiteral("for a salon.")));
    }

    void customerRows_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("tone"); // -1: none
        QTest::addColumn<bool>("atRisk");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("second");
        QTest::newRow("high risk active")
            << QByteArray(R"({"churnRisk": "high", "status": "active", "daysToRenewal": 10})")
            << int(Tone::critical) << true << "Active"
            << "Renews in 10 days";
        QTest::newRow("inactive alone")
            << QByteArray(R"({"status": "inactive"})") << -1 << false << "Inactive"
            << "";
        QTest::newRow("capitals") << QByteArray(R"({"status": "ACTIVE", "churnRisk": "medium"})") << -1
                                  << false << "One-time"
                                  << "";
        QTest::newRow("overdue, labels") << QByteArray(
            R"({"organization": " ", "daysToRenewal": -5, "acvLabel": "₹2L", "upcomingAmountLabel": "₹40K"})")
                                         << int(Tone::warning) << false << "One-time"
                                         << "Renewal overdue \u00B7 ₹2L/yr \u00B7 ₹40K unpaid";
        QTest::newRow("tomorrow") << QByteArray(R"({"daysToRenewal": 1, "organization": " Acme "})")
                                  << int(Tone::warning) << false << "One-time"
                                  << "Acme \u00B7 Renews tomorrow";
        QTest::newRow("active") << QByteArray(R"({"status": "active"})") << int(Tone::success) << false
                                << "Active"
                                << "";
    }
    void customerRows()
    {
        QFETCH(QByteArray, row);
        QFETCH(int, tone);
        QFETCH(bool, atRisk);
        QFETCH(QString, chip);
        QFETCH(QString, second);
        const customers_view::Row r
            = customers_view::row(CustomerRow::fromJson(Json::parse(row.toStdString())));
        QCOMPARE(r.tone ? int(*r.tone) : -1, tone);
        QCOMPARE(r.atRisk, atRisk);
        QCOMPARE(r.statusChip, chip);
        QCOMPARE(r.secondLine, second);
    }

    void customerBucketsAndWindow()
    {
        const CustomersData d = CustomersData::fromJson(
            parsed(R"({"counts": {"renewal": 4, "atRisk": 2}, "trueCount": 500, "scanned": 200})"));
        QCOMPARE(customers_view::bucketLabel(CustomerBucket::atRisk, d.counts),
            QStringLiteral("At risk of churning (2)"));
        const auto options = customers_view::bucketOptions(CustomerBucket::renewal, d.counts);
        QCOMPARE(options.size(), 6);
        QCOMPARE(options[0].value, QStringLiteral("all"));
        QVERIFY(options[1].selected && !options[0].selected);
        QCOMPARE(customers_view::filteredEmptyLine(CustomerBucket::renewal, d.counts),
            QStringLiteral("Nobody is coming up for renewal right now."));
        QCOMPARE(customers_view::windowFootnote(d),
            QStringLiteral("Counts cover your 200 most recent customers of 500."));
        CustomersData whole = d;
        whole.scanned = 500;
        QVERIFY(!customers_view::windowFootnote(whole));
        customers_view::State state;
        state.load.set({});
        state.load.value()->rows.append(CustomerRow {});
        QVERIFY(customers_view::isEmpty(state)); // a true count of 0 is empty
        QCOMPARE(tileText(customers_view::tiles(d.counts)),
            QStringLiteral("0 Active (dim) | 0 One-time (dim) | 4 Coming up for renewal | 0 Inactive (dim)"));
    }

    void invoiceRowsAndTiles()
    {
        const QDate today = _f->now.date();
        const InvoicesData d = InvoicesData::fromJson(parsed(R"({
            "rows": [{"state": "overdue", "daysOverdue": 12, "number": "INV-7", "provider": "razorpay",
                      "dueAt": "2026-02-26", "providerUrl": "https:\/\/rzp.io\/i\/7", "amountLabel": "₹7,000"},
                     {"state": "OVERDUE", "dueAt": "2026-03-11T09:00:00", "provider": "other_books", "providerUrl": "x"},
                     {"state": "overdue", "dueAt": "2026-03-09"}],
            "totals": {"overdueCount": 1}, "counts": {"overdue": 2, "upcoming": 1}})"));
        const invoices_view::Row overdue = invoices_view::row(d.rows[0], today);
        QVERIFY(overdue.overdue);
        QCOMPARE(overdue.chip, QStringLiteral("12d overdue"));
        QCOMPARE(overdue.meta, QStringLiteral("INV-7 \u00B7 Razorpay \u00B7 was due 26 Feb"));
        QCOMPARE(overdue.openLabel, QStringLiteral("Open in Razorpay"));
        const invoices_view::Row upcoming = invoices_view::row(d.rows[1], today);
        QVERIFY(!upcoming.overdue && upcoming.chip.isEmpty());
        QCOMPARE(upcoming.meta, QStringLiteral("other_books \u00B7 due tomorrow"));
        QCOMPARE(upcoming.openLabel, QStringLiteral("Open in other_books"));
        const invoices_view::Row yesterday = invoices_view::row(d.rows[2], today);
        QCOMPARE(yesterday.chip, QStringLiteral("Overdue"));
        QCOMPARE(yesterday.meta, QStringLiteral("was due yesterday"));
        QCOMPARE(tileText(invoices_view::tiles(d)),
            QStringLiteral("\u2014 Invoiced this month | \u2014 Realized this month | \u2014 Due next 30d | "
                           "\u2014 Overdue "
                           "\u00B7 1 invoice"));
        QCOMPARE(invoices_view::filterOptions(std::nullopt, d)[1].label, QStringLiteral("Overdue (2)"));
        QCOMPARE(invoices_view::filterFrom(QStringLiteral("all")), std::nullopt);
        QCOMPARE(invoices_view::filteredEmptyLine(InvoiceState::overdue),
            QStringLiteral("Nothing overdue right now."));
        QCOMPARE(invoices_view::filteredEmptyLine(InvoiceState::upcoming),
            QStringLiteral("Nothing coming due right now."));
        invoices_view::State state;
        state.load.set({});
        QVERIFY(invoices_view::isEmpty(state));
        state.filter = InvoiceState::overdue;
        QVERIFY(!invoices_view::isEmpty(state));
    }

    void cashTilesSeriesAndNotice()
    {
        CashPositionData d = CashPositionData::fromJson(parsed(R"({
            "levels": {"balance": 50, "receivables": 100, "payables": 40, "net": -1},
            "series": {"balance": [{"day": "2025-03-01", "value": 100}, {"day": "2025-03-05", "value": 80}],
                       "payables": [{"day": "2025-03-07", "value": 1}]}})"));
        const QList<BusinessTile> tiles = cash_view::tiles(d);
        QCOMPARE(tn(tiles[1].tone), tn(Tone::warning));
        QCOMPARE(tn(tiles[3].tone), tn(Tone::warning));
        d.levels.receivables = 90;
        d.levels.net = 0;
        QCOMPARE(tn(cash_view::tiles(d)[1].tone), tn(Tone::success));
        QCOMPARE(tn(cash_view::tiles(d)[3].tone), tn(Tone::success));
        d.levels.payables.reset();
        QCOMPARE(tn(cash_view::tiles(d)[1].tone), tn(Tone::neutral));
        QVERIFY(cash_view::tiles(d)[2].dim);
        QCOMPARE(cash_view::tiles(d)[2].value, QStringLiteral("\u2014"));

        const auto balance
            = cash_view::seriesCard(QStringLiteral("Cash on hand"), d.balanceSeries, Tone::info, d.currency);
        QCOMPARE(balance->latest, QStringLiteral("\u20B980"));
        QCOMPARE(balance->range, QStringLiteral("1 Mar to 5 Mar \u00B7 \u2212\u20B920"));
        QCOMPARE(balance->chart.size(), 2);
        const auto single
            = cash_view::seriesCard(QStringLiteral("Payables"), d.payablesSeries, Tone::neutral, d.currency);
        QCOMPARE(single->range, QStringLiteral("One reading, on 7 Mar"));
        QVERIFY(single->chart.isEmpty());
        QVERIFY(!cash_view::seriesCard(QStringLiteral("Receivables"), {}, Tone::warning, d.currency));
        const QList<CashDayPoint> flat { { QStringLiteral("2025-03-01"), 5 },
            { QStringLiteral("2025-03-02"), 5 } };
        QVERIFY(cash_view::seriesCard(QStringLiteral("x"), flat, Tone::info, d.currency)
                    ->range.endsWith(QStringLiteral("+\u20B90")));
        QVERIFY(cash_view::staleExplanation(d).contains(QStringLiteral("from 7 Mar.")));

        cash_view::State state;
        state.load.set({});
        QVERIFY(cash_view::isEmpty(state));
        state.load.set(d);
        QVERIFY(!cash_view::isEmpty(state));
    }

    // --- Reviews.

    void reviewRows()
    {
        Review r;
        r.provider = QStringLiteral("app_store_connect");
        r.title = QStringLiteral("  ");
        r.rating = 7;
        QCOMPARE(reviews_view::starTile(r.rating), QStringLiteral("5\u2605"));
        QCOMPARE(tn(reviews_view::rowTone(7)), tn(Tone::success));
        QCOMPARE(reviews_view::starTile(0), QStringLiteral("\u2014"));
        QCOMPARE(tn(reviews_view::rowTone(0)), tn(Tone::neutral));
        QCOMPARE(tn(reviews_view::rowTone(3)), tn(Tone::neutral));
        QCOMPARE(tn(reviews_view::rowTone(2)), tn(Tone::critical));
        QCOMPARE(reviews_view::rowTitle(r), QStringLiteral("App Store"));
        r.provider = QStringLiteral("yelp");
        QCOMPARE(reviews_view::rowTitle(r), QStringLiteral("Review"));
        QCOMPARE(reviews_view::subtitle(r, _f->now), QStringLiteral("Never"));
        r.authorName = QStringLiteral(" Meera ");
        r.vendorCreatedAt = _f->now.addSecs(-3 * 3600);
        QCOMPARE(reviews_view::subtitle(r, _f->now), QStringLiteral("Meera \u00B7 3h ago"));
        const QString hundred
            = QString(79, QLatin1Char('a')) + QStringLiteral("  b") + QString(18, QLatin1Char('c'));
        QCOMPARE(reviews_view::excerpt(hundred), QString(79, QLatin1Char('a')) + QStringLiteral("\u2026"));
        QCOMPARE(reviews_view::excerpt(QStringLiteral(" \n\t ")), QString());
        QCOMPARE(reviews_view::excerpt(QStringLiteral("two\n\nlines")), QStringLiteral("two lines"));

        Review both = r;
        both.draft = ReviewDraft {};
        both.responseText = QStringLiteral("Thanks");
        QCOMPARE(reviews_view::chip(both)->first, QStringLiteral("Reply drafted"));
        QCOMPARE(reviews_view::replyState(both), QStringLiteral("replied"));
        Review drafted = r;
        drafted.draft = ReviewDraft {};
        QCOMPARE(reviews_view::summary({ both, drafted, r }),
            QStringLiteral("3 reviews \u00B7 1 drafted, 1 replied"));
        QCOMPARE(reviews_view::summary({ r }), QStringLiteral("1 reviews"));
        QCOMPARE(QString::fromUtf8(json::dump(reviews_view::serialize(both))),
            QStringLiteral(R"({"id":"","provider":"yelp","rating":7,"author":" Meera ","state":"replied"})"));
        Review slash;
        slash.provider = QStringLiteral("google_business_profile");
        slash.reviewId = QStringLiteral("a/b c");
        QCOMPARE(
            reviews_view::detailRoute(slash), QStringLiteral("/reviews/google_business_profile/a%2Fb%20c"));
        QCOMPARE(reviews_view::emptyText(QStringLiteral("all")).body, QString());
        QCOMPARE(reviews_view::emptyText(QStringLiteral("drafted")).title,
            QStringLiteral("No drafts waiting on you"));
    }

    void reviewHeader()
    {
        Review r;
        r.provider = QStringLiteral("GOOGLE_play_console");
        QCOMPARE(reviews_view::detailTitle(r), QStringLiteral("Play Store review"));
        QCOMPARE(reviews_view::headerName(QStringLiteral("other")), QStringLiteral("other"));
        QCOMPARE(tn(reviews_view::headerTone(0)), tn(Tone::critical));
        QCOMPARE(tn(reviews_view::headerTone(3)), tn(Tone::warning));
        QCOMPARE(reviews_view::starRow(0), QStringLiteral("\u2606\u2606\u2606\u2606\u2606"));
        QCOMPARE(reviews_view::starRow(4), QStringLiteral("\u2605\u2605\u2605\u2605\u2606"));
        QCOMPARE(reviews_view::authorAndDate(r), QString());
        r.authorName = QStringLiteral("Ravi");
        r.vendorCreatedAt = QDateTime(QDate(2025, 3, 7), QTime(12, 0), Qt::UTC);
        QCOMPARE(reviews_view::authorAndDate(r), QStringLiteral("\u2014 Ravi \u00B7 7 Mar 2025"));
    }

    void reviewDecisions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("closes");
        QTest::newRow("approve") << "approve" << 200 << "/pending-actions/pa%2F1/approve"
                                 << R"({"draftText":" Thank you! "})"
                                 << "success:Reply posted" << true;
        QTest::newRow("approve fails") << "approve" << 500 << "/pending-actions/pa%2F1/approve"
                                       << R"({"draftText":" Thank you! "})"
                                       << "error:Could not post the reply|Please try again." << false;
        QTest::newRow("skip") << "skip" << 200 << "/pending-actions/pa%2F1/reject"
                              << R"({"rejectionReason":"operator_skip"})"
                              << "success:Skipped" << true;
        QTest::newRow("skip fails") << "skip" << 503 << "/pending-actions/pa%2F1/reject"
                                    << R"({"rejectionReason":"operator_skip"})"
                                    << "error:Could not skip|Please try again." << false;
        QTest::newRow("regenerate fails") << "regenerate" << 500 << "/pending-actions/pa%2F1/regenerate-draft"
                                          << "{}"
                                          << "error:Could not regenerate|Please try again." << false;
    }
    void reviewDecisions()
    {
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, toast);
        QFETCH(bool, closes);
        _f->net.api.onJson("GET", "/reviews/:provider/:id", 200,
            parsed(R"({"reviewId": "r1", "provider": "google_business_profile", "rating": 2,
                       "draft": {"pendingActionId": "pa/1", "draftReplyText": "Thanks"}})"));
        _f->net.api.onJson("POST", "/pending-actions/:id/:verb", status, Json::object());
        ReviewDetailViewModel model(
            QStringLiteral("google_business_profile"), QStringLiteral("r1"), _f->services());
        QSignalSpy closed(&model, &ReviewDetailViewModel::closeRequested);
        model.load();
        QTRY_VERIFY(!model.state().loading());
        QCOMPARE(model.replySection(), ReviewDetailViewModel::ReplySection::draft);
        model.setDraftText(QStringLiteral(" Thank you! "));
        if (action == QLatin1String("approve"))
            model.approve();
        else if (action == QLatin1String("skip"))
            model.skip();
        else
            model.regenerate();
        QVERIFY(model.state().busy);
        QTRY_COMPARE(_f->toasts.size(), 1);
        QCOMPARE(_f->toasts.first(), toast);
        const FakeRequest request = _f->net.api.lastRequest("POST", "/pending-actions/:id/:verb");
        QCOMPARE(request.rawPath, path);
        QCOMPARE(QString::fromUtf8(json::dump(request.json())), body);
        QCOMPARE(closed.size(), closes ? 1 : 0);
        QCOMPARE(model.state().busy, closes); // a decision that went through leaves the controls off
        QCOMPARE(model.state().draftText, QStringLiteral(" Thank you! "));
    }

    void regenerateShowsTheNewDraft()
    {
        _f->net.api.onSequence("GET", "/reviews/:provider/:id",
            { FakeReply::json(200,
                  parsed(
                      R"({"reviewId": "r1", "draft": {"pendingActionId": "p", "draftReplyText": "Old"}})")),
                FakeReply::json(200,
                    parsed(
                        R"({"reviewId": "r1", "draft": {"pendingActionId": "p", "draftReplyText": "New"}})")) });
        _f->net.api.onJson("POST", "/pending-actions/:id/:verb", 200, Json::object());
        ReviewDetailViewModel model(QStringLiteral("p"), QStringLiteral("r1"), _f->services());
        model.load();
        QTRY_VERIFY(!model.state().loading());
        model.setDraftText(QStringLiteral("edited"));
        model.regenerate();
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().draftText, QStringLiteral("New"));
        QVERIFY(_f->toasts.isEmpty());
    }

    void approveNeedsText()
    {
        _f->net.api.onJson("GET", "/reviews/:provider/:id", 200,
            parsed(R"({"reviewId": "r1", "draft": {"pendingActionId": "p", "draftReplyText": "Hi"}})"));
        ReviewDetailViewModel model(QStringLiteral("p"), QStringLiteral("r1"), _f->services());
        model.load();
        QTRY_VERIFY(!model.state().loading());
        QVERIFY(model.canApprove());
        model.setDraftText(QStringLiteral("   "));
        QVERIFY(!model.canApprove());
        model.approve();
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("POST", "/pending-actions/:id/:verb"), 0);
    }

    void viewOnlyMemberCannotDecide()
    {
        _f->granted.clear();
        _f->net.api.onJson("GET", "/reviews/:provider/:id", 200,
            parsed(R"({"reviewId": "r1", "draft": {"pendingActionId": "p", "draftReplyText": "Hi"}})"));
        ReviewDetailViewModel model(QStringLiteral("p"), QStringLiteral("r1"), _f->services());
        model.load();
        QTRY_VERIFY(!model.state().loading());
        QVERIFY(!model.state().mayManage);
        QVERIFY(!model.canDecide() && !model.canApprove());
        model.skip();
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("POST", "/pending-actions/:id/:verb"), 0);
    }

    void missingAndFailedReviews_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("failed");
        QTest::newRow("not found") << 404 << false;
        QTest::newRow("server error") << 500 << true;
    }
    void missingAndFailedReviews()
    {
        QFETCH(int, status);
        QFETCH(bool, failed);
        _f->net.api.onJson("GET", "/reviews/:provider/:id", status, Json::object());
        ReviewDetailViewModel model(QStringLiteral("p"), QStringLiteral("r1"), _f->services());
        model.load();
        QTRY_VERIFY(!model.state().loading());
        QVERIFY(!model.state().review);
        QCOMPARE(model.state().failed(), failed);
        if (!failed)
            QCOMPARE(model.state().error(), QStringLiteral("Review not found."));
    }

    void replySections()
    {
        _f->net.api.onSequence("GET", "/reviews/:provider/:id",
            { FakeReply::json(200,
                  parsed(R"({"reviewId": "a", "draft": {"pendingActionId": "p"}, "responseText": "Done"})")),
                FakeReply::json(200, parsed(R"({"reviewId": "b"})")),
                FakeReply::json(200, parsed(R"({"reviewId": "c", "responseText": ""})")) });
        const QList<ReviewDetailViewModel::ReplySection> expected { ReviewDetailViewModel::ReplySection::none,
            ReviewDetailViewModel::ReplySection::noDraftHint, ReviewDetailViewModel::ReplySection::none };
        for (const ReviewDetailViewModel::ReplySection section : expected) {
            ReviewDetailViewModel model(QStringLiteral("p"), QStringLiteral("r"), _f->services());
            model.load();
            QTRY_VERIFY(!model.state().loading());
            QCOMPARE(model.replySection(), section);
        }
    }
};

VESK_TEST_MAIN(TstBusinessViewModels)
#include "tst_business_view_models.moc"
