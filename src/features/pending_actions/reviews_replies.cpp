#include "data/pending_actions/pending_action_fields.h"
#include "data/pending_actions/reply_review_reading.h"
#include "features/pending_actions/pending_action_detail_view_model.h"
#include "features/pending_actions/pending_reviews.h"
#include "features/pending_actions/review_parts.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>

using namespace review_parts;

namespace {

QWidget* replyChipRow(const QList<QWidget*>& chips)
{
    auto* row = new QWidget;
    auto* flow = new KitFlowLayout(row, ZoomScope::px(row, 8), ZoomScope::px(row, 8));
    for (QWidget* item : chips)
        flow->addWidget(item);
    return row;
}

QWidget* replyDetailChip(const QString& value)
{
    auto* panel = new ReviewPanel(ReviewPanel::Look {
        ink(&AppTheme::bgSecondary), ink(&AppTheme::bdrLight), 4, KitInsets::symmetric(8, 4) });
    panel->add(new KitLabel(value, KitText::captionLight, ink(&AppTheme::txtSecondary)));
    return panel;
}

QWidget* replySeeing(const ReplySeeingValues& seeing)
{
    QList<QWidget*> parts { caption(QStringLiteral("What I am seeing")) };
    if (seeing.critical)
        parts << replyChipRow({ chip({ QStringLiteral("Time-sensitive"), PendingTone::critical }) });
    if (!seeing.reason.isEmpty())
        parts << review_parts::text(seeing.reason, KitText::body);
    return card(parts);
}

QWidget* replyHeader(const ReplyHeaderValues& header, KitIcon icon)
{
    return headerCard(header.title, icon, header.subtitle, header.status);
}

ReviewSection headerSection(const ReplyHeaderValues& header, KitIcon icon)
{
    return ReviewSection { QStringLiteral("header"), ReviewInputs::of(header),
        [header, icon] { return replyHeader(header, icon); } };
}

// What the draft card of a direct message or a comment is built from: in
// `you` mode while pending the page's editor (its text is the editor's own),
// else the draft read-only.
struct ReplyDraftInputs {
    bool editable = false;
    bool isRegenerating = false; // only while editable
    QString draft; // only while read-only
    bool operator==(const ReplyDraftInputs&) const = default;
};

ReplyDraftInputs replyDraftInputs(const ReviewContext& context, bool processed)
{
    const PendingActionDetailState& s = context.viewModel->state();
    ReplyDraftInputs inputs;
    inputs.editable = !processed && s.composerMode == ComposerMode::you
        && qobject_cast<ElegantTextField*>(context.draftEditor);
    if (inputs.editable)
        inputs.isRegenerating = s.isRegenerating;
    else
        inputs.draft = s.draftText;
    return inputs;
}

QWidget* replyDraftCard(const ReplyDraftInputs& inputs, QWidget* draftEditor)
{
    QList<QWidget*> parts { review_parts::text(QStringLiteral("My drafted reply"), KitText::subtitle) };
    auto* editor = qobject_cast<ElegantTextField*>(draftEditor);
    if (inputs.editable && editor) {
        editor->setEnabled(!inputs.isRegenerating);
        editor->show();
        parts << editor;
    } else {
        parts << boxed(inputs.draft.isEmpty() ? QStringLiteral("(no draft text)") : inputs.draft);
    }
    return card(parts);
}

ReviewSection draftSection(const ReviewContext& context, bool processed)
{
    const ReplyDraftInputs inputs = replyDraftInputs(context, processed);
    return ReviewSection { QStringLiteral("draft"), ReviewInputs::of(inputs),
        [inputs, editor = context.draftEditor] { return replyDraftCard(inputs, editor); } };
}

// What the decision of a reply is built from: the processed card, else
// "Decline" and the primary button.
struct ReplyDecisionInputs {
    bool processed = false;
    QString status;
    QString approveLabel;
    bool isProcessing = false;
    bool operator==(const ReplyDecisionInputs&) const = default;
};

ReviewSection replyDecision(
    const ReviewContext& context, bool processed, const QString& status, const QString& approveLabel)
{
    const ReplyDecisionInputs inputs { processed, status, approveLabel,
        context.viewModel->state().isProcessing };
    return ReviewSection { QStringLiteral("decision"), ReviewInputs::of(inputs),
        [inputs, context]() -> QWidget* {
            if (inputs.processed)
                return processedCard(inputs.status);
            return pending_reviews::approveRejectRow(context, inputs.approveLabel);
        } };
}

ReviewSection seeingSection(const ReplySeeingValues& seeing)
{
    return ReviewSection { QStringLiteral("seeing"), ReviewInputs::of(seeing),
        [seeing] { return replySeeing(seeing); } };
}

QWidget* emailSenderCard(const EmailSenderValues& sender)
{
    QList<QWidget*> parts;
    if (!sender.line.isEmpty())
        parts << review_parts::text(sender.line, KitText::title);
    for (const QString& detail : sender.details)
        parts << secondary(detail, KitText::small);
    if (!sender.received.isEmpty())
        parts << iconLine(KitIcon::alarmClock, sender.received);
    if (!sender.snippet.isEmpty())
        parts << boxed(sender.snippet);
    if (!sender.thread.isEmpty())
        parts << secondary(sender.thread, KitText::small);
    return card(parts);
}

QWidget* emailSeeingCard(const EmailSeeingValues& seeing)
{
    QList<QWidget*> parts { caption(QStringLiteral("What I am seeing")) };
    parts << (seeing.reasoning.isEmpty() ? secondary(seeing.fallback, KitText::body)
                                         : review_parts::text(seeing.reasoning, KitText::body));
    QList<QWidget*> chips;
    for (const PendingChip& value : seeing.chips)
        chips << chip(value);
    if (!chips.isEmpty())
        parts << replyChipRow(chips);
    return card(parts);
}

// What the e-mail's next step is built from: the reply sent, else the
// page's editor of the drafted one (off while a decision runs).
struct EmailNextInputs {
    EmailNextValues next;
    bool isProcessing = false; // only while the editor shows
    bool operator==(const EmailNextInputs&) const = default;
};

QWidget* emailNextCard(const EmailNextInputs& inputs, QWidget* emailEditor)
{
    QList<QWidget*> parts { caption(QStringLiteral("What I would do next")) };
    if (inputs.next.showsSent()) {
        parts << review_parts::text(QStringLiteral("I sent this reply"), KitText::subtitle)
              << boxed(inputs.next.sent);
        if (!inputs.next.sentAt.isEmpty())
            parts << secondary(inputs.next.sentAt, KitText::small);
    } else {
        parts << review_parts::text(
            QStringLiteral("Here's the reply I drafted — edit anything you'd like to change."),
            KitText::body);
        if (auto* editor = qobject_cast<ElegantTextField*>(emailEditor)) {
            editor->setEnabled(!inputs.isProcessing);
            editor->show();
            parts << editor;
        }
    }
    return card(parts);
}

struct EmailDecisionInputs {
    bool processed = false;
    QString status;
    bool isProcessing = false;
    bool operator==(const EmailDecisionInputs&) const = default;
};

QWidget* emailDecision(const EmailDecisionInputs& inputs, PendingActionDetailViewModel* vm)
{
    if (inputs.processed)
        return processedCard(inputs.status);
    const bool busy = inputs.isProcessing;
    auto* skip = new CleanButton(QStringLiteral("Skip"), CleanButtonVariant::outline);
    auto* send = new PrimaryButton(busy ? QStringLiteral("Sending...") : QStringLiteral("Send reply"));
    skip->setEnabled(!busy);
    send->setEnabled(!busy);
    QObject::connect(skip, &CleanButton::activated, vm, [vm] { vm->decline(); });
    QObject::connect(send, &PrimaryButton::activated, vm, [vm] { vm->approveEmailReply(); });
    return buttonRow({ skip, send });
}

ReviewPanel* reviewPanel()
{
    return new ReviewPanel(
        ReviewPanel::Look { ink(&AppTheme::bgCard), ink(&AppTheme::bdrLight), 12, KitInsets::all(16) });
}

// The review replied to: the stars, the product and the author, the detail
// chips, the text and the link to it.
struct ReviewCardInputs {
    QString stars;
    QString subjectName;
    QString author;
    QStringList details;
    QString body;
    QString vendorUrl;
    bool operator==(const ReviewCardInputs&) const = default;
};

QWidget* reviewCard(const ReviewCardInputs& review)
{
    auto* top = new QWidget;
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(ZoomScope::px(top, 12));
    topLayout->addWidget(review_parts::text(review.stars, KitText::heading), 0, Qt::AlignTop);
    QList<QWidget*> who;
    if (!review.subjectName.isEmpty())
        who << review_parts::text(review.subjectName, KitText::subtitle.withSize(17).withWeight(600));
    if (!review.author.isEmpty())
        who << secondary(review.author, KitText::small);
    topLayout->addWidget(stack(who, 2), 1);
    auto* panel = reviewPanel();
    panel->add(top);
    QList<QWidget*> details;
    for (const QString& detail : review.details)
        details << replyDetailChip(detail);
    if (!details.isEmpty())
        panel->add(replyChipRow(details));
    panel->add(boxed(review.body));
    if (!review.vendorUrl.isEmpty())
        panel->add(secondary(review.vendorUrl, KitText::small));
    return panel;
}

QWidget* reviewDraftCard(const QString& draft)
{
    auto* panel = reviewPanel();
    panel->add(review_parts::text(
        QStringLiteral("My drafted reply"), KitText::subtitle.withSize(17).withWeight(600)));
    panel->add(boxed(draft.isEmpty() ? QStringLiteral("(no draft text)") : draft));
    return panel;
}

// The review reply's decision: the processed card, approve and decline
// when the platform posts it, else the manual send of the draft.
struct ReviewDecisionInputs {
    bool processed = false;
    QString status;
    bool postsThroughApi = false;
    QString orderId;
    QString manualHint;
    QString draft;
    bool hasWebLink = false;
    bool isProcessing = false;
    bool operator==(const ReviewDecisionInputs&) const = default;
};

QWidget* reviewDecision(const ReviewDecisionInputs& inputs, const ReviewContext& context)
{
    if (inputs.processed)
        return processedCard(inputs.status);
    if (inputs.postsThroughApi)
        return pending_reviews::approveRejectRow(context, QStringLiteral("Send reply"));
    QList<QWidget*> extras;
    if (!inputs.orderId.isEmpty())
        extras << stack(
            { caption(QStringLiteral("Order ID")), review_parts::text(inputs.orderId, KitText::subtitle) },
            4);
    auto* panel = reviewPanel();
    panel->add(pending_reviews::manualSendBlock(
        context, inputs.manualHint, inputs.draft, extras, false, inputs.hasWebLink));
    return panel;
}

QWidget* dmWhoCard(const DmWhoValues& values)
{
    QList<QWidget*> who { caption(QStringLiteral("Who you are replying to")) };
    who << (values.contact.isEmpty() ? new KitLabel(
                QStringLiteral("Contact not available"), KitText::body, ink(&AppTheme::txtSecondary, 0.6))
                                     : review_parts::text(values.contact, KitText::subtitle));
    if (!values.sendMode.isEmpty())
        who << keyValue(QStringLiteral("Send mode"), values.sendMode, 110);
    who << new ElegantDivider(0.06) << caption(QStringLiteral("What they said"));
    QList<QWidget*> rows;
    for (const ReplyMessage& message : values.messages) {
        auto* head = new QWidget;
        auto* headLayout = new QHBoxLayout(head);
        headLayout->setContentsMargins(0, 0, 0, 0);
        headLayout->setSpacing(ZoomScope::px(head, 6));
        headLayout->addWidget(new KitLabel(message.outbound ? QStringLiteral("You") : QStringLiteral("Them"),
            KitText::captionSemiBold,
            message.outbound ? ink(&AppTheme::reviewIndigo) : ink(&AppTheme::txtSecondary)));
        if (!message.at.isEmpty())
            headLayout->addWidget(
                new KitLabel(message.at, KitText::captionLight.withSize(10), ink(&AppTheme::txtSecondary)));
        headLayout->addStretch(1);
        rows << stack({ head,
                          review_parts::text(message.text, KitText::body,
                              message.outbound ? ink(&AppTheme::txtSecondary) : ink(&AppTheme::txtPrimary)) },
            2);
    }
    if (!rows.isEmpty()) {
        who << stack(rows, 10);
    } else if (!values.preview.isEmpty()) {
        who << boxed(values.preview);
    } else {
        who << new KitLabel(
            QStringLiteral("Message not available"), KitText::body, ink(&AppTheme::txtSecondary, 0.6));
    }
    return card(who);
}

QWidget* dmTemplatePicker()
{
    auto* picker = new ReviewPanel(ReviewPanel::Look {});
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 10));
    layout->addWidget(new KitIconView(KitIcon::fileText, 20, ink(&AppTheme::txtSecondary)), 0, Qt::AlignTop);
    layout->addWidget(
        review_parts::text(
            QStringLiteral("Outside the 24-hour reply window. Pick an approved WhatsApp template to use."),
            KitText::body),
        1);
    auto* choose = new CleanButton(QStringLiteral("Choose"), CleanButtonVariant::outline);
    choose->setEnabled(false);
    layout->addWidget(choose, 0, Qt::AlignVCenter);
    picker->add(row);
    return card({ review_parts::text(QStringLiteral("Pick a template"), KitText::subtitle), picker });
}

