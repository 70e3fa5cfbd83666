#include "ads_fixture.h"
#include "base/async.h"
#include "fake_wait.h"
#include "features/ads/ads_page_view_model.h"
#include "features/ads/ads_wording.h"
#include "test_environment.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_table.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace ads_text;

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

AdCampaignMetrics withFigures(AdCampaignMetrics c, qint64 impressions, qint64 clicks, double spend,
    std::optional<CampaignStatus> status = std::nullopt)
{
    c.metrics.impressions = impressions;
    c.metrics.clicks = clicks;
    c.metrics.spend = spend;
    c.status = status;
    return c;
}

QStringList ids(const QList<AdCampaignMetrics>& list)
{
    QStringList out;
    for (const AdCampaignMetrics& c : list)
        out << c.id;
    return out;
}

PlatformRollup rollup(AdsPlatform platform, qint64 impressions, qint64 clicks, double spend)
{
    return PlatformRollup { platform, impressions, clicks, spend };
}

Json statsCampaign(const char* id, const char* status, int impressions, int clicks, double spend)
{
    return Json { { "id", id }, { "name", id }, { "status", status },
        { "metrics", { { "impressions", impressions }, { "clicks", clicks }, { "spend", spend } } } };
}

Json metaAccounts()
{
    return Json::array({ Json { { "adAccountId", "act_1" }, { "displayName", "Acme Ads" },
        { "campaigns",
            Json::array({ statsCampaign("m-1", "ACTIVE", 900, 20, 40.0),
                statsCampaign("m-2", "PAUSED", 300, 2, 5.0) }) } } });
}

Json googleAccounts()
{
    return Json::array({ Json { { "adAccountId", "g-1" },
        { "campaigns", Json::array({ statsCampaign("g-1", "ACTIVE", 600, 30, 10.0) }) } } });
}

} // namespace

