#include "data/attachments/attachment_staging_controller.h"
#include "test_environment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

Attachment staged(const QString& id, UploadStatus status = UploadStatus::pending)
{
    Attachment a = Attachment::fromLocalFile(
        id + QStringLiteral(".pdf"), id, QStringLiteral("/f/") + id, QStringLiteral("application/pdf"), 10);
    return a.copyWith({ .uploadStatus = status });
}

QStringList ids(const AttachmentStagingController& c)
{
    QStringList out;
    for (const Attachment& a : c.attachments())
        out << a.id;
    return out;
}

} // namespace

class TstAttachmentStaging : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addKeepsOrderAndNotifies()
    {
        AttachmentStagingController c;
        QSignalSpy spy(&c, &AttachmentStagingController::changed);
        c.add(staged(QStringLiteral("a")));
        c.add(staged(QStringLiteral("b")));
        QCOMPARE(ids(c), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
        QCOMPARE(spy.count(), 2);

        // The list handed out is a copy.
        QList<Attachment> copy = c.attachments();
        c.add(staged(QStringLiteral("c")));
        QCOMPARE(copy.size(), 2);
    }

    void updateReplacesFirstMatchOnly()
    {
        AttachmentStagingController c;
        c.add(staged(QStringLiteral("local-1")));
        c.add(staged(QStringLiteral("other")));
        QSignalSpy spy(&c, &AttachmentStagingController::changed);

        c.update(QStringLiteral("missing"), staged(QStringLiteral("x")));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(ids(c), (QStringList { QStringLiteral("local-1"), QStringLiteral("other") }));

        // A finished upload brings the server's id; the entry is found by
        // the local one and afterwards answers only to the server's.
        Attachment uploaded = staged(QStringLiteral("local-1"))
                                  .copyWith({ .id = QStringLiteral("srv-9"),
                                      .url = QStringLiteral("https://u"),
                                      .uploadStatus = UploadStatus::success });
        c.update(QStringLiteral("local-1"), uploaded);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(ids(c), (QStringList { QStringLiteral("srv-9"), QStringLiteral("other") }));
        c.update(QStringLiteral("local-1"), staged(QStringLiteral("late")));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(c.attachments().first().uploadStatus, UploadStatus::success);

        // Duplicated ids: only the first entry is replaced.
        c.add(staged(QStringLiteral("other")));
        c.update(QStringLiteral("other"), staged(QStringLiteral("other"), UploadStatus::error));
        QCOMPARE(c.attachments().at(1).uploadStatus, UploadStatus::error);
        QCOMPARE(c.attachments().at(2).uploadStatus, UploadStatus::pending);
    }

    void removeAndClearNotifyOnlyOnChange()
    {
        AttachmentStagingController c;
        QSignalSpy spy(&c, &AttachmentStagingController::changed);
        c.clear();
        c.remove(QStringLiteral("nothing"));
        QCOMPARE(spy.count(), 0);

        c.add(staged(QStringLiteral("a")));
        c.add(staged(QStringLiteral("b")));
        c.add(staged(QStringLiteral("a")));
        spy.clear();
        c.remove(QStringLiteral("a"));
        QCOMPARE(ids(c), QStringList { QStringLiteral("b") });
        QCOMPARE(spy.count(), 1);
        c.remove(QStringLiteral("a"));
        QCOMPARE(spy.count(), 1);

        c.clear();
        QVERIFY(c.isEmpty());
        QCOMPARE(spy.count(), 2);
        c.clear();
        QCOMPARE(spy.count(), 2);
    }

    void hasActiveUploads_data()
    {
        QTest::addColumn<QList<UploadStatus>>("statuses");
        QTest::addColumn<bool>("active");
        QTest::newRow("empty") << QList<UploadStatus> {} << false;
        QTest::newRow("all uploaded")
            << QList<UploadStatus> { UploadStatus::success, UploadStatus::success } << false;
        QTest::newRow("one duplicate among uploaded")
            << QList<UploadStatus> { UploadStatus::success, UploadStatus::duplicate } << true;
        QTest::newRow("one still pending") << QList<UploadStatus> { UploadStatus::pending } << true;
        QTest::newRow("one uploading")
            << QList<UploadStatus> { UploadStatus::success, UploadStatus::uploading } << true;
        QTest::newRow("failed ones are not active")
            << QList<UploadStatus> { UploadStatus::error, UploadStatus::success } << false;
    }
    void hasActiveUploads()
    {
        QFETCH(QList<UploadStatus>, statuses);
        QFETCH(bool, active);
        AttachmentStagingController c;
        int n = 0;
        for (UploadStatus s : statuses)
            c.add(staged(QString::number(++n), s));
        QCOMPARE(c.hasActiveUploads(), active);
    }

    void scopesAreIndependent()
    {
        // The application's list, a chat view's and an input bar's own.
        AttachmentStagingController app;
        AttachmentStagingController chatView;
        AttachmentStagingController bar;
        QSignalSpy appSpy(&app, &AttachmentStagingController::changed);
        chatView.add(staged(QStringLiteral("v")));
        bar.add(staged(QStringLiteral("b")));
        bar.clear();
        QVERIFY(app.isEmpty());
        QCOMPARE(appSpy.count(), 0);
        QCOMPARE(ids(chatView), QStringList { QStringLiteral("v") });
    }
};

VESK_TEST_MAIN(TstAttachmentStaging)
#include "tst_attachment_staging.moc"
