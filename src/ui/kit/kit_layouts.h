#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAbstractScrollArea;
class QLayout;
class QScrollArea;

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

// Shows or hides `widget`, a part of a page. A part not yet placed in its
// page (no parent) is not shown now, which would open it as a window of its
// own: it then shows with the page it is put in, as a new part does, or
// stays hidden there.
void setShown(QWidget* widget, bool shown);

// The first control under `root` that Tab reaches after `from` in the
// window's Tab order: shown as far as `from` sees, enabled, and taking the
// focus itself (no focus proxy). Null when `root` holds none.
QWidget* firstTabStopAfter(QWidget* from, const QWidget* root);

// Sets `area` up as a page's plain scroll area and returns it: no frame, no
// Tab stop of its own (the focus goes to the controls inside), no
// horizontal bar, the content resized with it, and what lies under it
// showing through.
QScrollArea* plainScrollArea(QScrollArea* area);

// Where the keyboard focus stands inside `root`, kept across a rebuild of
// the widgets under it: taken before clear(), given back once the new
// widgets are in place (on the next turn of the event loop, when they show),
// to the widget found at the same place. The place is the object names on
// the way from `root` down to the focused widget (unnamed levels left out).
// When no enabled widget sits there any more (a button gone once it did its
// work, or disabled while its request runs), the focus goes on to the next
// named control that followed it in the Tab order and is there and enabled;
// a rebuild that comes before the user moves the focus on from that stand-in
// tries the first place again, so the focus comes back to a button that was
// only disabled for a moment. A widget at the same place that only holds
// the focus (a spinner, no Tab stop, where the button was) is a stand-in as
// well, so the button's place and the controls that followed the button are
// the ones tried next. With none of them there the focus stays where Qt put
// it.
// Puts the Tab order of `blocks` (widgets laid out one after the other on
// screen) in that order: the controls inside each block keep their own order
// among themselves, each block's follow the previous block's. Controls made
// after the page was built join the end of the window's Tab order, so a page
// that fills a block again calls this to put them back where they show.
void orderTabsByBlock(const QList<QWidget*>& blocks);

// Puts the Tab order of the controls under `root` in the order its layouts
// place them: a box's items one after the other, a grid's row by row, and
// each item's own controls before the next item's. A control that hands its
// focus to a child of its own (a field around its line edit) is one stop
// whose inside keeps its order; the focused control takes its place even
// when it is no Tab stop (a spinner holding the focus); children no layout holds (a scroll area's
// content, a widget placed by hand) follow the laid-out ones in the order
// they had. The first control keeps its place in the window's order and
// the others follow it. For a page whose parts are made later than the
// page (a card built before it joins the page, a row added while it shows):
// such widgets join the end of the window's Tab order.
void orderTabsByLayout(QWidget* root);

// Keeps the rows of `list` where they show under the pointer while the
// list's top moves in its window (a deck above it whose figures wrap as the
// pane narrows for a side panel): the list scrolls by the move, as far as it
// can. With the pointer off the list (on a header that opened a panel of
// its own) the list moves as before. Lasts as long as `list`.
void keepRowsStillUnderPointer(QAbstractScrollArea* list);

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
    // The places of the named controls that followed it in the Tab order,
    // nearest first: where the focus goes when its own widget is gone or
    // disabled after the rebuild.
    QList<QStringList> _next;
};

} // namespace KitLayouts