class TstAdsStores : public QObject {
    Q_OBJECT
    std::unique_ptr<AdsFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<AdsFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void numberFormats()
    {
        QCOMPARE(compact(0), QStringLiteral("0"));
        QCOMPARE(compact(999), QStringLiteral("999"));
        QCOMPARE(compact(1000), QStringLiteral("1.0K"));
        QCOMPARE(compact(999'999), QStringLiteral("1000.0K"));
        QCOMPARE(compact(1'000'000), QStringLiteral("1.0M"));
        QCOMPARE(compact(-5), QStringLiteral("-5"));
        QCOMPARE(percent(0), QStringLiteral("0%"));
        QCOMPARE(percent(0.0123), QStringLiteral("1.23%"));
        QCOMPARE(percent(0.5), QStringLiteral("50.00%"));
        // A half rounds away from zero: 3.125 % reads 3.13 %, not the 3.12 of %.2f.
        QCOMPARE(percent(1.0 / 32), QStringLiteral("3.13%"));
        QCOMPARE(percent(-1.0 / 32), QStringLiteral("-3.13%"));
    }

    void tones()
    {
        const QList<std::pair<double, ElegantTone>> ctr { { 0, ElegantTone::warning },
            { 0.5, ElegantTone::warning }, { 0.51, ElegantTone::neutral }, { 0.6, ElegantTone::neutral },
            { 2.49, ElegantTone::neutral }, { 2.5, ElegantTone::success } };
        for (const auto& [value, tone] : ctr)
            QVERIFY2(ctrTone(value) == tone, qPrintable(QString::number(value)));
        QVERIFY(statusTone(CampaignStatus::active) == ElegantTone::success);
        QVERIFY(statusTone(CampaignStatus::metaInProcess) == ElegantTone::warning);
        QVERIFY(statusTone(CampaignStatus::metaWithIssues) == ElegantTone::critical);
        QVERIFY(statusTone(CampaignStatus::linkedInCompleted) == ElegantTone::neutral);
    }

    void dormantRule_data()
    {
        QTest::addColumn<AdCampaignMetrics>("campaign");
        QTest::addColumn<bool>("dormant");
        const AdCampaignMetrics c = campaign(QStringLiteral("c"));
        QTest::newRow("running with zeros") << withFigures(c, 0, 0, 0, CampaignStatus::active) << false;
        QTest::newRow("spinning up with zeros")
            << withFigures(c, 0, 0, 0, CampaignStatus::metaInProcess) << false;
        QTest::newRow("paused with zeros") << withFigures(c, 0, 0, 0, CampaignStatus::paused) << true;
        QTest::newRow("no status, no figures") << withFigures(c, 0, 0, 0) << true;
        QTest::newRow("no status, one click") << withFigures(c, 0, 1, 0) << false;
        QTest::newRow("paused with spend") << withFigures(c, 0, 0, 0.01, CampaignStatus::paused) << false;
        QTest::newRow("negative spend") << withFigures(c, 0, 0, -3, CampaignStatus::draft) << true;
    }
    void dormantRule()
    {
        QFETCH(AdCampaignMetrics, campaign);
        QFETCH(bool, dormant);
        QCOMPARE(isDormant(campaign), dormant);
    }

    void createdDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // "" for none
        QTest::newRow("zone moves the UTC date")
            << QStringLiteral("2025-03-04T23:30:00-02:00") << QStringLiteral("Mar 5, 2025");
        QTest::newRow("date only") << QStringLiteral("2025-03-04") << QStringLiteral("Mar 4, 2025");
        QTest::newRow("utc") << QStringLiteral("2024-12-31T23:59:59Z") << QStringLiteral("Dec 31, 2024");
        QTest::newRow("fraction") << QStringLiteral("2025-11-09T10:00:00.123Z")
                                  << QStringLiteral("Nov 9, 2025");
        QTest::newRow("words") << QStringLiteral("yesterday") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void createdDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(formatCreated(text).value_or(QString()), shown);
    }

    void platformAndLockTexts()
    {
        QCOMPARE(platformLabel(QStringLiteral("linkedin")), QStringLiteral("LinkedIn"));
        QCOMPARE(platformLabel(QStringLiteral("tiktok")), QStringLiteral("Meta"));
        AdCampaignMetrics c = campaign(QStringLiteral("c"), QStringLiteral("tiktok"));
        c.accountLocked = true;
        QCOMPARE(lockReason(c), QStringLiteral("The ad account is in a non-editable state on tiktok."));
        c.platform = QStringLiteral("google");
        QVERIFY(lockReason(c).startsWith(QStringLiteral("Google has this Ads account")));
        c.accountLockReason = QStringLiteral("Billing hold");
        QCOMPARE(lockReason(c), QStringLiteral("Billing hold"));
    }

    void platformFilter()
    {
        const QList<AdCampaignMetrics> all { campaign(QStringLiteral("a"), QStringLiteral("google")),
            campaign(QStringLiteral("b"), QStringLiteral("meta")),
            campaign(QStringLiteral("c"), QStringLiteral("linkedin")),
            campaign(QStringLiteral("d"), QStringLiteral("meta")) };
        struct Case {
            QList<AdsPlatform> selected;
            QString pill, caption, empty;
            QStringList shown;
        };
        const QList<Case> cases {
            { {}, QStringLiteral("All platforms"), QStringLiteral("Your campaigns"),
                QStringLiteral(
                    "No ads are running across your connected platforms right now. Launch a campaign on "
                    "Meta, Google or LinkedIn and I'll keep an eye on it for you."),
                { "a", "b", "c", "d" } },
            { { AdsPlatform::linkedin }, QStringLiteral("LinkedIn"), QStringLiteral("LinkedIn campaigns"),
                QStringLiteral("Nothing is running on LinkedIn in this window."), { "c" } },
            // The view model's order, not the order chosen.
            { { AdsPlatform::linkedin, AdsPlatform::meta }, QStringLiteral("2 platforms"),
                QStringLiteral("Your campaigns"),
                QStringLiteral("Nothing is running on the selected platforms in this window."),
                { "b", "c", "d" } },
        };
        for (const Case& c : cases) {
            QCOMPARE(filterLabel(c.selected), c.pill);
            QCOMPARE(sectionCaption(c.selected), c.caption);
            QCOMPARE(emptyCampaignsText(c.selected), c.empty);
            QCOMPARE(ids(filtered(all, c.selected)), c.shown);
        }
    }

    void sortOrder()
    {
        AdCampaignMetrics a = withFigures(campaign(QStringLiteral("a")), 10, 0, 5);
        a.name = QStringLiteral("beta");
        a.createdAt = QStringLiteral("2025-02-01");
        a.adAccountName = QStringLiteral("Zed");
        AdCampaignMetrics b = withFigures(campaign(QStringLiteral("b")), 30, 0, 1);
        b.name = QStringLiteral("Alpha");
        b.adAccountName = QStringLiteral("acme");
        AdCampaignMetrics c = withFigures(campaign(QStringLiteral("c")), 20, 0, 9);
        c.name = QStringLiteral("gamma");
        c.createdAt = QStringLiteral("2025-01-01");
        c.adAccountId.reset(); // sorts as ""
        const QList<AdCampaignMetrics> rows { a, b, c };
        const QList<AdsColumn> cols = columns(true);
        const auto sorted = [&](int column, ElegantSortDirection direction) {
            return ids(sortedRows(rows, cols, ElegantTableSort { column, direction }));
        };
        const auto asc = ElegantSortDirection::ascending;
        const auto desc = ElegantSortDirection::descending;
        QCOMPARE(ids(sortedRows(rows, cols, std::nullopt)), QStringList({ "a", "b", "c" }));
        QCOMPARE(sorted(0, asc), QStringList({ "b", "a", "c" })); // name, letter case ignored
        QCOMPARE(sorted(1, asc), QStringList({ "c", "b", "a" })); // account, none first
        QCOMPARE(sorted(3, asc), QStringList({ "b", "c", "a" })); // raw dates, missing first
        QCOMPARE(sorted(3, desc), QStringList({ "a", "c", "b" }));
        QCOMPARE(sorted(4, desc), QStringList({ "b", "c", "a" }));
        QCOMPARE(sorted(5, asc), QStringList({ "b", "a", "c" }));
        QCOMPARE(sorted(7, asc), QStringList({ "a", "b", "c" })); // the actions column has no key
        QCOMPARE(rows.first().id, QStringLiteral("a")); // the input is never reordered

        // The header cycle: unsorted, descending, ascending, unsorted; another
        // column starts at descending.
        ElegantTable table;
        QList<ElegantTableColumn> tableColumns(cols.size());
        for (ElegantTableColumn& column : tableColumns)
            column.sortValue = [](int) { return QVariant(); };
        table.setColumns(tableColumns);
        std::optional<ElegantTableSort> sort;
        QList<std::optional<ElegantTableSort>> seen;
        for (int i = 0; i < 3; ++i) {
            sort = table.nextSort(4);
            table.setSort(sort);
            seen << sort;
        }
        QCOMPARE(seen[0], (ElegantTableSort { 4, desc }));
        QCOMPARE(seen[1], (ElegantTableSort { 4, asc }));
        QVERIFY(!seen[2]);
        table.setSort(ElegantTableSort { 4, asc });
        QCOMPARE(table.nextSort(5), (ElegantTableSort { 5, desc }));
    }

    void rowLabelsAndLocations()
    {
        AdCampaignMetrics c = withFigures(campaign(QStringLiteral("x/1")), 12500, 0, 0);
        c.name = QStringLiteral("Spring promo");
        c.adAccountName = QStringLiteral("Acme Ads");
        QCOMPARE(rowLabel(c), QStringLiteral("Spring promo, Acme Ads, meta, 12500 impressions"));
        c.name.clear();
        c.adAccountName.reset();
        c.adAccountId.reset();
        QCOMPARE(rowLabel(c), QStringLiteral("Untitled campaign, unknown account, meta, 12500 impressions"));
        c.adAccountId = QString(); // an account sent without name or id
        QCOMPARE(rowLabel(c), QStringLiteral("Untitled campaign, , meta, 12500 impressions"));
        // An id with "/" stays one segment and comes back whole.
        const QString location = detailLocation(QStringLiteral("meta"), QStringLiteral("x/1"));
        QCOMPARE(location, QStringLiteral("/ads/meta/x%2F1"));
        QCOMPARE(
            QUrl::fromPercentEncoding(location.section(QLatin1Char('/'), 3).toUtf8()), QStringLiteral("x/1"));
    }

    void assistantSnapshot()
    {
        AdCampaignMetrics a
            = withFigures(campaign(QStringLiteral("a")), 10, 2, 4000.2, CampaignStatus::metaInProcess);
        a.adAccountName = QStringLiteral("Acme");
        const AdCampaignMetrics b
            = withFigures(campaign(QStringLiteral("b"), QStringLiteral("google")), 5, 1, 530.2);
        const Json item = snapshotItem(a);
        QStringList keys;
        for (const auto& [key, value] : item.items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys,
            QStringList({ "id", "name", "platform", "status", "account", "spend", "impressions", "clicks" }));
        QCOMPARE(json::printed(item["status"]), QStringLiteral("metaInProcess"));
        QVERIFY(!snapshotItem(b).contains("status"));
        QVERIFY(!snapshotItem(b).contains("account"));
        QCOMPARE(snapshotSummary({ a, b }), QStringLiteral("2 campaigns \u00b7 spend 4530"));
        QCOMPARE(snapshotSummary({}), QStringLiteral("No campaigns in this window."));
    }

    void synthesis_data()
    {
        QTest::addColumn<double>("spend");
        QTest::addColumn<qint64>("impressions");
        QTest::addColumn<qint64>("clicks");
        QTest::addColumn<QList<AdCampaignMetrics>>("campaigns");
        QTest::addColumn<QList<PlatformRollup>>("rollups");
        QTest::addColumn<QStringList>("observations");
        QTest::addColumn<QStringList>("advice"); // "<title>|<tone>|<body>"

        const auto withStatus = [](const char* id, std::optional<CampaignStatus> status) {
            AdCampaignMetrics c = campaign(QString::fromLatin1(id));
            c.status = status;
            return c;
        };
        QTest::newRow("nothing") << 0.0 << qint64(0) << qint64(0) << QList<AdCampaignMetrics>()
                                 << QList<PlatformRollup>() << QStringList() << QStringList();
        QTest::newRow("only completed campaigns")
            << 0.0 << qint64(0) << qint64(0)
            << QList<AdCampaignMetrics> { withStatus("a", CampaignStatus::linkedInCompleted) }
            << QList<PlatformRollup>() << QStringList() << QStringList();
        QTest::newRow("one paused") << 0.0 << qint64(0) << qint64(0)
                                    << QList<AdCampaignMetrics> { withStatus("a", CampaignStatus::paused) }
                                    << QList<PlatformRollup>()
                                    << QStringList { "You have 1 campaign on file (1 paused) \u2014 but none "
                                                     "of them ran this window." }
                                    << QStringList();
        QTest::newRow("drafts and no status")
            << 0.0 << qint64(0) << qint64(0)
            << QList<AdCampaignMetrics> { withStatus("a", CampaignStatus::draft),
                   withStatus("b", std::nullopt), withStatus("c", CampaignStatus::draft),
                   withStatus("d", CampaignStatus::linkedInCompleted) }
            << QList<PlatformRollup>()
            << QStringList { "You have 4 campaigns on file (2 draft, 1 without status info) \u2014 but none "
                             "of them "
                             "ran this window." }
            << QStringList();
        QTest::newRow("impressions without spend")
            << 0.0 << qint64(2000) << qint64(30) << QList<AdCampaignMetrics>()
            << QList<PlatformRollup> { rollup(AdsPlatform::meta, 1000, 10, 0),
                   rollup(AdsPlatform::google, 1000, 20, 0) }
            << QStringList { "2.0K impressions across your ads in this window (1.50% CTR).",
                   "Meta is your biggest spend at \u2014.",
                   "Google is converting the strongest at 2.00% CTR." }
            << QStringList();
        QTest::newRow("shift and small spend")
            << 550.0 << qint64(20000) << qint64(200) << QList<AdCampaignMetrics>()
            << QList<PlatformRollup> { rollup(AdsPlatform::meta, 10000, 100, 500),
                   rollup(AdsPlatform::google, 10000, 300, 50), rollup(AdsPlatform::snapchat, 10, 9, 9000) }
            << QStringList { "You spent $550 on ads in this window, reaching 20.0K impressions (1.00% CTR).",
                   "Meta is your biggest spend at $500.", "Google is converting the strongest at 3.00% CTR." }
            << QStringList {
                   "This week|3|Shift some Meta budget to Google \u2014 Google's CTR is more than double "
                   "Meta's right now.",
                   "Soon|1|Google spend is small \u2014 either grow it or pause it so it stops muddying the "
                   "signal."
               };
        QTest::newRow("not below half")
            << 550.0 << qint64(20000) << qint64(460) << QList<AdCampaignMetrics>()
            << QList<PlatformRollup> { rollup(AdsPlatform::meta, 10000, 160, 500),
                   rollup(AdsPlatform::google, 10000, 300, 50) }
            << QStringList { "You spent $550 on ads in this window, reaching 20.0K impressions (2.30% CTR).",
                   "Meta is your biggest spend at $500.", "Google is converting the strongest at 3.00% CTR." }
            << QStringList {
                   "Soon|1|Google spend is small \u2014 either grow it or pause it so it stops muddying "
                   "the signal."
               };
        QTest::newRow("one spender")
            << 50.0 << qint64(1000) << qint64(10) << QList<AdCampaignMetrics>()
            << QList<PlatformRollup> { rollup(AdsPlatform::meta, 1000, 10, 50) }
            << QStringList { "You spent $50 on ads in this window, reaching 1.0K impressions (1.00% CTR)." }
            << QStringList();
        QTest::newRow("zero rates")
            << 300.0 << qint64(0) << qint64(0) << QList<AdCampaignMetrics>()
            << QList<PlatformRollup> { rollup(AdsPlatform::meta, 0, 0, 150),
                   rollup(AdsPlatform::google, 0, 0, 150) }
            << QStringList { "You spent $300 on ads in this window, reaching 0 impressions (0% CTR).",
                   "Meta is your biggest spend at $150." }
            << QStringList();
    }
    void synthesis()
    {
        QFETCH(double, spend);
        QFETCH(qint64, impressions);
        QFETCH(qint64, clicks);
        QFETCH(QList<AdCampaignMetrics>, campaigns);
        QFETCH(QList<PlatformRollup>, rollups);
        QFETCH(QStringList, observations);
        QFETCH(QStringList, advice);
        SynthesisInput input;
        input.totalSpend = spend;
        input.totalImpressions = impressions;
        input.totalClicks = clicks;
        input.campaigns = campaigns;
        input.rollups = rollups;
        QCOMPARE(ads_text::observations(input), observations);
        QStringList shown;
        for (const Advisory& a : recommendations(input))
            shown << a.title + QLatin1Char('|') + QString::number(int(a.tone)) + QLatin1Char('|') + a.body;
        QCOMPARE(shown, advice);
    }

    void menuByStatusAndLock_data()
    {
        QTest::addColumn<int>("status"); // -1: none
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("enabled"); // edit, pause, resume, budget, schedule, windows, delete
        QTest::newRow("running") << int(CampaignStatus::active) << false << QStringLiteral("1101111");
        QTest::newRow("spinning up") << int(CampaignStatus::metaInProcess) << false
                                     << QStringLiteral("1011111");
        QTest::newRow("no status") << -1 << false << QStringLiteral("1011111");
        QTest::newRow("locked running") << int(CampaignStatus::active) << true << QStringLiteral("1000000");
    }
    void menuByStatusAndLock()
    {
        QFETCH(int, status);
        QFETCH(bool, locked);
        QFETCH(QString, enabled);
        AdCampaignMetrics c = campaign(QStringLiteral("c"));
        if (status >= 0)
            c.status = CampaignStatus(status);
        c.accountLocked = locked;
        const QList<MenuItem> items = menuItems(c);
        QString flags;
        QStringList labels;
        QSet<KitIcon> icons;
        for (const MenuItem& item : items) {
            flags += item.enabled ? QLatin1Char('1') : QLatin1Char('0');
            labels << item.label;
            if (item.icon != KitIcon::none)
                icons.insert(item.icon);
        }
        // Every item carries a glyph of its own.
        QCOMPARE(icons.size(), items.size());
        QCOMPARE(flags, enabled);
        QCOMPARE(labels,
            QStringList({ "Edit in Ads Manager", "Pause", "Resume", "Adjust budget", "Change schedule",
                "Time-of-day windows", "Delete" }));
        QVERIFY(items.last().destructive);
    }

    void editorLinks()
    {
        AdCampaignMetrics c = campaign(QStringLiteral("12/3"));
        std::optional<QUrl> url = externalEditUrl(c);
        QVERIFY(url);
        QCOMPARE(url->path(), QStringLiteral("/adsmanager/manage/campaigns/edit"));
        QVERIFY(url->toString(QUrl::FullyEncoded).endsWith(QStringLiteral("?campaign_ids=12%2F3")));
        c.platform = QStringLiteral("google");
        url = externalEditUrl(c);
        QVERIFY(
            url->toString(QUrl::FullyEncoded).endsWith(QStringLiteral("/aw/campaigns?campaignId=12%2F3")));
        c.platform = QStringLiteral("linkedin");
        c.adAccountId = QStringLiteral("a/b");
        QCOMPARE(externalEditUrl(c)->path(QUrl::FullyEncoded),
            QStringLiteral("/campaignmanager/accounts/a%2Fb/campaigns/12%2F3/edit"));
        c.adAccountId.reset();
        QCOMPARE(externalEditUrl(c)->path(QUrl::FullyEncoded),
            QStringLiteral("/campaignmanager/accounts//campaigns/12%2F3/edit"));
        for (const QString& key :
            { QStringLiteral("meta"), QStringLiteral("google"), QStringLiteral("linkedin") }) {
            c.platform = key;
            QCOMPARE(externalEditUrl(c)->scheme(), QStringLiteral("https"));
        }
        c.platform = QStringLiteral("tiktok");
        QVERIFY(!externalEditUrl(c));
    }

    void deleteConfirmation()
    {
        AdCampaignMetrics c = campaign(QString(), QStringLiteral("google"));
        c.name.clear();
        QVERIFY(
            deleteBody(c).startsWith(QStringLiteral("I'll archive this campaign on google. The platforms")));
        c.name = QStringLiteral("Spring");
        QVERIFY(deleteBody(c).startsWith(QStringLiteral("I'll archive \"Spring\" on google.")));
    }

    // The page's view model over real ads data on the fake host.
    void pageLoadsOnceAndKeepsFigures()
    {
        _f->serveStats(
            { { QStringLiteral("meta"), metaAccounts() }, { QStringLiteral("google"), googleAccounts() } });
        AdsPageViewModel first(_f->services());
        QVERIFY(first.showsSkeleton());
        first.open();
        QVERIFY(first.showsSkeleton());
        QVERIFY(!first.canReload());
        QTRY_VERIFY(_f->store->hasLoaded());
        QVERIFY(!first.showsSkeleton());
        QCOMPARE(ids(first.rows()), QStringList({ "m-1", "g-1", "m-2" }));
        const int requests = _f->net.api.count();
        AdsPageViewModel second(_f->services());
        second.open();
        QVERIFY(!second.showsSkeleton());
        QCOMPARE(ids(second.rows()).size(), 3);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count(), requests); // the held figures, no request
        QCOMPARE(second.snapshot().items.size(), 3);
    }

