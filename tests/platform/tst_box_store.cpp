#include "base/debug_print.h"
#include "platform/box_store.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {
struct LogCapture {
    LogCapture()
        : previous(currentDebugPrint())
    {
        setDebugPrint([this](const QString& line) { lines.append(line); });
    }
    ~LogCapture() { setDebugPrint(previous); }
    DebugPrintFunction previous;
    QStringList lines;
};

// A second connection to a box file, as another process would hold it.
class RawConnection {
public:
    explicit RawConnection(const QString& file)
        : _name(QStringLiteral("raw_") + QString::number(++counter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _name);
        db.setDatabaseName(file);
        db.open();
    }
    ~RawConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(_name);
            db.close();
        }
        QSqlDatabase::removeDatabase(_name);
    }
    bool exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(_name));
        return q.exec(sql);
    }

    QString name() const { return _name; }

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    QString _name;
};

QStringList setAsideFiles(const QString& folder, const QString& box)
{
    return QDir(folder).entryList({ BoxStore::fileNameFor(box) + QStringLiteral(".corrupt-*") }, QDir::Files);
}
} // namespace

class TstBoxStore : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> _dir;
    QString folder() const { return _dir->path(); }
    QString fileOf(const QString& box) const { return QDir(folder()).filePath(BoxStore::fileNameFor(box)); }
    qint64 logBytes(const QString& box) const
    {
        return QFileInfo(fileOf(box) + QStringLiteral("-wal")).size();
    }

    // The entries a copy of the box's files holds, as they are on the disk
    // now: the file alone (what has been folded into it), or with its log
    // (what a box reopened after the process died would read); -1 when the
    // copy has no table yet.
    int entriesOnDisk(const QString& box, bool withLog) const
    {
        static int copies = 0;
        const QString copyFolder = folder() + QStringLiteral("/copy-") + QString::number(++copies);
        QDir().mkpath(copyFolder);
        const QString copy = QDir(copyFolder).filePath(BoxStore::fileNameFor(box));
        QFile::copy(fileOf(box), copy);
        if (withLog)
            QFile::copy(fileOf(box) + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
        RawConnection raw(copy);
        QSqlQuery q(QSqlDatabase::database(raw.name()));
        const int n
            = q.exec(QStringLiteral("SELECT COUNT(*) FROM entries")) && q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    }
    static Json screenText(int i)
    {
        return Json(json::toStd(QStringLiteral("screen-%1-").arg(i) + QString(8000, u'x')));
    }

private Q_SLOTS:
    void init() { _dir = std::make_unique<QTemporaryDir>(); }

    void putGetRemoveAndReopen()
    {
        const Json entry = Json::parse(R"({"data":{"z":1,"a":[1,2.5,"x"]},"hash":"h1","ttlMinutes":10})");
        {
            BoxStore store;
            store.init(folder());
            auto box = store.openBox(QStringLiteral("widget_cache"));
            QVERIFY(box->isPersistent());
            QCOMPARE(box->name(), QStringLiteral("widget_cache"));
            box->put(QStringLiteral("tasks"), entry);
            box->put(QStringLiteral("team"), Json("plain text"));
            box->put(QStringLiteral("gone"), Json(1));
            box->put(QStringLiteral("team"), Json("replaced"));
            box->remove(QStringLiteral("gone"));
            box->remove(QStringLiteral("never-there"));
            QCOMPARE(box->count(), 2);
            QVERIFY(store.openBox(QStringLiteral("widget_cache")) == box);
        }
        QVERIFY(QFile::exists(fileOf(QStringLiteral("widget_cache"))));

        BoxStore store;
        store.init(folder());
        auto box = store.openBox(QStringLiteral("widget_cache"));
        QCOMPARE(box->keys(), (QStringList { QStringLiteral("tasks"), QStringLiteral("team") }));
        const auto read = box->get(QStringLiteral("tasks"));
        QVERIFY(read);
        // Key order and number kinds survive the disk.
        QCOMPARE(json::dump(*read), json::dump(entry));
        QCOMPARE(box->get(QStringLiteral("team")), std::optional<Json>(Json("replaced")));
        QVERIFY(!box->get(QStringLiteral("gone")));
        QVERIFY(!box->contains(QStringLiteral("gone")));
        box->clear();
        QCOMPARE(box->count(), 0);
    }

    void boxFilesAreTheUsersAlone()
    {
        const mode_t previous = ::umask(022);
        // A new folder, and one an earlier version left open to everyone.
        const QString fresh = folder() + QStringLiteral("/fresh/store");
        const QString earlier = folder() + QStringLiteral("/earlier");
        QVERIFY(QDir().mkpath(earlier));
        QFile::setPermissions(earlier, QFile::Permissions(0x7755));
        for (const QString& home : { fresh, earlier }) {
            BoxStore store;
            store.init(home);
            auto box = store.openBox(QStringLiteral("widget_cache"));
            box->put(QStringLiteral("tasks"), Json("value"));
            QCOMPARE(QFileInfo(home).permissions() & 0x0077, QFile::Permissions());
            const QStringList files = QDir(home).entryList(QDir::Files);
            QVERIFY(files.contains(BoxStore::fileNameFor(QStringLiteral("widget_cache"))));
            for (const QString& name : files)
                QVERIFY2(
                    (QFileInfo(QDir(home).filePath(name)).permissions() & 0x0077) == QFile::Permissions(),
                    qPrintable(name));
        }
        ::umask(previous);
    }

    void clearedValuesAreGoneFromEveryFile()
    {
        // What a signed-out account kept must not stay readable in the
        // box's file or its write-ahead log.
        BoxStore store;
        store.init(folder());
        auto box = store.openBox(QStringLiteral("widget_cache"));
        for (int i = 0; i < 200; ++i)
            box->put(QStringLiteral("module-%1").arg(i),
                Json(json::toStd(QStringLiteral("first-account-revenue-%1-").arg(i) + QString(200, u'x'))));
        box->clear();
        QCOMPARE(box->count(), 0);
        box->put(QStringLiteral("module-0"), Json("second-account"));
        for (const QString& name : QDir(folder()).entryList(QDir::Files)) {
            QFile file(QDir(folder()).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("first-account-revenue"), qPrintable(name));
        }
        QCOMPARE(box->get(QStringLiteral("module-0")), std::optional<Json>(Json("second-account")));
    }

    void addedKeysKeepArrivalOrderAcrossReopen()
    {
        {
            BoxStore store;
            store.init(folder());
            auto box = store.openBox(QStringLiteral("desktop_context_buffer"));
            for (int i = 0; i < 12; ++i)
                QCOMPARE(box->add(Json { { "n", i } }), qint64(i));
            box->put(QStringLiteral("name"), Json(true));
            box->remove(QStringLiteral("11"));
        }
        BoxStore store;
        store.init(folder());
        auto box = store.openBox(QStringLiteral("desktop_context_buffer"));
        const QStringList keys = box->keys();
        QCOMPARE(keys.size(), 12);
        // Numeric order (2 before 10), other keys after the integers.
        QCOMPARE(keys.at(2), QStringLiteral("2"));
        QCOMPARE(keys.at(10), QStringLiteral("10"));
        QCOMPARE(keys.last(), QStringLiteral("name"));
        // The key removed before the reopen is not handed out again.
        QCOMPARE(box->add(Json("next")), qint64(12));
    }

    // Keys go on increasing after a reopen whatever happened before it: a
    // cleared box, a file from before the box kept its last key (it goes on
    // after the largest key stored), and keys an older version added after
    // the last one kept.
    void addedKeysAreNeverHandedOutAgain_data()
    {
        QTest::addColumn<QString>("rawChange");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<qint64>("next");
        QTest::newRow("cleared") << QString() << true << qint64(3);
        QTest::newRow("file without the last key") << QStringLiteral("DROP TABLE meta") << false << qint64(3);
        QTest::newRow("older version added after it")
            << QStringLiteral("INSERT INTO entries (key, value) VALUES ('7', '1')") << false << qint64(8);
    }
    void addedKeysAreNeverHandedOutAgain()
    {
        QFETCH(QString, rawChange);
        QFETCH(bool, clear);
        QFETCH(qint64, next);
        const QString name = QStringLiteral("desktop_context_buffer");
        {
            BoxStore store;
            store.init(folder());
            auto box = store.openBox(name);
            for (int i = 0; i < 3; ++i)
                box->add(Json(i));
            if (clear)
                box->clear();
        }
        if (!rawChange.isEmpty()) {
            RawConnection raw(fileOf(name));
            QVERIFY(raw.exec(rawChange));
        }
        for (const qint64 expected : { next, next + 1 }) {
            BoxStore store;
            store.init(folder());
            QCOMPARE(store.openBox(name)->add(Json("next")), expected);
        }
    }

    // The first keys come in keys()'s order whatever else the box holds:
    // numbers of different lengths, decimals with a leading zero or too long
    // to be integers, and names.
    void firstKeysFollowTheKeyOrder_data()
    {
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<QStringList>("stored");
        const QStringList numbers { QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("100"),
            QStringLiteral("0"), QStringLiteral("11") };
        for (const bool onDisk : { true, false }) {
            const char* where = onDisk ? "on disk" : "in memory";
            QTest::addRow("integers only, %s", where) << onDisk << numbers;
            QTest::addRow("with names, %s", where)
                << onDisk << numbers + QStringList { QStringLiteral("a"), QStringLiteral("1a") };
            QTest::addRow("leading zero, %s", where)
                << onDisk << numbers + QStringList { QStringLiteral("01") };
            QTest::addRow("nineteen digits, %s", where)
                << onDisk << numbers + QStringList { QStringLiteral("1000000000000000000") };
            QTest::addRow("empty, %s", where) << onDisk << QStringList {};
        }
    }
    void firstKeysFollowTheKeyOrder()
    {
        QFETCH(bool, onDisk);
        QFETCH(QStringList, stored);
        BoxStore store;
        store.init(folder());
        const QString name = QStringLiteral("desktop_context_buffer");
        auto box = onDisk ? store.openBox(name) : store.openMemoryBox(name);
        for (const QString& key : stored)
            box->put(key, Json(key.toStdString()));
        const QStringList all = box->keys();
        for (int n = 0; n <= int(all.size()) + 1; ++n)
            QCOMPARE(box->firstKeys(n), all.mid(0, n));
        // Writes after the keys were read keep them as the file lists them.
        box->put(QStringLiteral("7"), Json(7));
        box->put(QStringLiteral("b"), Json("b"));
        box->batch([&] {
            box->add(Json("added"));
            if (!all.isEmpty())
                box->remove(all.first());
        });
        const QStringList written = box->keys();
        QCOMPARE(written.size(), all.size() + (all.isEmpty() ? 3 : 2));
        QCOMPARE(box->count(), int(written.size()));
        if (onDisk) {
            box.reset();
            store.reset();
            BoxStore reopened;
            reopened.init(folder());
            QCOMPARE(reopened.openBox(name)->keys(), written);
        }
    }

    // Values are stored as text, as older versions stored them, and read
    // back the same whichever way the text was written.
    void valuesAreTextWhoeverWroteThem()
    {
        const QString name = QStringLiteral("desktop_context_buffer");
        const QString text = QStringLiteral("caf\u00e9 \u0967 \U0001F600 \"quoted\"\n");
        {
            BoxStore store;
            store.init(folder());
            store.openBox(name)->put(QStringLiteral("new"), Json { { "text", text.toStdString() } });
        }
        {
            RawConnection raw(fileOf(name));
            QSqlQuery q(QSqlDatabase::database(raw.name()));
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO entries (key, value) VALUES ('old', ?)")));
            q.addBindValue(QString::fromUtf8(json::dump(Json { { "text", text.toStdString() } })));
            QVERIFY(q.exec());
            QVERIFY(q.exec(QStringLiteral("SELECT typeof(value), value FROM entries WHERE key = 'new'")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("text"));
            QCOMPARE(q.value(1).toString(),
                QString::fromUtf8(json::dump(Json { { "text", text.toStdString() } })));
        }
        BoxStore store;
        store.init(folder());
        auto box = store.openBox(name);
        for (const QString& key : { QStringLiteral("new"), QStringLiteral("old") })
            QCOMPARE(json::toQString(box->get(key)->at("text").get<std::string>()), text);
    }

    void batchKeepsAllOrNothing_data()
    {
        QTest::addColumn<bool>("onDisk");
        QTest::newRow("on disk") << true;
        QTest::newRow("in memory") << false;
    }

    void batchKeepsAllOrNothing()
    {
        QFETCH(bool, onDisk);
        BoxStore store;
        store.init(folder());
        const QString name = QStringLiteral("desktop_context_buffer");
        auto box = onDisk ? store.openBox(name) : store.openMemoryBox(name);
        QCOMPARE(box->isPersistent(), onDisk);
        box->put(QStringLiteral("kept"), Json("before"));
        QCOMPARE(box->add(Json(0)), qint64(0));

        QList<qint64> added;
        box->batch([&] {
            for (int i = 0; i < 3; ++i)
                added << box->add(Json(i + 1));
            box->remove(QStringLiteral("0"));
            box->put(QStringLiteral("kept"), Json("after"));
            // Reads see the batch's own writes; a batch inside joins it.
            QCOMPARE(box->count(), 4);
            box->batch([&] { box->put(QStringLiteral("inner"), Json(true)); });
        });
        QCOMPARE(added, (QList<qint64> { 1, 2, 3 }));
        QCOMPARE(box->keys(),
            (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                QStringLiteral("inner"), QStringLiteral("kept") }));

        // A failure anywhere in the batch, the inner one included, takes
        // every write of it back, and the error reaches the caller.
        for (const bool failInside : { false, true }) {
            bool thrown = false;
            try {
                box->batch([&] {
                    box->add(Json("lost"));
                    box->remove(QStringLiteral("1"));
                    box->clear();
                    box->batch([&] {
                        box->put(QStringLiteral("kept"), Json("lost"));
                        if (failInside)
                            throw BoxError("write failed");
                    });
                    if (!failInside)
                        throw std::runtime_error("caller gave up");
                });
            } catch (const std::exception&) {
                thrown = true;
            }
            QVERIFY(thrown);
            QCOMPARE(box->count(), 5);
            QCOMPARE(box->get(QStringLiteral("kept")), std::optional<Json>(Json("after")));
            QVERIFY(box->contains(QStringLiteral("1")));
        }
        // Keys handed out in a batch taken back are not handed out again.
        QCOMPARE(box->add(Json("next")), qint64(6));
        // The box still takes writes, one by one and in batches.
        box->batch([&] { box->remove(QStringLiteral("inner")); });
        QVERIFY(!box->contains(QStringLiteral("inner")));
    }

    void refusedCommitTakesTheBatchBack()
    {
        LogCapture log;
        BoxStore store;
        store.init(folder());
        const QString name = QStringLiteral("desktop_context_buffer");
        auto box = store.openBox(name);
        box->put(QStringLiteral("kept"), Json("before"));
        QCOMPARE(box->add(Json(0)), qint64(0));
        QCOMPARE(box->keys(), (QStringList { QStringLiteral("0"), QStringLiteral("kept") }));

        // The box's own connection, made to refuse every commit, as SQLite
        // does when the disk fails under it.
        sqlite3* handle = nullptr;
        for (const QString& connection : QSqlDatabase::connectionNames())
            if (connection.startsWith(QStringLiteral("vesk_box_") + name + QLatin1Char('_')))
                handle = *static_cast<sqlite3* const*>(
                    QSqlDatabase::database(connection, false).driver()->handle().constData());
        QVERIFY(handle);
        sqlite3_commit_hook(
            handle, [](void*) { return 1; }, nullptr);
        QString error;
        try {
            box->batch([&] {
                box->add(Json("lost"));
                box->remove(QStringLiteral("0"));
                box->put(QStringLiteral("kept"), Json("lost"));
            });
        } catch (const BoxError& e) {
            error = QString::fromUtf8(e.what());
        }
        sqlite3_commit_hook(handle, nullptr, nullptr);

        QVERIFY2(error.startsWith(QStringLiteral("batch not committed: ")), qPrintable(error));
        // What the box answers is what its file keeps, not the batch's view.
        QCOMPARE(box->keys(), (QStringList { QStringLiteral("0"), QStringLiteral("kept") }));
        QCOMPARE(box->get(QStringLiteral("kept")), std::optional<Json>(Json("before")));
        // SQLite took the batch back itself: nothing failed taking it back.
        for (const QString& line : log.lines)
            QVERIFY2(!line.contains(QStringLiteral("could not take back")), qPrintable(line));
        box->batch([&] { box->put(QStringLiteral("after"), Json(true)); });
        QVERIFY(box->contains(QStringLiteral("after")));
    }

    void batchIsOneTransactionOnDisk()
    {
        const QString name = QStringLiteral("desktop_context_buffer");
        BoxStore store;
        store.init(folder());
        auto box = store.openBox(name);
        for (int i = 0; i < 50; ++i)
            box->put(QStringLiteral("secret-%1").arg(i),
                Json(json::toStd(QStringLiteral("old-screen-text-%1-").arg(i) + QString(200, u'x'))));
        // Another connection to the file (as another process) sees none of a
        // batch's writes before it returns, and all of them after.
        RawConnection raw(fileOf(name));
        auto othersCount = [&] {
            QSqlQuery q(QSqlDatabase::database(raw.name()));
            return q.exec(QStringLiteral("SELECT COUNT(*) FROM entries")) && q.next() ? q.value(0).toInt()
                                                                                      : -1;
        };
        int seenInside = -1;
        box->batch([&] {
            box->clear();
            for (int i = 0; i < 20; ++i)
                box->add(Json(i));
            seenInside = othersCount();
        });
        QCOMPARE(seenInside, 50);
        QCOMPARE(othersCount(), 20);
        // A clear inside a batch still leaves no cleared value in any file.
        for (const QString& file : QDir(folder()).entryList(QDir::Files)) {
            QFile f(QDir(folder()).filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains("old-screen-text"), qPrintable(file));
        }
    }

    // A box that folds its log in quiet moments: its writes never fold it,
    // even past the 4 MB at which SQLite would fold it inside a commit; a
    // quiet moment does, once the log holds enough; nothing is lost should
    // the process die before, and closing the box folds the rest.
    void quietBoxFoldsItsLogOnlyOnceWritesSettle()
    {
        const QString name = QStringLiteral("desktop_context_buffer");
        BoxStore store;
        store.init(folder());
        auto box = store.openBox(name);
        const int quietMs = 100;
        box->foldLogWhenIdle(quietMs, 1024 * 1024, 64 * 1024 * 1024);
        for (int i = 0; i < 300; ++i)
            box->add(screenText(i));
        box->batch([&] {
            for (int i = 300; i < 600; ++i)
                box->add(screenText(i));
        });
        QVERIFY2(logBytes(name) > 4 * 1024 * 1024, qPrintable(QString::number(logBytes(name))));
        QVERIFY(entriesOnDisk(name, false) <= 0);
        QCOMPARE(entriesOnDisk(name, true), 600);
        QTRY_COMPARE(entriesOnDisk(name, false), 600);
        // The next write starts the log afresh in the file as it is, which
        // keeps its size (its older pages are ignored); so small a log waits.
        const qint64 logFile = logBytes(name);
        box->remove(QStringLiteral("0"));
        QCOMPARE(logBytes(name), logFile);
        QCOMPARE(entriesOnDisk(name, true), 599);
        QTest::qWait(quietMs * 3); // past the quiet moment, which leaves so small a log
        QCOMPARE(entriesOnDisk(name, false), 600);
        box.reset();
        store.reset();
        QCOMPARE(entriesOnDisk(name, false), 599);

        BoxStore reopened;
        reopened.init(folder());
        auto again = reopened.openBox(name);
        QCOMPARE(again->count(), 599);
        QCOMPARE(again->get(QStringLiteral("599")), std::optional<Json>(screenText(599)));
        QCOMPARE(again->add(Json("next")), qint64(600));
    }

    // The first write into an empty log writes the log's header and waits
    // for the disk; a box that folds in quiet moments does that at once, on
    // opening and after a quiet fold, so that a capture's write does not.
    // The log's header counts its restarts (bytes 12 to 15).
    void quietBoxStartsItsLogBeforeTheNextWrite()
    {
        const QString name = QStringLiteral("desktop_context_buffer");
        const auto restarts = [&]() -> std::optional<quint32> {
            QFile log(fileOf(name) + QStringLiteral("-wal"));
            if (!log.open(QIODevice::ReadOnly))
                return std::nullopt;
            const QByteArray header = log.read(32);
            if (header.size() < 32)
                return std::nullopt;
            return qFromBigEndian<quint32>(header.constData() + 12);
        };
        BoxStore store;
        store.init(folder());
        auto box = store.openBox(name);
        QCOMPARE(restarts(), std::nullopt); // a fresh box: nothing in its log yet
        box->foldLogWhenIdle(50, 1, 64 * 1024 * 1024);
        const std::optional<quint32> opened = restarts();
        QVERIFY(opened.has_value());
        box->add(screenText(0));
        QCOMPARE(restarts(), opened); // written into the started log
        QTRY_COMPARE(entriesOnDisk(name, false), 1);
        QCOMPARE(restarts(), std::optional<quint32>(*opened + 1)); // started again after the fold
        box->add(screenText(1));
        QCOMPARE(restarts(), std::optional<quint32>(*opened + 1));
        QCOMPARE(entriesOnDisk(name, true), 2);
        box.reset();
        store.reset();

        BoxStore reopened;
        reopened.init(folder());
        auto again = reopened.openBox(name);
        QCOMPARE(again->count(), 2);
        QCOMPARE(again->get(QStringLiteral("1")), std::optional<Json>(screenText(1)));
    }

    // Writes that never pause still keep the log near its limit: the write
    // that passes it folds it.
    void quietBoxWithoutAPauseKeepsItsLogBounded()
    {
        const QString name = QStringLiteral("desktop_context_buffer");
        BoxStore store;
        store.init(folder());
        auto box = store.openBox(name);
        const qint64 limit = 1024 * 1024;
        box->foldLogWhenIdle(3'600'000, limit / 4, limit);
        qint64 largest = 0;
        for (int i = 0; i < 400; ++i) {
            box->add(screenText(i));
            largest = std::max(largest, logBytes(name));
        }
        QVERIFY2(largest > limit / 2 && largest <= limit + 64 * 1024, qPrintable(QString::number(largest)));
        // All but the last writes since the latest fold are in the file.
        QVERIFY(entriesOnDisk(name, false) >= 400 - int(limit / 8000));
        QCOMPARE(entriesOnDisk(name, true), 400);
    }

    void badBoxFileIsSetAsideAndAFreshBoxUsed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("schema");
        QTest::newRow("not a database")
            << QByteArray("this is not sqlite at all, just some text\n") << QString();
        QTest::newRow("truncated database") << QByteArray("SQLite format 3\0\x10\0\x01\x01", 20) << QString();
        QTest::newRow("foreign table")
            << QByteArray() << QStringLiteral("CREATE TABLE entries (id INTEGER, payload BLOB)");
    }
    void badBoxFileIsSetAsideAndAFreshBoxUsed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, schema);
        const QString file = fileOf(QStringLiteral("dismissed_widgets"));
        if (!schema.isEmpty()) {
            RawConnection raw(file);
            QVERIFY(raw.exec(schema));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }

        LogCapture log;
        BoxStore store;
        store.init(folder());
        auto box = store.openBox(QStringLiteral("dismissed_widgets"));
        QVERIFY(box->isPersistent());
        QCOMPARE(box->count(), 0);
        box->put(QStringLiteral("w1"), Json { { "contentHash", "abc" } });
        QCOMPARE(box->count(), 1);

        const QStringList aside = setAsideFiles(folder(), QStringLiteral("dismissed_widgets"));
        QCOMPARE(aside.size(), 1);
        if (!content.isEmpty()) {
            QFile kept(QDir(folder()).filePath(aside.first()));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), content);
        }
        QCOMPARE(log.lines.filter(QStringLiteral("[BoxStore] Box \"dismissed_widgets\" unusable")).size(), 1);
    }

    void lockedBoxFileIsSetAside()
    {
        const QString file = fileOf(QStringLiteral("widget_cache"));
        RawConnection other(file);
        QVERIFY(other.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(other.exec(QStringLiteral("CREATE TABLE held (x)")));
        QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        LogCapture log;
        BoxStore store;
        store.init(folder());
        auto box = store.openBox(QStringLiteral("widget_cache"));
        QVERIFY(box->isPersistent());
        box->put(QStringLiteral("k"), Json(1));
        QCOMPARE(box->get(QStringLiteral("k")), std::optional<Json>(Json(1)));
        QCOMPARE(setAsideFiles(folder(), QStringLiteral("widget_cache")).size(), 1);
    }

    void boxFallsBackToMemoryWhenNoFileCanBeMade()
    {
        BoxStore store;
        store.init(folder());
        // The folder disappears and a file takes its place after start-up.
        QVERIFY(QDir(folder()).removeRecursively());
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        LogCapture log;
        auto box = store.openBox(QStringLiteral("widget_cache"));
        QVERIFY(!box->isPersistent());
        box->put(QStringLiteral("k"), Json("v"));
        QCOMPARE(box->get(QStringLiteral("k")), std::optional<Json>(Json("v")));
        QVERIFY(!log.lines.filter(QStringLiteral("in memory for this session")).isEmpty());
        QFile::remove(folder());
    }

    void damagedValueRaisesBoxError()
    {
        const QString file = fileOf(QStringLiteral("widget_cache"));
        {
            BoxStore store;
            store.init(folder());
            store.openBox(QStringLiteral("widget_cache"))->put(QStringLiteral("ok"), Json(1));
        }
        {
            RawConnection raw(file);
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO entries (key, value) VALUES ('bad', '{not json')")));
        }
        BoxStore store;
        store.init(folder());
        auto box = store.openBox(QStringLiteral("widget_cache"));
        QCOMPARE(box->keys(), (QStringList { QStringLiteral("bad"), QStringLiteral("ok") }));
        QVERIFY_THROWS_EXCEPTION(BoxError, box->get(QStringLiteral("bad")));
        box->remove(QStringLiteral("bad"));
        QCOMPARE(box->keys(), QStringList { QStringLiteral("ok") });
    }

    void keysAreDataNotSql()
    {
        BoxStore store;
        store.init(folder());
        auto box = store.openBox(QStringLiteral("widget_cache"));
        const QString evil = QStringLiteral("x'); DROP TABLE entries; --");
        box->put(evil, Json("v"));
        box->put(QStringLiteral("other"), Json("w"));
        QCOMPARE(box->get(evil), std::optional<Json>(Json("v")));
        box->remove(evil);
        QCOMPARE(box->keys(), QStringList { QStringLiteral("other") });
    }

    void boxNamesCannotLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("parent") << QStringLiteral("../outside");
        QTest::newRow("absolute") << QStringLiteral("/tmp/outside");
        QTest::newRow("sub folder") << QStringLiteral("a/b");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("hidden") << QStringLiteral(".hidden");
        QTest::newRow("dot dot") << QStringLiteral("..");
    }
    void boxNamesCannotLeaveTheFolder()
    {
        QFETCH(QString, name);
        BoxStore store;
        store.init(folder());
        QVERIFY(!BoxStore::isValidName(name));
        QVERIFY_THROWS_EXCEPTION(BoxStoreError, store.openBox(name));
    }

    void openingBeforeInitFailsButMemoryBoxesWork()
    {
        BoxStore store;
        QVERIFY_THROWS_EXCEPTION(BoxStoreError, store.openBox(QStringLiteral("widget_cache")));
        auto memory = store.openMemoryBox(QStringLiteral("widget_cache__memory1"));
        QVERIFY(!memory->isPersistent());
        QVERIFY(store.isBoxOpen(QStringLiteral("widget_cache__memory1")));
        QVERIFY(store.box(QStringLiteral("widget_cache__memory1")) == memory);
        QCOMPARE(memory->add(Json(1)), qint64(0));
        QCOMPARE(memory->add(Json(2)), qint64(1));
    }

    void initFailsWhenTheFolderCannotBeMade()
    {
        const QString blocker = QDir(folder()).filePath(QStringLiteral("file"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        BoxStore store;
        QVERIFY_THROWS_EXCEPTION(BoxStoreError, store.init(blocker + QStringLiteral("/data")));
        QVERIFY(!store.isInitialized());
    }
};

VESK_TEST_MAIN(TstBoxStore)
#include "tst_box_store.moc"
