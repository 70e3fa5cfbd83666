#include "data/pending_actions/brief_review_reading.h"
#include "data/pending_actions/decision_draft_reading.h"
#include "data/pending_actions/pending_action_fields.h"
#include "features/pending_actions/decision_draft_detail.h"
#include "features/pending_actions/pending_action_detail_view_model.h"
#include "features/pending_actions/pending_reviews.h"
#include "features/pending_actions/review_parts.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>

using namespace review_parts;

namespace pending_reviews {

QWidget* build(const ReviewContext& context)
{
    const Json& record = context.viewModel->record();
    using Kind = pending_fields::ReviewKind;
    const QString type = pending_fields::actionType(record);
    switch (pending_fields::reviewKindFor(record)) {
    case Kind::recipients:
        return recipients(context);
    case Kind::commentReply:
        return commentReply(context);
    case Kind::dmReply:
        return dmReply(context);
    case Kind::reviewReply:
        return reviewReply(context);
    case Kind::emailReply:
        return emailReply(context);
    case Kind::generic:
        return generic(context);
    case Kind::agentInterrupt:
        return agentInterrupt(context);
    case Kind::deepDive:
        return deepDive(context);
    case Kind::decisionDraft:
        return decisionDraft(context);
    case Kind::adSpendChange:
        return adSpendChange(context);
    case Kind::budgetShift:
        return budgetShift(context);
    case Kind::calendarInvite:
        return calendarInvite(context, type);
    case Kind::calendarConflict:
        return calendarConflict(context);
    case Kind::calendarAction:
        return calendarAction(context, type);
    case Kind::post:
        break;
    }
    return post(context);
}

ReviewSections sections(const ReviewContext& context)
{
    using Kind = pending_fields::ReviewKind;
    const Kind kind = pending_fields::reviewKindFor(context.viewModel->record());
    QList<ReviewSection> (*inParts)(const ReviewContext&) = nullptr;
    switch (kind) {
    case Kind::post:
        inParts = &postSections;
        break;
    case Kind::budgetShift:
        inParts = &budgetShiftSections;
        break;
    case Kind::adSpendChange:
        inParts = &adSpendChangeSections;
        break;
    case Kind::deepDive:
        inParts = &deepDiveSections;
        break;
    case Kind::agentInterrupt:
        inParts = &agentInterruptSections;
        break;
    case Kind::generic:
        inParts = &genericSections;
        break;
    case Kind::calendarAction:
        inParts = &calendarActionSections;
        break;
    case Kind::calendarConflict:
        inParts = &calendarConflictSections;
        break;
    case Kind::calendarInvite:
        inParts = &calendarInviteSections;
        break;
    case Kind::emailReply:
        inParts = &emailReplySections;
        break;
    case Kind::reviewReply:
        inParts = &reviewReplySections;
        break;
    case Kind::dmReply:
        inParts = &dmReplySections;
        break;
    case Kind::commentReply:
        inParts = &commentReplySections;
        break;
    case Kind::recipients:
        inParts = &recipientsSections;
        break;
    case Kind::decisionDraft:
        // The draft keeps its own state: one part, built again only when
        // its values change.
        return ReviewSections { decisionDraftSections(context), false, int(kind) };
    }
    if (!inParts) // a kind out of range reads as a post, as in build()
        inParts = &postSections;
    const bool belowComposer = kind == Kind::dmReply || kind == Kind::commentReply;
    return ReviewSections { inParts(context), true, int(kind),
        belowComposer ? context.composerPadding : 140 };
}

QWidget* approveRejectRow(const ReviewContext& context, const QString& primaryLabel)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const bool busy = vm->state().isProcessing;
    auto* decline = new CleanButton(QStringLiteral("Decline"), CleanButtonVariant::outline);
    auto* primary = new PrimaryButton(busy ? QStringLiteral("Sending...") : primaryLabel);
    decline->setEnabled(!busy);
    primary->setEnabled(!busy);
    QObject::connect(decline, &CleanButton::activated, vm, [vm] { vm->decline(); });
    QObject::connect(primary, &PrimaryButton::activated, vm, [vm] { vm->approve(); });
    return buttonRow({ decline, primary });
}

