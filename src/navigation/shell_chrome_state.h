#pragma once

#include <QObject>

// In-memory switches of the desktop shell (nothing is stored): the debug
// console's visibility and height, and whether the middle column is collapsed.
class ShellChromeState : public QObject {
    Q_OBJECT
public:
    static constexpr int initialConsoleHeight = 240;
    static ShellChromeState& instance();

    bool consoleVisible() const { return _consoleVisible; }
    int consoleHeight() const { return _consoleHeight; }
    bool middleColumnCollapsed() const { return _middleColumnCollapsed; }

    void setConsoleVisible(bool visible);
    void setConsoleHeight(int height);
    void setMiddleColumnCollapsed(bool collapsed);
    void toggleConsole() { setConsoleVisible(!_consoleVisible); }
    void toggleMiddleColumn() { setMiddleColumnCollapsed(!_middleColumnCollapsed); }

    void resetForTesting();

Q_SIGNALS:
    void consoleChanged();
    void middleColumnChanged();

private:
    ShellChromeState() = default;
    bool _consoleVisible = false;
    int _consoleHeight = initialConsoleHeight;
    bool _middleColumnCollapsed = false;
};
