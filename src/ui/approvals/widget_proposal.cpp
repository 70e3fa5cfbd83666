#include "ui/approvals/widget_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/style/zoom_scope.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

struct WidgetEnvelope {
    WidgetSpec spec;
    WidgetProposalDisposition disposition = WidgetProposalDisposition::create;
    std::optional<QString> existingWidgetName;
    std::optional<QString> headline;
};

struct WidgetControllerState {
    QList<QPointer<WidgetProposalCard>> handles;
    QList<WidgetSpec> specs;
};

QList<WidgetEnvelope> parseWidgetEntries(const Message& message)
{
    QList<WidgetEnvelope> result;
    for (const Json& entry : proposal_payload::entries(message)) {
        const Json* spec = json::find(entry, "spec");
        if (!spec || !spec->is_object())
            continue;
        try {
            WidgetEnvelope envelope;
            envelope.spec = WidgetSpec::fromJson(*spec);
            envelope.disposition
                = widgetProposalDispositionFromWire(proposal_payload::text(entry, "disposition"));
            envelope.existingWidgetName = proposal_payload::text(entry, "existingWidgetName");
            envelope.headline = proposal_payload::text(entry, "headline");
            result.append(std::move(envelope));
        } catch (const std::exception&) {
            // An entry whose values have the wrong types is skipped.
        }
    }
    return result;
}

QWidget* renderWidgetBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const QList<WidgetEnvelope> envelopes = parseWidgetEntries(message);
    if (envelopes.isEmpty()) {
        return proposal_fields::apology(
            QStringLiteral("I drafted a widget but the payload looks empty — sorry, please try again."),
            parent);
    }
    const QString key = proposal_payload::interruptKey(message);
    WidgetControllerState state;
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(column, layout, 12);
    for (qsizetype i = 0; i < envelopes.size(); ++i) {
        const WidgetEnvelope& envelope = envelopes[i];
        auto* card = new WidgetProposalCard(envelope.spec, envelope.disposition, envelope.headline,
            envelope.existingWidgetName, ProposalCard::memoryKeyOf(key, i), column);
        layout->addWidget(card);
        state.handles.append(card);
        state.specs.append(envelope.spec);
    }
    controller.slot = std::move(state);
    return column;
}

ResumeEventPtr composeWidgetConfirm(const Message& message, HitlPayloadController& controller)
{
    const auto* state = std::any_cast<WidgetControllerState>(&controller.slot);
    if (!state)
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
    QList<WidgetSpec> edited;
    for (qsizetype i = 0; i < state->specs.size(); ++i) {
        const QPointer<WidgetProposalCard>& handle = state->handles.value(i);
        edited.append(handle ? handle->composeEditedSpec() : state->specs[i]);
    }
    return std::make_shared<ConfirmProposalEventV1>(resume_events::confirmEdited(message, edited));
}

const QList<WidgetSize>& widgetSizes()
{
    static const QList<WidgetSize> sizes { WidgetSize::small, WidgetSize::medium, WidgetSize::large };
    return sizes;
}

} // namespace

namespace approval_kinds {

void registerWidgetProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderWidgetBody;
    entry.confirmEvent = composeWidgetConfirm;
    registry.registerKind(ChatPayloadKind::widgetProposalV1, std::move(entry));
}

} // namespace approval_kinds

namespace widget_proposal {

QString shapeLabel(const QString& shapeId)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("generic.subject-pulse"), QStringLiteral("Subject pulse") },
        { QStringLiteral("common.floor-pulse"), QStringLiteral("Camera floor pulse") },
        { QStringLiteral("common.bookings"), QStringLiteral("Bookings") },
        { QStringLiteral("restaurant.floor-pulse"), QStringLiteral("Restaurant floor pulse") },
        { QStringLiteral("poultry.shed-pulse"), QStringLiteral("Poultry shed pulse") },
        { QStringLiteral("retail.floor-pulse"), QStringLiteral("Retail floor pulse") },
        { QStringLiteral("common.competitors"), QStringLiteral("Competitor watch") },
        { QStringLiteral("common.mentions-dossier"), QStringLiteral("Mentions dossier") },
        { QStringLiteral("marketing.signal"), QStringLiteral("Marketing signal") },
    };
    return labels.value(shapeId, shapeId);
}

} // namespace widget_proposal

