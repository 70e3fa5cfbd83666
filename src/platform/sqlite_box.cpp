#include "platform/sqlite_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

const char* const putSql = "INSERT OR REPLACE INTO entries (key, value) VALUES (?, ?)";
const char* const removeSql = "DELETE FROM entries WHERE key = ?";
const char* const lastKeySql = "INSERT OR REPLACE INTO meta (name, value) VALUES ('last_key', ?)";
// How long a statement waits for another connection's lock before the box
// counts as locked.
constexpr int kBusyTimeoutMs = 1000;

QString nextConnectionName(const QString& boxName)
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("vesk_box_") + boxName + QLatin1Char('_') + QString::number(++counter);
}

[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw BoxError(QString(what + QStringLiteral(": ") + error.text()).toStdString());
}

QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QString& what)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        fail(what, query.lastError());
    return query;
}

// The connection's SQLite handle; null when the driver gives none.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// One run of a prepared statement: binds its values, steps it, and resets
// it when done, so that it never holds a read open nor points at a value
// that is gone.
class Run {
public:
    Run(sqlite3_stmt* statement, const char* what)
        : _statement(statement)
        , _what(what)
    { }
    ~Run()
    {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Text bound as its bytes are, without a copy: `bytes` outlives the run.
    Run& text(int index, const QByteArray& bytes)
    {
        check(sqlite3_bind_text(_statement, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC));
        return *this;
    }
    Run& integer(int index, qint64 value)
    {
        check(sqlite3_bind_int64(_statement, index, value));
        return *this;
    }
    // Whether the statement stopped on a row.
    bool step()
    {
        const int rc = sqlite3_step(_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            check(rc);
        return false;
    }
    // The first column of the row stepped on, valid until the run ends.
    QByteArray column() const
    {
        const void* data = sqlite3_column_blob(_statement, 0);
        return QByteArray::fromRawData(
            static_cast<const char*>(data), data ? sqlite3_column_bytes(_statement, 0) : 0);
    }

private:
    void check(int rc) const
    {
        if (rc == SQLITE_OK)
            return;
        throw BoxError(std::string(_what) + ": " + sqlite3_errmsg(sqlite3_db_handle(_statement)));
    }
    sqlite3_stmt* _statement;
    const char* _what;
};
} // namespace

SqliteBox::SqliteBox(QString name, QString filePath, QString connectionName, sqlite_box_module::Log log)
    : Box(std::move(name))
    , _filePath(std::move(filePath))
    , _connectionName(std::move(connectionName))
    , _log(log)
{ }

SqliteBox::~SqliteBox()
{
    if (_foldTimer && _db.isValid())
        foldPendingLog();
    _foldTimer.reset();
    for (const auto& [which, statement] : _statements)
        sqlite3_finalize(statement); // before their connection goes
    _statements.clear();
    if (!_db.isValid())
        return;
    _db.close();
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_connectionName);
}

std::unique_ptr<SqliteBox> SqliteBox::open(
    const QString& name, const QString& filePath, sqlite_box_module::Log log)
{
    std::unique_ptr<SqliteBox> box(new SqliteBox(name, filePath, nextConnectionName(name), log));
    box->_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), box->_connectionName);
    if (!box->_db.isValid())
        throw BoxError("the SQLite driver is not available");
    box->_db.setDatabaseName(filePath);
    box->_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(kBusyTimeoutMs));
    if (!box->_db.open())
        fail(QStringLiteral("cannot open ") + filePath, box->_db.lastError());

    const QSqlDatabase& db = box->_db;
    QSqlQuery mode
        = exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("cannot use ") + filePath);
    if (!mode.next() || mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        throw BoxError(
            QString(QStringLiteral("cannot switch ") + filePath + QStringLiteral(" to write-ahead logging"))
                .toStdString());
    exec(db, QStringLiteral("PRAGMA synchronous=NORMAL"), QStringLiteral("cannot use ") + filePath);
    // Deleted values are overwritten, so that a cleared box leaves none of
    // them in the file's free pages.
    exec(db, QStringLiteral("PRAGMA secure_delete=ON"), QStringLiteral("cannot use ") + filePath);
    QSqlQuery check
        = exec(db, QStringLiteral("PRAGMA quick_check"), QStringLiteral("cannot check ") + filePath);
    if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
        throw BoxError(QString(filePath + QStringLiteral(" is damaged")).toStdString());
    exec(db,
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"),
        QStringLiteral("cannot create the table of ") + filePath);
    // The box's own records beside its entries (the last integer key handed
    // out). A file written before it had none: the table comes empty.
    exec(db,
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"),
        QStringLiteral("cannot create the table of ") + filePath);
    // A file whose tables have another shape is not one of our boxes.
    exec(db, QStringLiteral("SELECT key, value FROM entries LIMIT 1"),
        QStringLiteral("unexpected content in ") + filePath);
    exec(db, QStringLiteral("SELECT name, value FROM meta LIMIT 1"),
        QStringLiteral("unexpected content in ") + filePath);
    box->_handle = sqliteHandle(db);
    if (!box->_handle)
        throw BoxError("the SQLite driver gives no handle");
    return box;
}

