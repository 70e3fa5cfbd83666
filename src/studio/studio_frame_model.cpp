#include "studio/studio_frame_model.h"

#include "base/async.h"
#include "data/artifacts/artifact_io.h"
#include "net/error_translator.h"
#include "studio/editor_session_contract.h"
#include "studio/studio_crash_recovery_handle.h"

StudioFrameModel::StudioFrameModel(QString title, StudioDialogs dialogs, QObject* parent)
    : QObject(parent)
    , _title(std::move(title))
    , _dialogs(std::move(dialogs))
{ }

StudioFrameModel::~StudioFrameModel()
{
    if (_crashHandle)
        _crashHandle->unbind(this);
}

void StudioFrameModel::setTitle(const QString& title)
{
    if (_title == title)
        return;
    _title = title;
    Q_EMIT changed();
}

void StudioFrameModel::setSession(EditorSessionContract* session)
{
    if (_session == session)
        return;
    disconnect(_dirtyConnection);
    _session = session;
    _dirty = session && session->isDirty();
    if (session) {
        // Queued: a session that reports from inside a save or an edit never
        // re-enters the frame while it is busy.
        _dirtyConnection = connect(session, &EditorSessionContract::dirtyChanged, this,
            &StudioFrameModel::onDirtyChanged, Qt::QueuedConnection);
    }
    Q_EMIT changed();
}

void StudioFrameModel::setCrashHandle(std::shared_ptr<StudioCrashRecoveryHandle> handle)
{
    if (_crashHandle == handle)
        return;
    if (_crashHandle)
        _crashHandle->unbind(this);
    _crashHandle = std::move(handle);
    if (_crashHandle)
        _crashHandle->bind(this, [this] { handleCrash(); });
}

void StudioFrameModel::onDirtyChanged(bool dirty)
{
    if (sender() != _session.data() || dirty == _dirty)
        return;
    _dirty = dirty;
    Q_EMIT changed();
}

void StudioFrameModel::setSaving(bool saving)
{
    if (_saving == saving)
        return;
    _saving = saving;
    Q_EMIT changed();
}

QCoro::Task<bool> StudioFrameModel::performSave()
{
    if (_saving)
        co_return false;
    if (!_dirty)
        co_return true;
    QPointer<EditorSessionContract> session = _session;
    if (!session)
        co_return false;
    QPointer<StudioFrameModel> self(this);
    setSaving(true);
    bool saved = false;
    std::exception_ptr failure;
    bool stale = false;
    QString staleMessage;
    try {
        co_await session->save();
        saved = true;
    } catch (const StaleDocumentException& error) {
        stale = true;
        staleMessage = QString::fromUtf8(error.what());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return saved;
    if (saved) {
        _dialogs.presenter.success(QStringLiteral("Saved"));
    } else if (stale) {
        const FeaturePresenter presenter = _dialogs.presenter;
        const QString title = QStringLiteral("This changed elsewhere");
        const bool reload = co_await askReloadAfterStaleSave(presenter, title, staleMessage);
        if (self && reload && _onReload) {
            const std::function<QCoro::Task<>()> onReload = _onReload;
            co_await onReload();
        }
    } else if (failure) {
        _dialogs.presenter.error(QStringLiteral("Could not save"), friendlyErrorMessage(failure));
    }
    if (self)
        setSaving(false);
    co_return saved;
}

QCoro::Task<bool> StudioFrameModel::askToLeave()
{
    // The session's own flag: a save that has just marked the work clean
    // closes the page before its queued report arrives here.
    if (!(_session ? _session->isDirty() : _dirty))
        co_return true;
    if (_asking)
        co_return false;
    QPointer<StudioFrameModel> self(this);
    _asking = true;
    LeaveSteps steps;
    steps.question = QStringLiteral("Save your changes to \"%1\" before leaving?").arg(_title);
    steps.save = [self]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->performSave();
    };
    QPointer<EditorSessionContract> session = _session;
    steps.discard = [session]() -> QCoro::Task<> {
        if (session)
            co_await session->discard();
    };
    const StudioDialogs dialogs = _dialogs;
    bool leave = false;
    try {
        leave = co_await confirmLeave(dialogs, steps);
    } catch (...) {
        if (self)
            _asking = false;
        throw;
    }
    if (self)
        _asking = false;
    co_return self&& leave;
}

QCoro::Task<> StudioFrameModel::handleBackPress()
{
    QPointer<StudioFrameModel> self(this);
    const bool leave = co_await askToLeave();
    if (self && leave && _leave)
        _leave();
}

void StudioFrameModel::requestSave()
{
    runDetached(performSave());
}

void StudioFrameModel::requestBack()
{
    runDetached(handleBackPress());
}

void StudioFrameModel::handleCrash()
{
    _dialogs.presenter.error(
        QStringLiteral("The editor restarted"), QStringLiteral("Unsaved changes may have been lost."));
}
