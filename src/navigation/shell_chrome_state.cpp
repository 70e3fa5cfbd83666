#include "navigation/shell_chrome_state.h"

ShellChromeState& ShellChromeState::instance()
{
    static ShellChromeState* state = new ShellChromeState;
    return *state;
}

void ShellChromeState::setConsoleVisible(bool visible)
{
    if (_consoleVisible == visible)
        return;
    _consoleVisible = visible;
    emit consoleChanged();
}

void ShellChromeState::setConsoleHeight(int height)
{
    if (_consoleHeight == height)
        return;
    _consoleHeight = height;
    emit consoleChanged();
}

void ShellChromeState::setMiddleColumnCollapsed(bool collapsed)
{
    if (_middleColumnCollapsed == collapsed)
        return;
    _middleColumnCollapsed = collapsed;
    emit middleColumnChanged();
}

void ShellChromeState::resetForTesting()
{
    setConsoleVisible(false);
    setConsoleHeight(initialConsoleHeight);
    setMiddleColumnCollapsed(false);
}
