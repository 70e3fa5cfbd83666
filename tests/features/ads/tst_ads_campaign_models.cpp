#include "ads_fixture.h"
#include "base/async.h"
#include "fake_wait.h"
#include "features/ads/ad_detail_view_model.h"
#include "features/ads/ads_detail_wording.h"
#include "features/ads/campaign_dialog_view_model.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace ads_detail;
using Kind = CampaignDialogViewModel::Kind;

namespace {

AdCampaignMetrics campaign(const QString& id, const QString& platform = QStringLiteral("meta"))
{
    AdCampaignMetrics c;
    c.id = id;
    c.name = id;
    c.platform = platform;
    c.adAccountId = QStringLiteral("act_1");
    return c;
}

Json statsWith(const char* id)
{
    return Json::array({ Json { { "adAccountId", "act_1" },
        { "campaigns",
            Json::array({ Json { { "id", id }, { "name", "Found" }, { "status", "ACTIVE" },
                { "metrics", { { "impressions", 10 } } } } }) } } });
}

} // namespace

// The campaign page's texts and view model and the three campaign dialogs.
class TstAdsCampaignModels : public QObject {
    Q_OBJECT
    std::unique_ptr<AdsFixture> _f;

    std::unique_ptr<CampaignDialogViewModel> dialog(Kind kind, const AdCampaignMetrics& c)
    {
        return std::make_unique<CampaignDialogViewModel>(
            kind, c, _f->services(), [] { return QDate(2026, 3, 1); });
    }

