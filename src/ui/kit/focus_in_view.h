#pragma once

#include <QList>

#include <functional>

class QRect;
class QAbstractScrollArea;
class QWidget;

// Keeps the focused control in sight. Once installed, a widget the keyboard
// moves the focus to (Tab, Shift+Tab, the arrows of a roving group, Down from
// a search into its list; a click, a page's own setFocus() and the focus a
// page is given as it opens scroll nothing) is scrolled into view by
// every scroll area round it (a QScrollArea, a list of row widgets in its
// viewport, an item view's item), innermost first, a margin clear of the
// viewport's edges and of the cover: whatever floats over the foot of the
// pages (the narrow window's composer), given as a rectangle in global
// coordinates (empty while nothing floats).
namespace FocusInView {

// Watches the application's focus from now on; once is enough.
void install();
void setCover(std::function<QRect()> cover);
// A widget that floats over the foot of a page's scroll area (a page's own
// reply bar): while it shows, a focused control keeps clear of it as of the
// cover. Forgotten when it goes.
void addFloating(QWidget* floating);
// The shown floating widgets' rectangles and the cover's, in global
// coordinates.
QList<QRect> coveredParts();
// The cover now, in global coordinates (empty without one).
QRect cover();
// Scrolls the scroll areas round `widget` until it shows clear of their edges
// and of the cover; what cannot show whole shows from its top.
void reveal(QWidget* widget);
// The part of `area`'s viewport clear of the cover, in viewport coordinates.
QRect clearPart(const QAbstractScrollArea* area);

} // namespace FocusInView
