#pragma once

#include "ui/kit/kit_widget.h"

#include <functional>

// A line of a plan page that does something when tapped (a floor strip that
// lists its items, a sheet value that opens its editor). While it has a tap
// action it is clickable, so a Tab stop: Enter, Return or Space tap it as a
// click does, and the kit's ring shows while the keyboard brought the focus.
// Without one it is plain content, neither clickable nor focusable. A tap
// may rebuild the page around the line, so its action runs after the click's
// or key's event has finished.
class PlanTapLine : public KitWidget {
    Q_OBJECT
public:
    explicit PlanTapLine(std::function<void()> onTap = {}, QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return static_cast<bool>(_onTap); }

protected:
    void clicked() override;

private:
    std::function<void()> _onTap;
};
