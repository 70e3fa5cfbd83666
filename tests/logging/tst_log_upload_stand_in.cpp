#include "logging/file_logger.h"
#include "net/dio_client.h"
#include "net/log_upload_poster.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryFile>
#include <QTest>

#include <QCoro/QCoroTask>

// The support log upload against the local stand-in, through the client's
// own poster, as the administrator's "Upload Logs" sends it.
class TstLogUploadStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

    static QString failureOf(QCoro::Task<> task)
    {
        try {
            QCoro::waitFor(std::move(task));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn(QStringLiteral("admin@vesk.local")));
    }
    void cleanupTestCase() { _session.reset(); }

    void theLogIsTakenAndEmptied()
    {
        const QByteArray line = "[APP_START] a line for support";
        FileLogger::logNow(QString::fromLatin1(line));
        QFile log(FileLogger::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(line));
        log.close();
        QCOMPARE(failureOf(FileLogger::uploadLogFileToBackend()), QString());
        // What was sent has left the log (the client's own lines about the
        // request came after it and stay).
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(!log.readAll().contains(line));
    }

    void aFormWithoutItsPartsIsRefused_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("no file") << false;
        QTest::newRow("no device, user or type") << true;
    }
    void aFormWithoutItsPartsIsRefused()
    {
        QFETCH(bool, withFile);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("[x] line\n");
        file.flush();
        MultipartUpload upload;
        upload.path = QStringLiteral("/upload/system-logs");
        if (withFile)
            upload.parts << MultipartPart::file(
                QStringLiteral("file"), file.fileName(), QStringLiteral("u-1.log"));
        else
            upload.parts << MultipartPart::text(QStringLiteral("source"), QStringLiteral("device"));
        const MultipartPoster post = logUploadPoster(DioClient::instance());
        QCOMPARE(QCoro::waitFor(post(upload)), 400);
    }
};

VESK_TEST_MAIN(TstLogUploadStandIn)
#include "tst_log_upload_stand_in.moc"