    void servePuts(int status = 200, int delayMs = 0)
    {
        const auto answer = [status, delayMs](const FakeRequest&, FakeResponder& r) {
            const QByteArray body = status == 200 ? R"({"success":true})" : R"({"message":"nope"})";
            if (delayMs == 0) {
                r.reply(status, { { "Content-Type", "application/json" } }, body);
                return;
            }
            FakeResponder later = r;
            QTimer::singleShot(delayMs, [later, status, body]() mutable {
                later.reply(status, { { "Content-Type", "application/json" } }, body);
            });
        };
        _f->net.api.on("PUT", "/ads-management/campaigns/:id", answer);
        _f->net.api.on("PUT", "/ads-management/audiences/:id/dayparting", answer);
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<AdsFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void descriptions_data()
    {
        QTest::addColumn<int>("status"); // -1: none
        QTest::addColumn<qint64>("impressions");
        QTest::addColumn<qint64>("clicks");
        QTest::addColumn<double>("spend");
        QTest::addColumn<QString>("text");
        QTest::newRow("spinning up, spend ignored")
            << int(CampaignStatus::metaInProcess) << qint64(0) << qint64(0) << 30.0
            << QStringLiteral(
                   "Still spinning up on Meta. Give it a few hours \u2014 it'll start serving once setup "
                   "completes.");
        QTest::newRow("no status")
            << -1 << qint64(0) << qint64(0) << 0.0
            << QStringLiteral(
                   "Meta hasn't reported any impressions for this campaign in the current window. Either "
                   "it's brand-new, paused, or the numbers haven't synced yet.");
        QTest::newRow("parent audience paused reads as paused")
            << int(CampaignStatus::metaAdSetPaused) << qint64(0) << qint64(0) << 0.0
            << QStringLiteral(
                   "This campaign is paused on Meta \u2014 nothing reached anyone in the current window. "
                   "Resume it from Meta Ads Manager when you're ready.");
        QTest::newRow("pending deletion reads as archived")
            << int(CampaignStatus::linkedInPendingDeletion) << qint64(0) << qint64(0) << 0.0
            << QStringLiteral(
                   "This campaign is archived on Meta. Numbers below are whatever ran before it was put "
                   "away.");
        QTest::newRow("billing") << int(CampaignStatus::metaPendingBillingInfo) << qint64(0) << qint64(0)
                                 << 0.0
                                 << QStringLiteral(
                                        "Meta paused this \u2014 billing info is missing. Update the card "
                                        "on file in Meta Ads Manager and it'll resume.");
        QTest::newRow("reach only") << int(CampaignStatus::paused) << qint64(900) << qint64(0) << 0.0
                                    << QStringLiteral("Reached 900 people on Meta.");
    }
    void descriptions()
    {
        QFETCH(int, status);
        QFETCH(qint64, impressions);
        QFETCH(qint64, clicks);
        QFETCH(double, spend);
        QFETCH(QString, text);
        AdCampaignMetrics c = campaign(QStringLiteral("c"));
        if (status >= 0)
            c.status = CampaignStatus(status);
        c.metrics.impressions = impressions;
        c.metrics.clicks = clicks;
        c.metrics.spend = spend;
        QCOMPARE(describe(c, QStringLiteral("Meta")), text);
    }

    void figuresAndAudienceTexts()
    {
        AdCampaignMetrics c = campaign(QStringLiteral("c"), QStringLiteral("google"));
        c.metrics.impressions = 12400;
        c.metrics.clicks = 310;
        c.metrics.ctr = 2.5;
        c.metrics.spend = 42.5;
        c.metrics.currency = QStringLiteral("USD");
        QCOMPARE(describe(c, QStringLiteral("Google")),
            QStringLiteral("Reached 12.4K people on Google, drew 310 clicks (2.50% CTR) and cost $42.50."));
        QCOMPARE(tiles(c.metrics).size(), 6);
        c.metrics.reach = 5000;
        c.metrics.conversions = 12;
        const QList<Tile> eight = tiles(c.metrics);
        QCOMPARE(eight.size(), 8);
        QCOMPARE(eight[6], (Tile { QStringLiteral("Conversions"), QStringLiteral("12") }));
        QCOMPARE(eight[7], (Tile { QStringLiteral("Reach"), QStringLiteral("5.0K") }));
        QCOMPARE(friendly(QStringLiteral("OUTCOME_TRAFFIC")), QStringLiteral("outcome traffic"));
        c.name.clear();
        QCOMPARE(title(c), QStringLiteral("Campaign"));

        AdSet set;
        QCOMPARE(adSetName(set), QStringLiteral("(untitled audience)"));
        set.dailyBudget = 40;
        set.lifetimeBudget = 900;
        QCOMPARE(budgetLabel(set), std::optional<QString>(QStringLiteral("$40/day")));
        set.dailyBudget = 0;
        QCOMPARE(budgetLabel(set), std::optional<QString>(QStringLiteral("$900 total")));
        set.lifetimeBudget = 0;
        QVERIFY(!budgetLabel(set));
        QCOMPARE(errorHeading(1), QStringLiteral("One account didn't respond"));
        QCOMPARE(errorHeading(3), QStringLiteral("3 accounts didn't respond"));
        QVERIFY(noAdSetsText(AdsPlatform::linkedin).startsWith(QStringLiteral("LinkedIn doesn't break")));
        QCOMPARE(noAdSetsText(AdsPlatform::google),
            QStringLiteral("No audiences set up under this campaign yet."));
    }

    void trendSeriesAndLabels()
    {
        const auto day = [](const char* date, const char* platform, qint64 impressions) {
            AdDailyMetric d;
            d.date = QString::fromLatin1(date);
            d.platform = QString::fromLatin1(platform);
            d.impressions = impressions;
            return d;
        };
        // Two Meta accounts on the same dates add up; Google stays apart.
        const TrendSeries series
            = trendSeries({ day("2025-03-08", "meta", 5), day("2025-03-07", "meta", 10),
                              day("2025-03-07", "meta", 20), day("2025-03-07", "google", 99) },
                AdsPlatform::meta);
        QCOMPARE(series.dates, QStringList({ "2025-03-07", "2025-03-08" }));
        QCOMPARE(series.totals, QList<qint64>({ 30, 5 }));
        const TrendAxis axis = trendAxis(series.totals);
        QCOMPARE(axis.maxY, 33.0);
        QCOMPARE(axis.interval, 10.0);
        const TrendAxis flat = trendAxis({ 0, 0 });
        QCOMPARE(flat.maxY, 1.0);
        QCOMPARE(flat.interval, 1.0);
        QCOMPARE(bottomLabelStep(10), 2);
        QCOMPARE(bottomLabelStep(3), 1);
        QCOMPARE(bottomLabelStep(0), 1);
        QCOMPARE(bottomLabel(series.dates, 0), QStringLiteral("03/07"));
        QCOMPARE(bottomLabel({ QStringLiteral("20250307") }, 0), QStringLiteral("20250307"));
        QCOMPARE(bottomLabel(series.dates, 2), QString());
        QCOMPARE(bottomLabel(series.dates, -1), QString());
        QCOMPARE(trendEmptyText(true), QStringLiteral("Fetching the trend..."));
        QCOMPARE(trendEmptyText(false), QStringLiteral("No daily data for this window yet."));
    }

    void detailByHandOverOrPath()
    {
        _f->serveStats({ { QStringLiteral("meta"), statsWith("a/b") } });
        // Handed over: shown as it was, without waiting for the ads data.
        AdCampaignMetrics handed = campaign(QStringLiteral("a/b"));
        handed.name = QStringLiteral("As it was");
        AdDetailViewModel given(QStringLiteral("meta"), QStringLiteral("a/b"), handed, _f->services());
        QCOMPARE(given.shows(), AdDetailViewModel::Shows::campaign);
        QCOMPARE(given.title(), QStringLiteral("As it was"));

        // By path alone: loading until the first load, then the campaign.
        AdDetailViewModel byPath(QStringLiteral("meta"), QStringLiteral("a/b"), std::nullopt, _f->services());
        QCOMPARE(byPath.shows(), AdDetailViewModel::Shows::loading);
        QCOMPARE(byPath.title(), QStringLiteral("Loading\u2026"));
        byPath.open();
        QTRY_COMPARE(byPath.shows(), AdDetailViewModel::Shows::campaign);
        QCOMPARE(byPath.title(), QStringLiteral("Found"));
        QCOMPARE(given.title(), QStringLiteral("As it was"));

        // The platform text must match exactly; an unknown id is not found.
        AdDetailViewModel upper(QStringLiteral("Meta"), QStringLiteral("a/b"), std::nullopt, _f->services());
        QCOMPARE(upper.shows(), AdDetailViewModel::Shows::notFound);
        QCOMPARE(upper.title(), QStringLiteral("Campaign"));
        QCOMPARE(upper.platform(), AdsPlatform::meta);
        AdDetailViewModel missing(QStringLiteral("meta"), QStringLiteral("zz"), std::nullopt, _f->services());
        QCOMPARE(missing.shows(), AdDetailViewModel::Shows::notFound);

        // The ads data ended with the scope: nothing to show.
        _f->store.reset();
        QCOMPARE(byPath.shows(), AdDetailViewModel::Shows::notFound);
    }

    void budgetDialog()
    {
        AdCampaignMetrics c = campaign(QStringLiteral("c1"), QStringLiteral("google"));
        auto vm = dialog(Kind::budget, c);
        vm->setAmount(QStringLiteral("a1,2-3.5x"));
        QCOMPARE(vm->state().amount, QStringLiteral("123.5"));
        QCOMPARE(vm->currencyHint(), QStringLiteral("$"));
        for (const char* amount : { "", "0", "0.0", ".", "1.2.3" }) {
            vm->setAmount(QString::fromLatin1(amount));
            runTask(vm->save());
            QCOMPARE(vm->state().error,
                std::optional<QString>(QStringLiteral("Enter an amount greater than zero.")));
            QVERIFY(!vm->state().saving());
        }
        QCOMPARE(_f->net.api.count(), 0);

        const QList<std::pair<const char*, const char*>> hints { { "eur", "\u20ac" }, { "ABCD", "ABCD " },
            { "hkd", "HK$" }, { "chf", "CHF" }, { "NZD", "NZD" } };
        for (const auto& [code, hint] : hints) {
            c.metrics.currency = QString::fromLatin1(code);
            QCOMPARE(dialog(Kind::budget, c)->currencyHint(), QString::fromUtf8(hint));
        }
        // 0.5 passes the check (and meets the missing account).
        c.adAccountId.reset();
        auto half = dialog(Kind::budget, c);
        half->setAmount(QStringLiteral("0.5"));
        runTask(half->save());
        QVERIFY(!half->state().error);
        QCOMPARE(_f->toasts.takeFirst(),
            QStringLiteral(
                "error:I can't update the budget \u2014 the ad account context didn't come through."));
        c.name.clear();
        c.platform = QStringLiteral("tiktok");
        QCOMPARE(dialog(Kind::budget, c)->subtitle(), QStringLiteral("I'll update the budget on Meta."));

        servePuts();
        runTask(_f->store->load());
        vm->setAmount(QStringLiteral("1500"));
        vm->setBudgetType(QStringLiteral("LIFETIME"));
        QSignalSpy closed(vm.get(), &CampaignDialogViewModel::closeRequested);
        runTask(vm->save());
        QCOMPARE(closed.size(), 1);
        QVERIFY(vm->state().saving()); // kept after a valid save
        QCOMPARE(_f->toasts, QStringList({ "success:Bumped to $1.5K/lifetime cap on Google." }));
        const Json body = _f->net.api.lastRequest("PUT", "/ads-management/campaigns/:id").json();
        QCOMPARE(body["budget"]["amount"].get<double>(), 1500.0);
        QCOMPARE(json::printed(body["budget"]["type"]), QStringLiteral("LIFETIME"));
    }

    void frameBranches()
    {
        // An empty account id: the missing-account toast, nothing sent, saving cleared.
        AdCampaignMetrics c = campaign(QStringLiteral("c1"));
        c.adAccountId = QString();
        auto vm = dialog(Kind::schedule, c);
        vm->pickEnd(QDate(2026, 6, 1));
        QSignalSpy closed(vm.get(), &CampaignDialogViewModel::closeRequested);
        runTask(vm->save());
        QCOMPARE(closed.size(), 1);
        QVERIFY(!vm->state().saving());
        QCOMPARE(_f->toasts,
            QStringList(
                { "error:I can't change the schedule \u2014 the ad account context didn't come through." }));
        QCOMPARE(_f->net.api.count(), 0);
        _f->toasts.clear();

        // Dismissed while saving: the change goes through, no toast.
        servePuts(200, 150);
        runTask(_f->store->load());
        auto slow = dialog(Kind::schedule, campaign(QStringLiteral("c2")));
        slow->pickStart(QDate(2026, 3, 5));
        runDetached(slow->save());
        QVERIFY(slow->state().saving());
        slow.reset();
        QVERIFY(_f->net.api.waitForRequests("PUT", "/ads-management/campaigns/:id", 1));
        QTRY_VERIFY(!_f->store->isActionInFlight(QStringLiteral("meta"), QStringLiteral("c2")));
        QVERIFY(fakeSettle());
        QVERIFY(_f->toasts.isEmpty());

        // A failure without a reason the translation knows: the dialog's fallback.
        servePuts(400);
        auto failing = dialog(Kind::dayparting, campaign(QStringLiteral("c3"), QStringLiteral("google")));
        runTask(failing->save());
        QCOMPARE(_f->toasts.size(), 1);
        QVERIFY(_f->toasts.first().startsWith(QStringLiteral("error:")));
        _f->toasts.clear();

        // The account's ads data ended while the dialog was open: it closes
        // with the fallback instead of staying on "saving".
        auto orphan = dialog(Kind::budget, campaign(QStringLiteral("c4")));
        _f->store.reset();
        orphan->setAmount(QStringLiteral("20"));
        QSignalSpy orphanClosed(orphan.get(), &CampaignDialogViewModel::closeRequested);
        runTask(orphan->save());
        QCOMPARE(orphanClosed.size(), 1);
        QVERIFY(!orphan->state().saving());
        QCOMPARE(_f->toasts, QStringList({ "error:Couldn't update the budget. Try again in a moment." }));
    }

    void scheduleDialog()
    {
        auto vm = dialog(Kind::schedule, campaign(QStringLiteral("c1")));
        runTask(vm->save());
        QCOMPARE(vm->state().error, std::optional<QString>(QStringLiteral("Pick a start, an end, or both.")));
        const auto start = vm->startPicker();
        QCOMPARE(start.first, QDate(2025, 3, 1));
        QCOMPARE(start.last, QDate(2031, 2, 28));
        QCOMPARE(start.help, QStringLiteral("Pick a start date"));
        vm->pickEnd(QDate(2026, 4, 30));
        QVERIFY(!vm->state().error); // a pick clears the error
        QCOMPARE(vm->scheduleSummary(), QStringLiteral("ending Apr 30, 2026"));
        vm->pickStart(QDate(2026, 3, 5));
        QCOMPARE(vm->scheduleSummary(), QStringLiteral("running Mar 5, 2026 \u2192 Apr 30, 2026"));
        QCOMPARE(vm->endPicker().first, QDate(2026, 3, 5));
        vm->pickStart(QDate(2026, 5, 1)); // after the end: the end goes
        QVERIFY(!vm->state().end);
        QCOMPARE(vm->endPicker().initial, QDate(2026, 5, 1));
        vm->pickEnd(QDate(2026, 5, 1)); // the same day is accepted
        servePuts();
        runTask(_f->store->load());
        runTask(vm->save());
        QCOMPARE(_f->toasts,
            QStringList(
                { "success:Schedule updated on Meta \u2014 running May 1, 2026 \u2192 May 1, 2026." }));
    }

    void daypartingDialog()
    {
        auto vm = dialog(Kind::dayparting, campaign(QStringLiteral("c1")));
        QCOMPARE(json::dump(vm->windowsJson()),
            QByteArray(R"([{"days":[1,2,3,4,5],"startMinute":540,"endMinute":1020}])"));
        QVERIFY(!vm->canRemoveWindow());
        vm->addWindow();
        QCOMPARE(json::dump(vm->windowsJson()[1]),
            QByteArray(R"({"days":[0,6],"startMinute":600,"endMinute":1200})"));
        for (int i = 0; i < 10; ++i)
            vm->addWindow();
        QCOMPARE(vm->state().windows.size(), 8);
        QVERIFY(!vm->canAddWindow());
        while (vm->state().windows.size() > 2)
            vm->removeWindow(2);

        vm->toggleDay(1, 0);
        vm->toggleDay(1, 6);
        runTask(vm->save());
        QCOMPARE(
            vm->state().error, std::optional<QString>(QStringLiteral("Window 2: pick at least one day.")));
        vm->toggleDay(1, 5);
        vm->toggleDay(1, 1);
        QVERIFY(!vm->state().error);
        QCOMPARE(json::dump(vm->windowsJson()[1]["days"]), QByteArray("[1,5]"));
        vm->setWindowStart(1, QTime(22, 0));
        vm->setWindowEnd(1, QTime(6, 0));
        QCOMPARE(vm->validateWindows(),
            std::optional<QString>(QStringLiteral("Window 2: end time must be after the start time.")));
        vm->setWindowEnd(1, QTime(22, 0));
        QVERIFY(vm->validateWindows()); // 22:00 to 22:00 is refused too
        vm->setWindowEnd(1, QTime(23, 59));
        QVERIFY(!vm->validateWindows());

        servePuts();
        runTask(_f->store->load());
        runTask(vm->save());
        QCOMPARE(_f->toasts,
            QStringList({ "success:Time windows set on Meta \u2014 I'll only run ads during the times you "
                          "picked." }));
        // The campaign's id is the audience the windows are set for.
        QCOMPARE(_f->net.api.lastRequest("PUT", "/ads-management/audiences/:id/dayparting").path,
            QStringLiteral("/ads-management/audiences/c1/dayparting"));

        auto linkedIn = dialog(Kind::dayparting, campaign(QStringLiteral("l1"), QStringLiteral("linkedin")));
        QVERIFY(linkedIn->explainsOnly());
        QVERIFY(linkedIn->subtitle().startsWith(QStringLiteral("LinkedIn doesn't support time-of-day")));
        const int before = _f->net.api.count();
        runTask(linkedIn->save());
        QCOMPARE(_f->net.api.count(), before);
    }
};

VESK_TEST_MAIN(TstAdsCampaignModels)
#include "tst_ads_campaign_models.moc"
