#include "ui/approvals/input_stream_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/batch_proposal_table.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/kit_label.h"

#include <QPointer>

namespace {

struct StreamEnvelope {
    InputStreamSpec spec;
    InputStreamProposalDisposition disposition = InputStreamProposalDisposition::create;
    std::optional<QString> existingStreamName;
};

struct StreamControllerState {
    QPointer<InputStreamProposalCard> handle;
    StreamEnvelope envelope;
};

struct StreamBatchControllerState {
    QString interruptKey;
    std::shared_ptr<QList<bool>> keepFlags;
    QList<StreamEnvelope> envelopes;
};

QList<StreamEnvelope> parseStreamEntries(const Message& message)
{
    QList<StreamEnvelope> result;
    for (const Json& entry : proposal_payload::entries(message)) {
        const Json* spec = json::find(entry, "spec");
        if (!spec || !spec->is_object())
            continue;
        try {
            StreamEnvelope envelope;
            envelope.spec = InputStreamSpec::fromJson(*spec);
            const std::optional<QString> disposition = proposal_payload::text(entry, "disposition");
            envelope.disposition
                = disposition && disposition->compare(QLatin1String("update"), Qt::CaseInsensitive) == 0
                ? InputStreamProposalDisposition::update
                : InputStreamProposalDisposition::create;
            envelope.existingStreamName = proposal_payload::text(entry, "existingStreamName");
            result.append(std::move(envelope));
        } catch (const std::exception&) {
            // An entry whose values have the wrong types is skipped.
        }
    }
    return result;
}

QWidget* renderStreamBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const QList<StreamEnvelope> envelopes = parseStreamEntries(message);
    if (envelopes.isEmpty()) {
        auto* label = new KitLabel(
            QStringLiteral("I drafted a stream but the payload looks empty — sorry, please try again."),
            KitText::body.withSize(15), ink(&AppTheme::txtSecondary), parent);
        label->setObjectName(QStringLiteral("proposalApology"));
        return label;
    }
    const QString key = proposal_payload::interruptKey(message);
    if (envelopes.size() == 1) {
        auto* card = new InputStreamProposalCard(envelopes[0].spec, envelopes[0].disposition,
            envelopes[0].existingStreamName, ProposalCard::memoryKeyOf(key, 0), parent);
        controller.slot = StreamControllerState { card, envelopes[0] };
        return card;
    }
    auto* kept = std::any_cast<StreamBatchControllerState>(&controller.slot);
    if (!kept || kept->interruptKey != key) {
        controller.slot = StreamBatchControllerState { key,
            BatchProposalTable::keepFlagsFor(key, envelopes.size()), envelopes };
        kept = std::any_cast<StreamBatchControllerState>(&controller.slot);
    }
    QList<BatchProposalRow> rows;
    for (const StreamEnvelope& envelope : kept->envelopes)
        rows.append(
            { envelope.spec.name, std::nullopt, input_stream_proposal::rowSubtitle(envelope.spec), {} });
    return new BatchProposalTable(QStringLiteral("Where I'll check"), rows, kept->keepFlags, parent);
}

ResumeEventPtr composeStreamConfirm(const Message& message, HitlPayloadController& controller)
{
    if (const auto* single = std::any_cast<StreamControllerState>(&controller.slot)) {
        const InputStreamSpec spec
            = single->handle ? single->handle->composeEditedSpec() : single->envelope.spec;
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirmOne(message, spec));
    }
    if (const auto* batch = std::any_cast<StreamBatchControllerState>(&controller.slot)) {
        const QList<qint64> dropped = BatchProposalTable::droppedOf(*batch->keepFlags);
        if (dropped.size() == batch->keepFlags->size())
            return std::make_shared<CancelProposalEventV1>(resume_events::cancelProposal(message));
        QList<InputStreamSpec> specs;
        for (const StreamEnvelope& envelope : batch->envelopes)
            specs.append(envelope.spec);
        return std::make_shared<ConfirmProposalEventV1>(
            resume_events::confirmEdited(message, specs, dropped));
    }
    return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
}

} // namespace

namespace approval_kinds {

void registerInputStreamProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderStreamBody;
    entry.confirmEvent = composeStreamConfirm;
    registry.registerKind(ChatPayloadKind::inputStreamProposalV1, std::move(entry));
}

} // namespace approval_kinds

