#pragma once

#include "navigation/shell_mode.h"
#include "ui/style/zoom_scope.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ShellNarrowBar;
class DesktopMainPaneTopBar;
class QHBoxLayout;
class QPropertyAnimation;
class LeftRail;
class QShortcut;
class QVBoxLayout;
#include "navigation/router.h"
#include "navigation/router_navigator.h"
class UpdateProgressCard;

// The frame around every page of the shell route. From 840 logical pixels up
// (and unless the path is "/switching" or under "/onboarding") it shows the
// top bar, the left rail, the mode's middle column, the main pane (routed
// page and composer slot inside a ZoomScope that follows the zoom provider),
// the artifact panel slot and the debug console strip, and binds the shell's
// shortcuts. Narrower, it shows the routed page with the composer slot at the
// bottom, and an open artifact panel over the whole window. Everything shown is derived from the router's
// location, the shell chrome state and the modal count. The zoom applies to
// the main pane (page and composer) only. The shell is a scope of its own
// that also covers its window's overlays: at factor 1 while the chrome shows
// (rail, middle column, top bar, artifact panel and overlays keep their
// size), at the zoom when narrow, where the page is the whole window.
class DesktopShellV2 : public ZoomScope {
    Q_OBJECT
public:
    static constexpr int middleColumnWidth = 280;

    explicit DesktopShellV2(RouterNavigator* navigator, QWidget* parent = nullptr);
    ~DesktopShellV2() override;

    bool showsChrome() const { return _chrome; }
    // The shell's one rule for its chrome: a window `windowWidth` wide (the
    // window's own pixels, whatever the zoom) at `location` shows it from the
    // expanded width up, unless the location shows its page alone.
    static bool showsChromeFor(double windowWidth, const QString& location);
    // Whether the shell's top bar draws the bar of the page `page` (title,
    // back arrow, actions): the shell around it shows its chrome. A page in
    // no shell (a window of its own) follows the same rule by its window's
    // width. Pages ask here, never the width themselves, so that exactly one
    // bar shows: the shell's, or else the page's own.
    static bool drawsPageBar(const QWidget* page);
    // Tells the shell around `from` that a page's own bar came or went (a
    // frame built after its page was shown): the narrow bar follows.
    static void pageBarsChanged(const QWidget* from);
    std::optional<ShellMode> mode() const { return _mode; }
    QWidget* middleColumn() const { return _middle; }
    QWidget* middleColumnBox() const { return _middleBox; }
    LeftRail* rail() const { return _rail; }
    DesktopMainPaneTopBar* topBar() const { return _topBar; }
    ZoomScope* mainPane() const { return _zoom; }
    QWidget* consoleStrip() const { return _console; }
    // The artifact panel's place: beside the main pane, or over the window when narrow.
    QWidget* artifactPanelPlace() const { return _artifact; }
    RouterNavigator* navigator() const { return _navigator; }
    // Narrow: the bar over a page that draws no app bar of its own (one not
    // framed by AppScaffold), in the app bar's form, and its menu button,
    // which opens the navigation drawer.
    ShellNarrowBar* narrowBar() const { return _narrowBar; }
    QWidget* narrowMenuButton() const { return _narrowMenu; }
    // The page's bottom clearance for the composer: 0 while a modal is open,
    // without a composer, while it shows nothing (it reports a height of 0)
    // or on wide windows (the composer sits under the page there), else 88
    // until the composer reports its height, then that height: the narrow
    // page ends where the composer (its fade strip included) begins.
    QWidget* composerHost() const { return _composer; }
    // Narrow: the desktop-context status pill at the top right over the page
    // (ShellSlots::floatingStatusPill; it hides itself while capture is
    // unavailable); null without one.
    QWidget* statusPill() const { return _statusPill; }
    int bottomClearance() const;
    void setComposerHeight(std::optional<int> height);

    // Artifact panel width for a shell `windowWidth` wide and an optional stored width.
    static double artifactPanelWidth(double windowWidth, std::optional<double> stored);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followRouter();
    void onLocationChanged();
    void applyLayout();
    void rebuildMiddleColumn();
    void rebuildConsole();
    void applyMiddleCollapsed(bool animate);
    void applyClearance();
    void placeComposer();
    void placeArtifactPanel();
    void placeStatusPill();
    void raiseNarrowPanel();
    void updateNarrowMenu();
    void applyOwnZoom();

    QPointer<RouterNavigator> _navigator;
    bool _chrome = false;
    bool _chromeBuilt = false;
    std::optional<ShellMode> _mode;
    bool _modeKnown = false;
    std::optional<int> _composerHeight;

    QWidget* _chromeRoot = nullptr;
    QWidget* _bareRoot = nullptr;
    QWidget* _narrowMenu = nullptr;
    ShellNarrowBar* _narrowBar = nullptr;
    QPointer<Router> _followed;
    DesktopMainPaneTopBar* _topBar = nullptr;
    LeftRail* _rail = nullptr;
    QWidget* _middleBox = nullptr;
    QPointer<QPropertyAnimation> _middleAnimation;
    QWidget* _middle = nullptr;
    ZoomScope* _zoom = nullptr;
    QWidget* _pageHost = nullptr;
    QWidget* _composer = nullptr;
    bool _composerAsked = false;
    QVBoxLayout* _paneStack = nullptr;
    QWidget* _artifact = nullptr;
    bool _artifactAsked = false;
    QWidget* _statusPill = nullptr;
    bool _statusPillAsked = false;
    QHBoxLayout* _working = nullptr;
    QWidget* _consoleHost = nullptr;
    QWidget* _console = nullptr;
    UpdateProgressCard* _progressCard = nullptr;
    QList<QShortcut*> _shortcuts;
};
