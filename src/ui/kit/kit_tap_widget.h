#pragma once

#include "ui/kit/kit_widget.h"

#include <functional>

// A kit widget that runs an action when tapped: a left click pressed and
// released inside it, or Enter, Return or Space while it has the focus, the
// action running at once (inside the event). With an action it is
// clickable, so a Tab stop under the pointing hand; without one it takes no
// clicks and is no Tab stop. Subclasses paint and lay out as they like; one
// may still call setClickable() to take clicks only in some states.
class KitTapWidget : public KitWidget {
public:
    explicit KitTapWidget(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void clicked() override;

private:
    std::function<void()> _onTap;
};
