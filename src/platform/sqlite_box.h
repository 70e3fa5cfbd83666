#pragma once

#include "platform/sqlite_box_module_api.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <map>
#include <memory>
#include <set>

struct sqlite3;
struct sqlite3_stmt;

// A box in its own SQLite database file (one table "entries" of text keys
// and JSON text values, and a table "meta" of the box's own records),
// write-ahead logging, on its own connection.
class SqliteBox : public Box {
public:
    // Opens or creates the box file and checks it; throws BoxError when the
    // file is not a usable box (not a database, damaged, locked, wrong table).
    // The store gives the file its owner-only mode first.
    static std::unique_ptr<SqliteBox> open(
        const QString& name, const QString& filePath, sqlite_box_module::Log log = nullptr);
    ~SqliteBox() override;

    QString filePath() const { return _filePath; }

    bool isPersistent() const override { return true; }
    std::optional<Json> get(const QString& key) const override;
    bool contains(const QString& key) const override;
    void put(const QString& key, const Json& value) override;
    qint64 add(const Json& value) override;
    qint64 addText(const QByteArray& text) override;
    void remove(const QString& key) override;
    void clear() override;
    QStringList keys() const override;
    QStringList firstKeys(int n) const override;
    int count() const override;
    void batch(const std::function<void()>& writes) override;
    void foldLogWhenIdle(int settleMs, qint64 quietFoldBytes, qint64 maxLogBytes) override;

private:
    SqliteBox(QString name, QString filePath, QString connectionName, sqlite_box_module::Log log);
    // put() of a value's text.
    void putText(const QString& key, const QByteArray& valueText);

    QString _filePath;
    QString _connectionName;
    sqlite_box_module::Log _log;
    QSqlDatabase _db;
    mutable std::optional<qint64> _nextIntegerKey;
    // The last key add() handed out inside the running batch, for the file's
    // record of it, written just before the batch commits.
    std::optional<qint64> _lastKeyToStore;
    // The keys in the order of keys(), read from the file once and kept up
    // with every write this box makes (it is its file's only writer, as the
    // next integer key assumes): a full queue is asked for its oldest keys
    // and its count on every write. Null until read, and again after a
    // batch was taken back.
    struct KeyIndex {
        std::set<qint64> integers;
        std::set<QString> others;
    };
    mutable std::optional<KeyIndex> _keyIndex;
    const KeyIndex& keyIndex() const;
    int _batchDepth = 0;
    // A clear() inside a batch folds the log in after the commit.
    bool _checkpointAfterBatch = false;

    // The connection's own SQLite handle: the statements run for each entry
    // and a batch's transaction go to SQLite directly, prepared once.
    sqlite3* _handle = nullptr;
    enum class Statement { get, contains, put, remove, lastKey, begin, commit, rollback };
    mutable std::map<Statement, sqlite3_stmt*> _statements;
    sqlite3_stmt* statement(Statement which, const char* sql, const char* what) const;

    void foldLogIn();

    // Folding the log in a quiet moment (see foldLogWhenIdle()): null until
    // asked for. Restarted by every committed write.
    std::unique_ptr<QTimer> _foldTimer;
    qint64 _quietFoldBytes = 0;
    qint64 _maxLogBytes = 0;
    // Committed writes not folded into the file yet.
    bool _logPending = false;
    // The pages in the log after the latest commit (SQLite's count, kept by
    // its commit hook) and what each takes there.
    int _logPages = 0;
    qint64 _logFrameBytes = 0;
    void afterCommit();
    // quiet: in a quiet moment, when the log folded whole is started afresh
    // at once (startLogAfresh()).
    void foldPendingLog(bool quiet = false);
    void startLogAfresh();
};
