#include "attachment_test_util.h"
#include "data/attachments/attachment_intake.h"
#include "data/attachments/attachment_staging_controller.h"
#include "data/attachments/file_upload_service.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

namespace {

// What the intake told its caller.
struct Reports {
    QStringList errors;
    QStringList warnings; // "title|message" or "title" without one
    QList<Attachment> duplicates;
};

// A scripted upload operation: answers each file by its name, reports
// progress, and records what it was given and how many ran at once.
struct FakeUploader {
    enum class Outcome { success, duplicate, errorRecord, throws };
    QHash<QString, Outcome> outcomes; // by file name; success by default
    QList<Attachment> received;
    QList<QList<Attachment>> stagedAtProgress; // what the list held at each progress report
    AttachmentStagingController* watched = nullptr;
    int inFlight = 0;
    int maxInFlight = 0;

    AttachmentIntake::UploadOperation operation()
    {
        return [this](Attachment a, FileUploadService::ProgressCallback progress) {
            return run(std::move(a), std::move(progress));
        };
    }

    QCoro::Task<Attachment> run(Attachment a, FileUploadService::ProgressCallback progress)
    {
        received << a;
        ++inFlight;
        maxInFlight = std::max(maxInFlight, inFlight);
        progress(0);
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        progress(50);
        if (watched)
            stagedAtProgress << watched->attachments();
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        --inFlight;
        switch (outcomes.value(a.fileName, Outcome::success)) {
        case Outcome::success:
            co_return a.copyWith({ .id = QStringLiteral("srv-") + a.fileName,
                .url = QStringLiteral("https://cdn/") + a.fileName,
                .uploadStatus = UploadStatus::success,
                .uploadProgress = 100 });
        case Outcome::duplicate:
            co_return a.copyWith({ .uploadStatus = UploadStatus::duplicate,
                .uploadProgress = 100,
                .duplicateOf = ExistingDocumentMatch {
                    QStringLiteral("d1"), a.fileName, QStringLiteral("https://f"), {} } });
        case Outcome::errorRecord:
            co_return a.copyWith(
                { .uploadStatus = UploadStatus::error, .errorMessage = QStringLiteral("Server said no") });
        case Outcome::throws:
            throw std::runtime_error("socket closed");
        }
        co_return a;
    }
};

QStringList names(const QList<Attachment>& list)
{
    QStringList out;
    for (const Attachment& a : list)
        out << a.fileName;
    return out;
}

} // namespace

class TstAttachmentIntake : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;

    LocalFile file(const QString& name, qint64 size = 100, std::optional<QString> mime = std::nullopt)
    {
        return LocalFile::fromPath(writeSizedFile(*_dir, name, size), std::move(mime));
    }

    QList<LocalFile> files(int n, const QString& stem = QStringLiteral("f"))
    {
        QList<LocalFile> out;
        for (int i = 1; i <= n; ++i)
            out << file(stem + QString::number(i) + QStringLiteral(".txt"));
        return out;
    }

    void run(QList<LocalFile> input, AttachmentStagingController* staging, FakeUploader& uploader,
        Reports& reports, AttachmentIntake::WriteBackTest canWriteBack = {})
    {
        runTask(AttachmentIntake::addFiles(
            std::move(input), QStringLiteral("TestBar"),
            [&reports](const Attachment& a) { reports.duplicates << a; },
            [&reports](const QString& title) { reports.errors << title; },
            [&reports](const QString& title, const std::optional<QString>& message) {
                reports.warnings << (message ? title + QLatin1Char('|') + *message : title);
            },
            staging, uploader.operation(), std::move(canWriteBack)));
    }

