#include "ui/approvals/mandate_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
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
    static const QStringList labels { QStringLiteral("Observe only"), QStringLiteral("Notify me"),
        QStringLiteral("Alert me"), QStringLiteral("Draft a reply"), QStringLiteral("Take action"),
        QStringLiteral("Escalate to a human") };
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
    Zoom::setSpacing(column, layout, 12);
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
        auto* badge = new QWidget;
        auto* column = new QVBoxLayout(badge);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(badge, column, 8);
        column->addWidget(noticeBadge(QStringLiteral("+"), AppTheme::infoBlue,
            mandate_proposal::extendSentence(_extendsName, _editedSpec.boundToAddenda),
            QStringLiteral("extendBadge"), badge));
        if (!_editedSpec.boundToAddenda.isEmpty()) {
            auto* chips = new QWidget(badge);
            KitFlowLayout* flow = proposal_fields::chipFlow(chips, 6);
            flow->setContentsMargins(0, 0, 0, 0);
            for (const QString& addendum : _editedSpec.boundToAddenda)
                flow->addWidget(new ElegantToneChip(
                    mandate_proposal::boundToLabel(addendum), ElegantTone::info, false, chips));
            column->addWidget(chips);
        }
        spec.badge = badge;
        break;
    }
    }
    spec.trailing = editToggle();
    QStringList places;
    for (const QString& tag : _editedSpec.boundTo)
        places.append(mandate_proposal::boundToLabel(tag));
    QWidget* where = nullptr;
    if (places.isEmpty()) {
        auto* anywhere = new KitLabel(QStringLiteral("Anywhere"), KitText::body, ink(&AppTheme::txtTertiary));
        proposal_fields::padVertically(anywhere, 2);
        where = anywhere;
    } else {
        where = chipStrip(places, nullptr);
    }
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
    QStringList priorityWords;
    for (const QString& label : priorityLabels())
        priorityWords.append(label.toLower());
    if (isEditing()) {
        spec.fields.append({ QStringLiteral("name"), QStringLiteral("Rule name"),
            QStringLiteral("A short, memorable label."),
            textField(&_name, QStringLiteral("e.g. \"Alert me on competitor launches\""), 1, nullptr) });
        spec.fields.append({ QStringLiteral("condition"), QStringLiteral("What I will watch for"), {},
            textField(&_condition, QStringLiteral("Describe the trigger"), 3, nullptr) });
        spec.fields.append({ QStringLiteral("action"), QStringLiteral("What I will do"), {},
            textField(
                &_action, QStringLiteral("Describe the action — leave blank to observe only"), 3, nullptr) });
        spec.fields.append({ QStringLiteral("boundTo"), QStringLiteral("Where"), {}, where });
        spec.fields.append({ QStringLiteral("priority"), QStringLiteral("How urgent"), {},
            picker(priorityWords, int(_editedSpec.priority), QStringLiteral("priorityPicker"),
                [](MandateSpecChanges& c, int i) { c.priority = MandateSpecPriority(i); }) });
        spec.fields.append({ QStringLiteral("actionType"), QStringLiteral("How I should act"), {},
            picker(actionTypeLabels(), int(_editedSpec.actionType), QStringLiteral("actionTypePicker"),
                [](MandateSpecChanges& c, int i) { c.actionType = MandateActionType(i); }) });
        spec.fields.append({ QStringLiteral("requiresApproval"), QStringLiteral("Ask before acting?"), {},
            picker({ QStringLiteral("Auto"), QStringLiteral("Ask first") },
                _editedSpec.requiresApproval ? 1 : 0, QStringLiteral("approvalPicker"),
                [](MandateSpecChanges& c, int i) { c.requiresApproval = i == 1; }) });
    } else {
        spec.heroTitle = _name.trimmed();
        spec.fields.append({ QStringLiteral("condition"), QStringLiteral("What I will watch for"), {},
            readOnlyValue(_condition, nullptr) });
        const QString action = _action.trimmed();
        spec.fields.append({ QStringLiteral("action"), QStringLiteral("What I will do"), {},
            action.isEmpty()
                ? quietItalic(QStringLiteral("(observe only)"), nullptr)
                : new KitLabel(action, KitText::body.withLineHeight(1.3), ink(&AppTheme::txtPrimary)) });
        spec.fields.append({ QStringLiteral("boundTo"), QStringLiteral("Where"), {}, where });
        static const ElegantTone priorityTones[]
            = { ElegantTone::info, ElegantTone::neutral, ElegantTone::warning, ElegantTone::critical };
        spec.fields.append({ QStringLiteral("priority"), QStringLiteral("How urgent"), {},
            toneChip(priorityWords.value(int(_editedSpec.priority)), priorityTones[int(_editedSpec.priority)],
                nullptr) });
        spec.fields.append({ QStringLiteral("actionType"), QStringLiteral("How I should act"), {},
            toneChip(mandate_proposal::actionLabel(_editedSpec.action, _editedSpec.actionType),
                ElegantTone::neutral, nullptr) });
        spec.fields.append({ QStringLiteral("requiresApproval"), QStringLiteral("Ask before acting?"), {},
            _editedSpec.requiresApproval
                ? toneChip(QStringLiteral("Ask first"), ElegantTone::warning, nullptr)
                : toneChip(QStringLiteral("Auto"), ElegantTone::success, nullptr) });
    }
    return proposal_fields::buildFrame(std::move(spec), this);
}