WidgetProposalCard::WidgetProposalCard(WidgetSpec spec, WidgetProposalDisposition disposition,
    std::optional<QString> headline, std::optional<QString> existingWidgetName, QString memoryKey,
    QWidget* parent)
    : ProposalCard(std::move(memoryKey), parent)
    , _editedSpec(std::move(spec))
    , _disposition(disposition)
    , _headline(std::move(headline))
    , _existingWidgetName(std::move(existingWidgetName))
    , _focus(_editedSpec.synthesisFocus)
    , _policy(_editedSpec.actionPolicy)
{
    setObjectName(QStringLiteral("widgetProposalCard"));
    rebuild();
}

WidgetSpec WidgetProposalCard::composeEditedSpec() const
{
    return _editedSpec.copyWith(_focus.trimmed(), _policy.trimmed());
}

QWidget* WidgetProposalCard::buildFrame()
{
    using namespace proposal_fields;
    const bool refreshes = _disposition == WidgetProposalDisposition::update;
    const QString headline = _headline.value_or(QString()).trimmed();
    const QString existing = _existingWidgetName.value_or(QString()).trimmed();
    FrameSpec spec;
    spec.headline = refreshes ? QStringLiteral("Here's the refresh I drafted")
                              : QStringLiteral("Here's the widget I drafted");
    if (refreshes) {
        spec.badge
            = updateBadge(existing, QStringLiteral("I found this widget already — I'll refresh it in place."),
                nullptr, QStringLiteral("refresh"));
    }
    if (!isEditing())
        spec.heroTitle = headline.isEmpty() ? existing : headline;
    spec.trailing = editToggle();

    QWidget* watched = nullptr;
    if (!headline.isEmpty()) {
        watched = toneChip(headline, ElegantTone::neutral, nullptr);
    } else {
        watched
            = quietItalic(_editedSpec.subjectId.isEmpty() ? QStringLiteral("(new — will create on confirm)")
                                                          : QStringLiteral("(unknown Subject)"),
                nullptr);
    }
    spec.fields.append({ QStringLiteral("subjectId"), QStringLiteral("What I'll watch"), {}, watched });
    if (isEditing()) {
        spec.fields.append({ QStringLiteral("synthesisFocus"), QStringLiteral("What to pay attention to"),
            QStringLiteral("Keep it concise — the EA reads this as your editorial brief."),
            textField(&_focus,
                QStringLiteral("e.g. \"Pay attention to pricing announcements and PR moves.\""), 3,
                nullptr) });
        spec.fields.append({ QStringLiteral("actionPolicy"), QStringLiteral("How I should advise"),
            QStringLiteral("What kinds of recommendations to surface — and which to suppress."),
            textField(&_policy,
                QStringLiteral("e.g. \"Recommend pricing-response moves; never suggest marketing pivots.\""),
                3, nullptr) });
    } else {
        spec.fields.append({ QStringLiteral("synthesisFocus"), QStringLiteral("What to pay attention to"), {},
            readOnlyValue(_focus, nullptr) });
        spec.fields.append({ QStringLiteral("actionPolicy"), QStringLiteral("How I should advise"), {},
            readOnlyValue(_policy, nullptr) });
    }
    spec.fields.append({ QStringLiteral("shapeId"), QStringLiteral("Tile shape"), {},
        toneChip(widget_proposal::shapeLabel(_editedSpec.shapeId), ElegantTone::neutral, nullptr) });
    // A tile without a size is shown as medium but sent without one until
    // the leader picks.
    const WidgetSize size = _editedSpec.size.value_or(WidgetSize::medium);
    if (isEditing()) {
        QStringList labels;
        for (WidgetSize choice : widgetSizes())
            labels.append(toWire(choice));
        auto* picker = new ChipPicker(labels, int(widgetSizes().indexOf(size)));
        picker->setObjectName(QStringLiteral("sizePicker"));
        connect(picker, &ChipPicker::picked, this, [this](int index) {
            _editedSpec = _editedSpec.copyWith(std::nullopt, std::nullopt, widgetSizes().value(index));
            rebuild();
        });
        spec.fields.append({ QStringLiteral("size"), QStringLiteral("Tile size"), {}, picker });
    } else {
        spec.fields.append({ QStringLiteral("size"), QStringLiteral("Tile size"), {},
            toneChip(toWire(size), ElegantTone::neutral, nullptr) });
    }
    return proposal_fields::buildFrame(std::move(spec), this);
}
