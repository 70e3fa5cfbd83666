#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <any>
#include <functional>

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

// The typed values one part of a review was built from. Two inputs are
// equal when they hold values of one type that compare equal; an empty one
// equals nothing, so its part is always built again.
class ReviewInputs {
public:
    ReviewInputs() = default;
    template<class T> static ReviewInputs of(T value)
    {
        ReviewInputs inputs;
        inputs._value = std::move(value);
        inputs._equal = [](const std::any& a, const std::any& b) {
            const T* left = std::any_cast<T>(&a);
            const T* right = std::any_cast<T>(&b);
            return left && right && *left == *right;
        };
        return inputs;
    }
    bool operator==(const ReviewInputs& other) const { return _equal && _equal(_value, other._value); }

private:
    std::any _value;
    bool (*_equal)(const std::any&, const std::any&) = nullptr;
};

// One part of a review the page builds and replaces on its own: `build`
// runs again only when `inputs` differ from those of the part shown.
struct ReviewSection {
    QString id;
    ReviewInputs inputs;
    std::function<QWidget*()> build;
};

// A review as the page shows it. With `inColumn` the parts are the children
// of one review column (review_parts::reviewColumn, `bottom` below the last)
// and each is replaced alone; otherwise the one part is the whole column.
struct ReviewSections {
    QList<ReviewSection> parts;
    bool inColumn = false;
    int kind = -1; // the record's review kind: another kind is built anew
    int bottom = 140; // the room under the last part; a column keeps its parts when only this changes
};

// The review of each action type, as the detail page shows it. Each returns
// a column (not scrollable) that the page puts into its scroll area.
namespace pending_reviews {

QWidget* build(const ReviewContext& context);
// The review of the loaded record in parts.
ReviewSections sections(const ReviewContext& context);

QWidget* post(const ReviewContext& context);
// The post review's parts: the request card, the preview (when there is
// something to show) and the decision.
QList<ReviewSection> postSections(const ReviewContext& context);
// The money reviews' parts: the header, the summary line, the figures card
// and the decision.
QList<ReviewSection> budgetShiftSections(const ReviewContext& context);
QList<ReviewSection> adSpendChangeSections(const ReviewContext& context);
// The short reviews' parts: the header, the card and the decision.
QList<ReviewSection> deepDiveSections(const ReviewContext& context);
QList<ReviewSection> agentInterruptSections(const ReviewContext& context);
QList<ReviewSection> genericSections(const ReviewContext& context);
// The calendar reviews' parts: the header, the event (a conflict's two
// events), what the assistant sees, what it would do next and the decision.
QList<ReviewSection> calendarActionSections(const ReviewContext& context);
QList<ReviewSection> calendarConflictSections(const ReviewContext& context);
QList<ReviewSection> calendarInviteSections(const ReviewContext& context);
// The replies' parts: the header, what the reply answers (the sender, the
// review, the message or the comment), what the assistant sees when it says
// something, the draft (the e-mail's next step) and the decision. A send to
// several: the header, the strategy chip, the recipients and the decision.
// A direct message and a comment end `composerPadding` below the last part.
QList<ReviewSection> emailReplySections(const ReviewContext& context);
QList<ReviewSection> reviewReplySections(const ReviewContext& context);
QList<ReviewSection> dmReplySections(const ReviewContext& context);
QList<ReviewSection> commentReplySections(const ReviewContext& context);
QList<ReviewSection> recipientsSections(const ReviewContext& context);
// The decision draft: one part, the draft (and, once decided, the processed
// card below it), built again only when its record's values or the busy
// flag change.
QList<ReviewSection> decisionDraftSections(const ReviewContext& context);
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
// The "decision" part: the processed card, else the approve-reject row.
ReviewSection approveRejectSection(const ReviewContext& context, bool processed, const QString& status);
// Copy, extra buttons, open-platform, the hint and Decline / Mark as posted.
QWidget* manualSendBlock(const ReviewContext& context, const QString& hint, const QString& copyText,
    const QList<QWidget*>& extraButtons, bool broadcast, bool showOpenPlatform);
// The outlined full-row button of the manual-send block.
QWidget* actionButton(const QString& label, bool loading, bool enabled, std::function<void()> onPressed);

} // namespace pending_reviews
