#pragma once

#include "ui/kit/overlays/toast.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// How a feature's view models show a confirmation, a text prompt, a message
// to acknowledge or a toast without knowing a widget. A page fills it in
// with the kit's overlays over itself (kitOver); a test fills in recorders.
// A member left unset shows nothing: a dialog then counts as dismissed.
struct FeaturePresenter {
    struct Confirm {
        QString title;
        QString body;
        QString confirmLabel;
        QString cancelLabel = QStringLiteral("Cancel");
        QString secondaryBody; // a second line in the secondary colour
        // Deletes, removes, disconnects, stops: the confirm button in the
        // error red, and Enter alone answers no.
        bool destructive = false;
    };
    // A confirmation with a text field; the typed text on confirm.
    struct TextPrompt {
        QString title;
        QString body; // a line above the field; may be empty
        QString hint;
        QString confirmLabel;
        QString cancelLabel = QStringLiteral("Cancel");
        int minLines = 1;
        int maxLines = 3;
    };

    std::function<void(ToastVariant variant, QString title, QString message)> toast;
    // A toast with its actions and duration; unset, `toast` shows its
    // variant, title and message.
    std::function<void(QString title, ToastOptions options)> toastWithOptions;
    // Yes, no, or nothing when dismissed.
    std::function<QCoro::Task<std::optional<bool>>(Confirm request)> confirm;
    std::function<QCoro::Task<std::optional<QString>>(TextPrompt request)> prompt;
    // A message to acknowledge; completes when it is closed.
    std::function<QCoro::Task<>(QString title, QString message)> inform;

    void success(const QString& title, const QString& message = {}) const;
    void warning(const QString& title, const QString& message = {}) const;
    void error(const QString& title, const QString& message = {}) const;
    void info(const QString& title, const QString& message = {}) const;
    void show(const QString& title, const ToastOptions& options) const;
    // Yes, no, or nothing when dismissed or unset.
    QCoro::Task<std::optional<bool>> ask(Confirm request) const;
    // The text on confirm; nothing when cancelled, dismissed or unset.
    QCoro::Task<std::optional<QString>> askText(TextPrompt request) const;
    // Completes when the message is closed, at once when unset.
    QCoro::Task<> tell(QString title, QString message) const;

    // The kit's dialogs and toasts, shown over `page` while it exists.
    static FeaturePresenter kitOver(const QWidget* page);
    // This presenter with its unset members filled in by kitOver(page).
    FeaturePresenter orKitOver(const QWidget* page) const;
};
