#include "ui/proposal_cards/presentation_proposal.h"

#include "base/json_object_builder.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/proposal_cards/card_controls.h"
#include "ui/proposal_cards/planned_media_card.h"
#include "ui/proposal_cards/proposal_cards.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using card_controls::Choice;

struct DeckControllerState {
    QPointer<PresentationProposalCard> handle;
    PresentationProposalSpecV1 spec;
};

struct DeckEditControllerState {
    QPointer<PresentationEditProposalCard> handle;
    PresentationEditProposalPayloadV1 payload;
};

// A confirm event whose edited payload is one spec as sent back.
ResumeEventPtr confirmWithSpec(const Message& message, const PresentationProposalSpecV1& spec)
{
    return std::make_shared<ConfirmProposalEventV1>(resume_events::proposalIdOf(message),
        QList<Json> { presentation_cards::specForReply(spec) }, QList<qint64> {});
}

QWidget* renderDeckBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const std::optional<PresentationProposalPayloadV1> payload
        = card_controls::parseFirst<PresentationProposalPayloadV1>(message);
    if (!payload)
        return card_controls::apology(
            QStringLiteral("I drafted a deck but couldn't load its details here. Please try again."), parent);
    auto* card = new PresentationProposalCard(payload->spec, parent);
    controller.slot = DeckControllerState { card, payload->spec };
    return card;
}

ResumeEventPtr composeDeckConfirm(const Message& message, HitlPayloadController& controller)
{
    const auto* state = std::any_cast<DeckControllerState>(&controller.slot);
    if (!state)
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
    return confirmWithSpec(message, state->handle ? state->handle->editedSpec() : state->spec);
}

QWidget* renderDeckEditBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const std::optional<PresentationEditProposalPayloadV1> payload
        = card_controls::parseFirst<PresentationEditProposalPayloadV1>(message);
    if (!payload)
        return card_controls::apology(
            QStringLiteral(
                "I drafted a change to the deck but couldn't load its details here. Please try again."),
            parent);
    auto* card = new PresentationEditProposalCard(*payload, parent);
    controller.slot = DeckEditControllerState { card, *payload };
    return card;
}

ResumeEventPtr composeDeckEditConfirm(const Message& message, HitlPayloadController& controller)
{
    const auto* state = std::any_cast<DeckEditControllerState>(&controller.slot);
    if (!state)
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
    return std::make_shared<ConfirmProposalEventV1>(resume_events::confirmOne(
        message, state->handle ? state->handle->composeEditedSpec() : state->payload));
}

// The saved deck spec goes back over the payload's spec (a list keeps its
// first entry's place; the others stay as proposed).
Message restoreDeckEdits(const Message& message, const QList<Json>& edits)
{
    const Json* payload = json::find(message.metadataOrEmpty(), "payload");
    if (edits.isEmpty() || !edits.first().is_object() || !payload)
        return message;
    const auto overlaid = [&](const Json& entry) {
        if (!entry.is_object())
            return entry;
        Json copy = entry;
        Json spec = entry.contains("spec") && entry["spec"].is_object() ? entry["spec"] : Json::object();
        copy["spec"] = json::overlaid(spec, edits.first());
        return copy;
    };
    Json next = *payload;
    if (next.is_object())
        next = overlaid(next);
    else if (next.is_array() && !next.empty())
        next[0] = overlaid(next[0]);
    else
        return message;
    Json metadata = message.metadataOrEmpty();
    metadata["payload"] = std::move(next);
    MessageChanges changes;
    changes.metadata = std::move(metadata);
    return message.copyWith(std::move(changes));
}

// A deck edit's saved positions go back over the first entry.
Message restoreDeckEditPositions(const Message& message, const QList<Json>& edits)
{
    const Json* payload = json::find(message.metadataOrEmpty(), "payload");
    if (edits.isEmpty() || !edits.first().is_object() || !payload)
        return message;
    Json next = *payload;
    Json* entry = next.is_object() ? &next : (next.is_array() && !next.empty() ? &next[0] : nullptr);
    if (!entry || !entry->is_object())
        return message;
    const Json& edit = edits.first();
    if (json::find(edit, "artifactId") && (*entry)["artifactId"] != edit["artifactId"])
        return message;
    for (const char* key : { "slideIndex", "toIndex" }) {
        if (const Json* value = json::find(edit, key))
            (*entry)[key] = *value;
    }
    Json metadata = message.metadataOrEmpty();
    metadata["payload"] = std::move(next);
    MessageChanges changes;
    changes.metadata = std::move(metadata);
    return message.copyWith(std::move(changes));
}

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

} // namespace

