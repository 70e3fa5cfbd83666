#pragma once

#include "data/chat_payloads/pending_action_snapshot.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CleanButton;
class QGraphicsOpacityEffect;

// The approval cell of a reply the assistant drafted in a direct-message
// thread: while pending, the draft with "Approve" and "Decline"; once
// decided, a one-line status row that opens to show the draft. The cell
// keeps no state of its own: the thread's pending-action service changes
// the snapshot and the transcript hands the new one in (setSnapshot).
class DmReplyHitlCard : public QWidget {
    Q_OBJECT
public:
    DmReplyHitlCard(PendingActionSnapshot snapshot, std::function<void()> onApprove,
        std::function<void()> onDecline, bool dimmed = false, QWidget* parent = nullptr);

    void setSnapshot(PendingActionSnapshot snapshot, bool dimmed);
    const PendingActionSnapshot& snapshot() const { return _snapshot; }
    bool isPendingLook() const;
    bool isDimmed() const { return _dimmed; }
    // The pending card's opacity target (0.55 dimmed, 1 otherwise).
    qreal targetOpacity() const;

    // The resolved row's status glyph and text ("Approved — sent to …").
    static QString resolvedGlyph(const QString& status);
    static QString resolvedText(const PendingActionSnapshot& snapshot);

    // The resolved row opens to show the draft (only when there is one).
    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded);

private:
    void rebuild();
    QWidget* buildPending();
    QWidget* buildResolved();
    void fadeTo(qreal opacity);

    PendingActionSnapshot _snapshot;
    std::function<void()> _onApprove;
    std::function<void()> _onDecline;
    bool _dimmed;
    bool _expanded = false;
    QWidget* _content = nullptr;
    QPointer<QGraphicsOpacityEffect> _fade;
};