    void filterSortAndBusyRules()
    {
        _f->serveStats(
            { { QStringLiteral("meta"), metaAccounts() }, { QStringLiteral("google"), googleAccounts() } });
        AdsPageViewModel vm(_f->services());
        runTask(_f->store->load());
        vm.togglePlatform(AdsPlatform::google);
        vm.togglePlatform(AdsPlatform::snapchat); // coming soon: cannot be chosen
        QCOMPARE(vm.state().selected, QList<AdsPlatform>({ AdsPlatform::google }));
        QCOMPARE(ids(vm.rows()), QStringList({ "g-1" }));
        QCOMPARE(vm.snapshot().items.size(), 3); // the assistant sees every campaign
        vm.togglePlatform(AdsPlatform::google);
        vm.setSort(ElegantTableSort { 5, ElegantSortDirection::ascending });
        QCOMPARE(ids(vm.rows()), QStringList({ "m-2", "g-1", "m-1" }));

        // A reload with figures on screen: range choices, sorts and row taps are ignored.
        vm.reload();
        QVERIFY(vm.isBusy());
        vm.chooseRange(AdsTimeRange::last90Days);
        vm.setSort(std::nullopt);
        vm.openCampaign(vm.rows().first());
        QCOMPARE(vm.range(), AdsTimeRange::last30Days);
        QVERIFY(vm.state().sort);
        QVERIFY(_f->pushed.isEmpty());
        QTRY_VERIFY(!vm.isBusy());
        QCOMPARE(vm.state().selected.size(), 0);
        QVERIFY(vm.state().sort); // a reload keeps the sort

        vm.openCampaign(vm.rows().first());
        QCOMPARE(_f->pushed, QStringList({ "/ads/meta/m-2" }));
        QCOMPARE(_f->extras.first().get<AdCampaignMetrics>()->id, QStringLiteral("m-2"));

        _f->granted.clear();
        QCOMPARE(vm.columns().size(), 7);
    }

