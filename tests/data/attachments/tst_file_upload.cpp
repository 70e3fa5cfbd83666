#include "attachment_test_util.h"
#include "data/attachments/file_upload_service.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

struct Expected {
    UploadStatus status;
    std::optional<QString> url;
    QString id;
    std::optional<QString> error;
    std::optional<QString> duplicateId;
};

} // namespace

Q_DECLARE_METATYPE(Expected)

class TstFileUpload : public QObject {
    Q_OBJECT

    std::unique_ptr<UploadFixture> _f;
    std::unique_ptr<FileUploadService> _service;
    QTemporaryDir _dir;

    Attachment stagedFile(const QString& name, const QByteArray& bytes, const QString& mime)
    {
        const QString path = writeFile(_dir, name, bytes);
        return Attachment::fromLocalFile(name, QStringLiteral("local-1"), path, mime, bytes.size());
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<UploadFixture>();
        QVERIFY(_f->start());
        _service = std::make_unique<FileUploadService>(_f->client.get());
        FileUploadService::setObjectStoreBaseUrl(QStringLiteral("https://store.example/"));
    }
    void cleanup()
    {
        _service.reset();
        _f.reset();
        FileUploadService::setObjectStoreBaseUrl({});
    }

    void sendsTheMultipartForm()
    {
        _f->api.onJson("POST", "/upload/multiple", 200,
            Json {
                { "files", Json::array({ Json { { "id", "srv-1" }, { "url", "https://cdn/r.pdf" } } }) } });
        const Attachment a = stagedFile(
            QStringLiteral("report.pdf"), QByteArray("%PDF-1.4 body"), QStringLiteral("application/pdf"));

        const Attachment result = runTask(_service->uploadFile(a));

        const FakeRequest seen = _f->api.lastRequest("POST", "/upload/multiple");
        QVERIFY(seen.header("content-type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(seen.header("authorization"), QByteArray("Bearer at-1"));
        const QList<FakeMultipartPart> parts = seen.multipart();
        QCOMPARE(parts.size(), 3);
        // Text parts first, then the file.
        QCOMPARE(parts.at(0).name, QStringLiteral("fileType"));
        QCOMPARE(parts.at(0).data, QByteArray("DOCUMENT"));
        QCOMPARE(parts.at(1).name, QStringLiteral("metadata"));
        QVERIFY(json::parse(parts.at(1).data) == (Json { { "tags", Json::array() } }));
        QCOMPARE(parts.at(2).name, QStringLiteral("files"));
        QCOMPARE(parts.at(2).filename, QStringLiteral("report.pdf"));
        QCOMPARE(parts.at(2).contentType, QByteArray("application/pdf"));
        QCOMPARE(parts.at(2).data, QByteArray("%PDF-1.4 body"));

        QCOMPARE(result.uploadStatus, UploadStatus::success);
        QCOMPARE(result.uploadProgress, 100);
        QCOMPARE(result.id, QStringLiteral("srv-1"));
        QCOMPARE(result.url, std::optional<QString>(QStringLiteral("https://cdn/r.pdf")));
        QCOMPARE(result.localPath, a.localPath);
    }

    void readsTheReply_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<Expected>("expected");
        const QString local = QStringLiteral("local-1");
        const auto ok = [&](const char* url, const char* id) {
            return Expected { UploadStatus::success, QString::fromLatin1(url), QString::fromLatin1(id), {},
                {} };
        };
        const Expected noUrl { UploadStatus::error, {}, local,
            QStringLiteral("Upload failed: No URL returned"), {} };

        QTest::newRow("direct array") << R"([{"id":"s1","url":"https://c/1"}])" << ok("https://c/1", "s1");
        QTest::newRow("files wins over duplicates")
            << R"({"files":[{"id":"s2","url":"https://c/2"}],"duplicates":[{"existing":{"id":"d","fetchUrl":"f"}}]})"
            << ok("https://c/2", "s2");
        QTest::newRow("duplicate when files is empty")
            << R"({"files":[],"duplicates":[{"existing":{"id":"d1","fileName":"old.pdf","fetchUrl":"https://f/d1"}}]})"
            << Expected { UploadStatus::duplicate, {}, local, {}, QStringLiteral("d1") };
        QTest::newRow("duplicate without fetch url")
            << R"({"duplicates":[{"existing":{"id":"d1","fileName":"old.pdf"}}]})" << noUrl;
        QTest::newRow("duplicate without existing object") << R"({"duplicates":[{"id":"d1"}]})" << noUrl;
        QTest::newRow("data array") << R"({"data":[{"id":"s3","url":"https://c/3"}]})"
                                    << ok("https://c/3", "s3");
        QTest::newRow("data successful")
            << R"({"data":{"successful":[{"id":"s4","url":"https://c/4"}]}})" << ok("https://c/4", "s4");
        QTest::newRow("data duplicates")
            << R"({"data":{"successful":[],"duplicates":[{"existing":{"id":"d2","fetchUrl":"https://f/d2"}}]}})"
            << Expected { UploadStatus::duplicate, {}, local, {}, QStringLiteral("d2") };
        QTest::newRow("data object") << R"({"data":{"url":"https://c/5","id":"s5"}})"
                                     << ok("https://c/5", "s5");
        QTest::newRow("bucket and path") << R"({"data":{"bucketName":"b1","path":"u/7/f.pdf","id":"s6"}})"
                                         << ok("https://store.example/b1/u/7/f.pdf", "s6");
        QTest::newRow("bucket without path") << R"({"data":{"bucketName":"b1","id":"s6"}})" << noUrl;
        QTest::newRow("no id keeps the local id")
            << R"({"data":{"url":"https://c/7"}})" << ok("https://c/7", "local-1");
        QTest::newRow("empty object") << "{}" << noUrl;
        QTest::newRow("empty array") << "[]" << noUrl;
        QTest::newRow("text body") << R"("ok")" << noUrl;
        QTest::newRow("entry that is no object")
            << R"(["x"])"
            << Expected { UploadStatus::error, {}, local,
                   QStringLiteral(
                       "Upload failed: Something went wrong on my end. Give it another try in a moment."),
                   {} };
    }
    void readsTheReply()
    {
        QFETCH(QString, body);
        QFETCH(Expected, expected);
        _f->api.onJson("POST", "/upload/multiple", 200, *json::parse(body));
        const Attachment a
            = stagedFile(QStringLiteral("f.pdf"), QByteArray("x"), QStringLiteral("application/pdf"));

        const Attachment result = runTask(_service->uploadFile(a));
        QCOMPARE(result.uploadStatus, expected.status);
        QCOMPARE(result.url, expected.url);
        QCOMPARE(result.id, expected.id);
        QCOMPARE(result.errorMessage, expected.error);
        QCOMPARE(result.duplicateOf ? std::optional<QString>(result.duplicateOf->id) : std::nullopt,
            expected.duplicateId);
        if (expected.status != UploadStatus::error)
            QCOMPARE(result.uploadProgress, 100);
    }

    void unreadableEntryValuesFail()
    {
        _f->api.onJson("POST", "/upload/multiple", 200, Json { { "data", { { "url", 5 } } } });
        const Attachment a
            = stagedFile(QStringLiteral("f.pdf"), QByteArray("x"), QStringLiteral("application/pdf"));
        const Attachment result = runTask(_service->uploadFile(a));
        QCOMPARE(result.uploadStatus, UploadStatus::error);
        QVERIFY2(result.errorMessage->startsWith(QStringLiteral("Upload failed: ")),
            qPrintable(*result.errorMessage));
        QVERIFY(_f->logged(QStringLiteral("[FileUploadService] ❌ Unexpected error during upload:")));
    }

    void checksBeforeAnyRequest()
    {
        Attachment noPath = Attachment::fromLocalFile(
            QStringLiteral("a"), QStringLiteral("i"), QString(), QStringLiteral("text/plain"), 1);
        noPath.localPath.reset();
        QCOMPARE(runTask(_service->uploadFile(noPath)).errorMessage,
            std::optional<QString>(QStringLiteral("No local file path provided")));

        const Attachment missing = Attachment::fromLocalFile(QStringLiteral("a"), QStringLiteral("i"),
            _dir.filePath(QStringLiteral("gone.txt")), QStringLiteral("text/plain"), 1);
        QCOMPARE(runTask(_service->uploadFile(missing)).errorMessage,
            std::optional<QString>(QStringLiteral("File not found")));

        const Attachment folder = Attachment::fromLocalFile(
            QStringLiteral("a"), QStringLiteral("i"), _dir.path(), QStringLiteral("text/plain"), 1);
        QCOMPARE(runTask(_service->uploadFile(folder)).errorMessage,
            std::optional<QString>(QStringLiteral("File not found")));

        const QString big
            = writeSizedFile(_dir, QStringLiteral("big.bin"), FileUploadService::maxFileBytes + 1);
        const Attachment tooBig = Attachment::fromLocalFile(QStringLiteral("big.bin"), QStringLiteral("i"),
            big, QStringLiteral("application/octet-stream"), 0);
        const Attachment refused = runTask(_service->uploadFile(tooBig));
        QCOMPARE(refused.uploadStatus, UploadStatus::error);
        QCOMPARE(refused.errorMessage, std::optional<QString>(QStringLiteral("File exceeds 25MB limit")));
        QCOMPARE(_f->api.count(), 0);
    }

    void fileOfExactlyTheLimitIsSent()
    {
        _f->api.onJson("POST", "/upload/multiple", 200, Json { { "data", { { "url", "https://c/big" } } } });
        const QString path
            = writeSizedFile(_dir, QStringLiteral("edge.bin"), FileUploadService::maxFileBytes);
        const Attachment a = Attachment::fromLocalFile(QStringLiteral("edge.bin"), QStringLiteral("i"), path,
            QStringLiteral("application/octet-stream"), FileUploadService::maxFileBytes);
        const Attachment result = runTask(_service->uploadFile(a));
        QCOMPARE(result.uploadStatus, UploadStatus::success);
        const auto file = _f->api.lastRequest("POST", "/upload/multiple").part(QStringLiteral("files"));
        QVERIFY(file.has_value());
        QCOMPARE(file->data.size(), FileUploadService::maxFileBytes);
    }

    void transportFailuresKeepTheAttachment_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("server explains") << 500 << R"({"message":"Storage is full"})"
                                         << "Storage is full";
        QTest::newRow("error text") << 422 << R"({"error":"Unsupported file"})"
                                    << "Unsupported file";
        QTest::newRow("no words") << 500 << "{}"
                                  << "Upload failed";
        QTest::newRow("text body") << 502 << R"("Bad gateway")"
                                   << "Upload failed";
    }
    void transportFailuresKeepTheAttachment()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        _f->api.onJson("POST", "/upload/multiple", status, *json::parse(body));
        const Attachment a
            = stagedFile(QStringLiteral("f.pdf"), QByteArray("x"), QStringLiteral("application/pdf"));
        const Attachment result = runTask(_service->uploadFile(a));
        QCOMPARE(result.uploadStatus, UploadStatus::error);
        QCOMPARE(result.errorMessage, std::optional<QString>(message));
        // The record stays whole so the user can see it and retry.
        QCOMPARE(result.id, a.id);
        QCOMPARE(result.localPath, a.localPath);
        QVERIFY(!result.url);
        QVERIFY(_f->logged(QStringLiteral("[FileUploadService] ❌ DioException during upload:")));
    }

    void unreachableServer()
    {
        _f->api.stop();
        const Attachment a
            = stagedFile(QStringLiteral("f.pdf"), QByteArray("x"), QStringLiteral("application/pdf"));
        const Attachment result = runTask(_service->uploadFile(a));
        QCOMPARE(result.uploadStatus, UploadStatus::error);
        QCOMPARE(result.errorMessage, std::optional<QString>(QStringLiteral("Upload failed")));
    }

    void progressStartsAtZeroAndStopsAtCompletion()
    {
        _f->api.onJson("POST", "/upload/multiple", 200, Json { { "data", { { "url", "https://c/1" } } } });
        const Attachment a = stagedFile(
            QStringLiteral("f.pdf"), QByteArray(64 * 1024, 'x'), QStringLiteral("application/pdf"));
        QList<int> reports;
        int requestsAtFirstReport = -1;
        const Attachment result = runTask(_service->uploadFile(a, [&](int percent) {
            if (reports.isEmpty())
                requestsAtFirstReport = _f->api.count();
            reports << percent;
        }));
        QCOMPARE(result.uploadProgress, 100);
        QVERIFY(!reports.isEmpty());
        QCOMPARE(reports.first(), 0);
        QCOMPARE(requestsAtFirstReport, 0);
        for (int p : reports)
            QVERIFY(p >= 0 && p <= 100);
        // The send itself is reported, rising to the whole body.
        QVERIFY2(reports.size() > 1, "no progress while the body was sent");
        QCOMPARE(reports.last(), 100);
        QVERIFY(std::is_sorted(reports.begin(), reports.end()));
    }

    // A large file reports how far the send has come while it is sent, not
    // only its start and its end.
    void progressRisesWhileTheBodyIsSent()
    {
        _f->api.onJson("POST", "/upload/multiple", 200, Json { { "data", { { "url", "https://c/2" } } } });
        const Attachment a = stagedFile(
            QStringLiteral("big.pdf"), QByteArray(12 * 1024 * 1024, 'x'), QStringLiteral("application/pdf"));
        QList<int> reports;
        const Attachment result = runTask(_service->uploadFile(a, [&](int percent) { reports << percent; }));
        QCOMPARE(result.uploadProgress, 100);
        const bool between
            = std::any_of(reports.cbegin(), reports.cend(), [](int p) { return p > 0 && p < 100; });
        QVERIFY2(between, qPrintable(QStringLiteral("reports: ") + QString::number(reports.size())));
        QVERIFY(std::is_sorted(reports.begin(), reports.end()));
    }

    void duplicateIsLogged()
    {
        const char* body
            = R"({"duplicates":[{"existing":{"id":"d1","fileName":"old.pdf","fetchUrl":"https://f"}}]})";
        _f->api.onJson("POST", "/upload/multiple", 200, *json::parse(QByteArray(body)));
        const Attachment a
            = stagedFile(QStringLiteral("new.pdf"), QByteArray("x"), QStringLiteral("application/pdf"));
        const Attachment result = runTask(_service->uploadFile(a));
        QCOMPARE(result.uploadStatus, UploadStatus::duplicate);
        QCOMPARE(result.duplicateOf->fileName, QStringLiteral("old.pdf"));
        QVERIFY(!result.url);
        QVERIFY(_f->logged(QStringLiteral("new.pdf")) && _f->logged(QStringLiteral("old.pdf"))
            && _f->logged(QStringLiteral("d1")));
    }
};

VESK_TEST_MAIN(TstFileUpload)
#include "tst_file_upload.moc"
