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
using pending_fields::text;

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

QWidget* replySeeing(const Json& payload)
{
    const bool critical = text(payload, "criticality").toUpper() == u"CRITICAL";
    const QString reason = text(payload, "criticalityReason");
    if (!critical && reason.isEmpty())
        return nullptr;
    QList<QWidget*> parts { caption(QStringLiteral("What I am seeing")) };
    if (critical)
        parts << replyChipRow({ chip({ QStringLiteral("Time-sensitive"), PendingTone::critical }) });
    if (!reason.isEmpty())
        parts << review_parts::text(reason, KitText::body);
    return card(parts);
}

// The draft card of the direct-message and comment reviews: editable in
// `you` mode while pending, else read-only.
QWidget* replyDraftCard(const ReviewContext& context, bool processed)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    QList<QWidget*> parts { review_parts::text(QStringLiteral("My drafted reply"), KitText::subtitle) };
    auto* editor = qobject_cast<ElegantTextField*>(context.draftEditor);
    if (!processed && vm->state().composerMode == ComposerMode::you && editor) {
        editor->setEnabled(!vm->state().isRegenerating);
        editor->show();
        parts << editor;
    } else {
        const QString draft = vm->state().draftText;
        parts << boxed(draft.isEmpty() ? QStringLiteral("(no draft text)") : draft);
    }
    return card(parts);
}

QWidget* replyDecision(const ReviewContext& context, const QString& approveLabel)
{
    const Json& record = context.viewModel->record();
    if (pending_fields::isProcessed(record))
        return processedCard(text(record, "status"));
    return pending_reviews::approveRejectRow(context, approveLabel);
}

} // namespace

namespace pending_reviews {

QWidget* emailReply(const ReviewContext& context)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const Json& record = vm->record();
    const Json& payload = pending_fields::payloadOf(record);
    const bool processed = pending_fields::isProcessed(record);
    const QString subject
        = json::find(payload, "subject") ? text(payload, "subject") : QStringLiteral("(no subject)");
    const QString platform
        = json::find(payload, "platform") ? text(payload, "platform") : QStringLiteral("GMAIL");

    QList<QWidget*> sender;
    const QString line = pending_wording::composeEmailSenderLine(
        pending_fields::firstOr(payload, { "senderDisplayName", "fromName" }),
        text(payload, "senderOrganization"));
    if (!line.isEmpty())
        sender << review_parts::text(line, KitText::title);
    for (const char* key : { "senderTitle", "fromAddress" }) {
        const QString value = text(payload, key);
        if (!value.isEmpty())
            sender << secondary(value, KitText::small);
    }
    if (json::find(payload, "receivedAt"))
        sender << iconLine(
            KitIcon::alarmClock, pending_wording::humanizeReviewDate(text(payload, "receivedAt")));
    const QString snippet = text(payload, "snippet");
    if (!snippet.isEmpty())
        sender << boxed(snippet);
    const QString thread = pending_wording::threadCountLine(
        pending_wording::intFrom(json::find(payload, "threadContextCount")).value_or(0));
    if (!thread.isEmpty())
        sender << secondary(thread, KitText::small);

    QList<QWidget*> seeing { caption(QStringLiteral("What I am seeing")) };
    const QString reasoning = text(payload, "reasoningSummary");
    seeing << (reasoning.isEmpty()
            ? secondary(QStringLiteral("I drafted a reply for this thread — review it below before sending."),
                KitText::body)
            : review_parts::text(reasoning, KitText::body));
    QList<QWidget*> chips;
    const QString classification = text(payload, "classification");
    if (!classification.isEmpty())
        chips << chip({ pending_wording::humanizeEmailClassification(classification), PendingTone::info });
    if (const auto confidence
        = pending_wording::confidenceFrom(json::find(payload, "classificationConfidence")))
        chips << chip(
            { QStringLiteral("Confidence %1%").arg(std::llround(*confidence * 100)), PendingTone::neutral });
    if (!chips.isEmpty())
        seeing << replyChipRow(chips);

    QList<QWidget*> next { caption(QStringLiteral("What I would do next")) };
    const QString sent = text(payload, "responseText");
    if (processed && !sent.isEmpty()) {
        next << review_parts::text(QStringLiteral("I sent this reply"), KitText::subtitle) << boxed(sent);
        if (json::find(payload, "respondedAt"))
            next << secondary(
                QStringLiteral("Sent ") + pending_wording::humanizeReviewDate(text(payload, "respondedAt")),
                KitText::small);
    } else {
        next << review_parts::text(
            QStringLiteral("Here's the reply I drafted — edit anything you'd like to change."),
            KitText::body);
        if (auto* editor = qobject_cast<ElegantTextField*>(context.emailEditor)) {
            editor->setEnabled(!vm->state().isProcessing);
            editor->show();
            next << editor;
        }
    }

