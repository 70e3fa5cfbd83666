#pragma once

#include <QPointer>
#include <QWidget>

class DebugConsole;

// The debug console for pages outside the desktop shell. Placed as a child
// of the page, it follows the page's size: nothing while the shell chrome
// state hides the console; while shown, docked along the bottom edge at the
// stored console height (a resize stores the new height) on windows of 600
// logical pixels and wider, and covering the whole page, not resizable, on
// narrower windows.
class DebugConsoleMount : public QWidget {
    Q_OBJECT
public:
    static constexpr double dockedMinWindowWidth = 600;

    explicit DebugConsoleMount(QWidget* page);

    DebugConsole* console() const { return _console; }
    bool isDocked() const { return _docked; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    QPointer<QWidget> _page;
    DebugConsole* _console = nullptr;
    bool _docked = true;
};
