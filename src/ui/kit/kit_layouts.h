#pragma once

class QLayout;

namespace KitLayouts {

// How clear() disposes of the widgets it takes out.
enum class Removal {
    now, // deleted at once
    later, // hidden and taken out of the tree at once (never painted or found
           // again) and deleted on the next turn of the event loop: for a
           // rebuild that one of the widgets started
};

// Empties `layout`: every item, nested layouts with their own items, and the
// widgets they hold.
void clear(QLayout* layout, Removal removal = Removal::now);

} // namespace KitLayouts