QWidget* commentCard(const CommentValues& values, PendingActionDetailViewModel* vm)
{
    QList<QWidget*> comment { caption(QStringLiteral("The comment you are replying to")) };
    if (!values.author.isEmpty())
        comment << review_parts::text(values.author, KitText::subtitle);
    if (!values.headline.isEmpty())
        comment << secondary(values.headline, KitText::small);
    comment << boxed(values.comment) << new ElegantDivider(0.06);
    if (!values.postText.isEmpty()) {
        comment << secondary(QStringLiteral("On the post"), KitText::small)
                << secondary(values.postText, KitText::body);
    } else if (!values.postUrl.isEmpty()) {
        auto* link = new TextActionButton(QStringLiteral("View the original post"));
        link->setIcon(KitIcon::externalLink);
        QObject::connect(
            link, &TextActionButton::activated, vm, [vm, url = values.postUrl] { vm->openLink(url); });
        comment << link;
    } else {
        comment << new KitLabel(
            QStringLiteral("Post text not available"), KitText::body, ink(&AppTheme::txtSecondary, 0.6));
    }
    return card(comment);
}

// The recipients' card is built from the recipients, the ones ticked and
// whether the send was decided (a decided one ticks no more).
struct RecipientListInputs {
    QList<RecipientValues> recipients;
    QStringList selectedIds;
    bool processed = false;
    bool operator==(const RecipientListInputs&) const = default;
};

