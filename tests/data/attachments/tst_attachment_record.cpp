#include "data/attachments/attachment.h"
#include "test_environment.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

class TstAttachmentRecord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromJsonReadsFieldsAndFallbacks_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<AttachmentFileType>("fileType");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("hasUrl");

        QTest::newRow("full record")
            << R"({"id":"a1","url":"https://x/f","fileName":"r.pdf","fileType":"DOCUMENT","mimeType":"application/pdf","size":12})"
            << "a1"
            << "r.pdf"
            << "application/pdf" << AttachmentFileType::DOCUMENT << qint64(12) << true;
        QTest::newRow("name and contentType stand in")
            << R"({"name":"p.png","contentType":"image/png","fileType":"image"})"
            << ""
            << "p.png"
            << "image/png" << AttachmentFileType::IMAGE << qint64(0) << false;
        QTest::newRow("fileName wins over name")
            << R"({"fileName":"a","name":"b","mimeType":"m","contentType":"c"})"
            << ""
            << "a"
            << "m" << AttachmentFileType::DOCUMENT << qint64(0) << false;
        QTest::newRow("nothing given")
            << "{}"
            << ""
            << ""
            << "application/octet-stream" << AttachmentFileType::DOCUMENT << qint64(0) << false;
        QTest::newRow("nulls count as missing")
            << R"({"id":null,"url":null,"fileName":null,"name":"n","mimeType":null,"fileType":null,"size":null})"
            << ""
            << "n"
            << "application/octet-stream" << AttachmentFileType::DOCUMENT << qint64(0) << false;
        QTest::newRow("unknown kind is a document")
            << R"({"fileType":"spreadsheet"})"
            << ""
            << ""
            << "application/octet-stream" << AttachmentFileType::DOCUMENT << qint64(0) << false;
        QTest::newRow("kind in mixed case")
            << R"({"fileType":"Video"})"
            << ""
            << ""
            << "application/octet-stream" << AttachmentFileType::VIDEO << qint64(0) << false;
    }
    void fromJsonReadsFieldsAndFallbacks()
    {
        QFETCH(QString, json);
        QFETCH(QString, id);
        QFETCH(QString, fileName);
        QFETCH(QString, mimeType);
        QFETCH(AttachmentFileType, fileType);
        QFETCH(qint64, size);
        QFETCH(bool, hasUrl);

        const Attachment a = Attachment::fromJson(*json::parse(json));
        QCOMPARE(a.id, id);
        QCOMPARE(a.fileName, fileName);
        QCOMPARE(a.mimeType, mimeType);
        QCOMPARE(a.fileType, fileType);
        QCOMPARE(a.size, size);
        QCOMPARE(a.url.has_value(), hasUrl);
        // A record read back counts as uploaded and carries nothing local.
        QCOMPARE(a.uploadStatus, UploadStatus::success);
        QCOMPARE(a.uploadProgress, 100);
        QVERIFY(!a.localPath && !a.errorMessage && !a.duplicateOf);
    }

    void fromJsonRejectsWrongTypes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("size as text") << R"({"size":"12"})";
        QTest::newRow("id as number") << R"({"id":5})";
        QTest::newRow("url as object") << R"({"url":{}})";
        QTest::newRow("fileType as number") << R"({"fileType":1})";
        QTest::newRow("fileName as list") << R"({"fileName":[]})";
    }
    void fromJsonRejectsWrongTypes()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Attachment::fromJson(*json::parse(json)));
    }

    void toJsonWritesOnlyWireKeysInOrder()
    {
        Attachment a = Attachment::fromLocalFile(QStringLiteral("p.png"), QStringLiteral("id-1"),
            QStringLiteral("/tmp/p.png"), QStringLiteral("image/png"), 42);
        a = a.copyWith({ .uploadStatus = UploadStatus::error, .errorMessage = QStringLiteral("boom") });
        const Json out = a.toJson();
        const char* expected
            = R"({"id":"id-1","url":null,"fileName":"p.png","fileType":"IMAGE","mimeType":"image/png","size":42})";
        QCOMPARE(out.dump(), std::string(expected));

        const Attachment back
            = Attachment::fromJson(a.copyWith({ .url = QStringLiteral("https://cdn/x") }).toJson());
        QCOMPARE(back.url, std::optional<QString>(QStringLiteral("https://cdn/x")));
        QCOMPARE(back.fileType, AttachmentFileType::IMAGE);
        QCOMPARE(back.size, qint64(42));
    }

    void fileTypeFromMimeType_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<AttachmentFileType>("type");
        QTest::newRow("image") << "image/png" << AttachmentFileType::IMAGE;
        QTest::newRow("video") << "video/mp4" << AttachmentFileType::VIDEO;
        QTest::newRow("audio") << "audio/mpeg" << AttachmentFileType::AUDIO;
        QTest::newRow("pdf") << "application/pdf" << AttachmentFileType::DOCUMENT;
        QTest::newRow("capitals are not matched") << "Image/PNG" << AttachmentFileType::DOCUMENT;
        QTest::newRow("prefix without slash") << "imagery" << AttachmentFileType::DOCUMENT;
    }
    void fileTypeFromMimeType()
    {
        QFETCH(QString, mime);
        QFETCH(AttachmentFileType, type);
        QCOMPARE(attachment_file_type::fromMimeType(mime), type);
        QCOMPARE(
            Attachment::fromLocalFile(QStringLiteral("f"), QStringLiteral("i"), QStringLiteral("/f"), mime, 1)
                .fileType,
            type);
    }

    void formattedSize_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("512") << qint64(512) << "512 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        QTest::newRow("just below a MB") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1 MB") << qint64(1048576) << "1.0 MB";
        QTest::newRow("2 MB") << qint64(2097152) << "2.0 MB";
    }
    void formattedSize()
    {
        QFETCH(qint64, size);
        QFETCH(QString, text);
        Attachment a;
        a.size = size;
        QCOMPARE(a.formattedSize(), text);
    }

    void extension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::newRow("upper case") << "Report.PDF"
                                    << "pdf";
        QTest::newRow("two dots") << "a.tar.gz"
                                  << "gz";
        QTest::newRow("no dot") << "notes"
                                << "";
        QTest::newRow("ends in a dot") << "draft."
                                       << "";
        QTest::newRow("leading dot only") << ".env"
                                          << "env";
    }
    void extension()
    {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        Attachment a;
        a.fileName = name;
        QCOMPARE(a.extension(), ext);
    }

    void copyWithKeepsWhatIsNotReplaced()
    {
        ExistingDocumentMatch match { QStringLiteral("d1"), QStringLiteral("old.pdf"),
            QStringLiteral("https://f"), {} };
        Attachment a = Attachment::fromLocalFile(QStringLiteral("p.png"), QStringLiteral("id-1"),
            QStringLiteral("/p"), QStringLiteral("image/png"), 10)
                           .copyWith({ .url = QStringLiteral("https://u"),
                               .errorMessage = QStringLiteral("e"),
                               .duplicateOf = match });
        const Attachment b = a.copyWith({ .mimeType = QStringLiteral("application/pdf"),
            .uploadStatus = UploadStatus::uploading,
            .uploadProgress = 40 });
        QCOMPARE(b.url, a.url);
        QCOMPARE(b.errorMessage, a.errorMessage);
        QCOMPARE(b.duplicateOf, std::optional<ExistingDocumentMatch>(match));
        QCOMPARE(b.localPath, a.localPath);
        QCOMPARE(b.id, QStringLiteral("id-1"));
        QCOMPARE(b.uploadProgress, 40);
        // The kind does not follow a changed MIME type.
        QCOMPARE(b.fileType, AttachmentFileType::IMAGE);
        QCOMPARE(b.mimeType, QStringLiteral("application/pdf"));
    }

    void activeAndUploaded_data()
    {
        QTest::addColumn<UploadStatus>("status");
        QTest::addColumn<bool>("withUrl");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("pending") << UploadStatus::pending << false << true << false;
        QTest::newRow("uploading") << UploadStatus::uploading << false << true << false;
        QTest::newRow("duplicate waits for a decision") << UploadStatus::duplicate << false << true << false;
        QTest::newRow("error") << UploadStatus::error << false << false << false;
        QTest::newRow("success with url") << UploadStatus::success << true << false << true;
        QTest::newRow("success without url") << UploadStatus::success << false << false << false;
    }
    void activeAndUploaded()
    {
        QFETCH(UploadStatus, status);
        QFETCH(bool, withUrl);
        QFETCH(bool, active);
        QFETCH(bool, uploaded);
        Attachment a;
        a.uploadStatus = status;
        if (withUrl)
            a.url = QStringLiteral("https://u");
        QCOMPARE(a.isActive(), active);
        QCOMPARE(a.isUploaded(), uploaded);
    }

    void generateIdShape()
    {
        const QString id = Attachment::generateId(QStringLiteral("my file.png"));
        const QRegularExpression shape(QStringLiteral("^my file\\.png-(\\d{13})-(\\d+)$"));
        const auto m = shape.match(id);
        QVERIFY2(m.hasMatch(), qPrintable(id));
        const qint64 millis = m.captured(1).toLongLong();
        QVERIFY(qAbs(millis - QDateTime::currentMSecsSinceEpoch()) < 60'000);
        const qint64 tail = m.captured(2).toLongLong();
        QVERIFY(tail % 1000 == 0 && tail <= 999'000);
    }

    void existingDocumentMatch_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fetchUrl");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("readFailed");
        QTest::newRow("complete")
            << R"({"id":"d1","fileName":"a.pdf","fetchUrl":"https://f","processingStatus":"done"})"
            << "d1"
            << "https://f" << true << false;
        QTest::newRow("numeric id in its text form") << R"({"id":42,"fetchUrl":"https://f"})"
                                                     << "42"
                                                     << "https://f" << true << false;
        QTest::newRow("no fetch url") << R"({"id":"d1"})"
                                      << "d1"
                                      << "" << false << false;
        QTest::newRow("failed in any case") << R"({"id":"d1","fetchUrl":"u","processingStatus":"FAILED"})"
                                            << "d1"
                                            << "u" << true << true;
        QTest::newRow("null id") << R"({"id":null,"fetchUrl":"u"})"
                                 << ""
                                 << "u" << false << false;
    }
    void existingDocumentMatch()
    {
        QFETCH(QString, json);
        QFETCH(QString, id);
        QFETCH(QString, fetchUrl);
        QFETCH(bool, valid);
        QFETCH(bool, readFailed);
        const ExistingDocumentMatch m = ExistingDocumentMatch::fromJson(*json::parse(json));
        QCOMPARE(m.id, id);
        QCOMPARE(m.fetchUrl, fetchUrl);
        QCOMPARE(m.isValid(), valid);
        QCOMPARE(m.earlierReadFailed(), readFailed);
    }
};

VESK_TEST_MAIN(TstAttachmentRecord)
#include "tst_attachment_record.moc"
