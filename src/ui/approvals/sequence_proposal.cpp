#include "ui/approvals/sequence_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/batch_proposal_table.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

struct SequenceControllerState {
    QPointer<SequenceProposalCard> handle;
    SequenceProposalPayloadV1 proposal;
};

struct SequenceBatchControllerState {
    QString interruptKey;
    std::shared_ptr<QList<bool>> keepFlags;
    QList<SequenceProposalPayloadV1> proposals;
};

QList<SequenceProposalPayloadV1> parseSequenceEntries(const Message& message)
{
    QList<SequenceProposalPayloadV1> result;
    for (const Json& entry : proposal_payload::entries(message)) {
        try {
            if (std::optional<SequenceProposalPayloadV1> proposal
                = SequenceProposalPayloadV1::fromJson(entry))
                result.append(std::move(*proposal));
        } catch (const std::exception&) {
            // An entry whose values have the wrong types is skipped.
        }
    }
    return result;
}

QWidget* renderSequenceBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const QList<SequenceProposalPayloadV1> proposals = parseSequenceEntries(message);
    if (proposals.isEmpty()) {
        return proposal_fields::apology(
            QStringLiteral(
                "I drafted a follow-up plan but couldn't load its details here. Please try again."),
            parent);
    }
    const QString key = proposal_payload::interruptKey(message);
    if (proposals.size() == 1) {
        auto* card = new SequenceProposalCard(proposals[0], ProposalCard::memoryKeyOf(key, 0), parent);
        controller.slot = SequenceControllerState { card, proposals[0] };
        return card;
    }
    auto* kept = std::any_cast<SequenceBatchControllerState>(&controller.slot);
    if (!kept || kept->interruptKey != key) {
        controller.slot = SequenceBatchControllerState { key,
            BatchProposalTable::keepFlagsFor(key, proposals.size()), proposals };
        kept = std::any_cast<SequenceBatchControllerState>(&controller.slot);
    }
    QList<BatchProposalRow> rows;
    for (const SequenceProposalPayloadV1& proposal : kept->proposals) {
        BatchProposalRow row;
        row.title = proposal.spec.name;
        row.subtitle = sequence_proposal::rowSubtitle(proposal.spec);
        rows.append(std::move(row));
    }
    return new BatchProposalTable(QStringLiteral("Plans I'd set up for you"), rows, kept->keepFlags, parent);
}

ResumeEventPtr composeSequenceConfirm(const Message& message, HitlPayloadController& controller)
{
    if (const auto* single = std::any_cast<SequenceControllerState>(&controller.slot)) {
        const SequenceProposalSpecV1 spec
            = single->handle ? single->handle->composeEditedSpec() : single->proposal.spec;
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirmOne(message, spec));
    }
    if (const auto* batch = std::any_cast<SequenceBatchControllerState>(&controller.slot)) {
        const QList<qint64> dropped = BatchProposalTable::droppedOf(*batch->keepFlags);
        if (dropped.size() == batch->keepFlags->size())
            return std::make_shared<CancelProposalEventV1>(resume_events::cancelProposal(message));
        QList<SequenceProposalSpecV1> specs;
        for (const SequenceProposalPayloadV1& proposal : batch->proposals)
            specs.append(proposal.spec);
        return std::make_shared<ConfirmProposalEventV1>(
            resume_events::confirmEdited(message, specs, dropped));
    }
    return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
}