    QWidget* decision = nullptr;
    if (processed) {
        decision = processedCard(text(record, "status"));
    } else {
        const bool busy = vm->state().isProcessing;
        auto* skip = new CleanButton(QStringLiteral("Skip"), CleanButtonVariant::outline);
        auto* send = new PrimaryButton(busy ? QStringLiteral("Sending...") : QStringLiteral("Send reply"));
        skip->setEnabled(!busy);
        send->setEnabled(!busy);
        QObject::connect(skip, &CleanButton::activated, vm, [vm] { vm->decline(); });
        QObject::connect(send, &PrimaryButton::activated, vm, [vm] { vm->approveEmailReply(); });
        decision = buttonRow({ skip, send });
    }
    return reviewColumn({ headerCard(subject, KitIcon::mail, platform, text(record, "status")), card(sender),
        card(seeing), card(next), decision });
}

QWidget* reviewReply(const ReviewContext& context)
{
    const ReviewReplyValues review = pending_fields::readReviewReply(context.viewModel->record());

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
    auto* reviewPanel = new ReviewPanel(
        ReviewPanel::Look { ink(&AppTheme::bgCard), ink(&AppTheme::bdrLight), 12, KitInsets::all(16) });
    reviewPanel->add(top);
    QList<QWidget*> details;
    for (const QString& detail : review.details)
        details << replyDetailChip(detail);
    if (!details.isEmpty())
        reviewPanel->add(replyChipRow(details));
    reviewPanel->add(boxed(review.body));
    if (!review.vendorUrl.isEmpty())
        reviewPanel->add(secondary(review.vendorUrl, KitText::small));

    auto* draftPanel = new ReviewPanel(
        ReviewPanel::Look { ink(&AppTheme::bgCard), ink(&AppTheme::bdrLight), 12, KitInsets::all(16) });
    draftPanel->add(review_parts::text(
        QStringLiteral("My drafted reply"), KitText::subtitle.withSize(17).withWeight(600)));
    draftPanel->add(boxed(review.draft.isEmpty() ? QStringLiteral("(no draft text)") : review.draft));

    QWidget* decision = nullptr;
    if (review.processed) {
        decision = processedCard(review.status);
    } else if (review.postsThroughApi) {
        decision = approveRejectRow(context, QStringLiteral("Send reply"));
    } else {
        QList<QWidget*> extras;
        if (!review.orderId.isEmpty())
            extras << stack({ caption(QStringLiteral("Order ID")),
                                review_parts::text(review.orderId, KitText::subtitle) },
                4);
        auto* panel = new ReviewPanel(
            ReviewPanel::Look { ink(&AppTheme::bgCard), ink(&AppTheme::bdrLight), 12, KitInsets::all(16) });
        panel->add(
            manualSendBlock(context, review.manualHint, review.draft, extras, false, review.hasWebLink));
        decision = panel;
    }
    return reviewColumn({ headerCard(QStringLiteral("Reply to review"), KitIcon::thumbsUp,
                              review.providerLabel, review.status),
        reviewPanel, draftPanel, decision });
}

