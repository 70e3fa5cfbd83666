#pragma once

#include "data/chat_payloads/presentation_edit_proposal_payload.h"
#include "data/chat_payloads/presentation_proposal_payload.h"

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace presentation_cards {

// The places a deck can be meant for, in the picker's order.
const QList<PlacementPreset>& placementPresets();
// "Slide 3 — first bullet", "Pricing".
QString slideSummaryLine(int index, const PresentationProposalSlideV1& slide);
// The spec as sent back: every chosen value, never the slide list (the
// slides are not edited here, and an empty list would replace the planned
// ones).
Json specForReply(const PresentationProposalSpecV1& spec);
// A typed 1-based slide number as a 0-based index; none for blank, 0 or
// anything that is no whole number.
std::optional<qint64> parsePosition(const QString& text);
QString editHeroTitle(const PresentationEditProposalPayloadV1& payload);
QString changeDescription(const PresentationEditProposalPayloadV1& payload, std::optional<qint64> slideIndex,
    std::optional<qint64> toIndex);

} // namespace presentation_cards

// A drafted deck: its title and slide outline, with the theme, watermark
// and shape (or placement) to choose; every choice applies at once.
class PresentationProposalCard : public QWidget {
    Q_OBJECT
public:
    PresentationProposalCard(PresentationProposalSpecV1 spec, QWidget* parent = nullptr);

    const PresentationProposalSpecV1& editedSpec() const { return _editedSpec; }
    void apply(const PresentationProposalSpecChanges& changes);
    void choosePreset(const QString& presetId);

private:
    void rebuild();

    PresentationProposalSpecV1 _editedSpec;
    bool _offersPresets;
    QVBoxLayout* _box;
    QWidget* _frame = nullptr;
};

// One change to a slide of an existing deck, with the position it applies
// to typed as a slide number.
class PresentationEditProposalCard : public QWidget {
    Q_OBJECT
public:
    PresentationEditProposalCard(PresentationEditProposalPayloadV1 payload, QWidget* parent = nullptr);

    // The payload with the card's slide and target positions.
    PresentationEditProposalPayloadV1 composeEditedSpec() const;
    // As typing `text` into the position field does.
    void typePosition(const QString& text);

private:
    void rebuild();

    PresentationEditProposalPayloadV1 _payload;
    std::optional<qint64> _slideIndex;
    std::optional<qint64> _toIndex;
    QString _positionText;
    QVBoxLayout* _box;
    QWidget* _frame = nullptr;
};