// The steps in the order given, each its timing in a 52-pixel column and
// its brief beside it.
QWidget* stepsTimeline(const QList<SequenceProposalStepV1>& steps)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("stepsTimeline"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 6);
    // The timing column is 52 pixels, wider only when a single word of a
    // timing would not fit (a word is never broken).
    const QFontMetricsF metrics(KitPaint::font(box, KitText::captionSemiBold));
    // Measured at the box's zoom, kept in logical pixels so that the width follows the zoom.
    const qreal zoom = ZoomScope::factorAt(box);
    qreal timingWidth = 52;
    for (const SequenceProposalStepV1& step : steps) {
        for (const QString& word : sequence_proposal::stepTiming(step).split(u' '))
            timingWidth = std::max(timingWidth, std::ceil(metrics.horizontalAdvance(word) / zoom) + 2);
    }
    for (const SequenceProposalStepV1& step : steps) {
        auto* row = new QHBoxLayout;
        Zoom::setSpacing(box, row, 8);
        auto* timing = new KitLabel(
            sequence_proposal::stepTiming(step), KitText::captionSemiBold, ink(&AppTheme::txtSecondary), box);
        Zoom::setFixedWidth(timing, int(timingWidth));
        row->addWidget(timing, 0, Qt::AlignTop);
        row->addWidget(new KitLabel(step.brief.trimmed(), KitText::body.withLineHeight(1.3),
                           ink(&AppTheme::txtPrimary), box),
            1);
        column->addLayout(row);
    }
    return box;
}

} // namespace

namespace approval_kinds {

void registerSequenceProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderSequenceBody;
    entry.confirmEvent = composeSequenceConfirm;
    registry.registerKind(ChatPayloadKind::sequenceProposalV1, std::move(entry));
}

} // namespace approval_kinds

namespace sequence_proposal {

QString stepTiming(const SequenceProposalStepV1& step)
{
    const QString label = step.cadenceLabel.trimmed();
    return label.isEmpty() ? QStringLiteral("Day %1").arg(step.offsetDays) : label;
}

std::optional<QString> rowSubtitle(const SequenceProposalSpecV1& spec)
{
    if (spec.steps.isEmpty())
        return spec.description;
    return QString::number(spec.steps.size())
        + (spec.steps.size() == 1 ? QStringLiteral(" step") : QStringLiteral(" steps"));
}

} // namespace sequence_proposal

SequenceProposalCard::SequenceProposalCard(
    SequenceProposalPayloadV1 proposal, QString memoryKey, QWidget* parent)
    : ProposalCard(std::move(memoryKey), parent)
    , _proposal(std::move(proposal))
    , _name(_proposal.spec.name)
{
    setObjectName(QStringLiteral("sequenceProposalCard"));
    rebuild();
}

SequenceProposalSpecV1 SequenceProposalCard::composeEditedSpec() const
{
    return _proposal.spec.copyWith(_name.trimmed());
}

QWidget* SequenceProposalCard::buildFrame()
{
    using namespace proposal_fields;
    const SequenceProposalSpecV1& proposed = _proposal.spec;
    FrameSpec spec;
    spec.headline = QStringLiteral("Here's a follow-up plan I'd set up for you");
    spec.trailing = editToggle();
    if (isEditing()) {
        spec.reasoning = _proposal.reasoning.value_or(QString());
        spec.fields.append({ QStringLiteral("name"), QStringLiteral("Name"),
            QStringLiteral("What I call this follow-up plan."),
            textField(&_name, QStringLiteral("e.g. \"Post-meeting follow-up\""), 1, nullptr) });
    } else {
        spec.heroTitle = _name.trimmed();
    }
    if (proposed.description && !proposed.description->trimmed().isEmpty()) {
        spec.fields.append({ QStringLiteral("description"), QStringLiteral("What it does"), {},
            supportingText(*proposed.description, nullptr) });
    }
    if (!proposed.steps.isEmpty())
        spec.fields.append(
            { QStringLiteral("steps"), QStringLiteral("Steps"), {}, stepsTimeline(proposed.steps) });
    spec.fields.append({ QStringLiteral("stopOnReply"), QStringLiteral("After a reply"), {},
        readOnlyValue(proposed.stopOnReply ? QStringLiteral("Stops automatically when they reply.")
                                           : QStringLiteral("Keeps going even after they reply."),
            nullptr) });
    spec.afterFields = clarifyingQuestions(ambiguityQuestions(_proposal.ambiguities), nullptr);
    return proposal_fields::buildFrame(std::move(spec), this);
}
