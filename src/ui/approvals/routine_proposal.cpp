#include "ui/approvals/routine_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/batch_proposal_table.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {

struct RoutineControllerState {
    QPointer<RoutineProposalCard> handle;
    RoutineProposalPayloadV1 proposal;
};

struct RoutineBatchControllerState {
    QString interruptKey;
    std::shared_ptr<QList<bool>> keepFlags;
    QList<RoutineProposalPayloadV1> proposals;
};

QList<RoutineProposalPayloadV1> parseRoutineEntries(const Message& message)
{
    QList<RoutineProposalPayloadV1> result;
    for (const Json& entry : proposal_payload::entries(message)) {
        try {
            if (std::optional<RoutineProposalPayloadV1> proposal = RoutineProposalPayloadV1::fromJson(entry))
                result.append(std::move(*proposal));
        } catch (const std::exception&) {
            // An entry whose values have the wrong types is skipped.
        }
    }
    return result;
}

BatchProposalRow routineRow(const RoutineProposalPayloadV1& proposal)
{
    BatchProposalRow row;
    const QString cadence = proposal.spec.cadenceLabel;
    if (proposal.adjustsExisting()) {
        const QString existing = proposal.existingRoutineName.value_or(QString()).trimmed();
        row.title = QStringLiteral("Adjusting: ") + (existing.isEmpty() ? proposal.spec.name : existing);
        row.tag = QStringLiteral("Adjustment");
        const QString note = proposal.adjustmentNote.value_or(QString()).trimmed();
        if (!note.isEmpty())
            row.subtitle = note;
        else if (!cadence.isEmpty())
            row.subtitle = cadence;
    } else {
        row.title = proposal.spec.name;
        if (!cadence.isEmpty())
            row.subtitle = cadence;
    }
    return row;
}

QWidget* renderRoutineBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const QList<RoutineProposalPayloadV1> proposals = parseRoutineEntries(message);
    if (proposals.isEmpty()) {
        return proposal_fields::apology(
            QStringLiteral("I drafted a check-in but couldn't load its details here. Please try again."),
            parent);
    }
    const QString key = proposal_payload::interruptKey(message);
    if (proposals.size() == 1) {
        auto* card = new RoutineProposalCard(proposals[0], ProposalCard::memoryKeyOf(key, 0), parent);
        controller.slot = RoutineControllerState { card, proposals[0] };
        return card;
    }
    auto* kept = std::any_cast<RoutineBatchControllerState>(&controller.slot);
    if (!kept || kept->interruptKey != key) {
        controller.slot = RoutineBatchControllerState { key,
            BatchProposalTable::keepFlagsFor(key, proposals.size()), proposals };
        kept = std::any_cast<RoutineBatchControllerState>(&controller.slot);
    }
    QList<BatchProposalRow> rows;
    for (const RoutineProposalPayloadV1& proposal : kept->proposals)
        rows.append(routineRow(proposal));
    return new BatchProposalTable(
        routine_proposal::batchTitle(kept->proposals), rows, kept->keepFlags, parent);
}

ResumeEventPtr composeRoutineConfirm(const Message& message, HitlPayloadController& controller)
{
    if (const auto* single = std::any_cast<RoutineControllerState>(&controller.slot)) {
        const RoutineProposalSpecV1 spec
            = single->handle ? single->handle->composeEditedSpec() : single->proposal.spec;
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirmOne(message, spec));
    }
    if (const auto* batch = std::any_cast<RoutineBatchControllerState>(&controller.slot)) {
        const QList<qint64> dropped = BatchProposalTable::droppedOf(*batch->keepFlags);
        if (dropped.size() == batch->keepFlags->size())
            return std::make_shared<CancelProposalEventV1>(resume_events::cancelProposal(message));
        QList<RoutineProposalSpecV1> specs;
        for (const RoutineProposalPayloadV1& proposal : batch->proposals)
            specs.append(proposal.spec);
        return std::make_shared<ConfirmProposalEventV1>(
            resume_events::confirmEdited(message, specs, dropped));
    }
    return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
}

} // namespace

namespace approval_kinds {

void registerRoutineProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderRoutineBody;
    entry.confirmEvent = composeRoutineConfirm;
    registry.registerKind(ChatPayloadKind::routineProposalV1, std::move(entry));
}

} // namespace approval_kinds

