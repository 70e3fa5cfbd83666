#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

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

// Where the keyboard focus stands inside `root`, kept across a rebuild of
// the widgets under it: taken before clear(), given back once the new
// widgets are in place (on the next turn of the event loop, when they show),
// to the widget found at the same place. The place is the object names on
// the way from `root` down to the focused widget (unnamed levels left out);
// when no widget sits there any more the focus stays where Qt put it.
class FocusPlace {
public:
    explicit FocusPlace(QWidget* root);
    void restore() const;
    // The object names down to the focused widget; empty when the focus was
    // not inside the root.
    const QStringList& path() const { return _path; }

private:
    QPointer<QWidget> _root;
    QStringList _path;
};

} // namespace KitLayouts
