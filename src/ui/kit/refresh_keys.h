#pragma once

#include <functional>

class QWidget;

namespace KitKeys {

// F5 and Ctrl+R anywhere inside `page` (the page or a widget under it has
// the focus) call `refresh`; so do they from outside every page (the rail,
// the top bar, a focus on nothing) while `page` is the one such page its
// window shows. The shortcuts belong to the page and go with it.
void installRefreshKeys(QWidget* page, std::function<void()> refresh);

} // namespace KitKeys
