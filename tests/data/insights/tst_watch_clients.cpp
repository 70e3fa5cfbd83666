#include "data/insights/audit_service.h"
#include "data/insights/competitor_service.h"
#include "data/insights/mentions_dossier_service.h"
#include "data/insights/review.h"
#include "data/insights/tracking_service.h"
#include "data/insights/world_tracking.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QTest>

namespace {

void serveRaw(
    FakeHost& host, const QByteArray& method, const QString& path, const QByteArray& body, int status = 200)
{
    host.on(method, path, [body, status](const FakeRequest&, FakeResponder& r) {
        r.reply(status, { { "Content-Type", "application/json" } }, body);
    });
}

QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

} // namespace

class TstWatchClients : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

    bool logged(const QString& text) const { return _f->debugLines.join('\n').contains(text); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void trackedItemShapes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("totalPages");
        QTest::newRow("paginated")
            << QStringLiteral("youtube")
            << QByteArray(
                   R"({"data":{"items":[{"a":1},{"b":2}],"pagination":{"page":1,"limit":2,"total":9,"totalPages":5}}})")
            << 2 << 9LL << 5LL;
        QTest::newRow("paginated, no pagination")
            << QStringLiteral("youtube") << QByteArray(R"({"data":{"items":[]}})") << 0 << 0LL << 1LL;
        QTest::newRow("news feeds") << QStringLiteral("news") << QByteArray(R"({"feeds":[{},{},{}]})") << 3
                                    << 3LL << 1LL;
        QTest::newRow("twitter data list")
            << QStringLiteral("twitter") << QByteArray(R"({"data":[{},{}]})") << 2 << 2LL << 1LL;
        QTest::newRow("facebook without data")
            << QStringLiteral("facebook") << QByteArray(R"({"x":1})") << 0 << 0LL << 1LL;
        QTest::newRow("bare list") << QStringLiteral("reddit") << QByteArray(R"([{},{},{},{}])") << 4 << 4LL
                                   << 1LL;
        QTest::newRow("empty body") << QStringLiteral("reddit") << QByteArray() << 0 << 0LL << 0LL;
    }
    void trackedItemShapes()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        QFETCH(qint64, total);
        QFETCH(qint64, totalPages);
        serveRaw(_f->api, "GET", TrackingService::endpoint(type), body);
        TrackingService service(_f->client.get());
        const PaginatedResponse<Json> page = runTask(service.getTrackedItems({ 3, 20 }, type));
        QCOMPARE(page.items.size(), items);
        QCOMPARE(page.pagination.total, total);
        QCOMPARE(page.pagination.totalPages, totalPages);
        QVERIFY(!page.pagination.hasNext);
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("page")), QStringLiteral("3"));
    }

    void trackedItemFailuresAndDeletes()
    {
        TrackingService service(_f->client.get());
        const int before = _f->api.count();
        QVERIFY_THROWS_EXCEPTION(
            UnknownTrackerType, runTask(service.getTrackedItems({}, QStringLiteral("linkedin"))));
        QCOMPARE(_f->api.count(), before);

        serveRaw(_f->api, "GET", QStringLiteral("/tracking/reddit"), R"([{"a":1}, 7])");
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, runTask(service.getTrackedItems({}, QStringLiteral("reddit"))));
        QVERIFY(logged(QStringLiteral("[TrackingService] Failed to fetch tracked items: ")));

        _f->api.onJson("DELETE", "/tracking/news/feeds", 200, Json::object());
        _f->api.onJson("DELETE", "/tracking/reddit/:id", 200, Json::object());
        runTask(service.deleteTrackedItem(QStringLiteral("n1"), QStringLiteral("news")));
        QVERIFY(_f->api.lastRequest().json()["id"] == "n1");
        runTask(service.deleteTrackedItem(QStringLiteral("a/b"), QStringLiteral("reddit")));
        QCOMPARE(_f->api.lastRequest().param(QStringLiteral("id")), QStringLiteral("a/b"));
        QVERIFY(_f->api.lastRequest().body.isEmpty());
    }

    void worldTracking()
    {
        WorldTrackingRepository repository(_f->client.get());
        const QByteArray platforms = R"([{"platform":"x","label":"X","streamCount":3.7,"state":"ON",
            "detail":{"watches":[{"term":5},2],"rules":[{"id":"r","summary":"s"}],"truncated":true}},
            {"platform":"reddit","state":"on","detail":[]}])";
        const QList<QByteArray> bodies { QByteArray(R"({"status":"ok","data":{"platforms":)") + platforms
                + "}}",
            QByteArray(R"({"status":"ok","platforms":)") + platforms + "}" };
        for (const QByteArray& body : bodies) {
            serveRaw(_f->api, "GET", QStringLiteral("/bios/world-tracking"), body);
            const QList<WorldPlatformCard> cards = runTask(repository.list());
            QCOMPARE(cards.size(), 2);
            QCOMPARE(cards[0].streamCount, 3);
            QCOMPARE(cards[0].state, WorldPlatformState::off); // only "on" exactly
            QCOMPARE(cards[0].detail.watches.size(), 1);
            QCOMPARE(cards[0].detail.watches.first().term, std::optional<QString>(QStringLiteral("5")));
            QCOMPARE(cards[0].detail.rules.first().summary, QStringLiteral("s"));
            QVERIFY(cards[0].detail.truncated);
            QCOMPARE(cards[1].state, WorldPlatformState::on);
            QVERIFY(cards[1].detail.watches.isEmpty());
        }
        serveRaw(_f->api, "GET", QStringLiteral("/bios/world-tracking"), R"({"platforms":[{}]})");
        QVERIFY(runTask(repository.list()).isEmpty());
        serveRaw(_f->api, "GET", QStringLiteral("/bios/world-tracking"),
            R"({"status":"ok","platforms":[{"streamCount":"3"}]})");
        QVERIFY_THROWS_EXCEPTION(json::TypeError, runTask(repository.list()));
        QVERIFY(logged(QStringLiteral("[WorldTrackingRepository] list error: ")));

        _f->api.onJson("PATCH", "/bios/input-streams/:id", 202, Json::object());
        QVERIFY(!runTask(repository.setStreamStatus(QStringLiteral("s/1"), true)));
        QCOMPARE(_f->api.lastRequest().param(QStringLiteral("id")), QStringLiteral("s/1"));
        QVERIFY(_f->api.lastRequest().json()["status"] == "ACTIVE");
        _f->api.onJson("PATCH", "/bios/input-streams/:id", 200, Json::object());
        QVERIFY(runTask(repository.setStreamStatus(QStringLiteral("s1"), false)));
    }

    void competitors()
    {
        serveRaw(_f->api, "GET", QStringLiteral("/competitors"),
            R"({"status":"success","data":{"items":[{"competitorUserId":"p1","name":"Rival",
                "accounts":[{"id":"a1","platform":"twitter","platformHandle":"@r"},{"id":"a2","platform":"instagram"}]},
                {"competitorUserId":"p2","name":"Quiet"}]}})");
        CompetitorService service(_f->client.get());
        const QList<CompetitorPerson> persons = runTask(service.getCompetitorPersons());
        QCOMPARE(persons.size(), 2);
        QCOMPARE(persons.first().platforms(), QSet<QString>({ "TWITTER", "INSTAGRAM" }));
        const QList<Competitor> rows = runTask(service.getCompetitors());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].handle, QString());
        QCOMPARE(rows[1].name, QStringLiteral("Rival"));

        serveRaw(_f->api, "GET", QStringLiteral("/competitors"),
            R"({"status":"success","data":{"items":[{"name":7}]}})");
        QVERIFY(runTask(service.getCompetitorPersons()).isEmpty());
        QVERIFY(logged(QStringLiteral("[CompetitorService] Failed to fetch competitors: ")));

        serveRaw(_f->api, "GET", QStringLiteral("/competitors/person/:id"),
            R"({"status":"success","data":{"name":"R","activityWindowHours":48.9,"activity":[{"title":"t","createdAt":"soon"}]}})");
        const std::optional<CompetitorDetail> detail
            = runTask(service.getCompetitorDetail(QStringLiteral("p/1")));
        QCOMPARE(detail->activityWindowHours, 48);
        QCOMPARE(detail->activity.first().createdAt.toSecsSinceEpoch(), 0);
        QCOMPARE(_f->api.lastRequest().param(QStringLiteral("id")), QStringLiteral("p/1"));

        _f->api.onJson("POST", "/competitors", 200, Json { { "status", "success" } });
        QVERIFY(runTask(service.addCompetitor(QStringLiteral("x"), QStringLiteral("h"), QString())));
        QCOMPARE(keysOf(_f->api.lastRequest().json()), QStringList({ "platform", "handle" }));
        _f->api.onJson("DELETE", "/competitors/:id", 200, Json { { "status", "ok" } });
        QVERIFY(!runTask(service.removeCompetitor(QStringLiteral("a1"))));
    }

    void audits()
    {
        serveRaw(_f->api, "GET", QStringLiteral("/sm-audit/reports"),
            R"({"status":"success","data":[{"id":"r1","status":"completed","auditedUsers":{"u":7},
                "startDate":"2025-03-07T00:00:00Z","endDate":"2025-04-06T00:00:00Z","dashboardTeaser":"",
                "executiveBriefing":"Brief"}]})");
        AuditService service(_f->client.get());
        const QList<AuditReport> reports = runTask(service.getReports());
        QCOMPARE(reports.size(), 1);
        const AuditReport& r = reports.first();
        QVERIFY(!r.isCompleted() && !r.isProcessing() && !r.isFailed()); // status comparisons are exact
        QCOMPARE(r.auditedUsers.value(QStringLiteral("u")), QStringLiteral("7"));
        QCOMPARE(r.dateRangeLabel(), QStringLiteral("3/7/2025 - 4/6/2025"));
        QCOMPARE(r.displaySummary(), std::optional<QString>(QStringLiteral("Brief")));
        QCOMPARE(r.userCount, 1);
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("limit")), QStringLiteral("10"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, AuditReport::fromJson(Json { { "completedAt", "never" } }));

        serveRaw(_f->api, "GET", QStringLiteral("/sm-audit/latest"), R"({"status":"success","data":null})");
        QVERIFY(!runTask(service.getLatestReport()));
        QVERIFY(!logged(QStringLiteral("[AuditService]")));
        serveRaw(
            _f->api, "GET", QStringLiteral("/sm-audit/reports/:id"), R"({"status":"success","data":null})");
        QVERIFY(!runTask(service.getReportDetail(QStringLiteral("r1"))));
        QVERIFY(logged(QStringLiteral("[AuditService] Failed to fetch report detail: ")));

        serveRaw(
            _f->api, "POST", QStringLiteral("/sm-audit"), R"({"message":"Connect an account first"})", 400);
        const AuditTriggerResult refused = runTask(service.triggerAudit({ QStringLiteral("u") },
            QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"), true, QStringList()));
        QVERIFY(!refused.success);
        QCOMPARE(refused.message, std::optional<QString>(QStringLiteral("Connect an account first")));
        QVERIFY(_f->api.lastRequest().json()["competitorUserIds"].is_array());
        serveRaw(_f->api, "POST", QStringLiteral("/sm-audit"), QByteArray(), 500);
        QCOMPARE(runTask(service.triggerAudit({}, {}, {}, false)).message,
            std::optional<QString>(QStringLiteral("Failed to start audit")));
        QVERIFY(!_f->api.lastRequest().json().contains("competitorUserIds"));
    }

    void dossiers()
    {
        MentionsDossierService service(_f->client.get());
        serveRaw(_f->api, "GET", QStringLiteral("/dossier/mentions/current"),
            R"({"success":"true","message":"Nope"})");
        try {
            runTask(service.getCurrentMentions());
            QFAIL("a reply without success true must fail");
        } catch (const DossierRefused& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Exception: Nope"));
        }

        serveRaw(_f->api, "POST", QStringLiteral("/dossier/mentions/self"), R"({"status":"success"})");
        const SelfDossierResult started = runTask(service.requestSelfDossier(QStringLiteral("week")));
        QVERIFY(!started.dispatched);
        QCOMPARE(started.message, QStringLiteral("I'm on it."));
        serveRaw(_f->api, "POST", QStringLiteral("/dossier/mentions/self"),
            R"({"status":"busy","message":"Later"})");
        QVERIFY_THROWS_EXCEPTION(DossierRefused, runTask(service.requestSelfDossier(QStringLiteral("week"))));
        QVERIFY(logged(QStringLiteral("[MentionsDossierService] Self-dossier rejected: Later")));

        serveRaw(_f->api, "POST", QStringLiteral("/dossier/mentions"), "accepted");
        runTask(service.requestDossier(QStringLiteral("Acme"), QStringLiteral("a@b.c"), {}, {}, {},
            std::nullopt, QStringLiteral("acme-in"), QString()));
        const Json sent = _f->api.lastRequest().json();
        QCOMPARE(keysOf(sent), QStringList({ "subjectName", "recipientEmail", "socialHandles" }));
        QCOMPARE(keysOf(sent["socialHandles"]), QStringList({ "linkedin" }));

        serveRaw(_f->api, "GET", QStringLiteral("/dossier/mentions/reports/:id/pdf"),
            R"({"status":"success","data":{"signedUrl":5}})");
        QVERIFY(!runTask(service.getReportPdfUrl(QStringLiteral("r"))));
    }

    void reviews()
    {
        const Review r = Review::fromJson(*json::parse(QByteArray(
            R"({"review_id":42,"rating":"5","vendorCreatedAt":null,"vendor_created_at":"2025-01-02T03:04:05Z",
                "vendorUpdatedAt":"garbage","vendor_updated_at":"2025-01-02T03:04:05Z","responseText":"  ",
                "draft":{"draftReplyText":"Thanks"}})")));
        QCOMPARE(r.reviewId, QStringLiteral("42"));
        QCOMPARE(r.rating, 5);
        QVERIFY(r.vendorCreatedAt);
        QVERIFY(!r.vendorUpdatedAt);
        QCOMPARE(r.language, QStringLiteral("en"));
        QVERIFY(!r.hasVendorResponse());
        QCOMPARE(r.draft->status, QStringLiteral("PENDING"));
        QCOMPARE(Review::fromJson(Json { { "rating", 4.5 } }).rating, 0);
        QCOMPARE(Review::fromJson(Json { { "rating", 5.0 } }).rating, 0);

        const Json written = r.toJson();
        QCOMPARE(keysOf(written),
            QStringList({ "reviewId", "provider", "vendorAccountId", "subjectId", "subjectName", "rating",
                "body", "vendorCreatedAt", "language", "responseText", "draft" }));
        QVERIFY(Review::fromJson(written).toJson() == written);
    }
};

VESK_TEST_MAIN(TstWatchClients)
#include "tst_watch_clients.moc"
