#include "ui/approvals/playbook_proposal.h"

#include "base/json_object_builder.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_radio_row.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

struct PlaybookEnvelope {
    PlaybookSpec spec;
    PlaybookProposalDisposition disposition = PlaybookProposalDisposition::create;
    std::optional<QString> existingNoteContent;
    QList<PlaybookConflict> conflicts;
    PlaybookConflictResolution resolution = PlaybookConflictResolution::keepNew;
};

struct PlaybookControllerState {
    QList<QPointer<PlaybookProposalCard>> handles;
    QList<PlaybookEnvelope> envelopes;
};

const QList<PlaybookConflictResolution>& playbookResolutions()
{
    static const QList<PlaybookConflictResolution> all { PlaybookConflictResolution::keepNew,
        PlaybookConflictResolution::keepOld, PlaybookConflictResolution::keepBoth };
    return all;
}

QString playbookResolutionLabel(PlaybookConflictResolution resolution)
{
    switch (resolution) {
    case PlaybookConflictResolution::keepNew:
        break;
    case PlaybookConflictResolution::keepOld:
        return QStringLiteral("Keep old (discard new)");
    case PlaybookConflictResolution::keepBoth:
        return QStringLiteral("Keep both (decide later)");
    }
    return QStringLiteral("Keep new (supersede old)");
}

// A saved draft comes back laid over "spec" as the whole edited entry
// ({"spec": ..., "conflictResolution": ...}); unwrap it so the card shows
// what the leader had chosen.
void unwrapRestoredEntry(Json& spec, PlaybookEnvelope& envelope)
{
    if (const Json* inner = json::find(spec, "spec"); inner && inner->is_object()) {
        Json merged = spec;
        merged.erase("spec");
        merged.erase("conflictResolution");
        merged = json::overlaid(merged, *inner);
        if (const std::optional<QString> chosen = proposal_payload::text(spec, "conflictResolution")) {
            for (PlaybookConflictResolution resolution : playbookResolutions()) {
                if (playbook_enums::wire(resolution) == *chosen)
                    envelope.resolution = resolution;
            }
        }
        spec = std::move(merged);
    }
}

QList<PlaybookEnvelope> parsePlaybookEntries(const Message& message)
{
    QList<PlaybookEnvelope> result;
    for (const Json& entry : proposal_payload::entries(message)) {
        const Json* found = json::find(entry, "spec");
        if (!found || !found->is_object())
            continue;
        try {
            PlaybookEnvelope envelope;
            Json spec = *found;
            unwrapRestoredEntry(spec, envelope);
            envelope.spec = PlaybookSpec::fromJson(spec);
            envelope.disposition
                = playbook_enums::dispositionFromWire(proposal_payload::text(entry, "disposition"));
            envelope.existingNoteContent = proposal_payload::text(entry, "existingNoteContent");
            if (const Json* conflicts = json::find(entry, "conflictsWith");
                conflicts && conflicts->is_array()) {
                for (const Json& conflict : *conflicts) {
                    if (conflict.is_object())
                        envelope.conflicts.append(PlaybookConflict::fromJson(conflict));
                }
            }
            result.append(std::move(envelope));
        } catch (const std::exception&) {
            // An entry whose values have the wrong types is skipped.
        }
    }
    return result;
}

QWidget* renderPlaybookBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const QList<PlaybookEnvelope> envelopes = parsePlaybookEntries(message);
    if (envelopes.isEmpty()) {
        return proposal_fields::apology(
            QStringLiteral("I drafted a rule but couldn't load its details here. Please try again."), parent);
    }
    const QString key = proposal_payload::interruptKey(message);
    PlaybookControllerState state;
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(column, layout, 12);
    for (qsizetype i = 0; i < envelopes.size(); ++i) {
        const PlaybookEnvelope& envelope = envelopes[i];
        auto* card
            = new PlaybookProposalCard(envelope.spec, envelope.disposition, envelope.existingNoteContent,
                envelope.conflicts, envelope.resolution, ProposalCard::memoryKeyOf(key, i), column);
        layout->addWidget(card);
        state.handles.append(card);
    }
    state.envelopes = envelopes;
    controller.slot = std::move(state);
    return column;
}

// The edited payload entries are not specs of one record type, so the
// event is put together here rather than by the shared builder.
ResumeEventPtr composePlaybookConfirm(const Message& message, HitlPayloadController& controller)
{
    const auto* state = std::any_cast<PlaybookControllerState>(&controller.slot);
    if (!state)
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
    QList<Json> edited;
    for (qsizetype i = 0; i < state->envelopes.size(); ++i) {
        const QPointer<PlaybookProposalCard>& handle = state->handles.value(i);
        edited.append(
            handle ? handle->composeEditedPayload() : Json { { "spec", state->envelopes[i].spec.toJson() } });
    }
    return std::make_shared<ConfirmProposalEventV1>(
        resume_events::proposalIdOf(message), std::move(edited), QList<qint64> {});
}

