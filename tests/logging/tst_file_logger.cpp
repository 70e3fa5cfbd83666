#include "base/debug_print.h"
#include "logging/file_logger.h"
#include "platform/platform_folders.h"
#include "platform/secure_store.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The lines of the log without their "[time] " prefix.
QStringList messagesOf(const QByteArray& log)
{
    static const QRegularExpression prefix(
        QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?\\] "));
    QStringList out;
    const QStringList lines = QString::fromUtf8(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : lines) {
        const QRegularExpressionMatch m = prefix.match(line);
        if (!m.hasMatch())
            return { QStringLiteral("bad line: ") + line };
        out << line.mid(m.capturedLength());
    }
    return out;
}

// Records what the upload would have sent, including the file part's
// contents as they were while the request ran.
struct FakePoster {
    int status = 200;
    QString failure; // thrown instead of answering when not empty
    std::function<void()> during;
    int calls = 0;
    MultipartUpload upload;
    QByteArray sentFile;

    MultipartPoster poster()
    {
        return [this](MultipartUpload u) -> QCoro::Task<int> {
            ++calls;
            upload = u;
            for (const MultipartPart& part : u.parts) {
                if (part.isFile())
                    sentFile = readAll(part.filePath);
            }
            if (during)
                during();
            if (!failure.isEmpty())
                throw std::runtime_error(failure.toStdString());
            co_return status;
        };
    }

    QString field(const QString& name) const
    {
        for (const MultipartPart& part : upload.parts) {
            if (part.name == name)
                return part.isFile() ? part.fileName : part.value;
        }
        return QStringLiteral("<missing>");
    }
};

// The failure a task ends with, or the empty text. (QCoro::waitFor never
// returns from a task that throws, so tests wait for this instead.)
QCoro::Task<QString> failureOf(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const LogUploadError& e) {
        co_return QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        co_return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    co_return QString();
}

} // namespace

class TstFileLogger : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _documents;
    QStringList _debugLines;
    std::shared_ptr<MemorySecureStore> _secureStore;

    QString dataFolder() const { return _documents->path() + QStringLiteral("/vesk-tarvenix-production"); }
    QString logPath() const { return dataFolder() + QStringLiteral("/http_logs.txt"); }
    QString copyPath() const { return dataFolder() + QStringLiteral("/http_logs_upload.txt"); }

    QString uploadFailure(FakePoster& fake)
    {
        return QCoro::waitFor(failureOf(FileLogger::uploadLogFileToBackend(fake.poster())));
    }

