#pragma once

#include "features/chat/conversation_data_source.h"

#include <QWidget>

#include <functional>

class KitLabel;
class PrimaryButton;
class TextActionButton;

// A drafted reply of a direct-message thread as a transcript cell: to whom
// and where, the draft, and "Approve & send" / "Decline" while it waits; its
// outcome once decided. Dimmed while the composer edits the draft.
class ThreadDraftCell : public QWidget {
    Q_OBJECT
public:
    using Act = std::function<void(HitlAction action)>;
    ThreadDraftCell(const HitlInterruptCell& cell, Act act, QWidget* parent = nullptr);

    // What the cell says of the draft's state ("" while it waits).
    static QString outcomeText(const PendingActionSnapshot& snapshot);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _dimmed;
};
