#include "data/chat_payloads/document_repository.h"
#include "library_reply_util.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

Document libraryDocument()
{
    return Document::fromJson(Json { { "id", "d1" }, { "fileName", "plan.pdf" }, { "tags", { "q3" } },
        { "metadata", { { "manuscript", true } } }, { "size", 2048 }, { "processingStatus", "PROCESSING" },
        { "createdAt", "2026-02-01T08:00:00Z" } });
}

QString pageSummary(const PaginatedResponse<Document>& page)
{
    QStringList ids;
    for (const Document& d : page.items)
        ids << d.id;
    return ids.join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(page.pagination.total)
        + QLatin1Char('|') + QString::number(page.pagination.totalPages) + QLatin1Char('|')
        + (page.metadata ? QStringLiteral("meta") : QStringLiteral("-"));
}

} // namespace

class TstDocumentLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- Derived values ------------------------------------------------

    void formattedSize_data()
    {
        QTest::addColumn<qint64>("size"); // -1: absent
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << qint64(-1) << "Unknown size";
        QTest::newRow("empty file") << qint64(0) << "0.0 KB";
        QTest::newRow("under a kilobyte still reads in KB") << qint64(512) << "0.5 KB";
        QTest::newRow("just under a megabyte") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("one megabyte") << qint64(1048576) << "1.0 MB";
        QTest::newRow("one and a half gigabytes") << qint64(1610612736) << "1.5 GB";
        QTest::newRow("beyond a terabyte stays in GB") << qint64(2199023255552) << "2048.0 GB";
    }
    void formattedSize()
    {
        QFETCH(qint64, size);
        QFETCH(QString, text);
        Document d = libraryDocument();
        d.size = size < 0 ? std::nullopt : std::optional<qint64>(size);
        QCOMPARE(d.formattedSize(), text);
    }

    void formattedCreatedAt_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 seconds") << qint64(59) << "Just now";
        QTest::newRow("61 seconds") << qint64(61) << "1m ago";
        QTest::newRow("59 minutes") << qint64(59 * 60 + 59) << "59m ago";
        QTest::newRow("one hour") << qint64(3600) << "1h ago";
        QTest::newRow("25 hours") << qint64(25 * 3600) << "1d ago";
        QTest::newRow("ten days") << qint64(10 * 86400 + 5) << "10d ago";
        QTest::newRow("in the future") << qint64(-7200) << "Just now";
    }
    void formattedCreatedAt()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(QString, text);
        const Document d = libraryDocument();
        QCOMPARE(d.formattedCreatedAt(d.createdAt.addSecs(ageSeconds).toLocalTime()), text);
    }

    void uploaderNames_data()
    {
        QTest::addColumn<QByteArray>("uploader");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("first");
        QTest::newRow("full name") << QByteArray(R"({"userId":"u","name":"Ada Lovelace","email":"a@x.io"})")
                                   << "Ada Lovelace"
                                   << "Ada";
        QTest::newRow("empty name falls back to email")
            << QByteArray(R"({"name":"","email":"a@x.io"})") << "a@x.io"
            << "a@x.io";
        QTest::newRow("nothing known") << QByteArray(R"({"userId":"u"})") << "Unknown user"
                                       << "Unknown";
        QTest::newRow("padded name with several blanks")
            << QByteArray(R"({"name":"  Grace   Brewster Hopper "})") << "  Grace   Brewster Hopper "
            << "Grace";
        QTest::newRow("single word") << QByteArray(R"({"name":"Cher"})") << "Cher"
                                     << "Cher";
    }
    void uploaderNames()
    {
        QFETCH(QByteArray, uploader);
        QFETCH(QString, display);
        QFETCH(QString, first);
        const UploadedBy by = UploadedBy::fromJson(*json::parse(uploader));
        QCOMPARE(by.displayName(), display);
        QCOMPARE(by.firstName(), first);
    }

    void statusLabelsAndNames()
    {
        const struct {
            std::optional<DocumentStatus> status;
            const char* label;
            const char* name;
        } rows[] = {
            { DocumentStatus::queued, "Preparing…", "DocumentStatus.queued" },
            { DocumentStatus::processing, "Preparing…", "DocumentStatus.processing" },
            { DocumentStatus::ready, "", "DocumentStatus.ready" },
            { DocumentStatus::failed, "Failed", "DocumentStatus.failed" },
            { std::nullopt, "", "" },
        };
        const Document original = libraryDocument();
        for (const auto& row : rows) {
            const Document d = original.withStatus(row.status);
            QCOMPARE(d.statusLabel(), QString::fromUtf8(row.label));
            if (row.status)
                QCOMPARE(document_status::toString(*row.status), QString::fromUtf8(row.name));
            // Everything but the status is carried over.
            QCOMPARE(d.id, original.id);
            QCOMPARE(d.tags, original.tags);
            QCOMPARE(json::dump(*d.metadata), json::dump(*original.metadata));
            QCOMPARE(d.size, original.size);
            QCOMPARE(d.createdAt, original.createdAt);
        }
        QCOMPARE(original.status, std::optional<DocumentStatus>(DocumentStatus::processing));
        QCOMPARE(document_origin::toString(DocumentOrigin::agent), QStringLiteral("DocumentOrigin.agent"));
        QCOMPARE(document_origin::toString(DocumentOrigin::upload), QStringLiteral("DocumentOrigin.upload"));
    }

    void counts_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("counts"); // total,uploads,createdInChat,needsAttention or "none"/"type"
        QTest::newRow("every count") << QByteArray(
            R"({"total":9,"uploads":5,"createdInChat":4,"needsAttention":1})")
                                     << "9,5,4,1";
        QTest::newRow("fraction cut toward zero") << QByteArray(R"({"total":3.9})") << "3,0,0,0";
        QTest::newRow("empty object") << QByteArray("{}") << "0,0,0,0";
        QTest::newRow("a list") << QByteArray("[1,2]") << "none";
        QTest::newRow("a number") << QByteArray("4") << "none";
        QTest::newRow("null") << QByteArray("null") << "none";
        QTest::newRow("count as text") << QByteArray(R"({"total":"9"})") << "type";
    }
    void counts()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, counts);
        QString actual;
        try {
            const std::optional<DocumentCounts> c = DocumentCounts::fromJson(*json::parse(value));
            actual = c ? QStringLiteral("%1,%2,%3,%4")
                             .arg(c->total)
                             .arg(c->uploads)
                             .arg(c->createdInChat)
                             .arg(c->needsAttention)
                       : QStringLiteral("none");
        } catch (const json::TypeError&) {
            actual = QStringLiteral("type");
        }
        QCOMPARE(actual, counts);
    }

    // --- List replies --------------------------------------------------

    void listReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome"); // ids|total|totalPages|metadata
        const QByteArray a = R"({"id":"a","createdAt":"2026-02-01T08:00:00Z"})";
        QTest::newRow("server pagination and counts")
            << 200 << QByteArray("json")
            << QByteArray(R"({"status":"success","data":{"items":[)" + a
                   + R"(],"pagination":{"page":1,"limit":20,"total":41,"totalPages":3,"hasNext":true,"hasPrevious":false},"counts":{"total":41}}})")
            << "a|41|3|meta";
        QTest::newRow("counts that are no object are left out")
            << 200 << QByteArray("json")
            << QByteArray(R"({"status":"success","data":{"items":[)" + a + R"(],"counts":[41]}})")
            << "a|1|1|-";
        QTest::newRow("success without data")
            << 200 << QByteArray("json") << QByteArray(R"({"status":"success"})") << "|0|1|-";
        QTest::newRow("success flag alone is no list")
            << 200 << QByteArray("json") << QByteArray(R"({"success":true,"data":{"items":[)" + a + "]}}")
            << "|0|0|-";
        QTest::newRow("empty body") << 200 << QByteArray("empty") << QByteArray() << "|0|0|-";
        QTest::newRow("HTML page with a 200") << 200 << QByteArray("html") << QByteArray() << "|0|0|-";
        QTest::newRow("bare list") << 200 << QByteArray("json") << QByteArray("[" + a + "]") << "|0|0|-";
        QTest::newRow("data of the wrong type")
            << 200 << QByteArray("json") << QByteArray(R"({"status":"success","data":[1]})") << "type";
        QTest::newRow("items of the wrong type")
            << 200 << QByteArray("json") << QByteArray(R"({"status":"success","data":{"items":{"a":1}}})")
            << "type";
        QTest::newRow("pagination of the wrong type")
            << 200 << QByteArray("json")
            << QByteArray(R"({"status":"success","data":{"items":[],"pagination":"1/3"}})") << "type";
        QTest::newRow("one unreadable record fails the page")
            << 200 << QByteArray("json")
            << QByteArray(
                   R"({"status":"success","data":{"items":[)" + a + R"(,{"id":"b","createdAt":"never"}]}})")
            << "other:document createdAt is not an ISO-8601 date: never";
        QTest::newRow("gateway page") << 502 << QByteArray("html") << QByteArray() << "http";
    }
    void listReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, shape);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        NetFixture f;
        QVERIFY(f.start());
        f.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        f.api.onReply("GET", "/documents/available", libraryReply(status, shape, body));
        const DocumentRepository repository(f.client.get());
        QCOMPARE(libraryOutcome<PaginatedResponse<Document>>(
                     repository.getAvailableDocuments(
                         std::nullopt, std::nullopt, PaginationParams { 1, 20 }, std::nullopt, std::nullopt),
                     pageSummary),
            outcome);
        const bool failed = !outcome.contains(QLatin1Char('|'));
        QCOMPARE(
            f.debugLines.filter(QStringLiteral("[DocumentRepository] Failed to fetch documents: ")).size(),
            failed ? 1 : 0);
    }
};

VESK_TEST_MAIN(TstDocumentLibrary)
#include "tst_document_library.moc"
