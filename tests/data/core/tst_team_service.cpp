#include "data/core/team_service.h"
#include "net/net_fixture.h"
#include "platform/data_cache.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromUtf8(json::dump(actual)), QString::fromUtf8(json::dump(expected)))

Json member(int n)
{
    return Json { { "id", "m" + std::to_string(n) }, { "userId", "u" + std::to_string(n) },
        { "name", "Member " + std::to_string(n) }, { "email", "m" + std::to_string(n) + "@x.test" } };
}

Json members(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(member(i));
    return list;
}

Json success(const Json& data)
{
    return Json { { "status", "success" }, { "data", data } };
}

bool logged(const QStringList& lines, const QString& start)
{
    return std::any_of(
        lines.begin(), lines.end(), [&start](const QString& l) { return l.startsWith(start); });
}

} // namespace

// The team-member resource against a loopback host.
class TstTeamService : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    qint64 _now = 1'800'000'000;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        DataCache::setClockForTesting([this] { return _now; });
    }
    void cleanup()
    {
        DataCache::setClockForTesting({});
        _f.reset();
    }

    void memberPages_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<bool>("throwsWhenAsked");
        QTest::newRow("paged") << QByteArray(R"({"status":"success","data":{"items":[{"userId":"u1"}],
            "pagination":{"page":2,"limit":20,"total":45,"totalPages":3,"hasNext":true}}})")
                               << 1 << 45 << 3 << true << false;
        QTest::newRow("items without pagination")
            << QByteArray(R"({"status":"success","data":{"items":[{"userId":"u1"},{"userId":"u2"}]}})") << 2
            << 2 << 1 << false << false;
        QTest::newRow("bare list") << QByteArray(R"({"status":"success","data":[{},{},{}]})") << 3 << 3 << 1
                                   << false << false;
        QTest::newRow("object without items")
            << QByteArray(R"({"status":"success","data":{"x":1}})") << 0 << 0 << 1 << false << false;
        QTest::newRow("status error")
            << QByteArray(R"({"status":"error","data":[{}]})") << 0 << 0 << 0 << false << true;
        QTest::newRow("malformed member")
            << QByteArray(R"({"status":"success","data":[{"name":3}]})") << 0 << 0 << 0 << false << true;
    }
    void memberPages()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        QFETCH(int, total);
        QFETCH(int, totalPages);
        QFETCH(bool, hasMore);
        QFETCH(bool, throwsWhenAsked);
        _f->api.on("GET", "/teams/members", [body](const FakeRequest&, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "application/json" } }, body);
        });
        TeamService service(_f->client.get());
        const PaginationParams params { 3, 20 };
        const PaginatedResponse<TeamMember> page = runTask(service.getTeamMembers(params));
        QCOMPARE(_f->api.lastRequest().queryValue("page"), QStringLiteral("3"));
        QCOMPARE(_f->api.lastRequest().queryValue("limit"), QStringLiteral("20"));
        QCOMPARE(page.items.size(), items);
        QCOMPARE(page.pagination.total, total);
        QCOMPARE(page.pagination.totalPages, totalPages);
        QCOMPARE(page.pagination.hasNext, hasMore);
        try {
            runTask(service.getTeamMembers(params, true));
            QVERIFY(!throwsWhenAsked);
        } catch (const std::exception& e) {
            QVERIFY(throwsWhenAsked);
            if (body.contains("error"))
                QCOMPARE(QString::fromUtf8(e.what()),
                    QStringLiteral("Failed to fetch team members: unexpected response"));
        }
    }

    void batchesOfFiftyInOrder()
    {
        TeamService service(_f->client.get());
        QVERIFY(runTask(service.getTeamMemberDetailsBatch({})).isEmpty());
        QCOMPARE(_f->api.count(), 0);

        _f->api.on("POST", "/teams/members/batch", [](const FakeRequest& request, FakeResponder& r) {
            Json entries = Json::array();
            const Json sent = request.json();
            for (const Json& id : sent["ids"])
                entries.push_back(Json { { "userId", id }, { "permissions", { { "task_view", true } } } });
            entries.push_back("junk");
            r.json(200, success(entries));
        });
        QStringList ids;
        for (int i = 0; i < 120; ++i)
            ids << QString::number(i);
        const QList<TeamMemberAccess> entries = runTask(service.getTeamMemberDetailsBatch(ids));
        QCOMPARE(entries.size(), 120);
        for (int i = 0; i < 120; ++i)
            QCOMPARE(entries[i].userId, QString::number(i));
        const QList<FakeRequest> sent = _f->api.requests("POST", "/teams/members/batch");
        QCOMPARE(sent.size(), 3);
        QCOMPARE(int(sent[0].json()["ids"].size()), 50);
        QVERIFY(sent[1].json()["ids"].front() == Json("50"));
        QCOMPARE(int(sent[2].json()["ids"].size()), 20);

        // A failed second chunk fails the whole call.
        _f->api.clearRoutes();
        _f->api.onSequence("POST", "/teams/members/batch",
            { FakeReply::json(200, success(Json::array({ Json { { "userId", "a" } } }))),
                FakeReply::json(200, Json { { "status", "error" } }) });
        try {
            runTask(service.getTeamMemberDetailsBatch(ids));
            QFAIL("no error");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Failed to fetch team member details"));
        }
    }

    void membersAsUsersThroughTheCache()
    {
        Json raw = members(2);
        raw[1].erase("userId");
        raw.push_back(7);
        _f->api.onSequence("GET", "/teams/members",
            { FakeReply::json(200, success(Json { { "items", raw } })),
                FakeReply::json(200, success(members(1))) });
        TeamService service(_f->client.get());
        const std::optional<QList<User>> users = runTask(service.getTeamMembersAsUsers());
        QVERIFY(users);
        QCOMPARE(users->size(), 2);
        QCOMPARE(users->at(0).id, QStringLiteral("u0"));
        QCOMPARE(users->at(0).name, std::optional<QString>("Member 0"));
        QCOMPARE(users->at(0).email, QStringLiteral("m0@x.test"));
        QCOMPARE(users->at(1).id, QString());
        QVERIFY(!_f->api.lastRequest().hasQueryItem("page"));
        // The list is kept as the server sent it.
        QCOMPARE_JSON(*json::parse(*_f->prefs->getString("team_members_raw_data")), raw);

        // Fresh: answered from the store, refreshed behind.
        _now += 100;
        QCOMPARE(runTask(service.getTeamMembersAsUsers())->size(), 2);
        QTRY_COMPARE(int(json::parse(*_f->prefs->getString("team_members_raw_data"))->size()), 1);

        // Not a success: an empty list, cached like any other.
        _now += 1000;
        _f->api.clearRoutes();
        _f->api.onJson("GET", "/teams/members", 200, Json { { "status", "fail" } });
        QCOMPARE(runTask(service.getTeamMembersAsUsers())->size(), 0);
        QCOMPARE(*_f->prefs->getString("team_members_raw_data"), QStringLiteral("[]"));

        _now += 1000;
        _f->api.clearRoutes();
        _f->api.onJson("GET", "/teams/members", 500, Json::object());
        QVERIFY(!runTask(service.getTeamMembersAsUsers()));
        QVERIFY(logged(_f->debugLines, "[TeamService] Failed to fetch team members as users: "));
    }

    void detailsAndWrites()
    {
        TeamService service(_f->client.get());
        _f->api.onJson(
            "GET", "/teams/members/:id", 200, success(Json { { "name", "Ann" }, { "role", "ADMIN" } }));
        const std::optional<Json> detail = runTask(service.getTeamMemberDetails("u/1"));
        QVERIFY(detail);
        QVERIFY((*detail)["name"] == Json("Ann"));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/teams/members/u%2F1"));
        _f->api.clearRoutes();
        _f->api.onJson("GET", "/teams/members/:id", 200, success(Json::array()));
        QVERIFY(!runTask(service.getTeamMemberDetails("u1")));

        _f->api.onJson("PATCH", "/teams/members/:id", 200, Json { { "status", "success" } });
        QVERIFY(runTask(service.updateMemberProfile("u1", "VIEWER", std::nullopt, std::nullopt)));
        QCOMPARE_JSON(_f->api.lastRequest().json(), (Json { { "role", "VIEWER" } }));
        QVERIFY(runTask(service.updateMemberProfile("u1", "ADMIN", QString("Hi"), QString(""))));
        QCOMPARE_JSON(_f->api.lastRequest().json(),
            (Json { { "role", "ADMIN" }, { "introduction", "Hi" }, { "responsibilities", "" } }));

        _f->api.onJson("PATCH", "/teams/members/:id/permissions", 200, Json { { "status", "success" } });
        QVERIFY(runTask(
            service.updateMemberPermissions("u1", { { "task_view", true }, { "analytics", false } })));
        QCOMPARE_JSON(_f->api.lastRequest().json(),
            (Json { { "permissions", { { "task_view", true }, { "analytics", false } } } }));

        // Only a "success" body counts; an empty body is no failure to log.
        _f->api.on("DELETE", "/teams/members/:id",
            [](const FakeRequest&, FakeResponder& r) { r.reply(200, {}, QByteArray()); });
        _f->debugLines.clear();
        QVERIFY(!runTask(service.removeTeamMember("u1")));
        QVERIFY(!logged(_f->debugLines, "[TeamService]"));
        _f->api.clearRoutes();
        _f->api.onJson("DELETE", "/teams/members/:id", 403, Json { { "status", "error" } });
        QVERIFY(!runTask(service.removeTeamMember("u1")));
        QVERIFY(logged(_f->debugLines, "[TeamService] Failed to remove team member: "));
    }
};

VESK_TEST_MAIN(TstTeamService)
#include "tst_team_service.moc"