namespace mandate_proposal {

QString boundToLabel(const QString& tag)
{
    const QString trimmed = tag.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QStringList pieces = trimmed.split(u'.');
    const QString pipeline = pieces.value(0).toLower();
    const QString layer = pieces.value(1).toLower();
    if (pipeline.isEmpty())
        return tag;
    static const QHash<QString, QString> names { { QStringLiteral("twitter"), QStringLiteral("Twitter") },
        { QStringLiteral("news"), QStringLiteral("News") },
        { QStringLiteral("youtube"), QStringLiteral("YouTube") },
        { QStringLiteral("linkedin"), QStringLiteral("LinkedIn") },
        { QStringLiteral("instagram"), QStringLiteral("Instagram") },
        { QStringLiteral("facebook"), QStringLiteral("Facebook") } };
    QString name = names.value(pipeline);
    if (name.isEmpty())
        name = pipeline.left(1).toUpper() + pipeline.mid(1);
    if (layer.isEmpty())
        return name;
    const QString word = layer == QLatin1String("layer2") ? QStringLiteral("filter out")
        : layer == QLatin1String("layer3")                ? QStringLiteral("alerts")
                                                          : layer;
    return name + QStringLiteral(" (") + word + u')';
}

QString extendSentence(const std::optional<QString>& extendsName, const QStringList& addenda)
{
    QStringList labels;
    for (const QString& addendum : addenda) {
        const QString label = boundToLabel(addendum);
        if (!label.isEmpty())
            labels.append(label);
    }
    QString phrase;
    if (labels.isEmpty())
        phrase = QStringLiteral("a new channel");
    else if (labels.size() == 1)
        phrase = labels.first();
    else
        phrase = labels.mid(0, labels.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
            + labels.last();
    const QString name = extendsName.value_or(QString()).trimmed();
    if (name.isEmpty())
        return QStringLiteral("I'm extending this rule — adding ") + phrase + u'.';
    return QStringLiteral("I'm extending \"") + name + QStringLiteral("\" — adding ") + phrase + u'.';
}

QString actionLabel(const QString& action, MandateActionType type)
{
    const QString fallback = actionTypeLabels().value(int(type));
    QString text = action.trimmed();
    if (text.isEmpty())
        return fallback;
    static const QRegularExpression breaks(QStringLiteral("[.,;]\\s"));
    text = text.split(breaks).value(0).trimmed();
    static const QRegularExpression conjunction(
        QStringLiteral("^(and|but|or)\\s+"), QRegularExpression::CaseInsensitiveOption);
    text.remove(conjunction);
    if (!text.isEmpty() && !text.at(0).isUpper())
        text[0] = text.at(0).toUpper();
    if (text.size() > 40) {
        text = text.left(40);
        const qsizetype blank = text.lastIndexOf(u' ');
        if (blank > 0)
            text = text.left(blank);
    }
    return text.isEmpty() ? fallback : text;
}

} // namespace mandate_proposal
