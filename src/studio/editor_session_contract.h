#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

// What a full-screen editor hands the studio frame: saving, discarding, the
// dirty flag and its changes. The editor page creates the session, owns it
// and disposes it; the frame only watches it.
class EditorSessionContract : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True while the editor holds changes that are not saved.
    virtual bool isDirty() const = 0;
    // Writes the work back where it came from. Completes once saved (the
    // session then reports clean); throws StaleDocumentException when the
    // stored copy changed since it was opened, any other error otherwise.
    virtual QCoro::Task<> save() = 0;
    // Drops the unsaved changes; this base does nothing.
    virtual QCoro::Task<> discard();
    // Stops watching the editor's model; after it no dirtyChanged() follows.
    virtual void dispose();
    bool isDisposed() const { return _disposed; }

Q_SIGNALS:
    // The current dirty flag, whenever it may have changed (equal values may
    // repeat).
    void dirtyChanged(bool dirty);

protected:
    // Emits dirtyChanged() unless the session has been disposed.
    void reportDirty(bool dirty);

private:
    bool _disposed = false;
};
