#pragma once

#include "ui/kit/kit_widget.h"

#include <functional>

class KitAnimation;

// A small pill of the plan pages that can be picked: selected, the accent
// (adapted to the theme) at 10 % behind a bold label in the accent; else the
// secondary background behind a medium label in the secondary text colour.
// The look follows the selection over 150 ms once the chip's window is
// shown. Without a tap action it does nothing.
class PlanSelectChip : public KitWidget {
    Q_OBJECT
public:
    PlanSelectChip(QString caption, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    void setSelected(bool selected);
    // Replaces the tap action; none makes the chip untappable.
    void setTapAction(std::function<void()> onTap);
    bool isSelected() const { return _selected; }
    bool isTappable() const { return static_cast<bool>(_onTap); }
    QString caption() const { return _caption; }
    // What a click does: the tap action, when there is one.
    void tap();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void clicked() override { tap(); }
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTapAction();

    QString _caption;
    std::function<void()> _onTap;
    KitAnimation* _look;
    bool _selected = false;
};
