#pragma once

#include "platform/box.h"

#include <QHash>
#include <QString>

#include <memory>
#include <stdexcept>

// Raised when the store cannot be used at all (no folder, a folder that
// cannot be created) or a box name is not acceptable.
class BoxStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The local key-value store of named boxes. The store has one home folder
// (given by init(); HiveBootstrap uses the brand's data folder) and keeps
// each box in its own file there: the box name plus extension().
//
// Opening a box never stops start-up: a box file that is damaged, not a box
// or locked is logged with the "[BoxStore]" tag, set aside (renamed to
// "<file>.corrupt-<time>") and replaced by a fresh box; when even that fails
// the box is held in memory for the rest of the process.
//
// Used from the user-interface thread only.
class BoxStore {
public:
    BoxStore() = default;
    ~BoxStore();
    BoxStore(const BoxStore&) = delete;
    BoxStore& operator=(const BoxStore&) = delete;

    // The process-wide store.
    static BoxStore& instance();

    // The data file extension of every box (".sqlite").
    static QString extension();
    // The data file name of a box: the name plus extension().
    static QString fileNameFor(const QString& boxName);
    // Box names are letters, digits, "_", "-" and "." and do not start with
    // a ".", so that a name can only ever name a file inside the folder.
    static bool isValidName(const QString& boxName);

    // Makes `folder` the home of the store, creating it when missing; the
    // folder is the user's alone (0700), as are the box files (0600).
    // Throws BoxStoreError when the folder cannot be created. Boxes that are
    // open stay open.
    void init(const QString& folder);
    bool isInitialized() const { return !_folder.isEmpty(); }
    QString folder() const { return _folder; }

    // The open box of that name, or opens it from the store's folder (see the
    // class comment for damaged files). Throws BoxStoreError before init() or
    // for an invalid name.
    std::shared_ptr<Box> openBox(const QString& name);
    // An empty box held in memory under that name, replacing nothing: when a
    // box of that name is already open, that box is returned.
    std::shared_ptr<Box> openMemoryBox(const QString& name);
    bool isBoxOpen(const QString& name) const { return _boxes.contains(name); }
    // The open box of that name, or null.
    std::shared_ptr<Box> box(const QString& name) const { return _boxes.value(name); }

    void closeBox(const QString& name) { _boxes.remove(name); }
    // Closes every box and forgets the folder (tests).
    void reset();

private:
    std::shared_ptr<Box> openFromDisk(const QString& name);

    QString _folder;
    QHash<QString, std::shared_ptr<Box>> _boxes;
};
