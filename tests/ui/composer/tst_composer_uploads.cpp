#include "app/widget_requests.h"
#include "data/attachments/attachment_intake.h"
#include "data/attachments/attachment_staging_controller.h"
#include "data/attachments/attachment_temp_folder.h"
#include "data/attachments/clipboard_paste_service.h"
#include "data/attachments/file_upload_service.h"
#include "net/dio_client.h"
#include "platform/platform_folders.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/composer/duplicate_upload_prompt.h"
#include "ui/composer/input_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

// Staging, upload and the duplicate prompt's choices end to end against the
// local stand-in, through the requests the application installs, as a local
// build runs them.
class TstComposerUploads : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;
    QTemporaryDir _dir;

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(_dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
        installWidgetRequests();
    }
    void cleanupTestCase() { _session.reset(); }

    void aBarStagesAndUploadsThroughTheStandIn()
    {
        InputBar bar;
        bar.show();
        const QString path = writeFile(QStringLiteral("brief.txt"), "the quarterly brief");
        runTask(bar.addLocalFiles({ LocalFile::fromPath(path) }));
        QCOMPARE(bar.staging()->count(), 1);
        const Attachment uploaded = bar.staging()->attachments().first();
        QVERIFY2(uploaded.isUploaded(), qPrintable(uploaded.errorMessage.value_or(QString())));
        QVERIFY(uploaded.id.startsWith(QStringLiteral("upl-")));
        QVERIFY(uploaded.url->contains(QStringLiteral("/uploads/")));
        QCOMPARE(uploaded.fileName, QStringLiteral("brief.txt"));
        QCOMPARE(bar.actionState(), QStringLiteral("send"));
    }

    void theSameFileTwiceIsADuplicateResolvedByTheLeader()
    {
        const QString first = writeFile(QStringLiteral("deck.pdf"), "%PDF same bytes");
        const QString second = writeFile(QStringLiteral("deck copy.pdf"), "%PDF same bytes");
        AttachmentStagingController staging;
        QList<Attachment> duplicates;
        auto onDuplicate = [&duplicates](const Attachment& a) { duplicates << a; };
        runTask(AttachmentIntake::addFiles({ LocalFile::fromPath(first) }, QStringLiteral("test"),
            onDuplicate, {}, {}, &staging, AttachmentIntake::uploaderFor(&DioClient::instance())));
        runTask(AttachmentIntake::addFiles({ LocalFile::fromPath(second) }, QStringLiteral("test"),
            onDuplicate, {}, {}, &staging, AttachmentIntake::uploaderFor(&DioClient::instance())));
        QCOMPARE(duplicates.size(), 1);
        const Attachment duplicate = staging.attachments().at(1);
        QCOMPARE(duplicate.uploadStatus, UploadStatus::duplicate);
        QVERIFY(duplicate.duplicateOf && duplicate.duplicateOf->isValid());
        QCOMPARE(duplicate.duplicateOf->id, staging.attachments().at(0).id);
        QVERIFY(staging.hasActiveUploads());

        runTask(duplicate_upload::resolve(duplicate, &staging, DuplicateResolutionChoice::addSeparately));
        const Attachment copy = staging.attachments().at(1);
        QCOMPARE(copy.uploadStatus, UploadStatus::success);
        QVERIFY(copy.id != duplicate.duplicateOf->id);
        QVERIFY(!staging.hasActiveUploads());

        // A document that is not on file: the request fails and nothing changes.
        Attachment unknown = duplicate;
        ExistingDocumentMatch gone = *duplicate.duplicateOf;
        gone.id = QStringLiteral("upl-missing");
        unknown = unknown.copyWith({ .id = QStringLiteral("other"), .duplicateOf = gone });
        staging.add(unknown);
        bool threw = false;
        try {
            runTask(duplicate_upload::resolve(unknown, &staging, DuplicateResolutionChoice::readAgain));
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(staging.attachments().last().uploadStatus, UploadStatus::duplicate);

        runTask(duplicate_upload::resolve(unknown, &staging, DuplicateResolutionChoice::useExisting));
        QCOMPARE(staging.attachments().last().id, QStringLiteral("upl-missing"));
        QCOMPARE(staging.attachments().last().uploadStatus, UploadStatus::success);
    }

    void pastedImagesGoToAPrivateFolder()
    {
        auto* data = new QMimeData;
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
        QGuiApplication::clipboard()->setMimeData(data);
        const QList<PastedFile> files = runTask(ClipboardPasteService::read(1));
        QCOMPARE(files.size(), 1);
        const QString folder = attachment_temp::privateFolder();
        QVERIFY(!folder.isEmpty());
        QVERIFY(files.first().path.startsWith(folder + QLatin1Char('/')));
        // Not straight in the shared temporary folder, not under a name
        // another user could foresee, and readable by this user alone.
        QVERIFY(QFileInfo(folder).absolutePath() == QDir(PlatformFolders::temporary()).absolutePath());
        QVERIFY(QFileInfo(folder).fileName() != QStringLiteral("vesk-attach-XXXXXX"));
        QVERIFY(QFileInfo(folder).fileName().startsWith(QStringLiteral("vesk-attach-")));
        const QFileDevice::Permissions perms = QFile::permissions(folder);
        QVERIFY(!(perms
            & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup
                | QFileDevice::WriteGroup)));
    }
};

VESK_TEST_MAIN(TstComposerUploads)
#include "tst_composer_uploads.moc"