QWidget* recipientRow(
    const RecipientValues& recipient, bool selected, bool processed, PendingActionDetailViewModel* vm)
{
    auto* row = new ReviewPanel(
        ReviewPanel::Look { ink(&AppTheme::bgCard), ink(&AppTheme::bdrLight), 6, KitInsets::all(12) });
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(line, 10));
    const bool ticked = recipient.approved || selected;
    const KitIcon mark = ticked ? KitIcon::checkCircleFilled : KitIcon::circle;
    const KitInk markInk = recipient.approved ? fixedInk(AppTheme::checkGreen)
        : selected                            ? fixedInk(AppTheme::accent)
                                              : ink(&AppTheme::txtSecondary);
    layout->addWidget(new KitIconView(mark, 20, markInk), 0, Qt::AlignTop);
    QList<QWidget*> textParts;
    auto* nameLine = new QWidget;
    auto* nameLayout = new QHBoxLayout(nameLine);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(ZoomScope::px(nameLine, 8));
    nameLayout->addWidget(review_parts::text(recipient.name, KitText::subtitle));
    if (!recipient.channel.isEmpty())
        nameLayout->addWidget(
            chip({ recipient.channel, recipient.approved ? PendingTone::success : PendingTone::neutral }));
    nameLayout->addStretch(1);
    textParts << nameLine;
    if (!recipient.preview.isEmpty()) {
        KitLabel* label = secondary(recipient.preview, KitText::small);
        label->setMaxLines(3);
        textParts << label;
    }
    layout->addWidget(stack(textParts, 4), 1);
    row->add(line);
    // The whole card ticks and unticks a recipient still to approve.
    if (!processed && !recipient.approved && !recipient.id.isEmpty()) {
        row->setTappable(true);
        row->setAccessibleName(recipient.name);
        const Json key { { "subjectId", json::toStd(recipient.id) } };
        QObject::connect(row, &ReviewPanel::activated, vm, [vm, key] { vm->toggleRecipient(key); });
    }
    return row;
}

