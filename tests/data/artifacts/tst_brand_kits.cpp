#include "data/artifacts/brand_kit_repository.h"
#include "library_reply_util.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString kitIds(const QList<BrandKit>& kits)
{
    QStringList ids;
    for (const BrandKit& kit : kits)
        ids << kit.id;
    return QStringLiteral("[") + ids.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString optionalKitId(const std::optional<BrandKit>& kit)
{
    return kit ? kit->id : QStringLiteral("none");
}

} // namespace

class TstBrandKits : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;

    int errorLines(const char* call) const
    {
        return int(_f->debugLines
                       .filter(QStringLiteral("[BrandKitRepository] ") + QLatin1String(call)
                           + QStringLiteral(" error: "))
                       .size());
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    // --- The record ----------------------------------------------------

    void fullRecordWritesBackWhatItRead()
    {
        const Json wire = Json { { "id", "k1" }, { "userId", "u1" }, { "name", "House" },
            { "isDefault", true }, { "logoFileId", "f-logo" }, { "monogramFileId", "f-mono" },
            { "letterheadTemplateFileId", "f-lh" }, { "deckTemplateFileId", "f-deck" },
            { "watermarkFileId", "f-wm" }, { "fontFileIds", Json::array({ "f1", "f2" }) },
            { "brandColors", Json { { "primary", "#123456" }, { "accents", Json::array({ "#fff" }) } } },
            { "bodyFont", "Inter" }, { "headingFont", "Lora" }, { "legalFooter", "Acme Ltd" },
            { "houseTone", "warm" }, { "fontLicenseAttested", false }, { "designLanguage", "calm" },
            { "status", "ARCHIVED" }, { "createdAt", "2026-03-01T08:00:00.000Z" },
            { "updatedAt", "2026-03-02T09:30:00.000Z" } };
        const BrandKit kit = BrandKit::fromJson(wire);
        QCOMPARE(json::dump(kit.toJson()), json::dump(wire));
        QCOMPARE(kit.fontLicenseAttested, std::optional<bool>(false));
        QCOMPARE(kit.createdAt, QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
    }

    void recordDefaults_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>(
            "summary"); // status|fonts|createdAt now?|updatedAt = createdAt?|toJson keys
        QTest::newRow("bare object") << QByteArray(
            "{}") << "ACTIVE|absent|now|same|id,userId,name,isDefault,status,createdAt,updatedAt";
        QTest::newRow("a creation time that is no date")
            << QByteArray(R"({"id":"k","createdAt":"last tuesday","updatedAt":17})")
            << "ACTIVE|absent|now|same|id,userId,name,isDefault,status,createdAt,updatedAt";
        QTest::newRow("empty font list is kept apart from none")
            << QByteArray(R"({"fontFileIds":[],"createdAt":"2026-01-05T10:00:00Z"})")
            << "ACTIVE|0|set|same|id,userId,name,isDefault,fontFileIds,status,createdAt,updatedAt";
        QTest::newRow("null optionals count as absent")
            << QByteArray(R"({"logoFileId":null,"fontFileIds":null,"brandColors":null,"status":"DRAFT"})")
            << "DRAFT|absent|now|same|id,userId,name,isDefault,status,createdAt,updatedAt";
    }
    void recordDefaults()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, summary);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const BrandKit kit = BrandKit::fromJson(*json::parse(record));
        QStringList keys;
        const Json written = kit.toJson();
        for (auto it = written.begin(); it != written.end(); ++it)
            keys << QString::fromStdString(it.key());
        const QString actual = kit.status + QLatin1Char('|')
            + (kit.fontFileIds ? QString::number(kit.fontFileIds->size()) : QStringLiteral("absent"))
            + QLatin1Char('|')
            + (kit.createdAt >= before && kit.createdAt <= QDateTime::currentDateTime()
                    ? QStringLiteral("now")
                    : QStringLiteral("set"))
            + QLatin1Char('|')
            + (kit.updatedAt == kit.createdAt ? QStringLiteral("same") : QStringLiteral("differs"))
            + QLatin1Char('|') + keys.join(QLatin1Char(','));
        QCOMPARE(actual, summary);
    }

    void recordOfTheWrongTypeFails_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("name as a number") << QByteArray(R"({"name":3})");
        QTest::newRow("default flag as text") << QByteArray(R"({"isDefault":"true"})");
        QTest::newRow("font ids as one text") << QByteArray(R"({"fontFileIds":"f1"})");
        QTest::newRow("colours as a list") << QByteArray(R"({"brandColors":["white"]})");
        QTest::newRow("not an object") << QByteArray("[\"k1\"]");
    }
    void recordOfTheWrongTypeFails()
    {
        QFETCH(QByteArray, record);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, BrandKit::fromJson(*json::parse(record)));
    }

    // --- Reading replies -----------------------------------------------

    void defaultKit_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("logLines");
        QTest::newRow("kit in data without a success mark")
            << 200 << QByteArray("json") << QByteArray(R"({"data":{"id":"k1"}})") << "k1" << 0;
        QTest::newRow("success flag")
            << 200 << QByteArray("json") << QByteArray(R"({"success":true,"data":{"id":"k2"}})") << "k2" << 0;
        QTest::newRow("success false, no data")
            << 200 << QByteArray("json") << QByteArray(R"({"success":false})") << "none" << 0;
        QTest::newRow("data is a list")
            << 200 << QByteArray("json") << QByteArray(R"({"status":"success","data":[{"id":"k1"}]})")
            << "none" << 0;
        QTest::newRow("empty body") << 200 << QByteArray("empty") << QByteArray() << "none" << 0;
        QTest::newRow("no default kit")
            << 404 << QByteArray("json") << QByteArray(R"({"message":"none"})") << "none" << 0;
        QTest::newRow("no default kit, proxy page")
            << 404 << QByteArray("html") << QByteArray() << "none" << 0;
        QTest::newRow("HTML page with a 200") << 200 << QByteArray("html") << QByteArray() << "http" << 1;
        QTest::newRow("body is a list")
            << 200 << QByteArray("json") << QByteArray(R"([{"id":"k1"}])") << "http" << 1;
        QTest::newRow("server error")
            << 500 << QByteArray("json") << QByteArray(R"({"message":"down"})") << "http" << 1;
        QTest::newRow("kit field of the wrong type")
            << 200 << QByteArray("json") << QByteArray(R"({"data":{"id":"k1","isDefault":"yes"}})") << "type"
            << 1;
    }
    void defaultKit()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, shape);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(int, logLines);
        _f->api.onReply("GET", "/brand-kits/default", libraryReply(status, shape, body));
        const BrandKitRepository repository(_f->client.get());
        QCOMPARE(libraryOutcome<std::optional<BrandKit>>(repository.getDefault(), optionalKitId), outcome);
        QCOMPARE(errorLines("getDefault"), logLines);
    }

    void kitList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("server order kept")
            << 200 << QByteArray("json")
            << QByteArray(R"({"status":"success","data":[{"id":"k2"},{"id":"k1","isDefault":true}]})")
            << "[k2,k1]";
        QTest::newRow("data alone counts as success")
            << 200 << QByteArray("json") << QByteArray(R"({"data":[{"id":"k1"}]})") << "[k1]";
        QTest::newRow("data is an object")
            << 200 << QByteArray("json") << QByteArray(R"({"status":"success","data":{"id":"k1"}})") << "[]";
        QTest::newRow("no success") << 200 << QByteArray("json") << QByteArray(R"({"status":"error"})")
                                    << "[]";
        QTest::newRow("empty body") << 200 << QByteArray("empty") << QByteArray() << "[]";
        QTest::newRow("body is a bare list")
            << 200 << QByteArray("json") << QByteArray(R"([{"id":"k1"}])") << "http";
        QTest::newRow("HTML page with a 200") << 200 << QByteArray("html") << QByteArray() << "http";
        QTest::newRow("gateway page") << 502 << QByteArray("html") << QByteArray() << "http";
        QTest::newRow("an entry that is no kit")
            << 200 << QByteArray("json") << QByteArray(R"({"success":true,"data":[{"id":"k1"},"k2"]})")
            << "type";
    }
    void kitList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, shape);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        _f->api.onReply("GET", "/brand-kits", libraryReply(status, shape, body));
        const BrandKitRepository repository(_f->client.get());
        QCOMPARE(libraryOutcome<QList<BrandKit>>(repository.list(), kitIds), outcome);
        QCOMPARE(errorLines("list"), outcome.startsWith(QLatin1Char('[')) ? 0 : 1);
    }

    // --- Changes -------------------------------------------------------

    void createAndUpdateSendOnlyWhatIsGiven()
    {
        _f->api.onJson(
            "POST", "/brand-kits", 201, Json { { "data", { { "id", "k9" }, { "name", "New" } } } });
        _f->api.onJson("PATCH", "/brand-kits/:id", 200, Json { { "id", "k/1" }, { "isDefault", true } });
        const BrandKitRepository repository(_f->client.get());

        BrandKitFields fields;
        fields.fontFileIds = QStringList { QStringLiteral("f1") };
        fields.isDefault = false;
        fields.brandColors = Json { { "primary", "black" } };
        const BrandKit created = runTask(repository.create(QStringLiteral("New"), fields));
        QCOMPARE(created.id, QStringLiteral("k9"));
        QCOMPARE(_f->api.lastRequest().body,
            QByteArray(
                R"({"name":"New","isDefault":false,"fontFileIds":["f1"],"brandColors":{"primary":"black"}})"));

        BrandKitFields makeDefault;
        makeDefault.isDefault = true;
        const BrandKit updated = runTask(repository.update(QStringLiteral("k/1"), makeDefault));
        QVERIFY(updated.isDefault);
        QCOMPARE(_f->api.lastRequest().method, QByteArray("PATCH"));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/brand-kits/k%2F1"));
        QCOMPARE(_f->api.lastRequest().body, QByteArray(R"({"isDefault":true})"));

        runTask(repository.update(QStringLiteral("k1"), {}));
        QCOMPARE(_f->api.lastRequest().body, QByteArray("{}"));
    }

    void changeReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("kit in data") << 200 << QByteArray("json") << QByteArray(R"({"data":{"id":"k1"}})")
                                     << "k1";
        QTest::newRow("kit as the body") << 200 << QByteArray("json") << QByteArray(R"({"id":"k2"})") << "k2";
        QTest::newRow("data is a list")
            << 200 << QByteArray("json") << QByteArray(R"({"data":[1]})") << "type";
        QTest::newRow("empty body") << 200 << QByteArray("empty") << QByteArray() << "http";
        QTest::newRow("HTML page with a 200") << 200 << QByteArray("html") << QByteArray() << "http";
        QTest::newRow("conflict") << 409 << QByteArray("json") << QByteArray(R"({"message":"taken"})")
                                  << "http";
    }
    void changeReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, shape);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        _f->api.onReply("POST", "/brand-kits", libraryReply(status, shape, body));
        _f->api.onReply("PATCH", "/brand-kits/:id", libraryReply(status, shape, body));
        const BrandKitRepository repository(_f->client.get());
        const std::function<QString(const BrandKit&)> id = [](const BrandKit& kit) { return kit.id; };
        QCOMPARE(libraryOutcome<BrandKit>(repository.create(QStringLiteral("n")), id), outcome);
        QCOMPARE(libraryOutcome<BrandKit>(repository.update(QStringLiteral("k1"), {}), id), outcome);
        const int lines = outcome.startsWith(QLatin1Char('k')) ? 0 : 1;
        QCOMPARE(errorLines("create"), lines);
        QCOMPARE(errorLines("update"), lines);
    }

    void deleteReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("logLines");
        QTest::newRow("success flag")
            << 200 << QByteArray("json") << QByteArray(R"({"success":true})") << true << 0;
        QTest::newRow("success status")
            << 200 << QByteArray("json") << QByteArray(R"({"status":"success"})") << true << 0;
        QTest::newRow("data alone is no deletion")
            << 200 << QByteArray("json") << QByteArray(R"({"data":{"id":"k1"}})") << false << 0;
        QTest::newRow("empty body") << 204 << QByteArray("empty") << QByteArray() << false << 0;
        QTest::newRow("HTML page with a 200") << 200 << QByteArray("html") << QByteArray() << false << 0;
        QTest::newRow("server error")
            << 500 << QByteArray("json") << QByteArray(R"({"message":"down"})") << false << 1;
    }
    void deleteReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, shape);
        QFETCH(QByteArray, body);
        QFETCH(bool, deleted);
        QFETCH(int, logLines);
        _f->api.onReply("DELETE", "/brand-kits/:id", libraryReply(status, shape, body));
        const BrandKitRepository repository(_f->client.get());
        QCOMPARE(runTask(repository.deleteKit(QStringLiteral("k 1"))), deleted);
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/brand-kits/k%201"));
        QCOMPARE(errorLines("delete"), logLines);
    }

    // --- Asset upload --------------------------------------------------

    void uploadReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        const QString failed = QStringLiteral("upload:Upload failed. Please try again.");
        QTest::newRow("first of the successful files")
            << 200 << QByteArray("json")
            << QByteArray(R"({"data":{"successful":[{"id":"f1"},{"id":"f2"}],"failed":[]}})") << "f1";
        QTest::newRow("data is a list")
            << 200 << QByteArray("json") << QByteArray(R"({"data":[{"id":"f3"}]})") << "f3";
        QTest::newRow("body is a list")
            << 201 << QByteArray("json") << QByteArray(R"([{"id":"f4"}])") << "f4";
        QTest::newRow("no successful files")
            << 200 << QByteArray("json") << QByteArray(R"({"data":{"successful":[]}})") << failed;
        QTest::newRow("first entry without an id")
            << 200 << QByteArray("json") << QByteArray(R"({"data":{"successful":[{"name":"a.png"}]}})")
            << failed;
        QTest::newRow("first entry is no object")
            << 200 << QByteArray("json") << QByteArray(R"({"data":["f1"]})") << failed;
        QTest::newRow("empty body") << 200 << QByteArray("empty") << QByteArray() << failed;
        QTest::newRow("HTML page with a 200") << 200 << QByteArray("html") << QByteArray() << failed;
        QTest::newRow("too large, detail only")
            << 413 << QByteArray("json") << QByteArray(R"({"detail":"File exceeds 20 MB"})")
            << "upload:File exceeds 20 MB";
        QTest::newRow("message before error")
            << 400 << QByteArray("json") << QByteArray(R"({"error":"bad_type","message":"Fonts only"})")
            << "upload:Fonts only";
        QTest::newRow("numeric error code in text form")
            << 422 << QByteArray("json") << QByteArray(R"({"error":42})") << "upload:42";
        QTest::newRow("gateway page") << 502 << QByteArray("html") << QByteArray() << failed;
    }
    void uploadReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, shape);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logo.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG-bytes");
        file.close();
        _f->api.onReply("POST", "/upload/multiple", libraryReply(status, shape, body));
        const BrandKitRepository repository(_f->client.get());

        QString actual;
        try {
            actual = runTask(
                repository.uploadFile(QStringLiteral("Logo.png"), path, QStringLiteral("image/png")));
        } catch (const BrandKitUploadException& e) {
            actual = QStringLiteral("upload:") + e.message();
        }
        QCOMPARE(actual, outcome);

        const FakeRequest sent = _f->api.lastRequest("POST", "/upload/multiple");
        QVERIFY(sent.header("content-type").startsWith("multipart/form-data"));
        const std::optional<FakeMultipartPart> files = sent.part(QStringLiteral("files"));
        QVERIFY(files);
        QCOMPARE(files->filename, QStringLiteral("Logo.png"));
        QCOMPARE(files->contentType, QByteArray("image/png"));
        QCOMPARE(files->data, QByteArray("\x89PNG-bytes"));
        QCOMPARE(sent.part(QStringLiteral("fileType"))->data, QByteArray("DOCUMENT"));
        QCOMPARE(sent.part(QStringLiteral("metadata"))->data, QByteArray(R"({"tags":["brand-kit"]})"));
    }

    void uploadChecksItsInputBeforeSending()
    {
        _f->api.onJson(
            "POST", "/upload/multiple", 200, Json { { "data", Json::array({ { { "id", "f" } } }) } });
        const BrandKitRepository repository(_f->client.get());
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
            runTask(repository.uploadFile(QStringLiteral("a.ttf"),
                dir.filePath(QStringLiteral("missing.ttf")), QStringLiteral("font/ttf"))));

        const QString path = dir.filePath(QStringLiteral("a.ttf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("font");
        file.close();
        for (const QString& mime :
            { QStringLiteral("ttf"), QStringLiteral(""), QStringLiteral("font/ttf\r\nX: y") })
            QVERIFY_THROWS_EXCEPTION(
                std::invalid_argument, runTask(repository.uploadFile(QStringLiteral("a.ttf"), path, mime)));
        QCOMPARE(_f->api.count("POST", "/upload/multiple"), 0);
        QCOMPARE(runTask(repository.uploadFile(QStringLiteral("a.ttf"), path, QStringLiteral("font/ttf"))),
            QStringLiteral("f"));
    }
};

VESK_TEST_MAIN(TstBrandKits)
#include "tst_brand_kits.moc"
