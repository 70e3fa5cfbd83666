#include "ui/approvals/input_stream_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/batch_proposal_table.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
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

// The provider's chip and the watched source beside it ("—" when blank).
QWidget* streamSourceReadOnly(InputStreamProvider provider, const QString& source)
{
    auto* row = new QWidget;
    auto* flow = new KitFlowLayout(row, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(
        new ElegantToneChip(input_stream_enums::label(provider), ElegantTone::neutral, false, row));
    const QString trimmed = source.trimmed();
    flow->addWidget(trimmed.isEmpty()
            ? new KitLabel(QStringLiteral("—"), KitText::body, ink(&AppTheme::txtTertiary), row)
            : new KitLabel(
                trimmed, KitText::body.withWeight(500).withLineHeight(1.3), ink(&AppTheme::txtPrimary), row));
    return row;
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

QString sourceDescription(InputStreamProvider provider)
{
    switch (provider) {
    case InputStreamProvider::twitter:
        return QStringLiteral("Twitter feed");
    case InputStreamProvider::youtube:
        return QStringLiteral("YouTube channel");
    case InputStreamProvider::linkedin:
        return QStringLiteral("LinkedIn profile");
    case InputStreamProvider::reddit:
        return QStringLiteral("Reddit community");
    case InputStreamProvider::instagram:
        return QStringLiteral("Instagram account");
    case InputStreamProvider::facebook:
        return QStringLiteral("Facebook page");
    case InputStreamProvider::metaAds:
        return QStringLiteral("Meta Ads account");
    case InputStreamProvider::news:
        return QStringLiteral("News topic");
    case InputStreamProvider::rtspCamera:
        return QStringLiteral("RTSP camera");
    case InputStreamProvider::email:
        return QStringLiteral("mailbox");
    case InputStreamProvider::connection:
        return QStringLiteral("connected source");
    case InputStreamProvider::manualCsv:
        return QStringLiteral("CSV upload");
    case InputStreamProvider::webhookGeneric:
        break;
    }
    return QStringLiteral("webhook endpoint");
}

QString aggregationText(const InputStreamSpec& spec)
{
    if (spec.webhookMode == InputStreamWebhookMode::realtime)
        return QStringLiteral("Real-time — every event evaluated the moment it lands.");
    const qint64 window = spec.aggregationWindowMinutes.value_or(10);
    if (window == 10)
        return QStringLiteral("Batched every 10 min (Vesk default).");
    return QStringLiteral("Batched every %1 min.").arg(window);
}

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
            textField(&_name, QStringLiteral("e.g. \"@rivalfarm on YouTube\""), 1, nullptr) });
        spec.fields.append({ QStringLiteral("source"), QStringLiteral("What I will watch"),
            input_stream_proposal::sourceDescription(_editedSpec.provider),
            textField(&_source, QStringLiteral("e.g. @rivalfarm (Twitter handle)"), 1, nullptr) });
    } else {
        spec.heroTitle = _name.trimmed();
        spec.fields.append({ QStringLiteral("source"), QStringLiteral("What I will watch"), {},
            streamSourceReadOnly(_editedSpec.provider, _source) });
    }
    // The kind chip follows the cadence field as it stood at the last rebuild.
    bool whole = false;
    const qint64 typed = _cadence.trimmed().toLongLong(&whole);
    const std::optional<qint64> cadence = whole ? std::optional(typed) : std::nullopt;
    spec.fields.append({ QStringLiteral("kind"), QStringLiteral("How I will get it"), {},
        toneChip(input_stream_enums::describeWithCadence(_editedSpec.kind, cadence), ElegantTone::neutral,
            nullptr) });
    if (isEditing() && _editedSpec.kind == InputStreamKind::poll) {
        spec.fields.append({ QStringLiteral("cadenceMinutes"), QStringLiteral("How often"),
            QStringLiteral("Minutes between checks (5–1440)."),
            textField(&_cadence, QStringLiteral("60"), 1, nullptr, true) });
    }
    if (_editedSpec.kind == InputStreamKind::webhook) {
        auto* bursts = new KitLabel(input_stream_proposal::aggregationText(_editedSpec),
            KitText::smallLight.withItalic(true).withLineHeight(1.3), ink(&AppTheme::txtTertiary));
        spec.fields.append(
            { QStringLiteral("aggregation"), QStringLiteral("How I will handle bursts"), {}, bursts });
    }
    if (!_editedSpec.subjectId || _editedSpec.subjectId->isEmpty()) {
        spec.fields.append({ QStringLiteral("subjectId"), QStringLiteral("What it tracks"), {},
            quietItalic(QStringLiteral("Not yet tied to a subject"), nullptr) });
    }
    return proposal_fields::buildFrame(std::move(spec), this);
}
