#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// The "File" and "View" menu bar at the left of the shell's top bar
// (120 pixels wide). The menus show shortcut hints only; the keys are bound
// by the shell and the zoom provider.
class WindowsMenuButtons : public QWidget {
    Q_OBJECT
public:
    static constexpr int barWidth = 120;
    explicit WindowsMenuButtons(QWidget* parent = nullptr);

    QWidget* fileLabel() const { return _file; }
    QWidget* viewLabel() const { return _view; }

    enum class FileAction { checkForUpdates, settings, exit };
    enum class ViewAction { toggleDarkMode, toggleDocumentPanel, toggleConsole, zoomIn, zoomOut, actualSize };

    // What the menu entries do. Public so that a test can run an entry
    // without the popup.
    void runFileItem(FileAction action);
    void runViewItem(ViewAction action);

    // Where "Check for Updates…" goes; an empty function (and the default)
    // is the user-initiated check (runUserInitiatedUpdateCheck).
    static void setUpdateCheck(std::function<void(QWidget* context)> check);

private:
    void openFileMenu();
    void openViewMenu();
    QWidget* _file;
    QWidget* _view;
};