namespace presentation_cards {

const QList<PlacementPreset>& placementPresets()
{
    static const QList<PlacementPreset> presets = {
        { QStringLiteral("linkedin-carousel"), QStringLiteral("LinkedIn carousel"), QStringLiteral("4:5") },
        { QStringLiteral("instagram-portrait"), QStringLiteral("Instagram portrait post"),
            QStringLiteral("4:5") },
        { QStringLiteral("story-reel"), QStringLiteral("Story / Reel"), QStringLiteral("9:16") },
        { QStringLiteral("square-post"), QStringLiteral("Square post"), QStringLiteral("1:1") },
        { QStringLiteral("print-a4"), QStringLiteral("Print (A4)"), QStringLiteral("A4") },
        { QStringLiteral("print-letter"), QStringLiteral("Print (US Letter)"), QStringLiteral("Letter") },
        { QStringLiteral("poster"), QStringLiteral("Poster / Pin (2:3)"), QStringLiteral("2:3") },
        { QStringLiteral("widescreen"), QStringLiteral("Widescreen deck"), QStringLiteral("16:9") },
        { QStringLiteral("classic"), QStringLiteral("Classic deck"), QStringLiteral("4:3") },
    };
    return presets;
}

QString slideSummaryLine(int index, const PresentationProposalSlideV1& slide)
{
    const QString heading = slide.heading.value_or(QString()).trimmed();
    const QString head = heading.isEmpty() ? QStringLiteral("Slide %1").arg(index + 1) : heading;
    const QString detail = !slide.bullets.isEmpty() ? slide.bullets.first().trimmed()
                                                    : slide.subheading.value_or(QString()).trimmed();
    return detail.isEmpty() ? head : head + QStringLiteral(" — ") + detail;
}

Json specForReply(const PresentationProposalSpecV1& spec)
{
    Json json = spec.toJson();
    json.erase("slides");
    return json;
}

std::optional<qint64> parsePosition(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    if (trimmed.isEmpty() || !ok || number < 1)
        return std::nullopt;
    return number - 1;
}

QString editHeroTitle(const PresentationEditProposalPayloadV1& payload)
{
    const QString after = payload.after ? payload.after->heading.value_or(QString()).trimmed() : QString();
    const QString before = payload.before ? payload.before->heading.value_or(QString()).trimmed() : QString();
    switch (payload.operation) {
    case PresentationEditOperation::add:
        return after.isEmpty() ? QStringLiteral("New slide") : after;
    case PresentationEditOperation::replace:
        return after.isEmpty() ? QStringLiteral("Updated slide") : after;
    case PresentationEditOperation::remove:
        return before.isEmpty() ? QStringLiteral("Remove slide") : before;
    case PresentationEditOperation::reorder:
        break;
    }
    return before.isEmpty() ? QStringLiteral("Move slide") : before;
}

QString changeDescription(const PresentationEditProposalPayloadV1& payload, std::optional<qint64> slideIndex,
    std::optional<qint64> toIndex)
{
    const QString after = payload.after ? payload.after->heading.value_or(QString()).trimmed() : QString();
    const QString before = payload.before ? payload.before->heading.value_or(QString()).trimmed() : QString();
    const QString which = slideIndex ? QStringLiteral("slide ") + QString::number(*slideIndex + 1)
                                     : QStringLiteral("the slide");
    const QString named = before.isEmpty() ? QString() : QStringLiteral(" (") + quoted(before) + u')';
    switch (payload.operation) {
    case PresentationEditOperation::add: {
        const QString where = slideIndex ? QStringLiteral("at position ") + QString::number(*slideIndex + 1)
                                         : QStringLiteral("at the end");
        if (after.isEmpty())
            return QStringLiteral("Adding a new slide ") + where + u'.';
        return QStringLiteral("Adding a slide: ") + quoted(after) + u' ' + where + u'.';
    }
    case PresentationEditOperation::replace:
        return QStringLiteral("Replacing ") + which + named + QStringLiteral(" with ")
            + (after.isEmpty() ? QStringLiteral("new content") : quoted(after)) + u'.';
    case PresentationEditOperation::remove:
        return QStringLiteral("Removing ") + which + named + u'.';
    case PresentationEditOperation::reorder:
        break;
    }
    return QStringLiteral("Moving ") + which + named
        + (toIndex ? QStringLiteral(" to position ") + QString::number(*toIndex + 1) : QString()) + u'.';
}

} // namespace presentation_cards

