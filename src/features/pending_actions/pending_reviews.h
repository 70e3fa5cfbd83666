#pragma once

#include "base/json.h"

#include <QString>

class PendingActionDetailViewModel;
class QWidget;

// What a review is built from: the page's view model (the record, its
// flags and its decisions) and the editors the page keeps across rebuilds.
struct ReviewContext {
    PendingActionDetailViewModel* viewModel = nullptr;
    QWidget* draftEditor = nullptr; // the direct-message and comment draft
    QWidget* emailEditor = nullptr; // the e-mail reply
    int composerPadding = 140; // the bottom padding that clears the composer
};

// The review of each action type, as the detail page shows it. Each returns
// a column (not scrollable) that the page puts into its scroll area.
namespace pending_reviews {

QWidget* build(const ReviewContext& context);

QWidget* post(const ReviewContext& context);
QWidget* calendarAction(const ReviewContext& context, const QString& upperType);
QWidget* calendarConflict(const ReviewContext& context);
QWidget* calendarInvite(const ReviewContext& context, const QString& upperType);
QWidget* budgetShift(const ReviewContext& context);
QWidget* adSpendChange(const ReviewContext& context);
QWidget* emailReply(const ReviewContext& context);
QWidget* reviewReply(const ReviewContext& context);
QWidget* dmReply(const ReviewContext& context);
QWidget* commentReply(const ReviewContext& context);
QWidget* recipients(const ReviewContext& context);
QWidget* deepDive(const ReviewContext& context);
QWidget* agentInterrupt(const ReviewContext& context);
QWidget* generic(const ReviewContext& context);
QWidget* decisionDraft(const ReviewContext& context);

// Shared by several reviews.
// "Decline" (the decline dialog) and the primary button running the
// generalized approve; "Sending..." while a decision runs.
QWidget* approveRejectRow(const ReviewContext& context, const QString& primaryLabel);
// Copy, extra buttons, open-platform, the hint and Decline / Mark as posted.
QWidget* manualSendBlock(const ReviewContext& context, const QString& hint, const QString& copyText,
    const QList<QWidget*>& extraButtons, bool broadcast, bool showOpenPlatform);
// The outlined full-row button of the manual-send block.
QWidget* actionButton(const QString& label, bool loading, bool enabled, std::function<void()> onPressed);

} // namespace pending_reviews
