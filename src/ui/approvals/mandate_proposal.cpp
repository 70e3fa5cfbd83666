#include "ui/approvals/mandate_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/kit_label.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

struct MandateEnvelope {
    MandateSpec spec;
    MandateProposalDisposition disposition = MandateProposalDisposition::create;
    std::optional<QString> existingName;
    std::optional<QString> extendsName;
};

struct MandateControllerState {
    QList<QPointer<MandateProposalCard>> handles;
    QList<MandateSpec> specs;
};

const QStringList& priorityLabels()
{
    static const QStringList labels { QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High"),
        QStringLiteral("Urgent") };
    return labels;
}

const QStringList& actionTypeLabels()
{
    static const QStringList labels { QStringLiteral("Just watch"), QStringLiteral("Notify me"),
        QStringLiteral("Alert me"), QStringLiteral("Draft it"), QStringLiteral("Do it"),
        QStringLiteral("Escalate") };
    return labels;
}

QList<MandateEnvelope> parseMandateEntries(const Message& message)
{
    QList<MandateEnvelope> result;
    for (const Json& entry : proposal_payload::entries(message)) {
        const Json* spec = json::find(entry, "spec");
        if (!spec || !spec->is_object())
            continue;
        try {
            MandateEnvelope envelope;
            envelope.spec = MandateSpec::fromJson(*spec);
            envelope.disposition
                = mandate_enums::dispositionFromWire(proposal_payload::text(entry, "disposition"));
            envelope.existingName = proposal_payload::text(entry, "existingMandateName");
            envelope.extendsName = proposal_payload::text(entry, "extendsMandateName");
            result.append(std::move(envelope));
        } catch (const std::exception&) {
            // An entry whose values have the wrong types is skipped.
        }
    }
    return result;
}

QWidget* renderMandateBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const QList<MandateEnvelope> envelopes = parseMandateEntries(message);
    if (envelopes.isEmpty()) {
        auto* label = new KitLabel(
            QStringLiteral("I drafted a rule but couldn't load its details here. Please try again."),
            KitText::body.withSize(15), ink(&AppTheme::txtSecondary), parent);
        label->setObjectName(QStringLiteral("proposalApology"));
        return label;
    }
    const QString key = proposal_payload::interruptKey(message);
    MandateControllerState state;
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (qsizetype i = 0; i < envelopes.size(); ++i) {
        const MandateEnvelope& envelope = envelopes[i];
        auto* card = new MandateProposalCard(envelope.spec, envelope.disposition, envelope.existingName,
            envelope.extendsName, ProposalCard::memoryKeyOf(key, i), column);
        layout->addWidget(card);
        state.handles.append(card);
        state.specs.append(envelope.spec);
    }
    controller.slot = std::move(state);
    return column;
}

ResumeEventPtr composeMandateConfirm(const Message& message, HitlPayloadController& controller)
{
    const auto* state = std::any_cast<MandateControllerState>(&controller.slot);
    if (!state)
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
    QList<MandateSpec> edited;
    for (qsizetype i = 0; i < state->specs.size(); ++i) {
        const QPointer<MandateProposalCard>& handle = state->handles.value(i);
        edited.append(handle ? handle->composeEditedSpec() : state->specs[i]);
    }
    return std::make_shared<ConfirmProposalEventV1>(resume_events::confirmEdited(message, edited));
}

} // namespace

namespace approval_kinds {

void registerMandateProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderMandateBody;
    entry.confirmEvent = composeMandateConfirm;
    registry.registerKind(ChatPayloadKind::mandateProposalV1, std::move(entry));
}

} // namespace approval_kinds

MandateProposalCard::MandateProposalCard(MandateSpec spec, MandateProposalDisposition disposition,
    std::optional<QString> existingName, std::optional<QString> extendsName, QString memoryKey,
    QWidget* parent)
    : ProposalCard(std::move(memoryKey), parent)
    , _editedSpec(std::move(spec))
    , _disposition(disposition)
    , _existingName(std::move(existingName))
    , _extendsName(std::move(extendsName))
    , _name(_editedSpec.name)
    , _condition(_editedSpec.condition)
    , _action(_editedSpec.action)
{
    setObjectName(QStringLiteral("mandateProposalCard"));
    rebuild();
}

MandateSpec MandateProposalCard::composeEditedSpec() const
{
    MandateSpecChanges changes;
    changes.name = _name.trimmed();
    changes.condition = _condition.trimmed();
    changes.action = _action.trimmed(); // empty: the rule only observes
    return _editedSpec.copyWith(changes);
}

