#include "ui/approvals/subject_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "data/planning/subject_wording.h"
#include "ui/approvals/batch_proposal_table.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/kit_label.h"
#include "ui/style/fixed_colours.h"

#include <QPointer>

namespace {

struct SubjectEnvelope {
    SubjectSpec spec;
    SubjectProposalDisposition disposition = SubjectProposalDisposition::create;
    std::optional<QString> matchedName;
    QStringList platforms;
};

struct SubjectControllerState {
    QPointer<SubjectProposalCard> handle;
    SubjectEnvelope envelope;
};

struct SubjectBatchControllerState {
    QString interruptKey;
    std::shared_ptr<QList<bool>> keepFlags;
    QList<SubjectEnvelope> envelopes;
};

// The platforms of `watchOn`: trimmed, lower case, blanks and non-maps left out.
QStringList watchedPlatforms(const Json& entry)
{
    QStringList platforms;
    const Json* watchOn = json::find(entry, "watchOn");
    if (!watchOn || !watchOn->is_array())
        return platforms;
    for (const Json& element : *watchOn) {
        const std::optional<QString> platform = proposal_payload::text(element, "platform");
        if (platform && !platform->trimmed().isEmpty())
            platforms.append(platform->trimmed().toLower());
    }
    return platforms;
}

QList<SubjectEnvelope> parseSubjectEntries(const Message& message)
{
    QList<SubjectEnvelope> result;
    for (const Json& entry : proposal_payload::entries(message)) {
        const Json* spec = json::find(entry, "spec");
        if (!spec || !spec->is_object())
            continue;
        try {
            SubjectEnvelope envelope;
            envelope.spec = SubjectSpec::fromJson(*spec);
            envelope.disposition
                = subject_disposition::fromWire(proposal_payload::text(entry, "disposition"));
            envelope.matchedName = proposal_payload::text(entry, "matchesExistingSubjectName");
            envelope.platforms = watchedPlatforms(entry);
            result.append(std::move(envelope));
        } catch (const std::exception&) {
            // An entry whose values have the wrong types is skipped.
        }
    }
    return result;
}

BatchProposalRow subjectRow(const SubjectEnvelope& envelope)
{
    BatchProposalRow row;
    row.title = envelope.spec.name;
    row.tag = subject_wording::categoryLabel(envelope.spec.category);
    if (!envelope.spec.aliases.isEmpty())
        row.subtitle = envelope.spec.aliases.join(QStringLiteral(" · "));
    if (envelope.spec.canonicalId && !envelope.spec.canonicalId->trimmed().isEmpty())
        row.detailItems.append(QStringLiteral("matched: ") + *envelope.spec.canonicalId);
    row.platforms = envelope.platforms;
    return row;
}

QWidget* renderSubjectBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const QList<SubjectEnvelope> envelopes = parseSubjectEntries(message);
    if (envelopes.isEmpty()) {
        return proposal_fields::apology(
            QStringLiteral("I wanted to add this but couldn't read the details — please try again."), parent);
    }
    const QString key = proposal_payload::interruptKey(message);
    if (envelopes.size() == 1) {
        auto* card = new SubjectProposalCard(envelopes[0].spec, envelopes[0].disposition,
            envelopes[0].matchedName, ProposalCard::memoryKeyOf(key, 0), parent);
        controller.slot = SubjectControllerState { card, envelopes[0] };
        return card;
    }
    auto* kept = std::any_cast<SubjectBatchControllerState>(&controller.slot);
    if (!kept || kept->interruptKey != key) {
        controller.slot = SubjectBatchControllerState { key,
            BatchProposalTable::keepFlagsFor(key, envelopes.size()), envelopes };
        kept = std::any_cast<SubjectBatchControllerState>(&controller.slot);
    }
    QList<BatchProposalRow> rows;
    for (const SubjectEnvelope& envelope : kept->envelopes)
        rows.append(subjectRow(envelope));
    return new BatchProposalTable(
        QStringLiteral("Who and what I'll watch for you"), rows, kept->keepFlags, parent);
}

ResumeEventPtr composeSubjectConfirm(const Message& message, HitlPayloadController& controller)
{
    if (const auto* single = std::any_cast<SubjectControllerState>(&controller.slot)) {
        const SubjectSpec spec = single->handle ? single->handle->composeEditedSpec() : single->envelope.spec;
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirmOne(message, spec));
    }
    if (const auto* batch = std::any_cast<SubjectBatchControllerState>(&controller.slot)) {
        const QList<qint64> dropped = BatchProposalTable::droppedOf(*batch->keepFlags);
        if (dropped.size() == batch->keepFlags->size())
            return std::make_shared<CancelProposalEventV1>(resume_events::cancelProposal(message));
        QList<SubjectSpec> specs;
        for (const SubjectEnvelope& envelope : batch->envelopes)
            specs.append(envelope.spec);
        return std::make_shared<ConfirmProposalEventV1>(
            resume_events::confirmEdited(message, specs, dropped));
    }
    return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
}

