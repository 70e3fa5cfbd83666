#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

// Raised by a box when its storage fails (a write refused, the file gone
// bad) or a stored value no longer decodes as JSON.
class BoxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A named key-value box of JSON values (see BoxStore). Boxes are used from
// the thread that opened them (the user-interface thread); every call takes
// effect before it returns.
//
// Key order: keys that are decimal integers come first in numeric order (the
// keys add() assigns), then every other key in text order.
class Box {
public:
    virtual ~Box() = default;

    QString name() const { return _name; }
    // False for a box held in memory, whose content ends with the process.
    virtual bool isPersistent() const = 0;

    virtual std::optional<Json> get(const QString& key) const = 0;
    virtual bool contains(const QString& key) const = 0;
    virtual void put(const QString& key, const Json& value) = 0;
    // Stores the value under the next integer key, larger than every integer
    // key handed out or stored before, and returns that key.
    virtual qint64 add(const Json& value) = 0;
    // add() for a value given as its JSON text, which the caller vouches for
    // (as json::dump() or json::TextWriter writes it): a box on disk stores
    // the text as it is, without building the value.
    virtual qint64 addText(const QByteArray& text) { return add(json::parseOrThrow(text)); }
    virtual void remove(const QString& key) = 0;
    virtual void clear() = 0;
    virtual QStringList keys() const = 0;
    // The first `n` of keys(), without reading every key where the box can.
    virtual QStringList firstKeys(int n) const { return keys().mid(0, n); }
    virtual int count() const = 0;

    // Runs `writes`, the calls it makes on this box, as one unit: a box on
    // disk commits them in one transaction when `writes` returns (one write
    // to the disk for many puts, adds and removes). When `writes` or one of
    // its calls throws, none of its changes is kept and the error goes on to
    // the caller; keys handed out by add() in it are still never reused.
    // Reads inside see the writes made so far; a batch inside a batch joins
    // the outer one.
    virtual void batch(const std::function<void()>& writes) = 0;

    // For a box that takes many writes in a row (from the thread's event
    // loop): a box on disk then folds its write-ahead log into its file in a
    // quiet moment, `settleMs` after the last write once the log holds
    // `quietFoldBytes` (and when the box closes or the application quits),
    // instead of inside the write that happens to fill the log. Only when the
    // log passes `maxLogBytes` with no quiet moment in between does a write
    // fold it. A write is on disk when it returns either way (the log is read
    // back when the box is opened again). A box in memory ignores it.
    virtual void foldLogWhenIdle(int settleMs, qint64 quietFoldBytes, qint64 maxLogBytes)
    {
        (void)settleMs;
        (void)quietFoldBytes;
        (void)maxLogBytes;
    }

protected:
    explicit Box(QString name)
        : _name(std::move(name))
    { }

    // The key order described above.
    static void sortKeys(QStringList& keys);
    // The integer a key stands for, when it is a plain non-negative decimal.
    static std::optional<qint64> integerKey(const QString& key);

private:
    QString _name;
};
