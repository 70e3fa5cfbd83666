#pragma once

// The application's real window, for tests that drive it as a person does:
// opened at a size with the application's root and overlay host, closed with
// them.

#include "app/app_root.h"
#include "app/app_window.h"
#include "navigation/shell_chrome_state.h"
#include "ui/kit/overlays/overlay_host.h"

#include <QApplication>
#include <QTest>

#include <memory>

class AppWindowFixture {
protected:
    bool openWindow(int width, int height)
    {
        _window = std::make_unique<AppWindow>();
        OverlayHost::setApplicationHost(OverlayHost::install(_window.get()));
        _window->resize(width, height);
        _root = std::make_unique<MyApp>(_window.get());
        _window->show();
        if (!QTest::qWaitForWindowExposed(_window.get()))
            return false;
        QApplication::setActiveWindow(_window.get());
        return true;
    }

    void closeWindow()
    {
        ShellChromeState::instance().setMiddleColumnCollapsed(false);
        _root.reset();
        OverlayHost::setApplicationHost(nullptr);
        _window.reset();
    }

    // The shell and its bars follow the router on the next turns of the
    // event loop.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QTest::qWait(0);
    }

    std::unique_ptr<AppWindow> _window;
    std::unique_ptr<MyApp> _root;
};