QWidget* MandateProposalCard::buildFrame()
{
    using namespace proposal_fields;
    FrameSpec spec;
    switch (_disposition) {
    case MandateProposalDisposition::create:
        spec.headline = QStringLiteral("Here's the rule I drafted");
        break;
    case MandateProposalDisposition::update:
        spec.headline = QStringLiteral("Here's the update I drafted");
        spec.badge = updateBadge(_existingName.value_or(QString()),
            QStringLiteral("I found this rule already — I'll update it in place."), nullptr);
        break;
    case MandateProposalDisposition::extend: {
        spec.headline = QStringLiteral("Here's what I'd add to the rule");
        const QString name = _extendsName.value_or(QString()).trimmed();
        QString text = name.isEmpty() ? QStringLiteral("This extends an existing rule.")
                                      : QStringLiteral("This extends \"%1\".").arg(name);
        if (!_editedSpec.boundToAddenda.isEmpty())
            text += QStringLiteral(" Adds: ") + _editedSpec.boundToAddenda.join(QStringLiteral(", "));
        spec.badge = supportingText(text, nullptr);
        break;
    }
    }
    spec.trailing = editToggle();
    const QString where = _editedSpec.boundTo.join(QStringLiteral(" · "));
    if (isEditing()) {
        spec.fields.append({ QStringLiteral("name"), QStringLiteral("Rule name"),
            QStringLiteral("A short, memorable label."),
            textField(&_name, QStringLiteral("e.g. \"Flag refund requests\""), 1, nullptr) });
        spec.fields.append({ QStringLiteral("condition"), QStringLiteral("What I will watch for"), {},
            textField(&_condition, QStringLiteral("When…"), 3, nullptr) });
        spec.fields.append({ QStringLiteral("action"), QStringLiteral("What I will do"), {},
            textField(&_action, QStringLiteral("Then…"), 3, nullptr) });
        spec.fields.append(
            { QStringLiteral("boundTo"), QStringLiteral("Where"), {}, readOnlyValue(where, nullptr) });
        const auto picker = [this](const QStringList& labels, int picked, const QString& name,
                                std::function<void(MandateSpecChanges&, int)> apply) {
            auto* chips = new ChipPicker(labels, picked);
            chips->setObjectName(name);
            connect(chips, &ChipPicker::picked, this, [this, apply](int index) {
                MandateSpecChanges changes;
                apply(changes, index);
                _editedSpec = _editedSpec.copyWith(changes);
                rebuild();
            });
            return chips;
        };
        spec.fields.append({ QStringLiteral("priority"), QStringLiteral("How urgent"), {},
            picker(priorityLabels(), int(_editedSpec.priority), QStringLiteral("priorityPicker"),
                [](MandateSpecChanges& c, int i) { c.priority = MandateSpecPriority(i); }) });
        spec.fields.append({ QStringLiteral("actionType"), QStringLiteral("How I should act"), {},
            picker(actionTypeLabels(), int(_editedSpec.actionType), QStringLiteral("actionTypePicker"),
                [](MandateSpecChanges& c, int i) { c.actionType = MandateActionType(i); }) });
        spec.fields.append({ QStringLiteral("requiresApproval"), QStringLiteral("Ask before acting?"), {},
            picker({ QStringLiteral("Ask me first"), QStringLiteral("Go ahead") },
                _editedSpec.requiresApproval ? 0 : 1, QStringLiteral("approvalPicker"),
                [](MandateSpecChanges& c, int i) { c.requiresApproval = i == 0; }) });
    } else {
        spec.heroTitle = _name.trimmed();
        spec.fields.append({ QStringLiteral("condition"), QStringLiteral("What I will watch for"), {},
            readOnlyValue(_condition, nullptr) });
        spec.fields.append({ QStringLiteral("action"), QStringLiteral("What I will do"), {},
            readOnlyValue(_action, nullptr) });
        spec.fields.append(
            { QStringLiteral("boundTo"), QStringLiteral("Where"), {}, readOnlyValue(where, nullptr) });
        spec.fields.append({ QStringLiteral("priority"), QStringLiteral("How urgent"), {},
            readOnlyValue(priorityLabels().value(int(_editedSpec.priority)), nullptr) });
        spec.fields.append({ QStringLiteral("actionType"), QStringLiteral("How I should act"), {},
            readOnlyValue(actionTypeLabels().value(int(_editedSpec.actionType)), nullptr) });
        spec.fields.append({ QStringLiteral("requiresApproval"), QStringLiteral("Ask before acting?"), {},
            readOnlyValue(_editedSpec.requiresApproval ? QStringLiteral("Yes, ask me first")
                                                       : QStringLiteral("No, go ahead"),
                nullptr) });
    }
    return proposal_fields::buildFrame(std::move(spec), this);
}
