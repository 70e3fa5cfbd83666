#pragma once

#include "features/onboarding_discovery/research_piece_store.h"
#include "ui/kit/elegant_surface.h"

#include <QString>

#include <optional>

// How one research piece reads on its card, without widgets.
namespace research_piece_card {
enum class PieceState { lookingIntoIt, good, thin, couldNotFind, troubleLoading };

// Error, loading, ready without a result or with the catalogue defaults,
// ready without candidates, else good.
PieceState pieceState(const ResearchPiece& piece);
// Thin, could not find and trouble loading ask the leader to choose.
bool needsChoice(PieceState state);

struct PieceCopy {
    QString label; // the header chip
    ElegantTone tone;
    std::optional<QString> line; // shown in the body
};
const PieceCopy& copyFor(PieceState state);

enum class Trailing { chip, approved, skipped };
enum class ControlsLayout { none, wide, narrow };

// Everything the card decides for one piece of the store.
struct PieceCardView {
    PieceState state = PieceState::lookingIntoIt;
    Trailing trailing = Trailing::chip;
    bool expanded = true;
    // The tone that colours the card's edge; none without a choice to make.
    std::optional<ElegantTone> accent;
    // Ready, seeded, and the editor still holds the seeded text exactly.
    bool showLooksRight = false;
    ControlsLayout controls = ControlsLayout::none;
    bool retryEnabled = false;
    // Approved or skipped: the body takes no keyboard focus.
    bool bodyFocusable = true;
};
// `width` is the width the controls get (below 380: "Answer" and a more
// button).
PieceCardView viewFor(const ResearchPieceStore& store, const QString& pieceId, int width);

// A request of the card's header: expanding reopens an approved piece or
// takes back a skip; collapsing does nothing, so an open card closes only
// through its own buttons.
void headerRequested(ResearchPieceStore& store, const QString& pieceId, bool expand);

inline const QString editorHint
    = QStringLiteral("We couldn't find much about you online. Add what we should know, one per line.");
} // namespace research_piece_card