private Q_SLOTS:
    void init() { _dir = std::make_unique<QTemporaryDir>(); }

    void keepsToTheLimitOfTen_data()
    {
        QTest::addColumn<int>("alreadyStaged");
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("uploaded");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("room for all") << 3 << 4 << 4 << QStringList {};
        QTest::newRow("exactly fills") << 6 << 4 << 4 << QStringList {};
        QTest::newRow("8 staged, 5 given")
            << 8 << 5 << 2 << QStringList { QStringLiteral("Maximum 10 files allowed|Kept the first 2.") };
        QTest::newRow("already full")
            << 10 << 1 << 0 << QStringList { QStringLiteral("Maximum 10 files allowed") };
        QTest::newRow("nothing given") << 9 << 0 << 0 << QStringList {};
    }
    void keepsToTheLimitOfTen()
    {
        QFETCH(int, alreadyStaged);
        QFETCH(int, given);
        QFETCH(int, uploaded);
        QFETCH(QStringList, warnings);
        AttachmentStagingController staging;
        for (int i = 0; i < alreadyStaged; ++i)
            staging.add(Attachment::fromLocalFile(QStringLiteral("old"), QString::number(i),
                QStringLiteral("/x"), QStringLiteral("text/plain"), 1));
        FakeUploader uploader;
        Reports reports;
        run(files(given), &staging, uploader, reports);
        QCOMPARE(uploader.received.size(), uploaded);
        QCOMPARE(staging.count(), alreadyStaged + uploaded);
        QCOMPARE(reports.warnings, warnings);
        // The first files are the ones kept.
        for (int i = 0; i < uploaded; ++i)
            QCOMPARE(uploader.received.at(i).fileName, QStringLiteral("f%1.txt").arg(i + 1));
    }

    void badFilesAreReportedAndTheRestGoOn()
    {
        AttachmentStagingController staging;
        FakeUploader uploader;
        Reports reports;
        QList<LocalFile> input { file(QStringLiteral("a.txt")),
            file(QStringLiteral("huge.mov"), AttachmentIntake::maxFileBytes + 1),
            LocalFile::fromPath(_dir->filePath(QStringLiteral("vanished.pdf"))),
            LocalFile::fromPath(_dir->path()),
            file(QStringLiteral("edge.bin"), AttachmentIntake::maxFileBytes) };
        run(input, &staging, uploader, reports);

        QCOMPARE(
            names(uploader.received), (QStringList { QStringLiteral("a.txt"), QStringLiteral("edge.bin") }));
        QCOMPARE(reports.warnings, QStringList { QStringLiteral("File too large|Max 25MB.") });
        QCOMPARE(reports.errors,
            (QStringList { QStringLiteral("Could not read vanished.pdf"),
                QStringLiteral("Could not read ") + QFileInfo(_dir->path()).fileName() }));
        QCOMPARE(staging.count(), 2);
    }

    void mimeTypeOfEachFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<AttachmentFileType>("type");
        QTest::newRow("upper-case extension") << "photo.JPG"
                                              << ""
                                              << "image/jpeg" << AttachmentFileType::IMAGE;
        QTest::newRow("hidden name has no extension")
            << ".env"
            << ""
            << "application/octet-stream" << AttachmentFileType::DOCUMENT;
        QTest::newRow("unknown extension") << "archive.xyz"
                                           << ""
                                           << "application/octet-stream" << AttachmentFileType::DOCUMENT;
        QTest::newRow("ends in a dot") << "draft."
                                       << ""
                                       << "application/octet-stream" << AttachmentFileType::DOCUMENT;
        QTest::newRow("spreadsheet") << "q3.xlsx"
                                     << ""
                                     << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"
                                     << AttachmentFileType::DOCUMENT;
        QTest::newRow("video") << "clip.mov"
                               << ""
                               << "video/quicktime" << AttachmentFileType::VIDEO;
        QTest::newRow("the file's own type wins") << "voice.bin"
                                                  << "audio/ogg"
                                                  << "audio/ogg" << AttachmentFileType::AUDIO;
    }
    void mimeTypeOfEachFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, given);
        QFETCH(QString, mime);
        QFETCH(AttachmentFileType, type);
        AttachmentStagingController staging;
        FakeUploader uploader;
        Reports reports;
        run({ file(name, 100, given.isEmpty() ? std::nullopt : std::optional<QString>(given)) }, &staging,
            uploader, reports);
        QCOMPARE(uploader.received.size(), 1);
        QCOMPARE(uploader.received.first().mimeType, mime);
        QCOMPARE(uploader.received.first().fileType, type);
    }

    void writesEachStepBack()
    {
        AttachmentStagingController staging;
        FakeUploader uploader;
        uploader.watched = &staging;
        Reports reports;
        QList<UploadStatus> seen;
        connect(&staging, &AttachmentStagingController::changed, this, [&] {
            if (!staging.isEmpty())
                seen << staging.attachments().constLast().uploadStatus;
        });
        run({ file(QStringLiteral("a.txt")), file(QStringLiteral("b.txt")) }, &staging, uploader, reports);

        // Staged pending, then uploading while the bytes go, then the result.
        QCOMPARE(seen.first(), UploadStatus::pending);
        QVERIFY(seen.contains(UploadStatus::uploading));
        QCOMPARE(uploader.stagedAtProgress.first().first().uploadStatus, UploadStatus::uploading);
        QCOMPARE(uploader.stagedAtProgress.first().first().uploadProgress, 50);
        const QList<Attachment> final = staging.attachments();
        QCOMPARE(names(final), (QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
        QCOMPARE(final.at(0).id, QStringLiteral("srv-a.txt"));
        QCOMPARE(final.at(1).uploadStatus, UploadStatus::success);
        QVERIFY(!staging.hasActiveUploads());
        // One file at a time.
        QCOMPARE(uploader.maxInFlight, 1);
        QVERIFY(reports.errors.isEmpty() && reports.warnings.isEmpty());
    }

    void failedUploadsStayStaged()
    {
        AttachmentStagingController staging;
        FakeUploader uploader;
        uploader.outcomes[QStringLiteral("refused.txt")] = FakeUploader::Outcome::errorRecord;
        uploader.outcomes[QStringLiteral("broken.txt")] = FakeUploader::Outcome::throws;
        Reports reports;
        run({ file(QStringLiteral("refused.txt")), file(QStringLiteral("broken.txt")),
                file(QStringLiteral("ok.txt")) },
            &staging, uploader, reports);

        const QList<Attachment> list = staging.attachments();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).uploadStatus, UploadStatus::error);
        QCOMPARE(list.at(0).errorMessage, std::optional<QString>(QStringLiteral("Server said no")));
        QCOMPARE(list.at(1).uploadStatus, UploadStatus::error);
        QCOMPARE(list.at(1).errorMessage,
            std::optional<QString>(
                QStringLiteral("Something went wrong on my end. Give it another try in a moment.")));
        QVERIFY(list.at(1).localPath.has_value());
        QCOMPARE(list.at(2).uploadStatus, UploadStatus::success);
        // Only the upload that threw is announced; the refused one shows in its preview.
        QCOMPARE(reports.errors, QStringList { QStringLiteral("Failed to upload broken.txt") });
    }

    void duplicatesGoToTheHandlerEvenWithoutWriteBack()
    {
        AttachmentStagingController staging;
        FakeUploader uploader;
        uploader.outcomes[QStringLiteral("again.pdf")] = FakeUploader::Outcome::duplicate;
        Reports reports;
        run({ file(QStringLiteral("again.pdf")) }, &staging, uploader, reports, [] { return false; });
        QCOMPARE(reports.duplicates.size(), 1);
        QCOMPARE(reports.duplicates.first().uploadStatus, UploadStatus::duplicate);
        QCOMPARE(reports.duplicates.first().duplicateOf->id, QStringLiteral("d1"));
        // Only the first write went through.
        QCOMPARE(staging.count(), 1);
        QCOMPARE(staging.attachments().first().uploadStatus, UploadStatus::pending);
    }

    void writeBackTestGuardsLaterWrites()
    {
        AttachmentStagingController staging;
        FakeUploader uploader;
        Reports reports;
        int asked = 0;
        bool ownerAlive = true;
        uploader.watched = &staging;
        run({ file(QStringLiteral("a.txt")), file(QStringLiteral("b.txt")) }, &staging, uploader, reports,
            [&] {
                ++asked;
                // The owner goes away while the first file uploads.
                if (!uploader.stagedAtProgress.isEmpty())
                    ownerAlive = false;
                return ownerAlive;
            });
        QVERIFY(asked > 0);
        // Both were uploaded; only what was written before the owner left is there.
        QCOMPARE(uploader.received.size(), 2);
        QCOMPARE(names(staging.attachments()), QStringList { QStringLiteral("a.txt") });
        QCOMPARE(staging.attachments().first().uploadStatus, UploadStatus::uploading);
    }

    void destroyedListStopsTheIntake()
    {
        auto* staging = new AttachmentStagingController;
        FakeUploader uploader;
        Reports reports;
        bool done = false;
        auto task = [](QList<LocalFile> in, AttachmentStagingController* s, FakeUploader* u,
                        bool* d) -> QCoro::Task<> {
            co_await AttachmentIntake::addFiles(std::move(in), QStringLiteral("TestBar"),
                AttachmentIntake::DuplicateHandler(), AttachmentIntake::ErrorReporter(),
                AttachmentIntake::WarningReporter(), s, u->operation());
            *d = true;
        };
        task({ file(QStringLiteral("a.txt")), file(QStringLiteral("b.txt")) }, staging, &uploader, &done);
        QCOMPARE(uploader.received.size(), 1);
        delete staging;
        QTRY_VERIFY(done);
        // The upload under way finished; the next file was not taken.
        QCOMPARE(uploader.received.size(), 1);
    }

    void largeImagesAreCompressedBeforeUpload()
    {
        QImage image(3000, 1000, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const LocalFile picture
            = LocalFile::fromPath(writeFile(*_dir, QStringLiteral("wide.png"), encoded(image, "PNG")));
        const LocalFile small = LocalFile::fromPath(
            writeFile(*_dir, QStringLiteral("small.png"), encoded(image.copy(0, 0, 300, 100), "PNG")));
        AttachmentStagingController staging;
        FakeUploader uploader;
        Reports reports;
        run({ picture, small }, &staging, uploader, reports);

        QCOMPARE(uploader.received.size(), 2);
        const Attachment sent = uploader.received.at(0);
        QCOMPARE(sent.fileName, QStringLiteral("wide.jpg"));
        QCOMPARE(sent.mimeType, QStringLiteral("image/jpeg"));
        QVERIFY(sent.localPath != std::optional<QString>(picture.path));
        QCOMPARE(QImage(*sent.localPath).size(), QSize(2600, 867));
        QCOMPARE(uploader.received.at(1).fileName, QStringLiteral("small.png"));
        QCOMPARE(uploader.received.at(1).localPath, std::optional<QString>(small.path));
        QCOMPARE(names(staging.attachments()),
            (QStringList { QStringLiteral("wide.jpg"), QStringLiteral("small.png") }));
    }

    void endToEndThroughTheUploadService()
    {
        UploadFixture f;
        QVERIFY(f.start());
        f.api.onJson("POST", "/upload/multiple", 200,
            Json { { "data",
                { { "successful",
                    Json::array(
                        { Json { { "id", "doc-1" }, { "url", "https://cdn/doc-1?sig=s" } } }) } } } });
        FileUploadService service(f.client.get());
        AttachmentStagingController staging;
        Reports reports;
        runTask(AttachmentIntake::addFiles(
            { file(QStringLiteral("brief.pdf")) }, QStringLiteral("DesktopInputBar"), {},
            [&](const QString& t) { reports.errors << t; }, {}, &staging,
            [&service](Attachment a, FileUploadService::ProgressCallback p) {
                return service.uploadFile(std::move(a), std::move(p));
            }));
        QCOMPARE(staging.count(), 1);
        const Attachment a = staging.attachments().first();
        QCOMPARE(a.id, QStringLiteral("doc-1"));
        QVERIFY(a.isUploaded());
        QCOMPARE(f.api.lastRequest().part(QStringLiteral("files"))->filename, QStringLiteral("brief.pdf"));
        QVERIFY(f.logged(QStringLiteral("[DesktopInputBar] ")));
        // The signed link is logged without its query.
        for (const QString& line : f.debugLines)
            QVERIFY2(!line.contains(QStringLiteral("sig=s")), qPrintable(line));
    }
};

VESK_TEST_MAIN(TstAttachmentIntake)
#include "tst_attachment_intake.moc"
