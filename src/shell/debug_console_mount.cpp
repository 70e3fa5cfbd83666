#include "shell/debug_console_mount.h"

#include "navigation/route_utils.h"
#include "navigation/shell_chrome_state.h"
#include "shell/debug_console.h"

#include <QEvent>
#include <QVBoxLayout>

DebugConsoleMount::DebugConsoleMount(QWidget* page)
    : QWidget(page)
    , _page(page)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (page)
        page->installEventFilter(this);
    connect(&ShellChromeState::instance(), &ShellChromeState::consoleChanged, this, &DebugConsoleMount::sync);
    sync();
}

bool DebugConsoleMount::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _page && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        sync();
    return QWidget::eventFilter(watched, event);
}

void DebugConsoleMount::sync()
{
    const ShellChromeState& state = ShellChromeState::instance();
    if (!state.consoleVisible()) {
        if (_console) {
            _console->deleteLater();
            _console = nullptr;
        }
        hide();
        return;
    }
    const double windowWidth = _page ? ResponsiveUtils::windowWidth(_page) : 0;
    _docked = windowWidth <= 0 || windowWidth >= dockedMinWindowWidth;
    if (!_console) {
        _console = new DebugConsole(this);
        _console->setOnClose([] { ShellChromeState::instance().toggleConsole(); });
        layout()->addWidget(_console);
    }
    if (_docked) {
        _console->setOnHeightChanged(
            [](int height) { ShellChromeState::instance().setConsoleHeight(height); });
    } else {
        _console->setOnHeightChanged({});
    }
    if (_page) {
        const QRect area = _page->rect();
        const int height = _docked ? qMin(state.consoleHeight(), area.height()) : area.height();
        _console->setConsoleHeight(height);
        setGeometry(area.x(), area.bottom() + 1 - height, area.width(), height);
    }
    show();
    raise();
}
