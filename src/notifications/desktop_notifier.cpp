#include "notifications/desktop_notifier.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace {
QSystemTrayIcon*& trayIcon()
{
    static QSystemTrayIcon* icon = nullptr;
    return icon;
}
} // namespace

bool DesktopNotifier::initialize()
{
    if (trayIcon())
        return true;
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !qApp)
        return false;
    trayIcon() = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
    trayIcon()->show();
    return true;
}

bool DesktopNotifier::isInitialized()
{
    return trayIcon() != nullptr;
}

void DesktopNotifier::show(const QString& title, const QString& body, const QString&)
{
    if (!trayIcon())
        throw DesktopNotifierError("the desktop notification service is not initialised");
    trayIcon()->showMessage(title, body);
}