QWidget* actionButton(const QString& label, bool loading, bool enabled, std::function<void()> onPressed)
{
    auto* button = new CleanButton(label, CleanButtonVariant::outline);
    button->setLoading(loading);
    button->setEnabled(enabled && onPressed);
    if (onPressed)
        QObject::connect(button, &CleanButton::activated, button, std::move(onPressed));
    return button;
}

QWidget* manualSendBlock(const ReviewContext& context, const QString& hint, const QString& copyText,
    const QList<QWidget*>& extraButtons, bool broadcast, bool showOpenPlatform)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const bool busy = vm->state().isProcessing;
    QList<QWidget*> parts;
    if (!copyText.isEmpty())
        parts << actionButton(
            QStringLiteral("Copy Text"), false, true, [vm, copyText] { vm->copyText(copyText); });
    parts << extraButtons;
    if (showOpenPlatform) {
        auto* open = new CleanButton(QStringLiteral("Open ") + pending_fields::platformName(vm->record()),
            CleanButtonVariant::secondary);
        open->setIcon(KitIcon::externalLink);
        QObject::connect(open, &CleanButton::activated, vm, [vm] { vm->openPlatform(); });
        parts << open;
    }
    parts << secondary(hint, KitText::small);
    auto* decline = new CleanButton(QStringLiteral("Decline"), CleanButtonVariant::outline);
    auto* posted = new PrimaryButton(busy ? QStringLiteral("Saving...") : QStringLiteral("Mark as posted"));
    decline->setEnabled(!busy);
    posted->setEnabled(!busy);
    if (broadcast) {
        QObject::connect(decline, &CleanButton::activated, vm, [vm] { vm->declineBroadcast(); });
        QObject::connect(posted, &PrimaryButton::activated, vm, [vm] { vm->markPosted(); });
    } else {
        QObject::connect(decline, &CleanButton::activated, vm, [vm] { vm->decline(); });
        QObject::connect(posted, &PrimaryButton::activated, vm,
            [vm] { vm->approve(QStringLiteral("Marked as posted"), true); });
    }
    parts << buttonRow({ decline, posted });
    return stack(parts, 12);
}

namespace {

// What a decision part of approve and decline is built from.
struct ApproveRejectInputs {
    bool processed = false;
    QString status;
    bool isProcessing = false;
    bool operator==(const ApproveRejectInputs&) const = default;
};

// The header, the card and the decision of a short review, each a part.
QList<ReviewSection> briefSections(const ReviewContext& context, const BriefReviewValues& brief, KitIcon icon,
    QWidget* (*body)(const BriefReviewValues&))
{
    struct Header {
        QString title;
        QString status;
        bool operator==(const Header&) const = default;
    };
    const Header header { brief.title, brief.status };
    QList<ReviewSection> parts;
    parts << ReviewSection { QStringLiteral("header"), ReviewInputs::of(header),
        [header, icon] { return headerCard(header.title, icon, {}, header.status); } };
    parts << ReviewSection { QStringLiteral("body"), ReviewInputs::of(brief),
        [brief, body] { return body(brief); } };
    parts << approveRejectSection(context, brief.processed, brief.status);
    return parts;
}

QWidget* deepDiveCard(const BriefReviewValues& brief)
{
    QList<QWidget*> inner { text(brief.body, KitText::body) };
    if (!brief.noticed.isEmpty())
        inner << caption(QStringLiteral("What I noticed")) << secondary(brief.noticed, KitText::body);
    return card(inner);
}

QWidget* agentInterruptCard(const BriefReviewValues& brief)
{
    return card(
        { text(QStringLiteral("What I paused"), KitText::subtitle), text(brief.body, KitText::body) });
}

QWidget* genericCard(const BriefReviewValues& brief)
{
    QList<QWidget*> inner { text(QStringLiteral("What I am proposing"), KitText::subtitle) };
    if (!brief.body.isEmpty())
        inner << text(brief.body, KitText::body);
    inner << boxed(brief.payloadText);
    return card(inner);
}

QWidget* briefColumn(const QList<ReviewSection>& parts)
{
    QList<QWidget*> column;
    for (const ReviewSection& part : parts)
        column << part.build();
    return reviewColumn(column);
}

} // namespace