sqlite3_stmt* SqliteBox::statement(Statement which, const char* sql, const char* what) const
{
    auto it = _statements.find(which);
    if (it != _statements.end())
        return it->second;
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v3(_handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK)
        throw BoxError(std::string(what) + ": " + sqlite3_errmsg(_handle));
    return _statements.emplace(which, prepared).first->second;
}

std::optional<Json> SqliteBox::get(const QString& key) const
{
    // The value's UTF-8 bytes as they are stored (read as text, SQLite would
    // convert every character to UTF-16 and back).
    const QByteArray keyText = key.toUtf8();
    std::optional<Json> value;
    {
        Run run(
            statement(Statement::get, "SELECT CAST(value AS BLOB) FROM entries WHERE key = ?", "read failed"),
            "read failed");
        if (!run.text(1, keyText).step())
            return std::nullopt;
        value = json::parse(run.column());
    }
    if (!value)
        throw BoxError((
            "the value under \"" + key.toStdString() + "\" in box " + name().toStdString() + " is not JSON"));
    return value;
}

bool SqliteBox::contains(const QString& key) const
{
    const QByteArray keyText = key.toUtf8();
    Run run(
        statement(Statement::contains, "SELECT 1 FROM entries WHERE key = ?", "read failed"), "read failed");
    return run.text(1, keyText).step();
}

void SqliteBox::put(const QString& key, const Json& value)
{
    putText(key, json::dump(value));
}

void SqliteBox::putText(const QString& key, const QByteArray& valueText)
{
    // Stored as text from its UTF-8 bytes as they are, without a round
    // through UTF-16.
    const QByteArray keyText = key.toUtf8();
    {
        Run run(statement(Statement::put, putSql, "write failed"), "write failed");
        run.text(1, keyText).text(2, valueText).step();
    }
    const auto n = integerKey(key);
    if (n && _nextIntegerKey && *n >= *_nextIntegerKey)
        _nextIntegerKey = *n + 1;
    if (_keyIndex) {
        if (n)
            _keyIndex->integers.insert(*n);
        else
            _keyIndex->others.insert(key);
    }
    afterCommit();
}

qint64 SqliteBox::add(const Json& value)
{
    return addText(json::dump(value));
}

qint64 SqliteBox::addText(const QByteArray& text)
{
    if (!_nextIntegerKey) {
        // After the last key handed out, which the file keeps, so that a key
        // removed before a reopen is never handed out again; and after the
        // largest integer key stored (the key index keeps them in order), as
        // a file without that record, or written to by an older version,
        // only says that much.
        const std::set<qint64>& integers = keyIndex().integers;
        qint64 next = integers.empty() ? 0 : *integers.rbegin() + 1;
        QSqlQuery query = exec(_db, QStringLiteral("SELECT value FROM meta WHERE name = 'last_key'"),
            QStringLiteral("read failed"));
        if (query.next())
            next = std::max(next, query.value(0).toLongLong() + 1);
        _nextIntegerKey = next;
    }
    const qint64 key = *_nextIntegerKey;
    // The record of the key is written once, by the commit that stores the
    // entry (a batch of many adds writes it once).
    batch([&] {
        putText(QString::number(key), text);
        _lastKeyToStore = key;
    });
    _nextIntegerKey = key + 1;
    return key;
}

void SqliteBox::remove(const QString& key)
{
    const QByteArray keyText = key.toUtf8();
    {
        Run run(statement(Statement::remove, removeSql, "delete failed"), "delete failed");
        run.text(1, keyText).step();
    }
    if (_keyIndex) {
        if (const auto n = integerKey(key))
            _keyIndex->integers.erase(*n);
        else
            _keyIndex->others.erase(key);
    }
    afterCommit();
}

void SqliteBox::clear()
{
    exec(_db, QStringLiteral("DELETE FROM entries"), QStringLiteral("clear failed"));
    _keyIndex = KeyIndex {};
    if (_batchDepth > 0) {
        _checkpointAfterBatch = true;
        return;
    }
    foldLogIn();
}

