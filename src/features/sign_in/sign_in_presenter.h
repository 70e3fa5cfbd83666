#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// How a view model of the signed-out flow shows a dialog or a toast without
// knowing a widget. The page fills it in with the kit's overlays over
// itself (kitOver); a test fills in recorders. A member left unset shows
// nothing: a confirmation then counts as dismissed.
struct SignInPresenter {
    struct Confirm {
        QString title;
        QString body;
        QString confirmLabel;
        QString cancelLabel;
    };

    // Yes, no, or nothing when dismissed.
    std::function<QCoro::Task<std::optional<bool>>(Confirm request)> confirm;
    // A message to acknowledge; completes when it is closed.
    std::function<QCoro::Task<>(QString title, QString message)> inform;
    std::function<void(QString title, QString message)> infoToast;
    std::function<void(QString title)> errorToast;

    QCoro::Task<std::optional<bool>> ask(Confirm request) const;
    QCoro::Task<> tell(QString title, QString message) const;
    void toastInfo(const QString& title, const QString& message) const;
    void toastError(const QString& title) const;

    // The kit's confirm and information dialogs and its toasts, shown over
    // `page` while it exists.
    static SignInPresenter kitOver(QWidget* page);
};
