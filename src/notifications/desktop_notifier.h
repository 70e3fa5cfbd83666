#pragma once

#include <QString>

#include <stdexcept>

class QSystemTrayIcon;

class DesktopNotifierError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Local desktop notifications through the system tray. Push set-up is
// skipped on this build, so the notifier stays uninitialised and refuses
// every notification unless initialize() was called.
class DesktopNotifier {
public:
    // Creates the tray icon; false when the desktop has no system tray.
    static bool initialize();
    static bool isInitialized();
    // Throws DesktopNotifierError when not initialised.
    static void show(const QString& title, const QString& body, const QString& payload);
};