// A box with a tone's tint at 6 % holding a rule's text ("—" when empty).
class PlaybookDiffPanel : public QWidget {
public:
    PlaybookDiffPanel(const QString& text, ElegantTone tone, QWidget* parent)
        : QWidget(parent)
        , _tone(tone)
    {
        setObjectName(QStringLiteral("diffPanel"));
        auto* layout = new QVBoxLayout(this);
        Zoom::setMargins(this, layout, 12, 12, 12, 12);
        layout->addWidget(new KitLabel(text.isEmpty() ? QStringLiteral("—") : text,
            KitText::body.withLineHeight(1.35), ink(&AppTheme::txtPrimary), this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = ElegantSurface::toneColour(_tone);
        tint.setAlphaF(0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(rect(), 6, 6);
    }

private:
    ElegantTone _tone;
};

QWidget* anchorRow(const std::optional<QString>& subjectId)
{
    const QString id = subjectId.value_or(QString()).trimmed();
    if (id.isEmpty()) {
        auto* label = new KitLabel(
            QStringLiteral("Generic (applies broadly)"), KitText::body, ink(&AppTheme::txtTertiary));
        return label;
    }
    return proposal_fields::toneChip(
        QStringLiteral("Subject ") + id.left(8) + QStringLiteral("…"), ElegantTone::neutral, nullptr);
}

QWidget* validityRow(const std::optional<PlaybookValidity>& validity)
{
    if (!validity || (!validity->from && !validity->until)) {
        return new KitLabel(QStringLiteral("No sunset date set"), KitText::body, ink(&AppTheme::txtTertiary));
    }
    QStringList parts;
    if (validity->from)
        parts.append(QStringLiteral("From ") + proposal_fields::shortDate(*validity->from));
    if (validity->until)
        parts.append(QStringLiteral("Until ") + proposal_fields::shortDate(*validity->until));
    return new KitLabel(parts.join(QStringLiteral("  ·  ")), KitText::body, ink(&AppTheme::txtPrimary));
}

} // namespace

namespace approval_kinds {

void registerPlaybookProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderPlaybookBody;
    entry.confirmEvent = composePlaybookConfirm;
    registry.registerKind(ChatPayloadKind::playbookProposalV1, std::move(entry));
}

} // namespace approval_kinds

PlaybookProposalCard::PlaybookProposalCard(PlaybookSpec spec, PlaybookProposalDisposition disposition,
    std::optional<QString> existingNoteContent, QList<PlaybookConflict> conflicts,
    PlaybookConflictResolution resolution, QString memoryKey, QWidget* parent)
    : ProposalCard(std::move(memoryKey), parent)
    , _editedSpec(std::move(spec))
    , _disposition(disposition)
    , _existingNoteContent(std::move(existingNoteContent))
    , _conflicts(std::move(conflicts))
    , _resolution(resolution)
    , _content(_editedSpec.content)
{
    setObjectName(QStringLiteral("playbookProposalCard"));
    rebuild();
}

Json PlaybookProposalCard::composeEditedPayload() const
{
    PlaybookSpecChanges changes;
    changes.content = _content.trimmed();
    Json entry = { { "spec", _editedSpec.copyWith(changes).toJson() } };
    if (_disposition == PlaybookProposalDisposition::conflictsWithExisting)
        entry["conflictResolution"] = json::toStd(playbook_enums::wire(_resolution));
    return entry;
}

void PlaybookProposalCard::setResolution(PlaybookConflictResolution resolution)
{
    _resolution = resolution;
    rebuild();
}

QWidget* PlaybookProposalCard::mergeBlock() const
{
    const QString before = _existingNoteContent.value_or(QString()).trimmed();
    if (before.isEmpty())
        return nullptr;
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("mergeDiff"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ElegantSectionLabel(QStringLiteral("What was there before"), block));
    Zoom::addSpacing(block, column, 6);
    column->addWidget(new PlaybookDiffPanel(before, ElegantTone::neutral, block));
    Zoom::addSpacing(block, column, 12);
    column->addWidget(new ElegantSectionLabel(QStringLiteral("What it becomes after the merge"), block));
    Zoom::addSpacing(block, column, 6);
    column->addWidget(new PlaybookDiffPanel(_content.trimmed(), ElegantTone::info, block));
    return block;
}

QWidget* PlaybookProposalCard::conflictBlock()
{
    if (_conflicts.isEmpty())
        return nullptr;
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("conflictResolution"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ElegantSectionLabel(QStringLiteral("The rules you already have"), block));
    Zoom::addSpacing(block, column, 6);
    for (const PlaybookConflict& conflict : _conflicts) {
        column->addWidget(new PlaybookDiffPanel(conflict.content, ElegantTone::warning, block));
        if (!conflict.reason.trimmed().isEmpty()) {
            Zoom::addSpacing(block, column, 4);
            column->addWidget(new KitLabel(
                conflict.reason, KitText::small.withItalic(true), ink(&AppTheme::txtTertiary), block));
        }
        Zoom::addSpacing(block, column, 8);
    }
    Zoom::addSpacing(block, column, 6);
    column->addWidget(new ElegantSectionLabel(QStringLiteral("How should I resolve this?"), block));
    Zoom::addSpacing(block, column, 6);
    for (PlaybookConflictResolution resolution : playbookResolutions()) {
        auto* row
            = new ElegantRadioRow(playbookResolutionLabel(resolution), resolution == _resolution, block);
        row->setObjectName(QStringLiteral("resolution_") + playbook_enums::wire(resolution));
        connect(row, &ElegantRadioRow::activated, this, [this, resolution] { setResolution(resolution); });
        column->addWidget(row);
    }
    return block;
}

QWidget* PlaybookProposalCard::buildFrame()
{
    using namespace proposal_fields;
    FrameSpec spec;
    switch (_disposition) {
    case PlaybookProposalDisposition::create:
        spec.headline = QStringLiteral("Here's the rule I'm capturing");
        break;
    case PlaybookProposalDisposition::mergeIntoExisting:
        spec.headline = QStringLiteral("Here's the merge I drafted");
        spec.badge = noticeBadge(QStringLiteral("⇄"), AppTheme::infoBlue,
            QStringLiteral("I found a related rule already — this expands it. Confirm to merge."),
            QStringLiteral("mergeBadge"), nullptr);
        spec.afterFields = mergeBlock();
        break;
    case PlaybookProposalDisposition::conflictsWithExisting:
        spec.headline = QStringLiteral("This contradicts a rule you already have");
        spec.badge = noticeBadge(QStringLiteral("!"), AppTheme::accent,
            QStringLiteral("This contradicts an existing rule. Pick which is canonical."),
            QStringLiteral("conflictBadge"), nullptr);
        spec.afterFields = conflictBlock();
        break;
    }
    spec.trailing = editToggle();
    if (isEditing()) {
        spec.fields.append({ QStringLiteral("content"), QStringLiteral("The rule"),
            QStringLiteral("Keep it short and durable."),
            textField(
                &_content, QStringLiteral("e.g. \"Never schedule meetings before 10 AM\""), 4, nullptr) });
        QStringList labels;
        for (int i = 0; i <= int(PlaybookScope::custom); ++i)
            labels.append(playbook_enums::label(PlaybookScope(i)));
        auto* picker = new ChipPicker(labels, int(_editedSpec.scope));
        picker->setObjectName(QStringLiteral("scopePicker"));
        connect(picker, &ChipPicker::picked, this, [this](int index) {
            PlaybookSpecChanges changes;
            changes.scope = PlaybookScope(index);
            _editedSpec = _editedSpec.copyWith(changes);
            rebuild();
        });
        spec.fields.append({ QStringLiteral("scope"), QStringLiteral("Scope"), {}, picker });
    } else {
        spec.fields.append(
            { QStringLiteral("content"), QStringLiteral("The rule"), {}, readOnlyValue(_content, nullptr) });
        const QString tag = _editedSpec.customTag.value_or(QString()).trimmed();
        spec.fields.append({ QStringLiteral("scope"), QStringLiteral("Scope"), {},
            toneChip(
                playbook_enums::label(_editedSpec.scope, tag.isEmpty() ? std::nullopt : std::optional(tag)),
                ElegantTone::info, nullptr) });
    }
    spec.fields.append(
        { QStringLiteral("subjectId"), QStringLiteral("Anchored to"), {}, anchorRow(_editedSpec.subjectId) });
    if (_editedSpec.scope == PlaybookScope::temporary) {
        spec.fields.append({ QStringLiteral("validity"), QStringLiteral("Valid until"), {},
            validityRow(_editedSpec.validity) });
    }
    return proposal_fields::buildFrame(std::move(spec), this);
}