    void actionsAndToasts()
    {
        _f->serveStats({ { QStringLiteral("meta"), metaAccounts() } });
        int puts = 0;
        _f->net.api.on(
            "PUT", "/ads-management/campaigns/:id", [&puts](const FakeRequest& req, FakeResponder& r) {
                ++puts;
                if (req.path.contains(QStringLiteral("fail")))
                    r.reply(400, { { "Content-Type", "application/json" } }, R"({"message":"weird"})");
                else
                    r.reply(200, { { "Content-Type", "application/json" } }, R"({"success":true})");
            });
        _f->net.api.onJson("DELETE", "/ads-management/campaigns/:id", 200, Json { { "success", true } });
        auto vm = std::make_unique<AdsPageViewModel>(_f->services());
        runTask(_f->store->load());
        const AdCampaignMetrics running = _f->store->campaigns().first();

        runTask(vm->runAction(running, AdsAction::pause));
        QCOMPARE(_f->toasts.takeFirst(), QStringLiteral("success:Paused on meta."));
        AdCampaignMetrics failing = running;
        failing.id = QStringLiteral("fail-1");
        runTask(vm->runAction(failing, AdsAction::resume));
        QCOMPARE(_f->toasts.takeFirst(),
            QStringLiteral("error:Couldn't resume this campaign. Try again in a moment."));

        AdCampaignMetrics noAccount = running;
        noAccount.adAccountId.reset();
        const int before = puts;
        for (AdsAction action : { AdsAction::pause, AdsAction::adjustBudget, AdsAction::setDayparting })
            runTask(vm->runAction(noAccount, action));
        QCOMPARE(_f->toasts,
            QStringList({ "error:I can't pause this \u2014 the ad account context didn't come through.",
                "error:I can't update the budget \u2014 the ad account context didn't come through.",
                "error:I can't set the dayparting \u2014 the ad account context didn't come through." }));
        QCOMPARE(puts, before);
        QVERIFY(_f->dialogs.isEmpty());
        _f->toasts.clear();
        runTask(vm->runAction(running, AdsAction::changeSchedule));
        QCOMPARE(_f->dialogs, QStringList({ "1:m-1" }));

        // Delete: cancelling sends nothing; a confirmation asks about the name.
        _f->confirmAnswer = std::nullopt;
        runTask(vm->runAction(running, AdsAction::remove));
        QVERIFY(_f->toasts.isEmpty());
        QCOMPARE(_f->net.api.count("DELETE", QStringLiteral("/ads-management/campaigns/:id")), 0);
        QVERIFY(_f->confirms.first().startsWith(
            QStringLiteral("Delete this campaign?|I'll archive \"m-1\" on meta.")));
        _f->confirmAnswer = true;
        runTask(vm->runAction(noAccount, AdsAction::remove));
        QCOMPARE(_f->toasts.takeFirst(),
            QStringLiteral("error:I can't delete this \u2014 the ad account context didn't come through."));
        runTask(vm->runAction(running, AdsAction::remove));
        QCOMPARE(_f->toasts.takeFirst(),
            QStringLiteral("success:Deleted. The platform keeps a soft-archive copy."));

        // Edit: only the three platforms have an editor.
        runTask(vm->runAction(running, AdsAction::edit));
        QCOMPARE(_f->opened.size(), 1);
        AdCampaignMetrics other = running;
        other.platform = QStringLiteral("tiktok");
        runTask(vm->runAction(other, AdsAction::edit));
        QCOMPARE(_f->toasts.takeFirst(),
            QStringLiteral("warning:No external editor wired for this platform yet."));

        // The page is left before the answer: no toast.
        runDetached(vm->runAction(running, AdsAction::pause));
        vm.reset();
        QTRY_VERIFY(!_f->store->isActionInFlight(QStringLiteral("meta"), QStringLiteral("m-1")));
        QVERIFY(fakeSettle());
        QVERIFY(_f->toasts.isEmpty());
    }

    void scopeEndLeavesNothing()
    {
        _f->serveStats({ { QStringLiteral("meta"), metaAccounts() } });
        AdsPageViewModel vm(_f->services());
        runTask(_f->store->load());
        QCOMPARE(vm.rows().size(), 2);
        QSignalSpy destroyed(_f->store.get(), &QObject::destroyed);
        _f->store.reset(); // the scope ended
        QCOMPARE(destroyed.size(), 1);
        QVERIFY(vm.rows().isEmpty());
        QVERIFY(vm.snapshot().items.isEmpty());
        vm.reload(); // nothing to reload
        QVERIFY(!vm.canReload());
    }
};

VESK_TEST_MAIN(TstAdsStores)
#include "tst_ads_view_models.moc"
