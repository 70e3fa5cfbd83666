#pragma once

#include <Qt>

namespace KitFocus {

// Whether focus that arrives for `reason` came from the keyboard: a Tab
// while the last input was a key press. Such focus shows the kit's ring
// (KitWidget uses it; widgets outside the kit that draw the ring too).
bool fromKeyboard(Qt::FocusReason reason);

} // namespace KitFocus
