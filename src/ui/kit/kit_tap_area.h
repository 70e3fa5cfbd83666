#pragma once

#include <QWidget>

#include <functional>

// How a tap area takes a left-button release.
enum class KitTapRelease {
    // Released inside the area: the action runs at once.
    insideAtOnce,
    // Released anywhere, once pressed on the area: the action runs after the
    // event has finished, so it may rebuild or delete the area and its page.
    anywhereAfterEvent,
};

// A plain area (a row, a card, a box of labels) that runs an action on a
// left-button release, under the pointing hand while it has an action. With
// an action it is also a Tab stop that shows the kit's ring and runs it on
// Enter, Return or Space (KitFocus::makePressable); it leaves the press to
// its parent. A kit control with press feedback is a KitTapWidget instead.
// Subclasses paint and lay out as they like.
class KitTapArea : public QWidget {
public:
    explicit KitTapArea(std::function<void()> onTap, QWidget* parent = nullptr,
        KitTapRelease release = KitTapRelease::insideAtOnce);

    // Whether it has an action to run (a tap does something).
    bool isTappable() const { return bool(_onTap); }
    // Runs the action as a left-button release inside the area does.
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> _onTap;
    KitTapRelease _release;
};