QWidget* dmReply(const ReviewContext& context)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const Json& record = vm->record();
    const Json& payload = pending_fields::payloadOf(record);
    const bool processed = pending_fields::isProcessed(record);
    const bool templateRule = pending_fields::needsTemplate(payload);

    QList<QWidget*> who { caption(QStringLiteral("Who you are replying to")) };
    const QString contact = text(payload, "contactDisplay");
    who << (contact.isEmpty() ? new KitLabel(
                QStringLiteral("Contact not available"), KitText::body, ink(&AppTheme::txtSecondary, 0.6))
                              : review_parts::text(contact, KitText::subtitle));
    const QString mode = pending_wording::sendModeLabel(text(payload, "messageMode"));
    if (!mode.isEmpty())
        who << keyValue(QStringLiteral("Send mode"), mode, 110);
    who << new ElegantDivider(0.06) << caption(QStringLiteral("What they said"));
    QList<QWidget*> rows;
    for (const Json& message : pending_fields::objectsAt(payload, "conversationWindow")) {
        const QString messageText = text(message, "text");
        if (messageText.isEmpty())
            continue;
        const bool outbound = text(message, "direction").toUpper() == u"OUTBOUND";
        auto* head = new QWidget;
        auto* headLayout = new QHBoxLayout(head);
        headLayout->setContentsMargins(0, 0, 0, 0);
        headLayout->setSpacing(ZoomScope::px(head, 6));
        headLayout->addWidget(
            new KitLabel(outbound ? QStringLiteral("You") : QStringLiteral("Them"), KitText::captionSemiBold,
                outbound ? ink(&AppTheme::reviewIndigo) : ink(&AppTheme::txtSecondary)));
        const QString at = text(message, "at");
        if (!at.isEmpty())
            headLayout->addWidget(new KitLabel(pending_wording::humanizeReviewDate(at),
                KitText::captionLight.withSize(10), ink(&AppTheme::txtSecondary)));
        headLayout->addStretch(1);
        rows << stack({ head,
                          review_parts::text(messageText, KitText::body,
                              outbound ? ink(&AppTheme::txtSecondary) : ink(&AppTheme::txtPrimary)) },
            2);
    }
    if (!rows.isEmpty()) {
        who << stack(rows, 10);
    } else if (const QString preview = text(payload, "inboundPreview"); !preview.isEmpty()) {
        who << boxed(preview);
    } else {
        who << new KitLabel(
            QStringLiteral("Message not available"), KitText::body, ink(&AppTheme::txtSecondary, 0.6));
    }

    QWidget* middle = nullptr;
    if (templateRule) {
        auto* picker = new ReviewPanel(ReviewPanel::Look {});
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(ZoomScope::px(row, 10));
        layout->addWidget(
            new KitIconView(KitIcon::fileText, 20, ink(&AppTheme::txtSecondary)), 0, Qt::AlignTop);
        layout->addWidget(
            review_parts::text(
                QStringLiteral(
                    "Outside the 24-hour reply window. Pick an approved WhatsApp template to use."),
                KitText::body),
            1);
        auto* choose = new CleanButton(QStringLiteral("Choose"), CleanButtonVariant::outline);
        choose->setEnabled(false);
        layout->addWidget(choose, 0, Qt::AlignVCenter);
        picker->add(row);
        middle = card({ review_parts::text(QStringLiteral("Pick a template"), KitText::subtitle), picker });
    } else {
        middle = replyDraftCard(context, processed);
    }
    return reviewColumn(
        { headerCard(QStringLiteral("Direct message reply"), KitIcon::messageCircle, text(record, "platform"),
              text(record, "status")),
            card(who), replySeeing(payload), middle,
            replyDecision(
                context, templateRule ? QStringLiteral("Send template") : QStringLiteral("Send reply")) },
        context.composerPadding);
}

QWidget* commentReply(const ReviewContext& context)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const Json& record = vm->record();
    const Json& payload = pending_fields::payloadOf(record);
    const bool processed = pending_fields::isProcessed(record);

    QList<QWidget*> comment { caption(QStringLiteral("The comment you are replying to")) };
    const QString author = pending_wording::commentAuthorLine(
        text(payload, "commentAuthorName"), text(payload, "commentAuthorHandle"));
    if (!author.isEmpty())
        comment << review_parts::text(author, KitText::subtitle);
    const QString headline = text(payload, "commentAuthorHeadline");
    if (!headline.isEmpty())
        comment << secondary(headline, KitText::small);
    const QString commentText = text(payload, "commentText");
    comment << boxed(commentText.isEmpty() ? QStringLiteral("(no comment text)") : commentText)
            << new ElegantDivider(0.06);
    const QString postText = text(payload, "parentPostText");
    const QString postUrl = text(payload, "parentPostUrl");
    if (!postText.isEmpty()) {
        comment << secondary(QStringLiteral("On the post"), KitText::small)
                << secondary(postText, KitText::body);
    } else if (!postUrl.isEmpty()) {
        auto* link = new TextActionButton(QStringLiteral("View the original post"));
        link->setIcon(KitIcon::externalLink);
        QObject::connect(link, &TextActionButton::activated, vm, [vm, postUrl] { vm->openLink(postUrl); });
        comment << link;
    } else {
        comment << new KitLabel(
            QStringLiteral("Post text not available"), KitText::body, ink(&AppTheme::txtSecondary, 0.6));
    }
    return reviewColumn({ headerCard(QStringLiteral("Comment reply"), KitIcon::messageSquare,
                              text(record, "platform"), text(record, "status")),
                            card(comment), replySeeing(payload), replyDraftCard(context, processed),
                            replyDecision(context, QStringLiteral("Send reply")) },
        context.composerPadding);
}

