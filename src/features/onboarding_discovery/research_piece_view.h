#pragma once

#include "features/onboarding_discovery/research_piece_card.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ElegantAccordion;
class ElegantTextField;
class ElegantToneChip;
class KitLabel;
class QVBoxLayout;

// One research piece on the research page: an accordion that opens and
// closes only through the store (Looks right, Skip for now, a header request
// that reopens), with the piece's editor kept across its states so that a
// field being typed in keeps its focus and caret while the piece changes.
class ResearchPieceView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> answer;
    };

    ResearchPieceView(
        ResearchPieceStore& store, ResearchSubstepEntry entry, Actions actions, QWidget* parent = nullptr);

    const QString& pieceId() const { return _entry.id; }
    // Redraws from the store; the editor is touched only when its text
    // differs.
    void refresh();

    ElegantAccordion* accordion() const { return _accordion; }
    ElegantTextField* editor() const { return _editor; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildControls(const research_piece_card::PieceCardView& view);

    QPointer<ResearchPieceStore> _store;
    ResearchSubstepEntry _entry;
    Actions _actions;
    ElegantAccordion* _accordion = nullptr;
    ElegantToneChip* _chip = nullptr;
    QWidget* _trailing = nullptr;
    KitLabel* _line = nullptr;
    QWidget* _skeleton = nullptr;
    KitLabel* _failure = nullptr;
    QWidget* _editorBox = nullptr;
    ElegantTextField* _editor = nullptr;
    QWidget* _looksRight = nullptr;
    QWidget* _controls = nullptr;
    QVBoxLayout* _bodyColumn = nullptr;
    QString _controlsKey;
    QString _trailingKey;
    QString _drawn;
};

// The row of a piece the walker already settled: its icon, title and label
// ("Skipped", "Answered" or "Done"); a tap reopens it.
QWidget* settledPieceRow(const ResearchSubstepEntry& entry, const ResearchPieceStatus* status,
    std::function<void()> reopen, QWidget* parent = nullptr);
