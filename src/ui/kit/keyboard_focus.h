#pragma once

#include <Qt>

class QKeyEvent;

namespace KitFocus {

// Whether focus that arrives for `reason` came from the keyboard: a Tab
// while the last input was a key press. Such focus shows the kit's ring
// (KitWidget uses it; widgets outside the kit that draw the ring too).
bool fromKeyboard(Qt::FocusReason reason);

// Whether a key came with Ctrl, Alt or Meta held: a command for the window
// (Alt+Left goes back, Ctrl+R refreshes), never a control's own arrow or
// letter. Controls that read the plain keys pass such a key on.
bool isChord(const QKeyEvent* event);

} // namespace KitFocus