void SqliteBox::foldLogIn()
{
    // The write-ahead log still holds the pages as they were before: fold it
    // into the file and cut it to nothing, so that no cleared value stays on
    // disk. A reader elsewhere can hold the log back; the next clear tries
    // again.
    QSqlQuery checkpoint(_db);
    if (checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))) {
        _logPending = false;
        _logPages = 0;
    } else if (_log) {
        _log(QStringLiteral("[BoxStore] Box \"") + name()
            + QStringLiteral("\" cleared, but its log was not folded in: ") + checkpoint.lastError().text());
    }
}

const SqliteBox::KeyIndex& SqliteBox::keyIndex() const
{
    if (_keyIndex)
        return *_keyIndex;
    QSqlQuery query(_db);
    query.setForwardOnly(true); // read once, in order: no copy of every row
    if (!query.exec(QStringLiteral("SELECT CAST(key AS BLOB) FROM entries")))
        fail(QStringLiteral("read failed"), query.lastError());
    KeyIndex index;
    while (query.next()) {
        QString key = QString::fromUtf8(query.value(0).toByteArray());
        if (const auto n = integerKey(key))
            index.integers.insert(*n);
        else
            index.others.insert(std::move(key));
    }
    return _keyIndex.emplace(std::move(index));
}

QStringList SqliteBox::keys() const
{
    const KeyIndex& index = keyIndex();
    return firstKeys(int(index.integers.size() + index.others.size()));
}

QStringList SqliteBox::firstKeys(int n) const
{
    // Integer keys in numeric order, then the others by text (sortKeys()).
    const KeyIndex& index = keyIndex();
    QStringList list;
    list.reserve(std::min<qsizetype>(std::max(n, 0), qsizetype(index.integers.size() + index.others.size())));
    for (auto it = index.integers.begin(); it != index.integers.end() && list.size() < n; ++it)
        list.append(QString::number(*it));
    for (auto it = index.others.begin(); it != index.others.end() && list.size() < n; ++it)
        list.append(*it);
    return list;
}

int SqliteBox::count() const
{
    if (_keyIndex)
        return int(_keyIndex->integers.size() + _keyIndex->others.size());
    QSqlQuery query
        = exec(_db, QStringLiteral("SELECT COUNT(*) FROM entries"), QStringLiteral("read failed"));
    return query.next() ? query.value(0).toInt() : 0;
}

void SqliteBox::batch(const std::function<void()>& writes)
{
    if (_batchDepth > 0) {
        writes();
        return;
    }
    // All three are prepared before the batch starts, so that taking a
    // failed batch back never waits on a statement of its own.
    sqlite3_stmt* const begin = statement(Statement::begin, "BEGIN IMMEDIATE", "cannot start a batch");
    sqlite3_stmt* const commit = statement(Statement::commit, "COMMIT", "batch not committed");
    sqlite3_stmt* const rollback = statement(Statement::rollback, "ROLLBACK", "batch not taken back");
    Run(begin, "cannot start a batch").step();
    ++_batchDepth;
    try {
        writes();
        if (const auto last = std::exchange(_lastKeyToStore, std::nullopt)) {
            Run run(statement(Statement::lastKey, lastKeySql, "write failed"), "write failed");
            run.integer(1, *last).step();
        }
        --_batchDepth;
        Run(commit, "batch not committed").step();
    } catch (...) {
        _batchDepth = 0;
        _checkpointAfterBatch = false;
        _lastKeyToStore.reset();
        _keyIndex.reset(); // read again from what the file keeps
        // A commit SQLite refused can have ended the transaction already;
        // then there is nothing left to take back.
        if (!sqlite3_get_autocommit(_handle)) {
            const int rc = sqlite3_step(rollback);
            sqlite3_reset(rollback);
            if (rc != SQLITE_DONE && _log)
                _log(QStringLiteral("[BoxStore] Box \"") + name()
                    + QStringLiteral("\" could not take back a failed batch: ")
                    + QString::fromUtf8(sqlite3_errmsg(_handle)));
        }
        throw;
    }
    if (std::exchange(_checkpointAfterBatch, false))
        foldLogIn();
    else
        afterCommit();
}