private Q_SLOTS:
    void init()
    {
        _documents = std::make_unique<QTemporaryDir>();
        QVERIFY(_documents->isValid());
        PlatformFolders::overrideForTesting(_documents->path(), QDir::tempPath(), _documents->path());
        FileLogger::resetForTesting();
        _debugLines.clear();
        setDebugPrint([this](const QString& line) { _debugLines << line; });
        _secureStore = std::make_shared<MemorySecureStore>();
        SecureStore::setInstance(_secureStore);
    }
    void cleanup()
    {
        setDebugPrint(nullptr);
        PlatformFolders::overrideForTesting({}, {}, {});
        FileLogger::resetForTesting();
    }

    void firstWriteCreatesFolderAndFile()
    {
        QVERIFY(!QDir(dataFolder()).exists());
        QCoro::waitFor(FileLogger::log(QStringLiteral("[APP_START] one")));
        QVERIFY(QFile::exists(logPath()));
        FileLogger::logNow(QStringLiteral("[APP_START] two"));
        QCOMPARE(messagesOf(readAll(logPath())),
            QStringList({ QStringLiteral("[APP_START] one"), QStringLiteral("[APP_START] two") }));
        QCOMPARE(FileLogger::logFilePath(), logPath());
        QCOMPARE(QCoro::waitFor(FileLogger::getLogFilePath()), logPath());
        QVERIFY(_debugLines.isEmpty());
    }

    void theLogIsTheUsersAlone()
    {
        const mode_t previous = ::umask(022);
        FileLogger::logNow(QStringLiteral("[APP_START] one"));
        ::umask(previous);
        QVERIFY(QFile::exists(logPath()));
        QCOMPARE(QFileInfo(logPath()).permissions() & 0x0077, QFile::Permissions());
        QCOMPARE(QFileInfo(dataFolder()).permissions() & 0x0077, QFile::Permissions());
    }

    void deletedFolderIsResolvedAgain()
    {
        FileLogger::logNow(QStringLiteral("before"));
        QVERIFY(QDir(dataFolder()).removeRecursively());

        FileLogger::logNow(QStringLiteral("lost"));
        QCOMPARE(_debugLines.size(), 1);
        QVERIFY2(_debugLines.first().startsWith(
                     QStringLiteral("[FileLogger] write failed, will re-resolve path: ")),
            qPrintable(_debugLines.first()));

        FileLogger::logNow(QStringLiteral("after"));
        QCOMPARE(messagesOf(readAll(logPath())), QStringList { QStringLiteral("after") });
        QCOMPARE(_debugLines.size(), 1);
    }

    void unusableFolderNeverThrows()
    {
        // A folder below a regular file cannot be created, not even by root.
        const QString blocker = _documents->path() + QStringLiteral("/blocker");
        writeFile(blocker, "x");
        PlatformFolders::overrideForTesting(blocker, QDir::tempPath(), blocker);
        FileLogger::logNow(QStringLiteral("dropped"));
        QCoro::waitFor(FileLogger::log(QStringLiteral("dropped too")));
        QCOMPARE(_debugLines.size(), 2);
        QVERIFY(_debugLines.first().startsWith(QStringLiteral("[FileLogger] write failed")));
        QVERIFY_THROWS_EXCEPTION(LogFileError, FileLogger::logFilePath());
    }

    void entryTimestamp_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("microseconds");
        QTest::addColumn<QString>("text");
        const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9, 12));
        QTest::newRow("no microseconds") << t << 0 << "2024-03-05T07:08:09.012";
        QTest::newRow("microseconds") << t << 345 << "2024-03-05T07:08:09.012345";
        QTest::newRow("small microseconds") << t << 7 << "2024-03-05T07:08:09.012007";
        QTest::newRow("midnight") << QDateTime(QDate(2025, 12, 31), QTime(0, 0)) << 0
                                  << "2025-12-31T00:00:00.000";
        QTest::newRow("early year") << QDateTime(QDate(987, 1, 2), QTime(23, 59, 59, 999)) << 1
                                    << "0987-01-02T23:59:59.999001";
    }
    void entryTimestamp()
    {
        QFETCH(QDateTime, time);
        QFETCH(int, microseconds);
        QFETCH(QString, text);
        QCOMPARE(FileLogger::formatTimestamp(time, microseconds), text);
    }

    void writtenLinesAreRedacted_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("written");
        QTest::newRow("json body") << "[REQUEST] body={\"email\":\"a@b.c\",\"password\":\"hunter2\"}"
                                   << "[REQUEST] body={\"email\":\"a@b.c\",\"password\":***}";
        QTest::newRow("header") << "[DIO_REQ] Authorization: Bearer eyJabc"
                                << "[DIO_REQ] Authorization: ***";
        QTest::newRow("token refresh") << "[TOKEN_REFRESH] refresh_token=r-123"
                                       << "[TOKEN_REFRESH] refresh_token=***";
        QTest::newRow("harmless") << "[LOGOUT] done"
                                  << "[LOGOUT] done";
        // Bidirectional controls never reach the file as they are: they would
        // reorder how the rest of the line reads.
        QTest::newRow("right-to-left override")
            << QStringLiteral("[DashboardSSE] Refresh of tasks\u202Etxt.exe failed")
            << QStringLiteral("[DashboardSSE] Refresh of tasks\\u202Etxt.exe failed");
        QTest::newRow("embeddings, marks and isolates")
            << QStringLiteral("a\u202Ab\u202Bc\u202Cd\u202De\u200Ef\u200Fg\u061Ch\u2066i\u2067j\u2068k\u2069")
            << QStringLiteral("a\\u202Ab\\u202Bc\\u202Cd\\u202De\\u200Ef\\u200Fg\\u061Ch\\u2066i\\u2067j\\u20"
                              "68k\\u2069");
        QTest::newRow("other right-to-left text kept") << QStringLiteral("name \u05E9\u05DC\u05D5\u05DD")
                                                       << QStringLiteral("name \u05E9\u05DC\u05D5\u05DD");
        // A server's body is one entry's text: its line breaks cannot start
        // a forged entry, its controls reach no terminal that reads the file.
        QTest::newRow("a forged entry after a line feed")
            << "[ERROR] GET /a: 500 oops\n[ERROR] POST /b: 200 all fine"
            << "[ERROR] GET /a: 500 oops\\n[ERROR] POST /b: 200 all fine";
        QTest::newRow("a carriage return over the entry")
            << "[ERROR] GET /a: 500 x\r[RESPONSE] GET /a - 200"
            << "[ERROR] GET /a: 500 x\\r[RESPONSE] GET /a - 200";
        QTest::newRow("terminal sequences, escape and bell") << "body \x1b[2J\x1b]0;owned\x07 end"
                                                             << "body \\u001B[2J\\u001B]0;owned\\u0007 end";
        QTest::newRow("C1 controls, NUL, DEL and tab") << QStringLiteral(u"a\u009B31mb\u0085c") + QChar(0)
                + QStringLiteral("d\x7f"
                                 "e\tf") << "a\\u009B31mb\\u0085c\\u0000d\\u007Fe\\tf";
        QTest::newRow("line and paragraph separators")
            << QStringLiteral(u"a\u2028[ERROR] b\u2029c") << "a\\n[ERROR] b\\nc";
    }
    void writtenLinesAreRedacted()
    {
        QFETCH(QString, message);
        QFETCH(QString, written);
        FileLogger::logNow(message);
        QCOMPARE(messagesOf(readAll(logPath())), QStringList { written });
    }

    void uploadFileName_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("name");
        QTest::newRow("padded parts")
            << "u-42" << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)) << "u-42-050324070809.log";
        QTest::newRow("two-digit year")
            << "unknown" << QDateTime(QDate(2031, 12, 31), QTime(23, 59, 58)) << "unknown-311231235958.log";
        QTest::newRow("unsafe characters")
            << "a/b\"c\r\n"
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "a_b_c__-010124000000.log";
    }
    void uploadFileName()
    {
        QFETCH(QString, userId);
        QFETCH(QDateTime, time);
        QFETCH(QString, name);
        QCOMPARE(FileLogger::uploadFileName(userId, time), name);
    }

    void uploadSendsCopyAndClearsLog()
    {
        QCoro::waitFor(_secureStore->write(QStringLiteral("user_id"), QStringLiteral("user-7")));
        FileLogger::logNow(QStringLiteral("line one"));
        FileLogger::logNow(QStringLiteral("line two"));
        const QByteArray logged = readAll(logPath());
        writeFile(copyPath(), "stale copy of an earlier upload");

        FakePoster fake;
        QCOMPARE(uploadFailure(fake), QString());

        QCOMPARE(fake.calls, 1);
        QCOMPARE(fake.upload.path, QStringLiteral("/upload/system-logs"));
        QCOMPARE(fake.upload.sendTimeout, std::chrono::milliseconds(30000));
        QCOMPARE(fake.upload.receiveTimeout, std::chrono::milliseconds(30000));
        QCOMPARE(fake.sentFile, logged);
        QVERIFY2(QRegularExpression(QStringLiteral("^user-7-\\d{12}\\.log$"))
                     .match(fake.field(QStringLiteral("file")))
                     .hasMatch(),
            qPrintable(fake.field(QStringLiteral("file"))));
        QCOMPARE(fake.field(QStringLiteral("source")), QCoro::waitFor(FileLogger::getDeviceId()));
        QCOMPARE(fake.field(QStringLiteral("userId")), QStringLiteral("user-7"));
        QCOMPARE(fake.field(QStringLiteral("logType")), QStringLiteral("debug"));

        QVERIFY(QFile::exists(logPath()));
        QCOMPARE(readAll(logPath()), QByteArray());
        QVERIFY(!QFile::exists(copyPath()));
        QVERIFY(_debugLines.contains(QStringLiteral("📤 Log file uploaded successfully")));
        QVERIFY(_debugLines.contains(QStringLiteral("🧼 Log file cleared")));
    }

    void uploadWithoutStoredUserIsUnknown()
    {
        FileLogger::logNow(QStringLiteral("line"));
        FakePoster fake;
        QCOMPARE(uploadFailure(fake), QString());
        QVERIFY(QRegularExpression(QStringLiteral("^unknown-\\d{12}\\.log$"))
                    .match(fake.field(QStringLiteral("file")))
                    .hasMatch());
        QCOMPARE(fake.field(QStringLiteral("userId")), QStringLiteral("unknown"));
    }

    void linesWrittenDuringUploadAreKept()
    {
        FileLogger::logNow(QStringLiteral("sent"));
        FakePoster fake;
        fake.during = [] { FileLogger::logNow(QStringLiteral("written while sending")); };
        QCOMPARE(uploadFailure(fake), QString());
        QCOMPARE(messagesOf(readAll(logPath())), QStringList { QStringLiteral("written while sending") });
    }

    // The log turns over before it passes its bound: two older files are
    // kept, the oldest goes, and no line is cut or lost at a turn.
    void theLogTurnsOverAtItsBound()
    {
        const QString padding(900, QLatin1Char('p'));
        const auto line = [&](int n) -> QString {
            return QStringLiteral("[TEST] %1 ").arg(n, 6, 10, QLatin1Char('0')) + padding;
        };
        int written = 0;
        const qint64 target = FileLogger::maxFileBytes * 3 + FileLogger::maxFileBytes / 2;
        for (qint64 bytes = 0; bytes < target; bytes += 940)
            FileLogger::logFixedText(line(written++));
        const QString first = dataFolder() + QStringLiteral("/http_logs.1.txt");
        const QString second = dataFolder() + QStringLiteral("/http_logs.2.txt");
        QStringList all;
        for (const QString& path : { second, first, logPath() }) {
            QVERIFY2(QFile::exists(path), qPrintable(path));
            QVERIFY(QFileInfo(path).size() <= FileLogger::maxFileBytes);
            QVERIFY(QFileInfo(path).size() > FileLogger::maxFileBytes / 3);
            all << messagesOf(readAll(path));
        }
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Files).size(), 3);
        QVERIFY(all.size() < written);
        const int firstKept = written - int(all.size());
        for (qsizetype i = 0; i < all.size(); ++i)
            QVERIFY2(all.at(i) == line(firstKept + int(i)), qPrintable(all.at(i).left(80)));
        QVERIFY(_debugLines.isEmpty());

        // An upload during which the log turned over leaves the new lines alone.
        FakePoster fake;
        fake.during = [&] {
            for (qint64 bytes = 0; bytes < FileLogger::maxFileBytes; bytes += 940)
                FileLogger::logFixedText(line(written++));
        };
        QCOMPARE(uploadFailure(fake), QString());
        const QStringList kept = messagesOf(readAll(logPath()));
        QVERIFY(!kept.isEmpty());
        QCOMPARE(kept.last(), line(written - 1));
    }

    void emptyOrMissingLogSendsNothing_data()
    {
        QTest::addColumn<bool>("createEmptyFile");
        QTest::newRow("missing") << false;
        QTest::newRow("empty") << true;
    }
    void emptyOrMissingLogSendsNothing()
    {
        QFETCH(bool, createEmptyFile);
        if (createEmptyFile) {
            QVERIFY(QDir().mkpath(dataFolder()));
            writeFile(logPath(), {});
        }
        FakePoster fake;
        QCOMPARE(uploadFailure(fake), QStringLiteral("No log file found or file is empty"));
        QCOMPARE(fake.calls, 0);
        QVERIFY(!QFile::exists(copyPath()));
    }

    void failedUploadKeepsLogAndRemovesCopy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("transportError");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("logged");
        QTest::newRow("server error") << 500 << ""
                                      << "Upload failed with status code: 500"
                                      << "Upload failed with status code: 500";
        QTest::newRow("created is not ok") << 201 << ""
                                           << "Upload failed with status code: 201"
                                           << "Upload failed with status code: 201";
        // The transport's own error reaches the caller unchanged.
        QTest::newRow("transport failure") << 0 << "Connection refused"
                                           << "other: Connection refused"
                                           << "Connection refused";
    }
    void failedUploadKeepsLogAndRemovesCopy()
    {
        QFETCH(int, status);
        QFETCH(QString, transportError);
        QFETCH(QString, error);
        QFETCH(QString, logged);
        FileLogger::logNow(QStringLiteral("keep me"));
        const QByteArray before = readAll(logPath());

        FakePoster fake;
        fake.status = status;
        fake.failure = transportError;
        QCOMPARE(uploadFailure(fake), error);
        QCOMPARE(fake.calls, 1);
        QCOMPARE(readAll(logPath()), before);
        QVERIFY(!QFile::exists(copyPath()));
        QVERIFY(_debugLines.contains(QStringLiteral("🚨 Log upload failed: ") + logged));
    }

    void uploadWithoutInstalledPosterFails()
    {
        FileLogger::logNow(QStringLiteral("line"));
        FileLogger::setUploadPoster({});
        QCOMPARE(QCoro::waitFor(failureOf(FileLogger::uploadLogFileToBackend())),
            QStringLiteral("Log upload is not available: no HTTP client is connected"));

        FakePoster fake;
        FileLogger::setUploadPoster(fake.poster());
        QCoro::waitFor(FileLogger::uploadLogFileToBackend());
        QCOMPARE(fake.calls, 1);
        FileLogger::setUploadPoster({});
    }
};

VESK_TEST_MAIN(TstFileLogger)
#include "tst_file_logger.moc"
