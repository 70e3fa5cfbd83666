#include "net/paginated_response.h"
#include "net/pagination_params.h"
#include "net/wire_enums.h"
#include "test_environment.h"

#include <QApplication>
#include <QSet>
#include <QTest>

namespace {

QString readName(const Json& item)
{
    return json::Reader(item).string("name");
}

PaginatedResponse<QString> pageOf(const Json& body)
{
    return PaginatedResponse<QString>::fromJson(PaginatedResponse<QString>::extractData(body), readName);
}

Json items(int n)
{
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(Json { { "name", "n" + std::to_string(i) } });
    return list;
}

} // namespace

Q_DECLARE_METATYPE(PaginationMeta)

class TstWireRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paramsAsQuery()
    {
        const PaginationParams p { 2, 25 };
        QCOMPARE(p.toQueryParams(),
            (QueryParams { { QStringLiteral("page"), QStringLiteral("2") },
                { QStringLiteral("limit"), QStringLiteral("25") } }));
        QCOMPARE(p.toString(), QStringLiteral("PaginationParams(page: 2, limit: 25)"));
        QSet<PaginationParams> set { p, PaginationParams { 2, 25 }, PaginationParams { 3, 25 } };
        QCOMPARE(set.size(), 2);
        QVERIFY(p == (PaginationParams { 2, 25 }));
    }

    void metaFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<PaginationMeta>("expected");
        QTest::newRow("limit as text")
            << QByteArray(R"({"limit":"25","page":3})") << PaginationMeta { 3, 25, 0, 0, false, true };
        QTest::newRow("limit unreadable")
            << QByteArray(R"({"limit":"lots"})") << PaginationMeta { 1, 0, 0, 0, false, false };
        QTest::newRow("hasMore wins over hasNext")
            << QByteArray(R"({"page":1,"limit":20,"total":45,"totalPages":3,"hasMore":true,"hasNext":false})")
            << PaginationMeta { 1, 20, 45, 3, true, false };
        QTest::newRow("hasNext alone") << QByteArray(R"({"hasNext":true,"hasPrevious":false,"page":4})")
                                       << PaginationMeta { 4, 0, 0, 0, true, false };
        QTest::newRow("empty") << QByteArray("{}") << PaginationMeta { 1, 0, 0, 0, false, false };
    }
    void metaFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(PaginationMeta, expected);
        const PaginationMeta meta = PaginationMeta::fromJson(*json::parse(json));
        QVERIFY2(meta == expected, qPrintable(meta.toString()));
        QVERIFY(PaginationMeta::fromJson(meta.toJson()) == meta);
    }

    void metaRejectsWrongTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("page as text") << QByteArray(R"({"page":"2"})");
        QTest::newRow("total as list") << QByteArray(R"({"total":[1]})");
        QTest::newRow("hasMore as text") << QByteArray(R"({"hasMore":"yes"})");
        QTest::newRow("hasPrevious as number") << QByteArray(R"({"hasPrevious":1})");
    }
    void metaRejectsWrongTypes()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, PaginationMeta::fromJson(*json::parse(json)));
    }

    void pageShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        QTest::addColumn<PaginationMeta>("expected");
        QTest::newRow("items with pagination") << QByteArray(
            R"({"items":[{"name":"a"}],"pagination":{"page":2,"limit":1,"total":3,"totalPages":3,"hasMore":true}})")
                                               << 1 << PaginationMeta { 2, 1, 3, 3, true, true };
        QTest::newRow("wrapped in data") << QByteArray(
            R"({"status":"success","data":{"items":[{"name":"a"},{"name":"b"}],"pagination":{"page":1,"limit":2,"total":2,"totalPages":1}}})")
                                         << 2 << PaginationMeta { 1, 2, 2, 1, false, false };
        QTest::newRow("flat fields, page 2 of 45 by 20")
            << QByteArray(R"({"data":{"items":[{"name":"a"}],"page":2,"limit":20,"total":45}})") << 1
            << PaginationMeta { 2, 20, 45, 3, true, true };
        QTest::newRow("flat fields, last page")
            << QByteArray(R"({"items":[{"name":"a"}],"page":3,"limit":20,"total":45})") << 1
            << PaginationMeta { 3, 20, 45, 3, false, true };
        QTest::newRow("flat fields, limit 0") << QByteArray(R"({"items":[],"limit":0,"total":5})") << 0
                                              << PaginationMeta { 1, 0, 5, 0, true, false };
        QTest::newRow("flat fields, hasNext given")
            << QByteArray(R"({"items":[{"name":"a"}],"hasNext":true,"totalPages":9})") << 1
            << PaginationMeta { 1, 20, 1, 9, true, false };
        QTest::newRow("items only, flat")
            << QByteArray(R"({"items":[]})") << 0 << PaginationMeta { 1, 20, 0, 0, false, false };
        QTest::newRow("bare list under data")
            << QByteArray(R"({"data":[{"name":"a"}]})") << 0 << PaginationMeta { 1, 20, 0, 1, false, false };
        QTest::newRow("not a map") << QByteArray(R"([{"name":"a"}])") << 0
                                   << PaginationMeta { 1, 0, 0, 0, false, false };
    }
    void pageShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        QFETCH(PaginationMeta, expected);
        const PaginatedResponse<QString> page = pageOf(*json::parse(body));
        QCOMPARE(page.items.size(), count);
        QCOMPARE(page.isEmpty(), count == 0);
        QVERIFY2(page.pagination == expected, qPrintable(page.pagination.toString()));
    }

    void pageKeepsOrderAndMetadata()
    {
        const Json body = Json { { "items", items(3) }, { "metadata", { { "filter", "open" } } } };
        const PaginatedResponse<QString> page = pageOf(body);
        QCOMPARE(page.items,
            (QList<QString> { QStringLiteral("n0"), QStringLiteral("n1"), QStringLiteral("n2") }));
        QVERIFY(page.metadata && *page.metadata == (Json { { "filter", "open" } }));
        QCOMPARE(page.toString(QStringLiteral("Task")),
            QStringLiteral(
                "PaginatedResponse<Task>(items: 3, pagination: PaginationMeta(page: 1/1, items: 3, "
                "hasNext: false))"));
    }

    void fromJsonWithoutPaginationIsOnePage()
    {
        const auto page = PaginatedResponse<QString>::fromJson(Json { { "items", Json::array() } }, readName);
        QVERIFY(page.pagination == (PaginationMeta { 1, 20, 0, 1, false, false }));
        QVERIFY(!page.metadata);
    }

    void pageRejectsWrongTypes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("extract"); // through extractData first
        QTest::newRow("items not a list") << QByteArray(R"({"items":{"a":1}})") << true;
        QTest::newRow("pagination not a map") << QByteArray(R"({"items":[],"pagination":[1]})") << false;
        QTest::newRow("metadata not a map") << QByteArray(R"({"items":[],"metadata":"x"})") << false;
        QTest::newRow("flat page with metadata not a map")
            << QByteArray(R"({"items":[],"metadata":"x"})") << true;
        QTest::newRow("item of the wrong shape") << QByteArray(R"({"items":[{"name":5}]})") << true;
        QTest::newRow("flat total as text") << QByteArray(R"({"items":[],"total":"5"})") << true;
    }
    void pageRejectsWrongTypes()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, extract);
        const Json parsed = *json::parse(body);
        if (extract)
            QVERIFY_THROWS_EXCEPTION(json::TypeError, pageOf(parsed));
        else
            QVERIFY_THROWS_EXCEPTION(json::TypeError, PaginatedResponse<QString>::fromJson(parsed, readName));
    }

    void serviceBodyFallsBackToEmptyPage()
    {
        const PaginationParams params { 4, 30 };
        const Json failed = Json { { "status", "error" }, { "items", items(2) } };
        const auto empty = PaginatedResponse<QString>::fromServiceBody(failed, params, readName);
        QVERIFY(empty.isEmpty());
        QVERIFY(empty.pagination == (PaginationMeta { 4, 30, 0, 0, false, false }));

        const Json ok = Json { { "status", "success" },
            { "data", { { "items", items(2) }, { "page", 4 }, { "limit", 30 }, { "total", 92 } } } };
        const auto page = PaginatedResponse<QString>::fromServiceBody(ok, params, readName);
        QCOMPARE(page.items.size(), 2);
        QVERIFY(page.pagination == (PaginationMeta { 4, 30, 92, 4, false, true }));
    }

    void enumsReadExactNames()
    {
        QCOMPARE(fromWire<Status>(QStringLiteral("ACTIVE")), std::optional<Status>(Status::ACTIVE));
        QCOMPARE(fromWire<Status>(QStringLiteral("active")), std::optional<Status>());
        QCOMPARE(fromWire<Status>(QStringLiteral("FAILED")), std::optional<Status>(Status::FAILED));
        QCOMPARE(fromWire<ConversationSource>(std::optional<QString>()), std::optional<ConversationSource>());
        QCOMPARE(toWire(ConversationSource::SETUP_SESSION), QStringLiteral("SETUP_SESSION"));
        QCOMPARE(fromWire<ContentProcessingStatus>(QStringLiteral("PROCESSING_FAILED")),
            std::optional<ContentProcessingStatus>(ContentProcessingStatus::PROCESSING_FAILED));
        QCOMPARE(fromWire<MessageType>(QStringLiteral("LOCATION ")), std::optional<MessageType>());
        QCOMPARE(recordStatusFromWire(QStringLiteral("ACTIVE")), RecordStatus::active);
        QCOMPARE(recordStatusFromWire(QStringLiteral("inactive")), RecordStatus::inactive);
        QCOMPARE(toWire(RecordStatus::inactive), QStringLiteral("inactive"));
    }

    void everyNameRoundTrips()
    {
        for (std::size_t i = 0; i < WireNames<ContentType>::names.size(); ++i) {
            const auto value = static_cast<ContentType>(i);
            QCOMPARE(fromWire<ContentType>(toWire(value)), std::optional<ContentType>(value));
        }
        for (std::size_t i = 0; i < WireNames<ConversationSource>::names.size(); ++i) {
            const auto value = static_cast<ConversationSource>(i);
            QCOMPARE(fromWire<ConversationSource>(toWire(value)), std::optional<ConversationSource>(value));
        }
    }
};

VESK_TEST_MAIN(TstWireRecords)
#include "tst_wire_records.moc"
