#include "features/documents/access_roster.h"
#include "features/documents/document_rules.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QTest>

using namespace document_rules;

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

Document doc(const QString& fileName, const QString& mime = {}, const QString& fileType = {})
{
    Document d;
    d.id = QStringLiteral("d1");
    d.fileName = fileName;
    d.fileType = fileType;
    if (!mime.isEmpty())
        d.mimeType = mime;
    d.createdAt = kNow.addSecs(-3600);
    return d;
}

TeamMemberAccess access(const QString& id, const QString& name, std::optional<Json> permissions)
{
    TeamMemberAccess entry;
    entry.userId = id;
    entry.name = name;
    entry.permissions = std::move(permissions);
    return entry;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<DocumentFormat>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TstDocumentRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Kind, panel format, raw text kind and save address of a row, one table.
    void classify_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<std::optional<DocumentFormat>>("format");
        QTest::addColumn<std::optional<QString>>("rawKind");
        QTest::addColumn<bool>("savable");

        using F = DocumentFormat;
        const std::optional<QString> none;
        QTest::newRow("pdf") << "report.pdf"
                             << ""
                             << "pdf"
                             << "PDF" << std::optional(F::pdf) << none << true;
        QTest::newRow("json never saves")
            << "config.json"
            << ""
            << ""
            << "JSON" << std::optional(F::markdown) << std::optional<QString>("json") << false;
        QTest::newRow("yml") << "ci.YML"
                             << ""
                             << ""
                             << "YML" << std::optional(F::markdown) << std::optional<QString>("yaml")
                             << false;
        QTest::newRow("log") << "server.log"
                             << ""
                             << ""
                             << "LOG" << std::optional(F::markdown) << std::optional<QString>("log") << false;
        QTest::newRow("json by mime")
            << "payload"
            << "application/json"
            << "json"
            << "JSON" << std::optional(F::markdown) << std::optional<QString>("json") << false;
        QTest::newRow("yaml by mime")
            << "settings"
            << "application/x-yaml"
            << ""
            << "FILE" << std::optional(F::markdown) << std::optional<QString>("yaml") << false;
        QTest::newRow("txt") << "notes.txt"
                             << ""
                             << ""
                             << "TXT" << std::optional(F::markdown) << none << true;
        QTest::newRow("csv by mime") << "data"
                                     << "text/csv"
                                     << ""
                                     << "FILE" << std::optional(F::csv) << none << true;
        QTest::newRow("zip") << "data"
                             << "application/zip"
                             << " zip "
                             << "ZIP" << std::optional<F>() << none << true;
        QTest::newRow("long extension") << "notes.markdown"
                                        << ""
                                        << "markdown"
                                        << "MARKDOWN" << std::optional(F::markdown) << none << true;
        QTest::newRow("leading dot") << ".env"
                                     << ""
                                     << ""
                                     << "FILE" << std::optional<F>() << none << true;
        QTest::newRow("xlsx by mime") << "sheet"
                                      << "application/vnd.ms-excel"
                                      << ""
                                      << "FILE" << std::optional(F::xlsx) << none << true;
        QTest::newRow("plain text by mime") << "readme"
                                            << "text/plain"
                                            << ""
                                            << "FILE" << std::optional(F::markdown) << none << true;
    }
    void classify()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, mime);
        QFETCH(QString, fileType);
        QFETCH(QString, kind);
        QFETCH(std::optional<DocumentFormat>, format);
        QFETCH(std::optional<QString>, rawKind);
        QFETCH(bool, savable);
        Document d = doc(fileName, mime, fileType);
        d.canSave = true;
        QCOMPARE(kindLabel(d), kind);
        QCOMPARE(formatFor(d), format);
        QCOMPARE(rawTextKindFor(d), rawKind);
        QCOMPARE(saveUrlFor(QStringLiteral("a/b"), d, rawKind.has_value()).has_value(), savable);
        d.canSave = false;
        QVERIFY(!saveUrlFor(QStringLiteral("a/b"), d, false));
    }

    void saveAddressEncodesTheId()
    {
        Document d = doc(QStringLiteral("a.md"));
        d.canSave = true;
        QCOMPARE(
            saveUrlFor(QStringLiteral("../x?y"), d, false), QStringLiteral("/documents/..%2Fx%3Fy/content"));
    }

    void rowChips()
    {
        Document d = doc(QStringLiteral("plan.pdf"));
        d.status = DocumentStatus::failed;
        d.processingError = QStringLiteral("  parser broke  ");
        d.size = 2048;
        d.origin = DocumentOrigin::agent;
        d.tags = QStringList { "a", "b", "c", "d", "e" };
        d.uploadedBy = UploadedBy { QStringLiteral("mate"), QStringLiteral("Priya Raman"), std::nullopt };
        using C = document_rules::Chip;
        const QList<C> expected { C { "Failed", ElegantTone::warning, true }, C { "PDF · 2.0 KB" },
            C { "1h ago" }, C { "Uploaded by Priya" }, C { "Created in chat" }, C { "a" }, C { "b" },
            C { "c" } };
        QCOMPARE(document_rules::rowChips(d, QStringLiteral("owner"), kNow), expected);
        QCOMPARE(failureLine(d), QStringLiteral("parser broke"));

        // The owner's own upload names nobody; no size, no " · "; blank error.
        d.uploadedBy->userId = QStringLiteral("owner");
        d.size.reset();
        d.processingError = QStringLiteral("   ");
        d.status = DocumentStatus::processing;
        d.tags.clear();
        d.origin = DocumentOrigin::upload;
        const QList<C> own { C { "Preparing…", ElegantTone::info, true }, C { "PDF" }, C { "1h ago" } };
        QCOMPARE(document_rules::rowChips(d, QStringLiteral("owner"), kNow), own);
        QCOMPARE(failureLine(d), QString());
        // Without an owner id no uploader chip either.
        d.uploadedBy->userId = QStringLiteral("mate");
        QCOMPARE(document_rules::rowChips(d, std::nullopt, kNow), own);
    }

    void listKeyAndMenus()
    {
        ListQuery a;
        a.formats = QStringList { "images", "documents" };
        ListQuery b = a;
        b.formats = QStringList { "documents", "images" };
        QCOMPARE(listKey(a), listKey(b));
        QCOMPARE(listKey(a), QStringLiteral("|documents,images|false|null|false|0"));
        b.reloadNonce = 1;
        QVERIFY(listKey(a) != listKey(b));
        QCOMPARE(formatMenuLabel({}), QStringLiteral("All formats"));
        QCOMPARE(formatMenuLabel({ "documents" }), QStringLiteral("PDF"));
        QCOMPARE(formatMenuLabel(a.formats), QStringLiteral("2 formats"));
        QCOMPARE(toggledFormat(a.formats, "images"), QStringList { "documents" });
        QCOMPARE(toggledFormat({ "documents" }, "images"), (QStringList { "documents", "images" }));
        QCOMPARE(originMenuLabel(std::nullopt), QStringLiteral("All documents"));
        QCOMPARE(originMenuLabel(QStringLiteral("AGENT")), QStringLiteral("Created in chat"));

        ListQuery plain;
        QVERIFY(!plain.filtersActive());
        QCOMPARE(emptyState(plain).title, QStringLiteral("No documents yet"));
        QVERIFY(emptyState(plain).action.isEmpty());
        plain.query = QStringLiteral("tax");
        QVERIFY(!plain.filtersActive()); // the query is no filter, but narrows the empty state
        QCOMPARE(emptyState(plain).title, QStringLiteral("No documents match this filter"));
        QCOMPARE(emptyState(plain).action, QStringLiteral("Clear filters"));
        ListQuery recent;
        recent.recentOnly = true;
        QCOMPARE(emptyState(recent).body, QStringLiteral("Files from the last 7 days show up here."));
        recent.needsAttention = true;
        QCOMPARE(emptyState(recent).action, QStringLiteral("Clear filters"));
    }

    void recentOnlyEndsAtAnOldDocument()
    {
        PaginatedResponse<Document> page;
        Document fresh = doc(QStringLiteral("new.pdf"));
        Document old = doc(QStringLiteral("old.pdf"));
        old.createdAt = kNow.addDays(-8);
        page.items = { fresh, old };
        page.pagination.hasNext = true;
        const auto kept = recentOnly(page, kNow);
        QCOMPARE(kept.items.size(), 1);
        QVERIFY(!kept.pagination.hasNext);
        page.items = { fresh };
        QVERIFY(recentOnly(page, kNow).pagination.hasNext);
    }

    void summary()
    {
        QList<Document> docs;
        QCOMPARE(listSummary(docs), QStringLiteral("No documents yet."));
        for (int i = 0; i < 12; ++i) {
            Document d = doc(QStringLiteral("f.pdf"));
            if (i < 2)
                d.status = DocumentStatus::failed;
            docs << d;
        }
        QCOMPARE(listSummary(docs), QStringLiteral("12 documents, 2 need attention"));
        QCOMPARE(listSummary(docs.mid(2)), QStringLiteral("10 documents"));
    }

    void rosterTexts()
    {
        QCOMPARE(access_roster::clusterTooltip(0), QStringLiteral("Only you can see these files"));
        QCOMPARE(access_roster::clusterTooltip(1), QStringLiteral("You and 1 teammate can see these files"));
        QCOMPARE(access_roster::clusterTooltip(5), QStringLiteral("You and 5 teammates can see these files"));
        QList<TeamMemberAccess> five;
        for (const char* name : { "ann", "bo", "cy", "di", "" })
            five << access(QString::fromUtf8(name), QString::fromUtf8(name), Json::object());
        const auto stack = access_roster::avatarStack(five);
        QCOMPARE(stack.initials, (QStringList { "A", "B", "C" }));
        QCOMPARE(stack.overflow, QStringLiteral("+2"));
        QCOMPARE(stack.width(), 22 + 14 * 3);
        QCOMPARE(
            access_roster::initialOf(access("x", "  ", Json::object()).displayName()), QStringLiteral("U"));
        QCOMPARE(access_roster::ownerRow(std::nullopt).label, QStringLiteral("You (owner)"));
        QCOMPARE(access_roster::ownerRow(QStringLiteral("maya")).label, QStringLiteral("maya (owner)"));
        QCOMPARE(access_roster::ownerRow(QStringLiteral("maya")).initial, QStringLiteral("M"));
    }

    // The roster pages through every member (not just the first hundred),
    // asks the batch in runs of fifty and keeps only files_view true, once
    // per user.
    void rosterPagesThroughAllMembersAgainstTheHost()
    {
        NetFixture f;
        QVERIFY(f.start());
        const int total = 230;
        f.api.on("GET", "/teams/members", [&](const FakeRequest& request, FakeResponder& r) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            const int limit = request.queryValue(QStringLiteral("limit")).toInt();
            Json items = Json::array();
            for (int i = (page - 1) * limit; i < std::min(total, page * limit); ++i)
                items.push_back(Json { { "userId", "u" + std::to_string(i) } });
            if (page == 1)
                items.push_back(Json { { "userId", "" } }); // no id: dropped
            const bool more = page * limit < total;
            r.json(200,
                Json { { "status", "success" },
                    { "data",
                        { { "items", items },
                            { "pagination",
                                { { "page", page }, { "limit", limit }, { "total", total },
                                    { "hasMore", more } } } } } });
        });
        QList<int> batchSizes;
        f.api.on("POST", "/teams/members/batch", [&](const FakeRequest& request, FakeResponder& r) {
            const Json ids = request.json().at("ids");
            batchSizes << int(ids.size());
            Json data = Json::array();
            for (const Json& id : ids) {
                const std::string userId = id.get<std::string>();
                const int n = std::stoi(userId.substr(1));
                Json permissions = Json::object();
                if (n % 40 == 0)
                    permissions["files_view"] = true;
                else if (n % 40 == 1)
                    permissions["files_view"] = "true"; // not the literal true
                data.push_back(
                    Json { { "userId", userId }, { "name", userId }, { "permissions", permissions } });
                if (n == 200)
                    data.push_back(data.back()); // a repeated entry stays once
            }
            r.json(200, Json { { "status", "success" }, { "data", data } });
        });
        QList<TeamMemberAccess> roster;
        bool done = false;
        auto run1 = [&]() -> QCoro::Task<> {
            roster = co_await access_roster::load(TeamRosterCalls::over(f.client.get()));
            done = true;
        };
        QCoro::Task<> task1 = run1();
        QTRY_VERIFY(done);
        QCOMPARE(f.api.requests("GET", "/teams/members").size(), 3);
        QCOMPARE(batchSizes, (QList<int> { 50, 50, 50, 50, 30 }));
        QStringList ids;
        for (const auto& entry : roster)
            ids << entry.userId;
        QCOMPARE(ids, (QStringList { "u0", "u40", "u80", "u120", "u160", "u200" }));
    }

    void rosterFailures_data()
    {
        QTest::addColumn<int>("membersStatus");
        QTest::addColumn<QString>("batchStatus");
        QTest::newRow("members fail") << 500 << QStringLiteral("success");
        QTest::newRow("batch not a success") << 200 << QStringLiteral("error");
    }
    void rosterFailures()
    {
        QFETCH(int, membersStatus);
        QFETCH(QString, batchStatus);
        NetFixture f;
        QVERIFY(f.start());
        f.api.onJson("GET", "/teams/members", membersStatus,
            Json { { "status", "success" }, { "data", Json::array({ Json { { "userId", "u1" } } }) } });
        f.api.onJson("POST", "/teams/members/batch", 200,
            Json { { "status", batchStatus.toStdString() }, { "data", Json::array() } });
        bool failed = false;
        bool done = false;
        auto run2 = [&]() -> QCoro::Task<> {
            try {
                co_await access_roster::load(TeamRosterCalls::over(f.client.get()));
            } catch (...) {
                failed = true;
            }
            done = true;
        };
        QCoro::Task<> task2 = run2();
        QTRY_VERIFY(done);
        QVERIFY(failed);
    }

    // Members without ids: an empty roster and no batch request.
    void noIdsMeansNoBatch()
    {
        NetFixture f;
        QVERIFY(f.start());
        f.api.onJson("GET", "/teams/members", 200,
            Json { { "status", "success" }, { "data", Json::array({ Json { { "userId", "" } } }) } });
        bool done = false;
        QList<TeamMemberAccess> roster { access("x", "x", std::nullopt) };
        auto run3 = [&]() -> QCoro::Task<> {
            roster = co_await access_roster::load(TeamRosterCalls::over(f.client.get()));
            done = true;
        };
        QCoro::Task<> task3 = run3();
        QTRY_VERIFY(done);
        QVERIFY(roster.isEmpty());
        QCOMPARE(f.api.requests("POST", "/teams/members/batch").size(), 0);
    }
};

VESK_TEST_MAIN(TstDocumentRules)
#include "tst_document_rules.moc"
