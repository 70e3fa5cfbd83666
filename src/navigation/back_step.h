#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// The one way a page, a frame or a panel laid over the pages takes a back
// request itself (a selection to leave, an inner step, a question before
// leaving) before the router steps back. The window's back action (the top
// bar's arrow, a page's arrow, Alt+Left, the Back key, the mouse's back
// button) asks the offer in front and otherwise the router; nothing else
// reads the back keys.
namespace back_step {

// Which offers come first when several are shown: a panel laid over the
// pages is in front of every page.
enum class Layer {
    page,
    overlay,
};

// While `owner` is shown and `offered` (when given) answers true, a back
// request in its window runs `step` in place of the router's back step.
// Ends with `owner`; a second offer on the same owner replaces the first.
void offer(QWidget* owner, std::function<void()> step, std::function<bool()> offered = {},
    Layer layer = Layer::page);
// Ends `owner`'s offer.
void withdraw(QWidget* owner);
// Whether `owner` offers a step now (shown and offered).
bool isOffered(const QWidget* owner);

// The name of a window's back action (a QAction child of the window).
inline constexpr char actionName[] = "veskBackAction";

// A back request from `from` (a page's own arrow): triggers the back action
// of its window; a window without one runs the offer in front.
void request(const QWidget* from);

// The offer in front in `window`, or null: of those shown there and offered,
// an overlay before a page, an inner one before the one around it, then the
// one holding the focus, then the one shown last.
QWidget* front(const QWidget* window);
// Runs the step of the offer in front in `window`; false when none is.
bool runFront(const QWidget* window);

} // namespace back_step
