#pragma once

#include <QPointer>
#include <QWidget>

class PageTopBar;
class ElegantIconButton;

// The shell's top bar: a PageTopBar showing the current page chrome (rebuilt
// after the frame in which the chrome changed), the window menu buttons, the
// team pill slot in the centre and the shell's own actions (middle-column
// toggle unless the chrome hides it, help). While it exists,
// shellTopBarMounted() is true.
class DesktopMainPaneTopBar : public QWidget {
    Q_OBJECT
public:
    explicit DesktopMainPaneTopBar(QWidget* parent = nullptr);
    ~DesktopMainPaneTopBar() override;

    PageTopBar* bar() const { return _bar; }
    ElegantIconButton* middleColumnToggle() const { return _middleToggle; }
    ElegantIconButton* helpAction() const { return _help; }
    // Rebuilds from the current chrome now.
    void rebuild();
    // The help address of a location: "/profile/help?topic=<name>" or "/profile/help".
    static QString helpLocationFor(const QString& location);

private:
    PageTopBar* _bar;
    ElegantIconButton* _middleToggle;
    ElegantIconButton* _help;
    bool _rebuildQueued = false;
};