void SqliteBox::foldLogWhenIdle(int settleMs, qint64 quietFoldBytes, qint64 maxLogBytes)
{
    // SQLite's own folding runs inside the commit that fills the log. After
    // every commit SQLite says how many pages its log holds, which is what
    // waits to be folded; the log file keeps its size after a fold (up to
    // maxLogBytes), so that the writes after it reuse the file's space
    // instead of growing it again. Should SQLite refuse, the box goes on
    // folding as before: SQLite's own folding is switched off last, so that
    // a refusal on the way leaves it on.
    sqlite3* handle = _handle;
    QSqlQuery settings(_db);
    qint64 pageBytes = 0;
    const bool pageRead = handle
        && settings.exec(QStringLiteral("PRAGMA journal_size_limit=") + QString::number(maxLogBytes))
        && settings.exec(QStringLiteral("PRAGMA page_size")) && settings.next();
    if (pageRead) {
        pageBytes = settings.value(0).toLongLong();
        settings.finish();
    }
    if (!pageRead || !settings.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"))) {
        if (_log)
            _log(QStringLiteral("[BoxStore] Box \"") + name()
                + QStringLiteral("\" keeps folding its log inside writes: ")
                + (handle ? settings.lastError().text() : QStringLiteral("no SQLite handle")));
        return;
    }
    // A log frame is a page and its 24-byte header; the log's own header
    // takes 32 bytes.
    _logFrameBytes = pageBytes + 24;
    // Replaces the hook of SQLite's own folding, which is off now.
    sqlite3_wal_hook(
        handle,
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<SqliteBox*>(self)->_logPages = pages;
            return SQLITE_OK;
        },
        this);
    _quietFoldBytes = quietFoldBytes;
    _maxLogBytes = maxLogBytes;
    if (!_foldTimer) {
        _foldTimer = std::make_unique<QTimer>();
        _foldTimer->setSingleShot(true);
        QObject::connect(_foldTimer.get(), &QTimer::timeout, [this] { foldPendingLog(true); });
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(
                app, &QCoreApplication::aboutToQuit, _foldTimer.get(), [this] { foldPendingLog(); });
    }
    _foldTimer->setInterval(std::max(settleMs, 0));
    // The writes that follow are the ones that must not wait: their
    // statements are prepared now, and an empty log is started now.
    statement(Statement::put, putSql, "write failed");
    statement(Statement::remove, removeSql, "delete failed");
    statement(Statement::lastKey, lastKeySql, "write failed");
    statement(Statement::begin, "BEGIN IMMEDIATE", "cannot start a batch");
    statement(Statement::commit, "COMMIT", "batch not committed");
    statement(Statement::rollback, "ROLLBACK", "batch not taken back");
    if (QFileInfo(_filePath + QStringLiteral("-wal")).size() == 0)
        startLogAfresh();
}

void SqliteBox::startLogAfresh()
{
    // The first write into an empty log writes the log's own header and
    // waits for the disk to hold it (SQLite syncs it, whatever the
    // synchronous setting), which would fall on the next capture. This write
    // does it instead: the file's header page written back as it is, its
    // user version set to itself.
    QSqlQuery query(_db);
    const bool written = query.exec(QStringLiteral("PRAGMA user_version")) && query.next() && [&] {
        const int version = query.value(0).toInt();
        query.finish();
        return query.exec(QStringLiteral("PRAGMA user_version=") + QString::number(version));
    }();
    if (!written && _log)
        _log(QStringLiteral("[BoxStore] Box \"") + name() + QStringLiteral("\" could not start its log: ")
            + query.lastError().text());
}

void SqliteBox::afterCommit()
{
    if (!_foldTimer || _batchDepth > 0)
        return;
    _logPending = true;
    // A log folded inside a write is started afresh by the next write, which
    // costs that write more (a quiet fold starts it at once): a small log
    // waits for more writes, or for the box to close.
    const qint64 logBytes = 32 + qint64(_logPages) * _logFrameBytes;
    if (logBytes > _maxLogBytes)
        foldPendingLog();
    else if (logBytes >= _quietFoldBytes)
        _foldTimer->start();
}

void SqliteBox::foldPendingLog(bool quiet)
{
    _foldTimer->stop();
    if (!std::exchange(_logPending, false))
        return;
    // Passive: it never waits for a reader elsewhere; what it cannot fold
    // now stays in the log, which is read back on opening, for the next time.
    QSqlQuery checkpoint(_db);
    if (!checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"))) {
        if (_log)
            _log(QStringLiteral("[BoxStore] Box \"") + name()
                + QStringLiteral("\" could not fold its log in: ") + checkpoint.lastError().text());
        return;
    }
    // Its row: whether it was blocked, the log's pages, the pages folded.
    // A log folded whole is started afresh: here in a quiet moment, else by
    // the next write.
    if (checkpoint.next() && checkpoint.value(1).toInt() == checkpoint.value(2).toInt()) {
        _logPages = 0;
        checkpoint.finish();
        if (quiet)
            startLogAfresh();
    }
}

namespace {
std::unique_ptr<Box> openBox(const QString& name, const QString& filePath, sqlite_box_module::Log log)
{
    return SqliteBox::open(name, filePath, log);
}
} // namespace

extern "C" Q_DECL_EXPORT const sqlite_box_module::Api* vesk_sqlite_box_api()
{
    static const sqlite_box_module::Api api { &openBox };
    return &api;
}