QWidget* recipients(const ReviewContext& context)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const Json& record = vm->record();
    const QList<Json> list = pending_fields::recipientsOf(record);
    const bool processed = pending_fields::isProcessed(record);
    const bool busy = vm->state().isProcessing;

    QList<QWidget*> column { headerCard(
        QStringLiteral("Multi-recipient send"), KitIcon::users, {}, text(record, "status")) };
    if (!text(record, "strategyId").isEmpty())
        column << replyChipRow({ chip({ QStringLiteral("From a strategy"), PendingTone::neutral }) });
    int approved = 0;
    for (const Json& recipient : list) {
        const Json* flag = json::find(recipient, "approved");
        approved += flag && flag->is_boolean() && flag->get<bool>() ? 1 : 0;
    }
    QList<QWidget*> who { review_parts::text(QStringLiteral("Who I'll send to"), KitText::subtitle),
        secondary(pending_wording::recipientCountLine(list.size(), approved), KitText::small) };
    for (const Json& recipient : list) {
        const Json* flag = json::find(recipient, "approved");
        const bool isApproved = flag && flag->is_boolean() && flag->get<bool>();
        const bool selected = vm->isRecipientSelected(recipient);
        auto* row = new ReviewPanel(
            ReviewPanel::Look { ink(&AppTheme::bgCard), ink(&AppTheme::bdrLight), 6, KitInsets::all(12) });
        auto* line = new QWidget;
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(ZoomScope::px(line, 10));
        KitIcon mark = isApproved ? KitIcon::checkCircleFilled
            : selected            ? KitIcon::checkCircleFilled
                                  : KitIcon::circle;
        KitInk markInk = isApproved ? fixedInk(AppTheme::checkGreen)
            : selected              ? fixedInk(AppTheme::accent)
                                    : ink(&AppTheme::txtSecondary);
        layout->addWidget(new KitIconView(mark, 20, markInk), 0, Qt::AlignTop);
        QList<QWidget*> textParts;
        auto* nameLine = new QWidget;
        auto* nameLayout = new QHBoxLayout(nameLine);
        nameLayout->setContentsMargins(0, 0, 0, 0);
        nameLayout->setSpacing(ZoomScope::px(nameLine, 8));
        nameLayout->addWidget(
            review_parts::text(pending_wording::recipientNameOf(recipient), KitText::subtitle));
        const QString channel = text(recipient, "channel");
        if (!channel.isEmpty())
            nameLayout->addWidget(
                chip({ channel.toUpper(), isApproved ? PendingTone::success : PendingTone::neutral }));
        nameLayout->addStretch(1);
        textParts << nameLine;
        const QString preview = pending_fields::firstOr(recipient, { "message", "draftText" });
        if (!preview.isEmpty()) {
            KitLabel* label = secondary(preview, KitText::small);
            label->setMaxLines(3);
            textParts << label;
        }
        layout->addWidget(stack(textParts, 4), 1);
        row->add(line);
        // The whole card ticks and unticks a recipient still to approve.
        if (!processed && !isApproved && !pending_wording::recipientIdOf(recipient).isEmpty()) {
            row->setTappable(true);
            row->setAccessibleName(pending_wording::recipientNameOf(recipient));
            QObject::connect(
                row, &ReviewPanel::activated, vm, [vm, recipient] { vm->toggleRecipient(recipient); });
        }
        who << row;
    }
    column << card(who);
    if (processed) {
        column << processedCard(text(record, "status"));
    } else {
        const int selectedCount = vm->state().selectedRecipientIds.size();
        auto* all = new PrimaryButton(busy ? QStringLiteral("Sending…") : QStringLiteral("Approve all"));
        all->setEnabled(!busy);
        const int total = list.size();
        QObject::connect(
            all, &PrimaryButton::activated, vm, [vm, total] { vm->approveAllRecipients(total); });
        auto* some
            = new CleanButton(selectedCount > 0 ? QStringLiteral("Approve selected (%1)").arg(selectedCount)
                                                : QStringLiteral("Approve selected"),
                CleanButtonVariant::outline);
        some->setEnabled(!busy && selectedCount > 0);
        QObject::connect(some, &CleanButton::activated, vm, [vm] { vm->approveSelectedRecipients(); });
        auto* declineAll = new TextActionButton(QStringLiteral("Decline all"));
        declineAll->setEnabled(!busy);
        QObject::connect(declineAll, &TextActionButton::activated, vm, [vm] { vm->decline(); });
        column << card({ buttonRow({ some, all }), buttonRow({ declineAll }) });
    }
    return reviewColumn(column);
}

} // namespace pending_reviews
