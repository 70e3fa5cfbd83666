#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

// The back requests a person makes, delivered as the platform delivers
// them: the keys to the focused widget of an active window (where the
// window's shortcuts see them first), the mouse's back button to the native
// window at a point over `over`.
namespace back_input {

inline const QStringList& names()
{
    static const QStringList all { QStringLiteral("Alt+Left"), QStringLiteral("Back key"),
        QStringLiteral("mouse back") };
    return all;
}

// Makes `widget`'s window the active one (the window's shortcuts apply only
// there); false when it does not become active.
inline bool activate(QWidget* widget)
{
    QWidget* window = widget->window();
    if (!window->isVisible())
        window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Sends `input` ("Alt+Left", "Back key" or "mouse back") to `over`'s window:
// a key to `keyTarget` (default: the focused widget, else `over`), the
// mouse's button at `pos` in `over` (default: its centre).
inline void send(const QString& input, QWidget* over, QWidget* keyTarget = nullptr, QPoint pos = {})
{
    QWidget* window = over->window();
    if (input == u"mouse back") {
        const QPoint at = over->mapTo(window, pos.isNull() ? over->rect().center() : pos);
        QTest::mouseClick(window->windowHandle(), Qt::BackButton, {}, at);
        return;
    }
    QWidget* target = keyTarget;
    if (!target) {
        QWidget* focus = QApplication::focusWidget();
        target = focus && focus->window() == window ? focus : over;
    }
    if (input == u"Alt+Left")
        QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
    else
        QTest::keyClick(target, Qt::Key_Back);
}

} // namespace back_input