// The categories the picker offers, in their order; a business area is
// only ever proposed, never picked.
QList<SubjectSpecCategory> pickableCategories()
{
    QList<SubjectSpecCategory> result;
    for (int i = 0; i <= int(SubjectSpecCategory::OTHER); ++i) {
        if (SubjectSpecCategory(i) != SubjectSpecCategory::AREA)
            result.append(SubjectSpecCategory(i));
    }
    return result;
}

} // namespace

namespace approval_kinds {

void registerSubjectProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderSubjectBody;
    entry.confirmEvent = composeSubjectConfirm;
    registry.registerKind(ChatPayloadKind::subjectProposalV1, std::move(entry));
}

} // namespace approval_kinds

SubjectProposalCard::SubjectProposalCard(SubjectSpec spec, SubjectProposalDisposition disposition,
    std::optional<QString> matchedName, QString memoryKey, QWidget* parent)
    : ProposalCard(std::move(memoryKey), parent)
    , _editedSpec(std::move(spec))
    , _disposition(disposition)
    , _matchedName(std::move(matchedName))
    , _name(_editedSpec.name)
    , _aliases(_editedSpec.aliases.join(QStringLiteral(", ")))
{
    setObjectName(QStringLiteral("subjectProposalCard"));
    rebuild();
}

SubjectSpec SubjectProposalCard::composeEditedSpec() const
{
    QStringList aliases;
    for (const QString& piece : _aliases.trimmed().split(u',')) {
        if (!piece.trimmed().isEmpty())
            aliases.append(piece.trimmed());
    }
    return _editedSpec.copyWith(_name.trimmed(), aliases);
}

QWidget* SubjectProposalCard::buildFrame()
{
    using namespace proposal_fields;
    const bool matches = _disposition == SubjectProposalDisposition::matchExisting;
    FrameSpec spec;
    spec.headline = matches ? QStringLiteral("I already track this — confirm to keep using it")
                            : QStringLiteral("Here's the entity I'm setting up to watch");
    if (matches) {
        const QString name = _matchedName.value_or(QString()).trimmed();
        const QString sentence = name.isEmpty()
            ? QStringLiteral("I already know this — using the existing entry. Confirm to proceed.")
            : QStringLiteral("I already know \"%1\" — using the existing entry. Confirm to proceed.")
                  .arg(name);
        spec.badge = noticeBadge(
            QStringLiteral("✓"), AppTheme::infoBlue, sentence, QStringLiteral("matchBadge"), nullptr);
    }
    spec.trailing = editToggle();
    if (isEditing()) {
        spec.fields.append({ QStringLiteral("name"), QStringLiteral("Who or what"),
            QStringLiteral("The entity I will watch."),
            textField(&_name, QStringLiteral("e.g. \"Harbour Street Bakery\""), 1, nullptr) });
        const QList<SubjectSpecCategory> choices = pickableCategories();
        QStringList labels;
        for (SubjectSpecCategory category : choices)
            labels.append(subject_wording::categoryLabel(category));
        auto* picker = new ChipPicker(labels, int(choices.indexOf(_editedSpec.category)));
        picker->setObjectName(QStringLiteral("categoryPicker"));
        connect(picker, &ChipPicker::picked, this, [this, choices](int index) {
            _editedSpec = _editedSpec.copyWith(std::nullopt, std::nullopt, choices.value(index));
            rebuild();
        });
        spec.fields.append({ QStringLiteral("category"), QStringLiteral("Kind"), {}, picker });
        spec.fields.append(
            { QStringLiteral("aliases"), QStringLiteral("Also known as"), QStringLiteral("Comma-separated."),
                textField(&_aliases, QStringLiteral("e.g. @harbourbakery, Harbor St Bakery"), 1, nullptr) });
    } else {
        spec.heroTitle = _name.trimmed();
        spec.fields.append({ QStringLiteral("category"), QStringLiteral("Kind"), {},
            toneChip(subject_wording::categoryLabel(_editedSpec.category), ElegantTone::neutral, nullptr) });
        spec.fields.append({ QStringLiteral("aliases"), QStringLiteral("Also known as"), {},
            chipStrip(_editedSpec.aliases, nullptr) });
    }
    const QString canonicalId = _editedSpec.canonicalId.value_or(QString()).trimmed();
    if (!canonicalId.isEmpty()) {
        TextSpec monospace = KitText::smallLight;
        monospace.mono = true;
        auto* value = new KitLabel(
            QStringLiteral("matched: ") + *_editedSpec.canonicalId, monospace, ink(&AppTheme::txtTertiary));
        proposal_fields::padVertically(value, 2);
        spec.fields.append({ QStringLiteral("canonicalId"), QStringLiteral("Reference"), {}, value });
    }
    return proposal_fields::buildFrame(std::move(spec), this);
}
