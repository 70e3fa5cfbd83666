#pragma once

#include "studio/studio_dialogs.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class EditorSessionContract;
class StudioCrashRecoveryHandle;

// The studio frame's rules without widgets: the frame's copy of the
// session's dirty flag (it follows the session's queued dirtyChanged()),
// the exclusive save with its toasts and stale-save dialog, the guarded
// leave and the crash toast. It never disposes the session.
class StudioFrameModel : public QObject {
    Q_OBJECT
public:
    explicit StudioFrameModel(QString title, StudioDialogs dialogs, QObject* parent = nullptr);
    ~StudioFrameModel() override;

    void setTitle(const QString& title);
    QString title() const { return _title; }
    // Another session object: stop following the old one, read the new
    // one's dirty flag and follow it. The same object again changes nothing.
    void setSession(EditorSessionContract* session);
    EditorSessionContract* session() const { return _session; }
    // Run when the user picks "Reload" after a stale save.
    void setOnReload(std::function<QCoro::Task<>()> onReload) { _onReload = std::move(onReload); }
    // Leaves the page directly, without asking (the frame's route pop).
    void setLeave(std::function<void()> leave) { _leave = std::move(leave); }
    // Binds the crash handler into `handle` (none unbinds the old one).
    void setCrashHandle(std::shared_ptr<StudioCrashRecoveryHandle> handle);

    bool dirty() const { return _dirty; }
    bool saving() const { return _saving; }
    bool canSave() const { return _dirty && !_saving; }
    // Whether a leave that asks first may go through without a question.
    bool mayLeave() const { return !_dirty; }

    // Saves; true when nothing is left unsaved. A second call while one
    // runs answers false at once; a clean session answers true.
    QCoro::Task<bool> performSave();
    // The leave guard: true at once when clean, else asks Save, Discard or
    // Cancel; true when the page should leave now. While one question is
    // open another answers false (stay) without asking.
    QCoro::Task<bool> askToLeave();
    // Back, Esc, Alt+Left and the top bar: the guard, then the direct leave.
    QCoro::Task<> handleBackPress();
    void requestSave();
    void requestBack();
    // The crash toast.
    void handleCrash();

Q_SIGNALS:
    void changed();

private:
    void onDirtyChanged(bool dirty);
    void setSaving(bool saving);

    QString _title;
    StudioDialogs _dialogs;
    QPointer<EditorSessionContract> _session;
    QMetaObject::Connection _dirtyConnection;
    std::function<QCoro::Task<>()> _onReload;
    std::function<void()> _leave;
    std::shared_ptr<StudioCrashRecoveryHandle> _crashHandle;
    bool _dirty = false;
    bool _saving = false;
    bool _asking = false;
};