namespace routine_proposal {

QString batchTitle(const QList<RoutineProposalPayloadV1>& proposals)
{
    for (const RoutineProposalPayloadV1& proposal : proposals) {
        if (proposal.spec.clockCron != QLatin1String("0 0 1 1 *"))
            return QStringLiteral("Check-ins I'd schedule");
    }
    return QStringLiteral("Dates I'll keep an eye on");
}

} // namespace routine_proposal

RoutineProposalCard::RoutineProposalCard(
    RoutineProposalPayloadV1 proposal, QString memoryKey, QWidget* parent)
    : ProposalCard(std::move(memoryKey), parent)
    , _proposal(std::move(proposal))
    , _name(_proposal.spec.name)
    , _action(_proposal.spec.action)
{
    setObjectName(QStringLiteral("routineProposalCard"));
    rebuild();
}

RoutineProposalSpecV1 RoutineProposalCard::composeEditedSpec() const
{
    // An adjustment does not show the action; its proposed text goes back trimmed.
    return _proposal.spec.copyWith(_action.trimmed(), _name.trimmed());
}

QWidget* RoutineProposalCard::buildFrame()
{
    using namespace proposal_fields;
    const bool adjusts = _proposal.adjustsExisting();
    const RoutineProposalSpecV1& proposed = _proposal.spec;
    FrameSpec spec;
    spec.headline = adjusts ? QStringLiteral("I'd rather adjust a check-in you already have running")
                            : QStringLiteral("Here's a check-in I'd schedule for you");
    if (!isEditing()) {
        const QString name = _name.trimmed();
        if (!adjusts) {
            spec.heroTitle = name;
        } else {
            const QString shown
                = name.isEmpty() ? _proposal.existingRoutineName.value_or(QString()).trimmed() : name;
            if (!shown.isEmpty())
                spec.heroTitle = QStringLiteral("Adjusting: ") + shown;
        }
    }
    if (adjusts) {
        auto* trailing = new QWidget;
        auto* row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(trailing, row, 8);
        row->addWidget(new ElegantToneChip(QStringLiteral("Adjustment"), ElegantTone::info, false, trailing));
        row->addWidget(editToggle());
        trailing->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        spec.trailing = trailing;
    } else {
        spec.trailing = editToggle();
    }
    if (isEditing()) {
        spec.reasoning = _proposal.reasoning.value_or(QString());
        spec.fields.append(
            { QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("What I call this check-in."),
                textField(&_name, QStringLiteral("e.g. \"Morning news round-up\""), 1, nullptr) });
    }
    if (!adjusts) {
        spec.fields.append({ QStringLiteral("action"), QStringLiteral("What I will do"),
            isEditing() ? QStringLiteral("The work I do each time this runs.") : QString(),
            isEditing() ? textField(&_action,
                QStringLiteral("e.g. \"Pull the overnight mentions and send me a short summary\""), 4,
                nullptr)
                        : readOnlyValue(_action, nullptr) });
        if (!proposed.cadenceLabel.trimmed().isEmpty()) {
            spec.fields.append({ QStringLiteral("cadenceLabel"), QStringLiteral("When"), {},
                readOnlyValue(proposed.cadenceLabel, nullptr) });
        }
        if (!proposed.intent.trimmed().isEmpty()) {
            spec.fields.append({ QStringLiteral("intent"), QStringLiteral("Why"), {},
                supportingText(proposed.intent, nullptr) });
        }
    } else {
        const QString note = _proposal.adjustmentNote.value_or(QString()).trimmed();
        const QString cadence = proposed.cadenceLabel.trimmed();
        if (!note.isEmpty()) {
            spec.fields.append({ QStringLiteral("adjustmentNote"), QStringLiteral("What's changing"), {},
                supportingText(note, nullptr) });
        }
        if (!cadence.isEmpty()) {
            spec.fields.append({ QStringLiteral("cadenceLabel"), QStringLiteral("New schedule"), {},
                readOnlyValue(cadence, nullptr) });
        }
        if (note.isEmpty() && cadence.isEmpty()) {
            spec.fields.append({ QStringLiteral("adjustmentNote"), QStringLiteral("What's changing"), {},
                readOnlyValue(QStringLiteral("I'm adjusting this check-in's schedule."), nullptr) });
        }
    }
    spec.afterFields = clarifyingQuestions(ambiguityQuestions(_proposal.ambiguities), nullptr);
    return proposal_fields::buildFrame(std::move(spec), this);
}
