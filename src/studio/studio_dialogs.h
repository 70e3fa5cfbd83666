#pragma once

#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The dialogs and toasts of the full-screen editors: the presenter's toasts
// and confirmations and the Save, Discard or Cancel question. A page gives
// kitOver(this); a test gives recorders.
struct StudioDialogs {
    FeaturePresenter presenter;
    // The unsaved-changes question with its text; nothing when dismissed.
    std::function<QCoro::Task<std::optional<UnsavedChangesChoice>>(QString question)> askUnsaved;

    static StudioDialogs kitOver(const QWidget* page);
    // This one with its unset members filled in by kitOver(page).
    StudioDialogs orKitOver(const QWidget* page) const;
};

// The question after a save that lost against a change made elsewhere:
// `title`, the error's message as the body, "Reload" and "Not now". True
// only for "Reload".
QCoro::Task<bool> askReloadAfterStaleSave(FeaturePresenter presenter, QString title, QString message);

// What leaving with unsaved changes may do.
struct LeaveSteps {
    QString question;
    // Saves; true when nothing is left unsaved.
    std::function<QCoro::Task<bool>()> save;
    // Drops the changes before leaving; unset leaves them behind as they are.
    std::function<QCoro::Task<>()> discard;
};

// The leave guard: asks the question; Save leaves only when the save left
// nothing unsaved, Discard runs the discard step and leaves, Cancel and a
// dismissed dialog stay. True when the page should leave now.
QCoro::Task<bool> confirmLeave(StudioDialogs dialogs, LeaveSteps steps);