QWidget* recipientList(const RecipientListInputs& inputs, PendingActionDetailViewModel* vm)
{
    int approved = 0;
    for (const RecipientValues& recipient : inputs.recipients)
        approved += recipient.approved ? 1 : 0;
    QList<QWidget*> who { review_parts::text(QStringLiteral("Who I'll send to"), KitText::subtitle),
        secondary(pending_wording::recipientCountLine(inputs.recipients.size(), approved), KitText::small) };
    for (const RecipientValues& recipient : inputs.recipients) {
        const bool selected = !recipient.id.isEmpty() && inputs.selectedIds.contains(recipient.id);
        who << recipientRow(recipient, selected, inputs.processed, vm);
    }
    return card(who);
}

// The recipients' decision: the processed card, else approve all, approve
// the ticked ones or decline all.
struct RecipientDecisionInputs {
    bool processed = false;
    QString status;
    bool isProcessing = false;
    int selectedCount = 0;
    int total = 0;
    bool operator==(const RecipientDecisionInputs&) const = default;
};

QWidget* recipientDecision(const RecipientDecisionInputs& inputs, PendingActionDetailViewModel* vm)
{
    if (inputs.processed)
        return processedCard(inputs.status);
    const bool busy = inputs.isProcessing;
    auto* all = new PrimaryButton(busy ? QStringLiteral("Sending…") : QStringLiteral("Approve all"));
    all->setEnabled(!busy);
    QObject::connect(
        all, &PrimaryButton::activated, vm, [vm, total = inputs.total] { vm->approveAllRecipients(total); });
    auto* some = new CleanButton(inputs.selectedCount > 0
            ? QStringLiteral("Approve selected (%1)").arg(inputs.selectedCount)
            : QStringLiteral("Approve selected"),
        CleanButtonVariant::outline);
    some->setEnabled(!busy && inputs.selectedCount > 0);
    QObject::connect(some, &CleanButton::activated, vm, [vm] { vm->approveSelectedRecipients(); });
    auto* declineAll = new TextActionButton(QStringLiteral("Decline all"));
    declineAll->setEnabled(!busy);
    QObject::connect(declineAll, &TextActionButton::activated, vm, [vm] { vm->decline(); });
    return card({ buttonRow({ some, all }), buttonRow({ declineAll }) });
}

