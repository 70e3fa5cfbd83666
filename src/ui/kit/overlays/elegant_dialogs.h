#pragma once

#include "ui/kit/overlays/dialog_entry.h"
#include "ui/kit/overlays/elegant_loading_controller.h"
#include "ui/kit/overlays/elegant_sheet.h"

#include <QCoro/QCoroTask>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// The answer of the unsaved-changes dialog.
enum class UnsavedChangesChoice {
    save,
    discard,
    cancel,
};
QString toString(UnsavedChangesChoice choice); // "UnsavedChangesChoice.save"

struct ElegantConfirmOptions {
    QString body;
    // Shown in place of the body text when given; the dialog takes ownership
    // (and deletes it when the dialog cannot be shown).
    QWidget* bodyWidget = nullptr;
    QString cancelLabel = QStringLiteral("Cancel");
    // The confirm button in the error red (PrimaryButtonStyles::destructive).
    // Enter then answers with the cancel button unless the confirm button
    // has the keyboard focus: a delete is never one stray key away.
    bool destructive = false;
    // False: a tap on the barrier and Esc leave the dialog open; only its
    // buttons close it.
    bool dismissible = true;
    // A warning triangle before the title, in the theme's warning colour.
    bool warningIcon = false;
};

// Asks the user to confirm an action: true from the confirm button, false
// from the cancel button, nothing when dismissed (barrier tap, Esc, window
// gone; a dialog that is not dismissible ends only by its buttons or with its
// window). Counts as an open modal while shown.
QCoro::Task<std::optional<bool>> showElegantConfirm(const QWidget* context, const QString& title,
    const QString& confirmLabel, ElegantConfirmOptions options = ElegantConfirmOptions());

// Tells the user something to acknowledge; completes when the dialog closes.
// Counts as an open modal while shown.
QCoro::Task<> showElegantInfoDialog(const QWidget* context, const QString& title, const QString& message,
    const QString& dismissLabel = QStringLiteral("OK"));

// Asked when leaving an editor with unsaved edits: Save, Discard or Cancel,
// nothing when dismissed. This dialog does not count as an open modal.
QCoro::Task<std::optional<UnsavedChangesChoice>> showElegantUnsavedChanges(
    const QWidget* context, const QString& message, const QString& title = QStringLiteral("Unsaved changes"));

namespace overlay_detail {
// A not yet shown dialog of the kit's frame around `surface`.
DialogEntry* createDialog(OverlayHost* host, OverlaySurface* surface, const DialogFrame& frame,
    bool dismissible, bool countsAsModal);
} // namespace overlay_detail

// A not yet shown dialog with the kit's face (DialogEntry::elegantCardSurface):
// put the content in the card's body, hand its closer to the content, open the
// entry, then await result(): the value it was closed with, nothing when it
// was dismissed.
template<typename T> struct ElegantCardDialog {
    DialogEntry* entry = nullptr;
    ElegantCard* card = nullptr;
    std::shared_ptr<overlay_detail::OverlayState<T>> state;

    OverlayCloser<T> closer() const { return OverlayCloser<T>(state); }
    QCoro::Task<std::optional<T>> result() const { return overlay_detail::awaitResult<T>(state); }
};

// Dismissible (barrier tap, Esc) unless told, and counted as an open modal
// unless told, from open() until it closes.
template<typename T>
ElegantCardDialog<T> createElegantCardDialog(
    OverlayHost* host, const DialogFrame& frame, bool dismissible = true, bool countsAsModal = true)
{
    ElegantCardDialog<T> dialog;
    OverlaySurface* surface = DialogEntry::elegantCardSurface(&dialog.card);
    dialog.entry = overlay_detail::createDialog(host, surface, frame, dismissible, countsAsModal);
    dialog.state = std::make_shared<overlay_detail::OverlayState<T>>();
    dialog.state->bind(dialog.entry, dialog.state);
    return dialog;
}

// Shows the caller's own progress content in a dialog that the user cannot
// dismiss; resolves to the value the content closes it with. Counts as an
// open modal while shown.
template<typename T>
QCoro::Task<std::optional<T>> showElegantProgressDialog(const QWidget* context, OverlayContent<T> content)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return std::nullopt;
    auto surface = new OverlaySurface;
    surface->setPaintsDecoration(false);
    surface->setDecoration([](const QWidget*) { return BoxDecoration {}; });
    auto entry = overlay_detail::createDialog(host, surface, DialogFrame {}, false, true);
    auto state = std::make_shared<overlay_detail::OverlayState<T>>();
    state->bind(entry, state);
    if (content) {
        if (QWidget* body = content(OverlayCloser<T>(state)))
            surface->contentLayout()->addWidget(body);
    }
    entry->open();
    co_return co_await overlay_detail::awaitResult<T>(state);
}

// Runs `action` while a loading dialog with `message` is shown, and closes
// the dialog when the action ends, whether it succeeds or fails. Resolves to
// the action's result or rethrows its error unchanged.
template<typename T>
QCoro::Task<T> withElegantLoading(
    const QWidget* context, QString message, std::function<QCoro::Task<T>()> action)
{
    auto controller = std::make_unique<ElegantLoadingController>(context, message);
    controller->show();
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await action();
        } catch (...) {
            failure = std::current_exception();
        }
        controller->dismiss();
        controller->dispose();
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        try {
            result.emplace(co_await action());
        } catch (...) {
            failure = std::current_exception();
        }
        controller->dismiss();
        controller->dispose();
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*result);
    }
}
