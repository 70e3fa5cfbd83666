#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;
class QWindow;

// The one back action of a window. Alt+Left (the platform's Back sequence),
// the Back key and the mouse's back button anywhere in the window, the top
// bar's arrow and a page's own arrow all run trigger():
// - an open overlay on top (a dialog, a sheet) is dismissed when it may be,
//   and nothing else happens while one is open, so a second Back never
//   stacks a second question;
// - else the back step offered by the page in front (back_step::offer) runs;
// - else the router steps back (Router::back) when it has somewhere to go.
// The shortcut has the window's context, so it is seen before the focused
// widget reads the key (a text field, a list, a web view); the mouse's back
// button is read by one filter on the window's native window, before any
// widget under the pointer takes the press.
class WindowBack : public QObject {
    Q_OBJECT
public:
    // The window's back action, made on first use (once per window).
    static WindowBack* install(QWidget* window);
    // The back action of `widget`'s window, or null when it has none.
    static WindowBack* of(const QWidget* widget);
    // Runs the back action of `from`'s window, installing it first.
    static void triggerFor(QWidget* from);

    QAction* action() const { return _action; }
    void trigger();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowBack(QWidget* window);
    void followNativeWindow();

    QWidget* _window;
    QAction* _action;
    QPointer<QWindow> _native;
};