QWidget* replyColumn(const QList<ReviewSection>& parts, int bottom = 140)
{
    QList<QWidget*> widgets;
    for (const ReviewSection& part : parts)
        widgets << part.build();
    return reviewColumn(widgets, bottom);
}

} // namespace

namespace pending_reviews {

QList<ReviewSection> emailReplySections(const ReviewContext& context)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const EmailReplyValues email = pending_fields::readEmailReply(vm->record());
    const bool isProcessing = vm->state().isProcessing;
    QList<ReviewSection> parts;
    parts << headerSection(email.header, KitIcon::mail);
    parts << ReviewSection { QStringLiteral("sender"), ReviewInputs::of(email.sender),
        [sender = email.sender] { return emailSenderCard(sender); } };
    parts << ReviewSection { QStringLiteral("seeing"), ReviewInputs::of(email.seeing),
        [seeing = email.seeing] { return emailSeeingCard(seeing); } };
    const EmailNextInputs next { email.next, !email.next.showsSent() && isProcessing };
    parts << ReviewSection { QStringLiteral("next"), ReviewInputs::of(next),
        [next, editor = context.emailEditor] { return emailNextCard(next, editor); } };
    const EmailDecisionInputs decision { email.processed, email.header.status, isProcessing };
    parts << ReviewSection { QStringLiteral("decision"), ReviewInputs::of(decision),
        [decision, vm] { return emailDecision(decision, vm); } };
    return parts;
}

