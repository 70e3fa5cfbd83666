#include "data/supporters/supporter_repository.h"
#include "data/supporters/supporter_service.h"
#include "net/http_error.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QFloat16>
#include <QTest>
#include <QTimeZone>

namespace {

Json success(const Json& data)
{
    return Json { { "status", "success" }, { "data", data } };
}

Json supporterPage(int count, int page = 1, bool hasMore = false)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(
            Json { { "id", "r" + std::to_string(i) }, { "supporterId", "u" + std::to_string(i) } });
    return success(Json { { "items", items },
        { "pagination", { { "page", page }, { "limit", 20 }, { "totalPages", 3 }, { "hasMore", hasMore } } },
        { "metadata", { { "byLevel", { { "FULL", 1 } } } } } });
}

bool logged(const QStringList& lines, const QString& prefix)
{
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

class TstSupporterRepository : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

    SupporterRepository repo() const { return SupporterRepository(_f->client.get()); }
    SupporterService service() const { return SupporterService(repo()); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void supportersSendTheirFilters()
    {
        _f->api.onJson("GET", "/supporters", 200, supporterPage(2, 2, true));
        const PaginationParams params { 2, 20 };
        const QStringList tags { QStringLiteral("vip"), QStringLiteral("donor") };
        const PaginatedResponse<EnrichedSupporter> page
            = runTask(repo().getSupporters(params, SupportLevel::full, tags));
        QCOMPARE(page.items.size(), 2);
        QVERIFY(page.pagination.hasNext);
        QVERIFY(page.metadata);
        FakeRequest request = _f->api.lastRequest("GET", "/supporters");
        QCOMPARE(request.queryValue("page"), QStringLiteral("2"));
        QCOMPARE(request.queryValue("limit"), QStringLiteral("20"));
        QCOMPARE(request.queryValue("supportLevel"), QStringLiteral("FULL"));
        QCOMPARE(request.queryValue("tags"), QStringLiteral("vip,donor"));
        QCOMPARE(request.query.allQueryItemValues("tags").size(), 1);

        runTask(repo().getSupporters(params, std::nullopt, QStringList()));
        request = _f->api.lastRequest("GET", "/supporters");
        QVERIFY(!request.hasQueryItem("tags"));
        QVERIFY(!request.hasQueryItem("supportLevel"));

        runTask(repo().getSupporters());
        request = _f->api.lastRequest("GET", "/supporters");
        QCOMPARE(request.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(request.queryValue("limit"), QStringLiteral("20"));
    }

    void replyWithoutSuccessGivesEmptyResults()
    {
        const Json error { { "status", "error" } };
        _f->api.onJson("GET", "/supporters", 200, error);
        _f->api.onJson("GET", "/supporters/tags", 200, error);
        _f->api.onJson("GET", "/supporters/card", 200, error);
        _f->api.onJson("GET", "/supporters/my-leaders", 200, error);
        _f->api.onJson("POST", "/supporters/tags/add", 200, error);
        const PaginationParams params { 3, 20 };
        const PaginatedResponse<EnrichedSupporter> page = runTask(repo().getSupporters(params));
        QVERIFY(page.items.isEmpty());
        QCOMPARE(page.pagination.page, 3);
        QCOMPARE(page.pagination.limit, 20);
        QCOMPARE(page.pagination.totalPages, 0);
        QVERIFY(!page.pagination.hasNext);
        QVERIFY(runTask(repo().getAllTags()).isEmpty());
        QVERIFY(!runTask(repo().getTarvenixCard()));
        QVERIFY(runTask(repo().getMyLeaders()).isEmpty());
        QVERIFY(!runTask(repo().addTags({ "u1" }, { "vip" })));
        QVERIFY(!logged(_f->debugLines, QStringLiteral("[SupporterRepository]")));
    }

    void myLeadersAcceptBothShapes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("count");
        QTest::newRow("list") << QByteArray(R"([{"leader":{"name":"a"}},{"leader":{"name":"b"}}])") << 2;
        QTest::newRow("leaders") << QByteArray(R"({"leaders":[{"leader":{"name":"a"}},{"leader":{}}]})") << 2;
        QTest::newRow("items") << QByteArray(R"({"items":[{"leader":{}}]})") << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
    }
    void myLeadersAcceptBothShapes()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, count);
        _f->api.onJson("GET", "/supporters/my-leaders", 200, success(Json::parse(data.toStdString())));
        QCOMPARE(runTask(repo().getMyLeaders()).size(), count);
    }

    void failuresAreLoggedAndRethrown()
    {
        _f->api.onJson(
            "GET", "/supporters/card/:id", 404, Json { { "status", "error" }, { "message", "nope" } });
        const std::optional<HttpError> error = failureOf(repo().getTarvenixCardById(QStringLiteral("a/b")));
        QVERIFY(error);
        QCOMPARE(error->status(), 404);
        QCOMPARE(_f->api.lastRequest("GET", "/supporters/card/:id").rawPath,
            QStringLiteral("/supporters/card/a%2Fb"));
        QVERIFY(logged(
            _f->debugLines, QStringLiteral("[SupporterRepository] Failed to get Tarvenix Card by ID: ")));

        _f->api.onJson("POST", "/supporters/tags/add", 500, Json { { "status", "error" } });
        QVERIFY(failureOf(repo().addTags({ "u1" }, { "vip" })));
        QVERIFY(logged(_f->debugLines, QStringLiteral("[SupporterRepository] Failed to add tags: ")));

        // A success without "data" cannot be read as a relation.
        _f->api.onJson("POST", "/supporters/confirm", 200, Json { { "status", "success" } });
        ConfirmSupportRequest pledge;
        pledge.cardId = QStringLiteral("c1");
        bool threw = false;
        try {
            runTask(repo().confirmSupport(pledge));
        } catch (const json::TypeError&) {
            threw = true;
        }
        QVERIFY(threw);
        QVERIFY(logged(_f->debugLines, QStringLiteral("[SupporterRepository] Failed to confirm support: ")));
    }

    void relationCallsUseOneSegmentAndTheirBodies()
    {
        const Json relation { { "id", "r1" }, { "supportLevel", "SENSITIVE" } };
        _f->api.onJson("PUT", "/supporters/:id/relationship", 200, success(relation));
        _f->api.onJson("DELETE", "/supporters/:id/relationship", 200, success(relation));
        _f->api.onJson("POST", "/supporters/confirm", 200, success(relation));
        _f->api.onJson("POST", "/supporters/tags/remove", 200, success(Json::object()));
        const Json changes { { "supportLevel", "SENSITIVE" } };
        const std::optional<SupporterRelationship> updated
            = runTask(repo().updateSupporterRelationship(QStringLiteral("lead/1"), changes));
        QCOMPARE(updated->supportLevel, SupportLevel::sensitive);
        FakeRequest request = _f->api.lastRequest("PUT", "/supporters/:id/relationship");
        QCOMPARE(request.rawPath, QStringLiteral("/supporters/lead%2F1/relationship"));
        QCOMPARE(request.json(), changes);
        QVERIFY(runTask(repo().withdrawSupport(QStringLiteral("r?1"))));
        QCOMPARE(_f->api.lastRequest("DELETE", "/supporters/:id/relationship").rawPath,
            QStringLiteral("/supporters/r%3F1/relationship"));

        ConfirmSupportRequest pledge;
        pledge.cardId = QStringLiteral("c1");
        pledge.subcategory = QStringLiteral("General Supporter");
        QVERIFY(runTask(repo().confirmSupport(pledge)));
        QCOMPARE(_f->api.lastRequest("POST", "/supporters/confirm").json(), pledge.toJson());

        QVERIFY(runTask(repo().removeTags({ "u1" }, { "vip" })));
        QCOMPARE(_f->api.lastRequest("POST", "/supporters/tags/remove").json(),
            (Json { { "supporterIds", Json::array({ "u1" }) }, { "tags", Json::array({ "vip" }) } }));
    }

    void slugLookupEncodesTheSlug()
    {
        _f->api.onJson("GET", "/supporters/by-slug/:slug", 200, success(Json { { "id", "card-9" } }));
        const std::optional<supporters::TarvenixCard> card
            = runTask(repo().getTarvenixCardBySlug(QStringLiteral("olivia-owner")));
        QCOMPARE(card->id, QStringLiteral("card-9"));
        QCOMPARE(_f->api.lastRequest("GET", "/supporters/by-slug/:slug").rawPath,
            QStringLiteral("/supporters/by-slug/olivia-owner"));
    }

    void serviceNeverThrowsWhereItAnswers()
    {
        _f->api.onJson("GET", "/supporters/card", 500, Json { { "status", "error" } });
        _f->api.onJson("POST", "/supporters/generate-card", 500, Json { { "status", "error" } });
        QVERIFY(!runTask(service().getTarvenixCard()));
        QVERIFY(logged(_f->debugLines, QStringLiteral("[SupporterService] Failed to get Tarvenix Card: ")));
        QVERIFY(!runTask(service().generateTarvenixCard()));
        QVERIFY(
            logged(_f->debugLines, QStringLiteral("[SupporterService] Failed to generate Tarvenix Card: ")));

        // Status: a blank id sends nothing; null data is false; a map is true.
        QVERIFY(!runTask(service().terminateSupporter(QStringLiteral("   "))));
        QVERIFY(logged(_f->debugLines, QStringLiteral("[SupporterService] Supporter ID cannot be empty")));
        QVERIFY(_f->api.requests("PUT", "/supporters/:id/status").isEmpty());
        _f->api.onJson("PUT", "/supporters/:id/status", 200, success(nullptr));
        QVERIFY(!runTask(service().terminateSupporter(QStringLiteral("r1"))));
        QCOMPARE(_f->api.lastRequest("PUT", "/supporters/:id/status").json(),
            (Json { { "status", "TERMINATED" } }));
        _f->api.onJson("PUT", "/supporters/:id/status", 200, success(Json { { "id", "r1" } }));
        QVERIFY(runTask(service().terminateSupporter(QStringLiteral("r1"))));
        _f->api.onJson("PUT", "/supporters/:id/status", 503, Json::object());
        QVERIFY(!runTask(service().terminateSupporter(QStringLiteral("r1"))));
        QVERIFY(
            logged(_f->debugLines, QStringLiteral("[SupporterService] Failed to update supporter status: ")));

        // Supporters are rethrown with the service's line.
        _f->api.onJson("GET", "/supporters", 500, Json::object());
        QVERIFY(failureOf(service().getSupporters()));
        QVERIFY(logged(_f->debugLines, QStringLiteral("[SupporterService] Failed to get supporters: ")));
    }
};

VESK_TEST_MAIN(TstSupporterRepository)
#include "tst_supporter_repository.moc"