ReviewSection approveRejectSection(const ReviewContext& context, bool processed, const QString& status)
{
    const ApproveRejectInputs inputs { processed, status, context.viewModel->state().isProcessing };
    return ReviewSection { QStringLiteral("decision"), ReviewInputs::of(inputs),
        [inputs, context]() -> QWidget* {
            if (inputs.processed)
                return processedCard(inputs.status);
            return approveRejectRow(context, QStringLiteral("Approve"));
        } };
}

QList<ReviewSection> deepDiveSections(const ReviewContext& context)
{
    return briefSections(
        context, pending_fields::readDeepDive(context.viewModel->record()), KitIcon::search, &deepDiveCard);
}

QList<ReviewSection> agentInterruptSections(const ReviewContext& context)
{
    return briefSections(context, pending_fields::readAgentInterrupt(context.viewModel->record()),
        KitIcon::alarmClock, &agentInterruptCard);
}

QList<ReviewSection> genericSections(const ReviewContext& context)
{
    return briefSections(context, pending_fields::readGenericAction(context.viewModel->record()),
        KitIcon::lightbulb, &genericCard);
}

QWidget* deepDive(const ReviewContext& context)
{
    return briefColumn(deepDiveSections(context));
}

QWidget* agentInterrupt(const ReviewContext& context)
{
    return briefColumn(agentInterruptSections(context));
}

QWidget* generic(const ReviewContext& context)
{
    return briefColumn(genericSections(context));
}

namespace {

// What the decision draft is built from: its record read once and whether a
// decision runs. The draft keeps its own state (a compose running, the
// answer picked), so it is one part that is built again only when these
// change.
struct DecisionDraftInputs {
    DecisionDraftReviewValues draft;
    bool isProcessing = false;
    bool operator==(const DecisionDraftInputs&) const = default;
};

QWidget* decisionDraftReview(const DecisionDraftInputs& inputs, PendingActionDetailViewModel* vm)
{
    const bool processed = inputs.draft.processed;
    DecisionDraftDetail::Options options;
    options.pendingActionId = vm->id();
    options.view = inputs.draft.view;
    options.decisionLabels = inputs.draft.decisionLabels;
    options.isBusy = processed || inputs.isProcessing;
    options.isActionable = !processed;
    options.services = vm->services();
    if (!processed) {
        options.onApprove
            = [vm](std::optional<QString> channel) { vm->approveDecisionDraft(std::move(channel)); };
        options.onDecline = [vm] { vm->rejectWithoutReason(); };
        options.onRefine = [vm] { vm->refineDecisionDraft(); };
        options.onReload = [vm]() -> QCoro::Task<> { return vm->load(); };
    }
    auto* detail = new DecisionDraftDetail(std::move(options));
    if (!processed)
        return detail;
    return stack({ detail, reviewColumn({ processedCard(inputs.draft.status) }, 140) }, 0);
}

} // namespace

QList<ReviewSection> decisionDraftSections(const ReviewContext& context)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const DecisionDraftInputs inputs { pending_fields::readDecisionDraft(vm->record()),
        vm->state().isProcessing };
    return { ReviewSection { QStringLiteral("review"), ReviewInputs::of(inputs),
        [inputs, vm] { return decisionDraftReview(inputs, vm); } } };
}

QWidget* decisionDraft(const ReviewContext& context)
{
    return decisionDraftSections(context).first().build();
}

} // namespace pending_reviews