QList<ReviewSection> reviewReplySections(const ReviewContext& context)
{
    const ReviewReplyValues review = pending_fields::readReviewReply(context.viewModel->record());
    QList<ReviewSection> parts;
    parts << headerSection(
        ReplyHeaderValues { QStringLiteral("Reply to review"), review.providerLabel, review.status },
        KitIcon::thumbsUp);
    const ReviewCardInputs card { review.stars, review.subjectName, review.author, review.details,
        review.body, review.vendorUrl };
    parts << ReviewSection { QStringLiteral("review"), ReviewInputs::of(card),
        [card] { return reviewCard(card); } };
    parts << ReviewSection { QStringLiteral("draft"), ReviewInputs::of(review.draft),
        [draft = review.draft] { return reviewDraftCard(draft); } };
    const ReviewDecisionInputs decision { review.processed, review.status, review.postsThroughApi,
        review.orderId, review.manualHint, review.draft, review.hasWebLink,
        context.viewModel->state().isProcessing };
    parts << ReviewSection { QStringLiteral("decision"), ReviewInputs::of(decision),
        [decision, context] { return reviewDecision(decision, context); } };
    return parts;
}

QList<ReviewSection> dmReplySections(const ReviewContext& context)
{
    const DmReplyValues dm = pending_fields::readDmReply(context.viewModel->record());
    QList<ReviewSection> parts;
    parts << headerSection(dm.header, KitIcon::messageCircle);
    parts << ReviewSection { QStringLiteral("who"), ReviewInputs::of(dm.who),
        [who = dm.who] { return dmWhoCard(who); } };
    if (dm.seeing.shown())
        parts << seeingSection(dm.seeing);
    if (dm.templateRule)
        parts << ReviewSection { QStringLiteral("template"), ReviewInputs::of(true), &dmTemplatePicker };
    else
        parts << draftSection(context, dm.processed);
    parts << replyDecision(context, dm.processed, dm.header.status,
        dm.templateRule ? QStringLiteral("Send template") : QStringLiteral("Send reply"));
    return parts;
}

QList<ReviewSection> commentReplySections(const ReviewContext& context)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const CommentReplyValues comment = pending_fields::readCommentReply(vm->record());
    QList<ReviewSection> parts;
    parts << headerSection(comment.header, KitIcon::messageSquare);
    parts << ReviewSection { QStringLiteral("comment"), ReviewInputs::of(comment.comment),
        [values = comment.comment, vm] { return commentCard(values, vm); } };
    if (comment.seeing.shown())
        parts << seeingSection(comment.seeing);
    parts << draftSection(context, comment.processed);
    parts << replyDecision(context, comment.processed, comment.header.status, QStringLiteral("Send reply"));
    return parts;
}

QList<ReviewSection> recipientsSections(const ReviewContext& context)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const RecipientsValues values = pending_fields::readRecipients(vm->record());
    const PendingActionDetailState& s = vm->state();
    QList<ReviewSection> parts;
    parts << headerSection(values.header, KitIcon::users);
    if (values.fromStrategy)
        parts << ReviewSection { QStringLiteral("strategy"), ReviewInputs::of(true),
            [] {
                return replyChipRow({ chip({ QStringLiteral("From a strategy"), PendingTone::neutral }) });
            } };
    const RecipientListInputs list { values.recipients, s.selectedRecipientIds, values.processed };
    parts << ReviewSection { QStringLiteral("recipients"), ReviewInputs::of(list),
        [list, vm] { return recipientList(list, vm); } };
    const RecipientDecisionInputs decision { values.processed, values.header.status, s.isProcessing,
        int(s.selectedRecipientIds.size()), int(values.recipients.size()) };
    parts << ReviewSection { QStringLiteral("decision"), ReviewInputs::of(decision),
        [decision, vm] { return recipientDecision(decision, vm); } };
    return parts;
}

QWidget* emailReply(const ReviewContext& context)
{
    return replyColumn(emailReplySections(context));
}

QWidget* reviewReply(const ReviewContext& context)
{
    return replyColumn(reviewReplySections(context));
}

QWidget* dmReply(const ReviewContext& context)
{
    return replyColumn(dmReplySections(context), context.composerPadding);
}

QWidget* commentReply(const ReviewContext& context)
{
    return replyColumn(commentReplySections(context), context.composerPadding);
}

QWidget* recipients(const ReviewContext& context)
{
    return replyColumn(recipientsSections(context));
}

} // namespace pending_reviews