namespace proposal_cards {

void registerPresentationProposals(PayloadKindRegistry& registry)
{
    PayloadKindEntry deck;
    deck.render = renderDeckBody;
    deck.confirmEvent = composeDeckConfirm;
    // A draft holds the chosen spec: laid back over the first entry's spec.
    deck.restoreEdits = restoreDeckEdits;
    registry.registerKind(ChatPayloadKind::presentationProposalV1, std::move(deck));

    PayloadKindEntry edit;
    edit.render = renderDeckEditBody;
    edit.confirmEvent = composeDeckEditConfirm;
    // A draft holds the typed positions: laid back over the same deck's change.
    edit.restoreEdits = restoreDeckEditPositions;
    registry.registerKind(ChatPayloadKind::presentationEditProposalV1, std::move(edit));
}

} // namespace proposal_cards

PresentationProposalCard::PresentationProposalCard(PresentationProposalSpecV1 spec, QWidget* parent)
    : QWidget(parent)
    , _editedSpec(std::move(spec))
    , _offersPresets(_editedSpec.placementPreset.has_value())
{
    setObjectName(QStringLiteral("presentationProposalCard"));
    _box = new QVBoxLayout(this);
    _box->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void PresentationProposalCard::apply(const PresentationProposalSpecChanges& changes)
{
    _editedSpec = _editedSpec.copyWith(changes);
    rebuild();
}

void PresentationProposalCard::choosePreset(const QString& presetId)
{
    for (const PlacementPreset& preset : presentation_cards::placementPresets()) {
        if (preset.id == presetId) {
            _editedSpec = _editedSpec.copyWithPreset(preset);
            rebuild();
            return;
        }
    }
}

void PresentationProposalCard::rebuild()
{
    using namespace proposal_fields;
    planned_media::discard(_frame);
    FrameSpec frame;
    frame.headline = QStringLiteral("Here's the deck I drafted");
    frame.heroTitle = _editedSpec.title;

    QWidget* slides = nullptr;
    if (_editedSpec.slides.isEmpty()) {
        slides = readOnlyValue(QString(), nullptr);
    } else {
        slides = new QWidget;
        auto* column = new QVBoxLayout(slides);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(slides, column, 6);
        for (int i = 0; i < _editedSpec.slides.size(); ++i)
            column->addWidget(
                new ElegantBulletRow(presentation_cards::slideSummaryLine(i, _editedSpec.slides[i]), slides));
    }
    frame.fields.append({ QStringLiteral("slides"), QStringLiteral("Slides"), {}, slides });
    frame.fields.append({ QStringLiteral("theme"), QStringLiteral("Theme"), {},
        card_controls::segmented(
            { { QStringLiteral("light"), QStringLiteral("Light") },
                { QStringLiteral("dark"), QStringLiteral("Dark") } },
            toWire(_editedSpec.theme),
            [this](const QString& value) {
                PresentationProposalSpecChanges changes;
                changes.theme = presentation::themeFromWire(value);
                apply(changes);
            },
            QStringLiteral("themePicker")) });
    frame.fields.append({ QStringLiteral("watermark"), QStringLiteral("Watermark"), {},
        card_controls::switchRow(
            _editedSpec.watermark ? QStringLiteral("Stamped with your mark") : QStringLiteral("No watermark"),
            _editedSpec.watermark, true,
            [this](bool on) {
                PresentationProposalSpecChanges changes;
                changes.watermark = on;
                apply(changes);
            },
            QStringLiteral("watermarkSwitch")) });

    QList<ElegantSelectOption> options;
    if (_offersPresets) {
        for (const PlacementPreset& preset : presentation_cards::placementPresets())
            options.append({ preset.id, preset.label });
    } else {
        for (std::size_t i = 0; i < WireNames<PresentationAspectRatio>::names.size(); ++i) {
            const auto ratio = PresentationAspectRatio(i);
            options.append({ toWire(ratio), presentation::aspectRatioLabel(ratio) });
        }
    }
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto* select = new ElegantSelect(options, holder);
    select->setObjectName(
        _offersPresets ? QStringLiteral("presetPicker") : QStringLiteral("aspectRatioPicker"));
    select->setPlaceholder(QStringLiteral("Select"));
    select->setMenuWidth(_offersPresets ? 280 : 260);
    Zoom::setFixedWidth(select, _offersPresets ? 280 : 260);
    select->setCurrentValue(
        _offersPresets ? _editedSpec.placementPreset.value_or(QString()) : toWire(_editedSpec.aspectRatio));
    connect(select, &ElegantSelect::valueChosen, this, [this](const QVariant& value) {
        if (!value.isValid())
            return;
        if (_offersPresets) {
            choosePreset(value.toString());
            return;
        }
        PresentationProposalSpecChanges changes;
        changes.aspectRatio = presentation::aspectRatioFromWire(value.toString());
        apply(changes);
    });
    row->addWidget(select);
    row->addStretch(1);
    frame.fields.append({ QStringLiteral("aspectRatio"), QStringLiteral("Shape"),
        _offersPresets
            ? QStringLiteral("Where this deck is headed. Pick a different placement to change the shape.")
            : QStringLiteral("The slide proportions. Pick what fits where you'll show this."),
        holder });
    _frame = buildFrame(std::move(frame), this);
    _box->addWidget(_frame);
}

PresentationEditProposalCard::PresentationEditProposalCard(
    PresentationEditProposalPayloadV1 payload, QWidget* parent)
    : QWidget(parent)
    , _payload(std::move(payload))
    , _slideIndex(_payload.slideIndex)
    , _toIndex(_payload.toIndex)
{
    setObjectName(QStringLiteral("presentationEditProposalCard"));
    const std::optional<qint64> shown
        = _payload.operation == PresentationEditOperation::reorder ? _toIndex : _slideIndex;
    _positionText = shown ? QString::number(*shown + 1) : QString();
    _box = new QVBoxLayout(this);
    _box->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

PresentationEditProposalPayloadV1 PresentationEditProposalCard::composeEditedSpec() const
{
    PresentationEditProposalPayloadV1 edited = _payload;
    edited.slideIndex = _slideIndex;
    edited.toIndex = _toIndex;
    return edited;
}

void PresentationEditProposalCard::typePosition(const QString& text)
{
    auto* field = findChild<ElegantTextField*>(QStringLiteral("positionField"));
    if (field)
        field->setText(text);
}

void PresentationEditProposalCard::rebuild()
{
    using namespace proposal_fields;
    planned_media::discard(_frame);
    FrameSpec frame;
    frame.headline = QStringLiteral("Here's the change I'm proposing");
    frame.heroTitle = presentation_cards::editHeroTitle(_payload);
    auto* sentence = new KitLabel(presentation_cards::changeDescription(_payload, _slideIndex, _toIndex),
        KitText::body.withLineHeight(1.4), ink(&AppTheme::txtPrimary));
    sentence->setObjectName(QStringLiteral("changeSentence"));
    frame.fields.append({ QStringLiteral("change"), QStringLiteral("What's changing"), {}, sentence });

    const bool reorder = _payload.operation == PresentationEditOperation::reorder;
    const bool add = _payload.operation == PresentationEditOperation::add;
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto* field = new ElegantTextField(holder);
    field->setObjectName(QStringLiteral("positionField"));
    field->setKeyboard(ElegantTextField::Keyboard::number);
    field->setHint(add ? QStringLiteral("End of deck") : QStringLiteral("Slide number"));
    field->setFormatter(&ElegantTextField::digitsOnly);
    field->setText(_positionText);
    Zoom::setMaximumWidth(field, 140);
    // The sentence follows the typing; the field itself is not rebuilt, so
    // it keeps its focus and cursor.
    connect(field, &ElegantTextField::textChanged, this, [this, sentence, reorder](const QString& text) {
        _positionText = text;
        (reorder ? _toIndex : _slideIndex) = presentation_cards::parsePosition(text);
        sentence->setText(presentation_cards::changeDescription(_payload, _slideIndex, _toIndex));
    });
    row->addWidget(field);
    row->addStretch(1);
    frame.fields.append({ reorder ? QStringLiteral("toIndex") : QStringLiteral("slideIndex"),
        add ? QStringLiteral("Position")
            : (reorder ? QStringLiteral("Move to position") : QStringLiteral("Slide position")),
        add ? QStringLiteral("Leave blank to add it at the end of the deck.") : QString(), holder });
    _frame = buildFrame(std::move(frame), this);
    _box->addWidget(_frame);
}
