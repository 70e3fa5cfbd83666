#include "features/onboarding_discovery/research_piece_card.h"

namespace research_piece_card {

PieceState pieceState(const ResearchPiece& piece)
{
    switch (piece.status) {
    case ResearchPiece::Status::error:
        return PieceState::troubleLoading;
    case ResearchPiece::Status::loading:
        return PieceState::lookingIntoIt;
    case ResearchPiece::Status::ready:
        break;
    }
    if (!piece.result || piece.result->source == QStringLiteral("catalog-defaults"))
        return PieceState::couldNotFind;
    if (piece.result->candidates.isEmpty())
        return PieceState::thin;
    return PieceState::good;
}

bool needsChoice(PieceState state)
{
    return state == PieceState::thin || state == PieceState::couldNotFind
        || state == PieceState::troubleLoading;
}

const PieceCopy& copyFor(PieceState state)
{
    static const PieceCopy looking { QStringLiteral("Looking into this…"), ElegantTone::neutral,
        std::nullopt };
    static const PieceCopy good { QStringLiteral("Ready"), ElegantTone::success, std::nullopt };
    static const PieceCopy thin { QStringLiteral("Found little"), ElegantTone::warning,
        QStringLiteral("I found very little on this.") };
    static const PieceCopy notFound { QStringLiteral("Couldn't find"), ElegantTone::critical,
        QStringLiteral("I couldn't find much here — want to tell me?") };
    static const PieceCopy trouble { QStringLiteral("Couldn't load"), ElegantTone::critical,
        QStringLiteral("I had trouble loading this.") };
    switch (state) {
    case PieceState::lookingIntoIt:
        return looking;
    case PieceState::good:
        return good;
    case PieceState::thin:
        return thin;
    case PieceState::couldNotFind:
        return notFound;
    case PieceState::troubleLoading:
        break;
    }
    return trouble;
}

PieceCardView viewFor(const ResearchPieceStore& store, const QString& pieceId, int width)
{
    PieceCardView view;
    const std::optional<ResearchPiece> piece = store.piece(pieceId);
    const ResearchPiece shown = piece.value_or(ResearchPiece {});
    view.state = pieceState(shown);
    const bool approved = store.isApproved(pieceId);
    const bool skipped = store.isSkipped(pieceId);
    view.trailing = approved ? Trailing::approved : skipped ? Trailing::skipped : Trailing::chip;
    view.expanded = !approved && !skipped;
    view.bodyFocusable = view.expanded;
    const bool choice = needsChoice(view.state);
    if (choice && view.expanded)
        view.accent = copyFor(view.state).tone;
    view.showLooksRight = shown.isReady() && shown.seededText && shown.text == *shown.seededText;
    if (choice) {
        view.controls = width >= 380 ? ControlsLayout::wide : ControlsLayout::narrow;
        view.retryEnabled = store.canRetry(pieceId);
    }
    return view;
}

void headerRequested(ResearchPieceStore& store, const QString& pieceId, bool expand)
{
    if (!expand)
        return;
    if (store.isApproved(pieceId) || store.isSkipped(pieceId))
        store.open(pieceId);
}

} // namespace research_piece_card
