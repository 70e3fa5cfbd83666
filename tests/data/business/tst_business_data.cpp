#include "data/business/business_records.h"
#include "data/business/business_wording.h"
#include "data/business/pipeline.h"
#include "data/core/currency_symbols.h"
#include "test_environment.h"

#include <QTest>
#include <QTimeZone>

namespace {

Json parsed(const char* text)
{
    return Json::parse(text);
}

const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

QDateTime hoursFromNow(double hours)
{
    return now.addMSecs(static_cast<qint64>(hours * 3600 * 1000));
}

} // namespace

// The readings and wording of the business records, without a network.
class TstBusinessData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pipelineReadsLeniently()
    {
        const PipelineData d = PipelineData::fromJson(parsed(R"({
            "stores": [{"status": "unavailable"}, {"label": "CRM", "status": "degraded"}, 7],
            "rows": [{}, {"name": "Asha", "stageCanonical": "NEW", "needsAttention": "true", "stalled": true,
                      "source": "chase-only", "chase": {"leadMeta": {"closeProbability": 0.375}}},
                     {"stageCanonical": "new", "chase": "no", "entityKind": "deal"}],
            "counts": {"totalInFunnel": 4.9, "stalledCount": 2},
            "outOfFunnelCount": 2.9})"));
        QCOMPARE(d.stores.size(), 2);
        QCOMPARE(d.stores[0].label, QStringLiteral("Pipeline source"));
        QVERIFY(!d.stores[0].isAvailable);
        QVERIFY(d.stores[1].isAvailable);
        QCOMPARE(d.unavailableStores().size(), 1);
        QCOMPARE(d.rows.size(), 3);
        const PipelineLead& empty = d.rows[0];
        QCOMPARE(empty.name, QStringLiteral("Unnamed lead"));
        QCOMPARE(empty.stage, PipelineStage::other);
        QCOMPARE(empty.entityKind, QStringLiteral("lead"));
        QVERIFY(!empty.needsAttention && !empty.stalled && !empty.closeToClosing && !empty.chase);
        QCOMPARE(empty.relativeLabel(now), QStringLiteral("no follow-up scheduled"));
        const PipelineLead& asha = d.rows[1];
        QCOMPARE(asha.stage, PipelineStage::newLead);
        QVERIFY(!asha.needsAttention); // a string is no flag
        QVERIFY(asha.stalled && asha.isChaseOnly);
        QCOMPARE(asha.chase->closeProbability, 0.375);
        QCOMPARE(d.rows[2].stage, PipelineStage::other);
        QVERIFY(!d.rows[2].chase);
        QCOMPARE(d.counts.totalInFunnel, 4);
        QCOMPARE(d.outOfFunnelCount, 2);
        QCOMPARE(textForm(PipelineStage::callScheduled), QStringLiteral("PipelineStage.callScheduled"));
    }

    void strictKeysFailTheLoad_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("out-of-funnel text") << QByteArray(R"({"outOfFunnelCount": "2"})");
        QTest::newRow("rows object") << QByteArray(R"({"rows": {}})");
        QTest::newRow("store id number") << QByteArray(R"({"rows": [{"storeId": 5}]})");
        QTest::newRow("probability text")
            << QByteArray(R"({"rows": [{"chase": {"leadMeta": {"closeProbability": "x"}}}]})");
        QTest::newRow("count text") << QByteArray(R"({"counts": {"stalledCount": "1"}})");
    }
    void strictKeysFailTheLoad()
    {
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, PipelineData::fromJson(Json::parse(body.toStdString())));
    }

    void bodyThatIsNoObjectIsTheEmptyPipeline()
    {
        const PipelineData d = PipelineService::read(Json::array({ 1, 2 }));
        QVERIFY(!d.hasSource());
        QVERIFY(d.rows.isEmpty() && d.counts.totalInFunnel == 0);
    }

    void rowStatusText_data()
    {
        QTest::addColumn<bool>("stalled");
        QTest::addColumn<bool>("chased");
        QTest::addColumn<double>("touchHoursAgo"); // < 0: no touch
        QTest::addColumn<double>("nextHoursAhead"); // nan: no follow-up
        QTest::addColumn<QString>("expected");
        const double none = std::nan("");
        QTest::newRow("stalled beats touch")
            << true << true << 1.0 << none << "stalled \u00B7 past its own follow-up window";
        QTest::newRow("touched 23h") << false << true << 23.0 << none << "touched today";
        QTest::newRow("touched 36h") << false << true << 36.0 << none << "last touched yesterday";
        QTest::newRow("touched 5d") << false << true << 120.0 << none << "last touched 5 days ago";
        QTest::newRow("chased, never touched") << false << true << -1.0 << none << "never touched";
        QTest::newRow("overdue 25h") << false << false << -1.0 << -25.0 << "follow-up overdue by 1 day";
        QTest::newRow("overdue 3d") << false << false << -1.0 << -72.0 << "follow-up overdue by 3 days";
        QTest::newRow("due in 5h") << false << false << -1.0 << 5.0 << "follow-up due today";
        QTest::newRow("in 49h") << false << false << -1.0 << 49.0 << "follow-up in 2 days";
        QTest::newRow("in 25h") << false << true << -1.0 << 25.0 << "follow-up in 1 day";
    }
    void rowStatusText()
    {
        QFETCH(bool, stalled);
        QFETCH(bool, chased);
        QFETCH(double, touchHoursAgo);
        QFETCH(double, nextHoursAhead);
        QFETCH(QString, expected);
        PipelineLead lead;
        lead.stalled = stalled;
        if (chased) {
            lead.chase = PipelineChase {};
            if (touchHoursAgo >= 0)
                lead.chase->lastTouchAt = hoursFromNow(-touchHoursAgo);
        }
        if (!std::isnan(nextHoursAhead))
            lead.nextActionAt = hoursFromNow(nextHoursAhead);
        QCOMPARE(lead.relativeLabel(now), expected);
    }

    void rowDetailReads()
    {
        const PipelineRowDetail d = PipelineRowDetail::fromJson(parsed(R"({
            "name": "Asha", "storeId": "s1", "recordId": "r/1",
            "fields": [{"label": "Stage", "value": "Qualified", "editable": true}, {"label": "Owner"}, "x"],
            "vesk": {"contactName": "Asha K"}, "vendorUnavailableReason": "Chase-Only"})"));
        QCOMPARE(d.fields.size(), 2);
        QVERIFY(d.fields[0].editable);
        QVERIFY(!d.fields[1].value);
        QVERIFY(d.vesk.isEmpty()); // a name alone is no match
        QVERIFY(!d.vendorGap); // letter case matters
        const PipelineRowDetail chase = PipelineRowDetail::fromJson(parsed(R"({
            "vendorUnavailableReason": "chase-only",
            "vesk": {"chase": {"status": "Active"}, "recentNotes": [{"id": "n1"}]}})"));
        QCOMPARE(chase.vendorGap, PipelineVendorGap::chaseOnly);
        QVERIFY(!chase.vesk.isEmpty());
        QCOMPARE(chase.vesk.recentNotes[0].title, QStringLiteral("(untitled)"));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, PipelineRowDetail::fromJson(parsed(R"({"vesk": {"chase": {"stage": 3}}})")));
    }

    void writeResultMessages_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("reconsent") << QByteArray(R"({"ok": false, "reason": "needs-reconsent"})")
                                   << "Zoho needs reconnecting before I can make changes for you.";
        QTest::newRow("no store, detail")
            << QByteArray(R"({"reason": "no-such-store", "detail": "Gone."})") << "Gone.";
        QTest::newRow("no store") << QByteArray(R"({"reason": "no-such-store"})")
                                  << "This one isn't in a CRM you connected.";
        QTest::newRow("not writable")
            << QByteArray(R"({"reason": "field-not-writable"})") << "I can't change that field from here.";
        QTest::newRow("rejected, empty detail")
            << QByteArray(R"({"reason": "vendor-rejected", "detail": ""})") << "Zoho refused the change.";
        QTest::newRow("rejected, detail")
            << QByteArray(R"({"reason": "vendor-rejected", "detail": "Locked record"})")
            << "Zoho refused the change: Locked record";
        QTest::newRow("unreachable") << QByteArray(R"({"reason": "unreachable"})")
                                     << "I couldn't reach Zoho just now. Try again in a moment.";
        // A refusal without a known reason is no success.
        QTest::newRow("unknown reason, detail")
            << QByteArray(R"({"ok": false, "reason": "x", "detail": "Quota hit"})") << "Quota hit";
        QTest::newRow("unknown reason") << QByteArray(R"({"ok": false})") << "I couldn't save that change.";
        QTest::newRow("ok") << QByteArray(R"({"ok": true})") << "Saved.";
    }
    void writeResultMessages()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QCOMPARE(PipelineWriteResult::fromJson(Json::parse(body.toStdString())).message(), message);
    }

    void bookingsRead()
    {
        const BookingsData d = BookingsData::fromJson(parsed(R"({
            "source": "fixture", "stats": [{"label": "Kept"}],
            "days": [{"date": "2025-03-07", "noShows": 6.7, "avgTicket": 12.5}]})"));
        QCOMPARE(d.source, BookingsSource::fixture);
        QVERIFY(!d.fixturePersona);
        QCOMPARE(d.stats[0].value, QStringLiteral("--"));
        QCOMPARE(d.days[0].noShows, 6);
        QCOMPARE(d.days[0].avgTicket, 12.5);
        QCOMPARE(
            BookingsData::fromJson(parsed(R"({"source": "LIVE"})")).source, BookingsSource::notConnected);
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, BookingsData::fromJson(parsed(R"({"stats": [{"delta": 12}]})")));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, BookingsData::fromJson(parsed(R"({"days": [{"avgTicket": "1"}]})")));
    }

    void customersRead()
    {
        const CustomersData d = CustomersData::fromJson(parsed(R"({
            "rows": [{}, {"status": "ACTIVE", "churnRisk": "high", "daysToRenewal": -5}, {"status": "inactive"}],
            "counts": {"atRisk": 3}, "scanned": 200, "trueCount": 500})"));
        QCOMPARE(d.rows[0].name, QStringLiteral("Unnamed customer"));
        QCOMPARE(d.rows[0].status, CustomerStatus::oneTime);
        QCOMPARE(d.rows[1].status, CustomerStatus::oneTime);
        QCOMPARE(d.rows[1].churnRisk, CustomerChurnRisk::high);
        QCOMPARE(d.rows[1].daysToRenewal, -5);
        QCOMPARE(d.rows[2].status, CustomerStatus::inactive);
        QCOMPARE(d.counts.atRisk, 3);
        QCOMPARE(d.trueCount, 500);
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, CustomersData::fromJson(parsed(R"({"rows": [{"churnRisk": 2}]})")));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, CustomersData::fromJson(parsed(R"({"rows": [{"daysToRenewal": "3"}]})")));
    }

    void customerBuckets()
    {
        QCOMPARE(customerBucketFrom(QStringLiteral("at-risk")), CustomerBucket::atRisk);
        QCOMPARE(customerBucketFrom(QStringLiteral("one-time")), CustomerBucket::oneTime);
        for (const char* other : { "AT-RISK", "at_risk", "all", "" })
            QVERIFY(!customerBucketFrom(QLatin1String(other)));
        QCOMPARE(customerBucketParam(CustomerBucket::renewal), QStringLiteral("renewal"));
        QVERIFY(!customerBucketParam(std::nullopt));
    }

    void invoicesRead()
    {
        const InvoicesData d = InvoicesData::fromJson(parsed(R"({
            "rows": [{"state": "OVERDUE", "dueAt": "soon"}, {"state": "overdue", "daysOverdue": 12, "number": "INV-7"}],
            "totals": {"overdueCount": 1}, "stores": [{}, {}], "counts": {"overdue": 1, "upcoming": 4}})"));
        QCOMPARE(d.rows[0].state, InvoiceState::upcoming);
        QVERIFY(!d.rows[0].dueAt);
        QCOMPARE(d.rows[0].customerName, QStringLiteral("Unknown"));
        QCOMPARE(d.rows[1].state, InvoiceState::overdue);
        QCOMPARE(d.totals.labels.due, QStringLiteral("\u2014"));
        QCOMPARE(d.totals.currency, QStringLiteral("INR"));
        QCOMPARE(d.storeCount, 2);
        QCOMPARE(d.upcoming, 4);
        QCOMPARE(invoiceProviderName(QStringLiteral("razorpay")), QStringLiteral("Razorpay"));
        QCOMPARE(invoiceProviderName(QStringLiteral("other_books")), QStringLiteral("other_books"));
        for (const char* broken :
            { R"({"rows": [{"amount": "5"}]})", R"({"rows": [{"number": 7}]})", R"({"stores": {}})" })
            QVERIFY_THROWS_EXCEPTION(json::TypeError, InvoicesData::fromJson(parsed(broken)));
    }

    void cashPositionRead()
    {
        const CashPositionData d = CashPositionData::fromJson(parsed(R"({
            "anyKnown": "true", "levels": {"balance": 50},
            "series": {"balance": {"day": "x"}, "payables": [{"day": "2025-03-07", "value": 1}, 3],
                       "receivables": [{"day": "2025-03-05", "value": 2}]}})"));
        QVERIFY(!d.anyKnown);
        QCOMPARE(d.levels.balance, 50.0);
        QVERIFY(!d.levels.net);
        QVERIFY(d.balanceSeries.isEmpty());
        QCOMPARE(d.payablesSeries.size(), 1);
        QVERIFY(d.hasHistory());
        QCOMPARE(d.latestReadingDay(), QStringLiteral("2025-03-07"));
        QVERIFY(!CashPositionData {}.latestReadingDay());
        for (const char* broken : { R"({"hasFinanceConnection": "yes"})", R"({"levels": {"balance": "1"}})",
                 R"({"series": {"balance": [{"value": "2"}]}})" })
            QVERIFY_THROWS_EXCEPTION(json::TypeError, CashPositionData::fromJson(parsed(broken)));
    }

    void dayLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("date") << "2025-03-07"
                              << "7 Mar";
        QTest::newRow("utc late") << "2025-12-31T23:30:00Z"
                                  << "31 Dec";
        QTest::newRow("offset east") << "2025-01-01T02:00:00+05:30"
                                     << "31 Dec";
        QTest::newRow("not a date") << "yesterday"
                                    << "yesterday";
        QTest::newRow("empty") << ""
                               << "";
    }
    void dayLabels()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QCOMPARE(business::dayLabel(text), label);
    }

    void dueDayLabels_data()
    {
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("label");
        const QDate today(2026, 3, 10);
        QTest::newRow("today") << QDateTime(today, QTime(23, 59)) << today << "today";
        QTest::newRow("tomorrow") << QDateTime(today.addDays(1), QTime(0, 1)) << today << "tomorrow";
        QTest::newRow("yesterday") << QDateTime(today.addDays(-1), QTime(12, 0)) << today << "yesterday";
        QTest::newRow("far") << QDateTime(QDate(2026, 4, 2), QTime(9, 0)) << today << "2 Apr";
        QTest::newRow("utc date") << QDateTime(today.addDays(1), QTime(1, 0), Qt::UTC) << today << "tomorrow";
        // The spring-forward night is 23 hours long: counted in calendar
        // days, the next day is still "tomorrow".
        const QTimeZone york("America/New_York");
        QTest::newRow("across daylight saving")
            << QDateTime(QDate(2026, 3, 9), QTime(0, 0), york) << QDate(2026, 3, 8) << "tomorrow";
    }
    void dueDayLabels()
    {
        QFETCH(QDateTime, due);
        QFETCH(QDate, today);
        QFETCH(QString, label);
        QCOMPARE(business::dueDayLabel(due, today), label);
    }

    void ageLabels_data()
    {
        QTest::addColumn<double>("daysAgo");
        QTest::addColumn<QString>("label");
        QTest::newRow("future") << -3.0 << "today";
        QTest::newRow("23h") << 0.96 << "today";
        QTest::newRow("1d") << 1.5 << "yesterday";
        QTest::newRow("29d") << 29.0 << "29 days ago";
        QTest::newRow("45d") << 45.0 << "a month ago";
        QTest::newRow("61d") << 61.0 << "2 months ago";
    }
    void ageLabels()
    {
        QFETCH(double, daysAgo);
        QFETCH(QString, label);
        QCOMPARE(business::ageLabel(hoursFromNow(-daysAgo * 24), now), label);
    }

    void money_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("text");
        QTest::newRow("inr lakhs") << 1234567.6 << "INR"
                                   << "\u20B912,34,568";
        QTest::newRow("inr lower case") << 100000.0 << "inr"
                                        << "\u20B91,00,000";
        QTest::newRow("inr 23 lakh") << 2345678.0 << "INR"
                                     << "\u20B923,45,678";
        QTest::newRow("inr small") << 999.0 << "INR"
                                   << "\u20B9999";
        QTest::newRow("usd") << 1234567.6 << "USD"
                             << "$1,234,568";
        QTest::newRow("unknown code") << 1234567.6 << "XYZ"
                                      << "XYZ1,234,568";
        QTest::newRow("negative") << -2500.0 << "INR"
                                  << "\u2212\u20B92,500";
        QTest::newRow("small negative") << -0.4 << "INR"
                                        << "\u2212\u20B90";
        QTest::newRow("half") << 2.5 << "USD"
                              << "$3";
        QTest::newRow("zero") << 0.0 << "USD"
                              << "$0";
    }
    void money()
    {
        QFETCH(double, value);
        QFETCH(QString, currency);
        QFETCH(QString, text);
        QCOMPARE(business::moneyLabel(value, currency), text);
    }

    void noMoneyIsADash()
    {
        QCOMPARE(business::moneyLabel(std::nullopt, QStringLiteral("INR")), QStringLiteral("\u2014"));
    }

    void currencySymbols_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("inr lower") << "inr"
                                   << "\u20B9";
        QTest::newRow("eur mixed") << "Eur"
                                   << "\u20AC";
        QTest::newRow("mxn shares the dollar") << "MXN"
                                               << "$";
        QTest::newRow("cny shares the yen") << "CNY"
                                            << "\u00A5";
        QTest::newRow("aed three characters") << "AED"
                                              << "\u062F.\u0625";
        QTest::newRow("sar") << "SAR"
                             << "\uFDFC";
        QTest::newRow("unknown upper-cased") << "nok"
                                             << "NOK";
        QTest::newRow("empty") << ""
                               << "";
    }
    void currencySymbols()
    {
        QFETCH(QString, code);
        QFETCH(QString, symbol);
        QCOMPARE(currencySymbol(code), symbol);
        QCOMPARE(currency::knownSymbol(code).has_value(), symbol != code.toUpper());
    }
};

VESK_TEST_MAIN(TstBusinessData)
#include "tst_business_data.moc"
