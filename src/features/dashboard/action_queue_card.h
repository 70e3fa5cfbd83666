#pragma once

#include "features/dashboard/action_queue_card_state.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The action queue of a tile: one row per visible item (a legacy row for an
// item without a phase, a reconciled row for a decision draft) with its
// expansion, the bulk links above them, and the empty or passed-on state
// when nothing is left. The card draws its state object and hands every tap
// to it; a change redraws the rows after the current event, so a tap never
// deletes the widget still handling it. Actions the acting member may not
// take are not shown.
class ActionQueueCard : public QWidget {
    Q_OBJECT
public:
    using OpenRoute = std::function<void(const QString& route)>;

    // Draws `state`, which may outlive the card (the page keeps it per tile).
    ActionQueueCard(
        ActionQueueCardState* state, QColor accent, OpenRoute onOpenRoute = {}, QWidget* parent = nullptr);

    ActionQueueCardState* state() const { return _state; }
    // Draws now (tests); otherwise changes redraw after the current event.
    void rebuildNow();

    // The kit's confirmation dialog over `context`, for the state's services.
    static ActionQueueCardState::Confirm kitConfirm(const QWidget* context);

private:
    void scheduleRebuild();
    QWidget* buildEmpty();
    QWidget* buildLegacyRow(const ActionItem& item);
    QWidget* buildReconciledRow(const ActionItem& item);
    QWidget* buildLegacyExpansion(const ActionItem& item);
    QWidget* buildReconciledExpansion(const ActionItem& item);
    QWidget* buildDraftedPhase(const ActionItem& item);
    QWidget* buildHoldAction(const ActionItem& item);
    QWidget* trailingIndicator(const ActionItem& item, bool busy, bool expandable);
    void openRoute(const QString& route) const;
    void handleSendTap(const ActionItem& item);

    QPointer<ActionQueueCardState> _state;
    QColor _accent;
    OpenRoute _onOpenRoute;
    QVBoxLayout* _layout = nullptr;
    QWidget* _body = nullptr;
    bool _rebuildPending = false;
    // What the leader typed into a recipient ask, kept across redraws.
    QHash<QString, QString> _askTexts;
};
