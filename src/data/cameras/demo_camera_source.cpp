#include "data/cameras/demo_camera_source.h"

#include "config/env_config.h"

#include <QHash>

namespace {

using T = CameraTone;

QString streamOf(const QString& cameraId)
{
    return EnvConfig::demoCameraStreamFor(cameraId).value_or(QString());
}

struct PoultryRow {
    QString id;
    QString name;
    QString site;
    QString cameraId;
    int people;
    std::optional<int> mortality;
    QStringList alerts;
    CameraTone tone;
    QList<double> trend;
    QString activity;
    QStringList observations;
    QList<CameraAdvisory> advisories;
};

CameraFeed poultry(const PoultryRow& row)
{
    CameraFeed feed;
    feed.id = row.id;
    feed.name = row.name;
    feed.site = row.site;
    feed.cameraId = row.cameraId;
    feed.embedUrl = streamOf(row.cameraId == u"CAM_02" ? QStringLiteral("CAM_02") : QStringLiteral("CAM_01"));
    feed.streamUrl = streamOf(row.cameraId);
    const int alertCount = int(row.alerts.size());
    feed.metrics << CameraMetric { QStringLiteral("People in shed"), QString::number(row.people),
        row.people == 0 && alertCount > 0 ? T::warning : T::neutral, CameraLiveKey::people };
    CameraTone mortalityTone = T::neutral;
    if (row.mortality)
        mortalityTone = *row.mortality < 3 ? T::success : *row.mortality < 5 ? T::warning : T::critical;
    feed.metrics << CameraMetric { QStringLiteral("Mortality / 24h"),
        row.mortality ? QString::number(*row.mortality) : QStringLiteral("—"), mortalityTone, std::nullopt };
    feed.metrics << CameraMetric { QStringLiteral("Active alerts"), QString::number(alertCount),
        alertCount == 0      ? T::success
            : alertCount < 3 ? T::warning
                             : T::critical,
        CameraLiveKey::alerts };
    feed.observations = row.observations;
    feed.advisories = row.advisories;
    feed.alerts = row.alerts;
    feed.activity = row.activity;
    feed.trend = row.trend;
    feed.tone = row.tone;
    return feed;
}

QList<CameraFeed> poultryFeeds()
{
    const QList<PoultryRow> rows {
        { "site-1-shed-a", "Shed A", "Site 1 · Layer batch 4", "CAM_01", 8, 0, {}, T::success,
            { 4, 5, 6, 6, 7, 8, 8 }, "Feeding underway. 8 staff on shed floor — typical AM feeding window.",
            { "Feed intake, water flow and temperature all within baseline for this batch.",
                "Staff movement matches the morning feeding template — no gaps in coverage." },
            { { "Today", "Keep the current feeding and ventilation schedule — nothing to change.",
                  T::success },
                { "This week", "Plan the batch-4 weight sampling for Thursday's round.", T::info } } },
        { "site-1-shed-b", "Shed B", "Site 1 · Broiler batch 7", "CAM_01", 3, 1,
            { "Water-flow rate Tank 2 below threshold (review by EOD)" }, T::info, { 5, 4, 4, 3, 3, 3, 3 },
            "Water-flow check in progress. 3 staff on routine round.",
            { "Water-flow rate from Tank 2 dropped 18% since yesterday — the line filter is the usual cause.",
                "Bird spread across the floor is even; no crowding at the drinkers yet." },
            { { "EOD", "Have the Tank 2 line filter checked and flushed before the evening round.",
                  T::warning },
                { "Tomorrow", "Compare the morning water-flow reading against the batch baseline.",
                    T::info } } },
        { "site-1-shed-c", "Shed C", "Site 1 · Broiler batch 7", "CAM_01", 0, 0,
            { "No human presence for 2h 14m during expected supervised window",
                "Litter-condition flag from CV — recommend visual check" },
            T::warning, { 3, 2, 2, 1, 0, 0, 0 }, "Idle. Last human presence 2h 14m ago (manager rounds).",
            { "Nobody has been on the floor for 2h 14m inside a window that is normally supervised.",
                "The camera flags wet litter near the east wall — worth a look before it spreads." },
            { { "Now (1h)", "Send someone on a supervision round and check the east-wall litter.",
                  T::critical },
                { "Today", "Adjust the rota so the midday window is covered every day.", T::warning } } },
        { "site-2-shed-d", "Shed D", "Site 2 · Layer batch 4", "CAM_02", 4, 6,
            { "Heat stress: ambient >42°C, +50% vs 7-day mortality baseline",
                "Cooling pads not yet deployed (pattern match w/ May heatwave)",
                "NDV booster overdue 87 days — risk compounds with heat stress" },
            T::critical, { 1, 2, 2, 3, 4, 5, 6 }, "Vaccination round — 80% complete. 4 staff on floor.",
            { "Heat stress is the primary driver — ambient >42°C, mortality +50% over 7-day baseline.",
                "Pattern matches May heatwave (peaked at 8/day). Projected mortality cost ~₹18K over next "
                "48h if "
                "untreated.",
                "Overdue NDV booster compounds heat risk — overlap window is where last May's damage "
                "happened." },
            { { "Now (4h)", "Deploy cooling pads + cycle ventilation fans full duty.", T::critical },
                { "Today", "Order NDV vials for Friday booster (last viable window).", T::critical },
                { "Tomorrow", "Vet consult on shed-wide intervention plan.", T::warning } } },
        { "site-2-shed-e", "Shed E", "Site 2 · Layer batch 4", "CAM_02", 1, 0, {}, T::success,
            { 1, 1, 2, 1, 1, 1, 1 }, "Manager round in progress (1 presence — expected).",
            { "Operating normally — temperature, water and feed all on baseline.",
                "Egg collection ran on schedule this morning." },
            { { "Today", "No action needed; keep the usual rounds.", T::success } } },
        { "storage", "Storage", "Crate packing area", "CAM_01", 1, std::nullopt, {}, T::neutral,
            { 0, 1, 1, 2, 1, 1, 1 }, "Packing crate batch for buyer dispatch. 1 staff (manager).",
            { "Crate packing is on the dispatch schedule for the afternoon pickup." },
            { { "Today", "Confirm the pickup time with the buyer once packing ends.", T::neutral } } },
    };
    QList<CameraFeed> feeds;
    for (const PoultryRow& row : rows)
        feeds << poultry(row);
    return feeds;
}

CameraFeed restaurantFeed()
{
    CameraFeed feed;
    feed.id = QStringLiteral("aroma-front-floor");
    feed.name = QStringLiteral("Front Floor");
    feed.site = QStringLiteral("Aroma Café");
    feed.cameraId = QStringLiteral("CAM_03");
    feed.embedUrl = streamOf(feed.cameraId);
    feed.streamUrl = feed.embedUrl;
    feed.metrics
        = { { QStringLiteral("People on floor"), QStringLiteral("16"), T::neutral, CameraLiveKey::people },
              { QStringLiteral("Activity score"), QStringLiteral("62"), T::info, CameraLiveKey::activity },
              { QStringLiteral("Active alerts"), QStringLiteral("1"), T::warning, CameraLiveKey::alerts } };
    feed.zones = { { QStringLiteral("Seating Zone"), 9 }, { QStringLiteral("Service Zone"), 4 },
        { QStringLiteral("Lounge Zone"), 0 }, { QStringLiteral("Entry Zone"), 3 } };
    feed.observations = { QStringLiteral(
                              "Floor coverage matches lunch-rush staffing template — service zone fully "
                              "staffed."),
        QStringLiteral("Seating turn-rate is trending 9% above last Friday — the reel posted this morning is "
                       "pulling people in."),
        QStringLiteral(
            "Lounge zone empty 22m+ — pre-rush dead time; queue management can wait until 12:30.") };
    feed.advisories = {
        { QStringLiteral("Now"),
            QStringLiteral("Pre-stage water + bread at 4 tables anticipating the next seating wave."),
            T::info },
        { QStringLiteral("In 30 min"),
            QStringLiteral("Service zone deserves a second runner once it crosses 8 — review at 12:45."),
            T::warning },
        { QStringLiteral("Today"),
            QStringLiteral("Log seating turn-rate vs Reel impressions — tighten the loop for next campaign."),
            T::info },
    };
    feed.activity = QStringLiteral("Lunch rush building. Service zone fully staffed.");
    feed.trend = { 6, 8, 9, 11, 13, 15, 16 };
    feed.tone = T::info;
    return feed;
}

CameraFeed mallFeed()
{
    CameraFeed feed;
    feed.id = QStringLiteral("sampoorna-concourse");
    feed.name = QStringLiteral("Main Concourse");
    feed.site = QStringLiteral("Sampoorna Mall");
    feed.cameraId = QStringLiteral("CAM_04");
    feed.embedUrl = streamOf(feed.cameraId);
    feed.streamUrl = feed.embedUrl;
    feed.metrics
        = { { QStringLiteral("People on floor"), QStringLiteral("22"), T::neutral, CameraLiveKey::people },
              { QStringLiteral("Activity score"), QStringLiteral("55"), T::info, CameraLiveKey::activity },
              { QStringLiteral("Active alerts"), QStringLiteral("0"), T::success, CameraLiveKey::alerts } };
    feed.zones = { { QStringLiteral("Entry Zone"), 6 }, { QStringLiteral("Service Zone"), 9 },
        { QStringLiteral("Lounge Zone"), 4 }, { QStringLiteral("Seating Zone"), 3 } };
    feed.observations = {
        QStringLiteral("Entry zone steady — concourse pull from the morning anchor stores is on baseline."),
        QStringLiteral("Service zone hot — info-desk has been at 2+ for the last 40m; queue forming."),
        QStringLiteral(
            "Lounge utilisation under-index 18% vs same-day last week — F&B tenants likely to feel it "
            "post-lunch."),
    };
    feed.advisories = {
        { QStringLiteral("Now"),
            QStringLiteral(
                "Pull a second info-desk staffer for the next 30 min — queue compression beats apology."),
            T::warning },
        { QStringLiteral("Today"),
            QStringLiteral(
                "Run the lounge-zone music + scent reset at 13:00 — small intervention, measurable lift."),
            T::info },
        { QStringLiteral("This week"),
            QStringLiteral(
                "Audit F&B tenant signage from entry — capture rate has been drifting since Tuesday."),
            T::info },
    };
    feed.activity = QStringLiteral("Steady mid-morning footfall. Info-desk queue forming.");
    feed.trend = { 12, 15, 17, 19, 20, 21, 22 };
    feed.tone = T::info;
    return feed;
}

const QHash<QString, QList<CameraFeed>>& feedsByPersona()
{
    static const QHash<QString, QList<CameraFeed>> table {
        { QStringLiteral("dashboard.poultry"), poultryFeeds() },
        { QStringLiteral("dashboard.restaurant"), { restaurantFeed() } },
        { QStringLiteral("dashboard.retail"), { mallFeed() } },
    };
    return table;
}

} // namespace

DemoCameraSource::DemoCameraSource(std::optional<QString> personaLayoutId)
    : _personaLayoutId(std::move(personaLayoutId))
{ }

const QList<CameraFeed>& DemoCameraSource::feedList() const
{
    static const QList<CameraFeed> none;
    if (!_personaLayoutId)
        return none;
    const auto& table = feedsByPersona();
    const auto it = table.constFind(*_personaLayoutId);
    return it == table.constEnd() ? none : *it;
}

QCoro::Task<QList<CameraFeed>> DemoCameraSource::feeds() const
{
    co_return feedList();
}

bool DemoCameraSource::hasFeeds() const
{
    return !feedList().isEmpty();
}