namespace input_stream_proposal {

QString rowSubtitle(const InputStreamSpec& spec)
{
    QString text = input_stream_enums::label(spec.provider);
    const QString source = spec.source.trimmed();
    if (!source.isEmpty())
        text += QStringLiteral(" · ") + source;
    return text + QStringLiteral(" — ")
        + input_stream_enums::describeWithCadence(spec.kind, spec.cadenceMinutes);
}

} // namespace input_stream_proposal

InputStreamProposalCard::InputStreamProposalCard(InputStreamSpec spec,
    InputStreamProposalDisposition disposition, std::optional<QString> existingStreamName, QString memoryKey,
    QWidget* parent)
    : ProposalCard(std::move(memoryKey), parent)
    , _editedSpec(std::move(spec))
    , _disposition(disposition)
    , _existingStreamName(std::move(existingStreamName))
    , _name(_editedSpec.name)
    , _source(_editedSpec.source)
    , _cadence(_editedSpec.cadenceMinutes ? QString::number(*_editedSpec.cadenceMinutes) : QString())
{
    setObjectName(QStringLiteral("inputStreamProposalCard"));
    rebuild();
}

InputStreamSpec InputStreamProposalCard::composeEditedSpec() const
{
    InputStreamSpecChanges changes;
    changes.name = _name.trimmed();
    changes.source = _source.trimmed();
    if (_editedSpec.kind == InputStreamKind::poll) {
        // An emptied cadence clears it (the server's default applies); text
        // that is no whole number keeps the proposed cadence.
        const QString cadence = _cadence.trimmed();
        bool ok = false;
        const qint64 minutes = cadence.toLongLong(&ok);
        if (cadence.isEmpty())
            changes.cadenceMinutes = clearField;
        else if (ok)
            changes.cadenceMinutes = minutes;
    }
    return _editedSpec.copyWith(changes);
}

QWidget* InputStreamProposalCard::buildFrame()
{
    using namespace proposal_fields;
    const bool updates = _disposition == InputStreamProposalDisposition::update;
    FrameSpec spec;
    spec.headline = updates ? QStringLiteral("Here's the update I drafted")
                            : QStringLiteral("Here's the stream I drafted");
    if (updates) {
        spec.badge = updateBadge(_existingStreamName.value_or(QString()),
            QStringLiteral("I found this stream already — I'll update it in place."), nullptr);
    }
    spec.trailing = editToggle();
    if (isEditing()) {
        spec.fields.append({ QStringLiteral("name"), QStringLiteral("Stream name"),
            QStringLiteral("A short, memorable label."),
            textField(&_name, QStringLiteral("e.g. \"Competitor launches\""), 1, nullptr) });
        spec.fields.append({ QStringLiteral("source"), QStringLiteral("What I will watch"), {},
            textField(&_source, QStringLiteral("A handle, channel, topic or address"), 1, nullptr) });
    } else {
        spec.heroTitle = _name.trimmed();
        spec.fields.append({ QStringLiteral("source"), QStringLiteral("What I will watch"), {},
            readOnlyValue(_source, nullptr) });
    }
    spec.fields.append({ QStringLiteral("kind"), QStringLiteral("How I will get it"), {},
        readOnlyValue(input_stream_enums::describeWithCadence(_editedSpec.kind, _editedSpec.cadenceMinutes),
            nullptr) });
    if (isEditing() && _editedSpec.kind == InputStreamKind::poll) {
        spec.fields.append({ QStringLiteral("cadenceMinutes"), QStringLiteral("How often"),
            QStringLiteral("Minutes between checks (5–1440)."),
            textField(&_cadence, QStringLiteral("60"), 1, nullptr, true) });
    }
    if (_editedSpec.kind == InputStreamKind::webhook) {
        const bool aggregated = _editedSpec.webhookMode == InputStreamWebhookMode::aggregated;
        QString text = aggregated ? QStringLiteral("Bundle bursts together")
                                  : QStringLiteral("Pass each event on as it comes");
        if (aggregated && _editedSpec.aggregationWindowMinutes)
            text += QStringLiteral(" (%1 min window)").arg(*_editedSpec.aggregationWindowMinutes);
        spec.fields.append({ QStringLiteral("aggregation"), QStringLiteral("How I will handle bursts"), {},
            readOnlyValue(text, nullptr) });
    }
    if (!_editedSpec.subjectId || _editedSpec.subjectId->isEmpty()) {
        spec.fields.append({ QStringLiteral("subjectId"), QStringLiteral("What it tracks"), {},
            readOnlyValue(QStringLiteral("Not tied to a subject yet"), nullptr) });
    }
    return proposal_fields::buildFrame(std::move(spec), this);
}
