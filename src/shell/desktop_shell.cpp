#include "shell/desktop_shell.h"

#include "auth/auth_service.h"
#include "auth/permission_utils.h"
#include "base/async.h"
#include "navigation/menu_sections.h"
#include "navigation/page_chrome.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "navigation/shell_chrome_state.h"
#include "reports/actions/diagnostics_actions.h"
#include "shell/app_drawer.h"
#include "shell/app_scaffold.h"
#include "shell/artifact_panel_place.h"
#include "shell/debug_console.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "shell/left_rail.h"
#include "shell/menu_list_column.h"
#include "shell/shell_icon_button.h"
#include "shell/shell_narrow_bar.h"
#include "shell/shell_slots.h"
#include "shell/update_notices.h"
#include "shell/window_back.h"
#include "ui/composer/attachment_drop_region.h"
#include "ui/composer/floating_composer_host.h"
#include "ui/kit/focus_in_view.h"
#include "ui/kit/overlays/modal_presence.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"
#include "ui/style/window_zoom.h"
#include "ui/style/zoom_provider.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool administrator()
{
    const auto& user = AuthService::instance().currentUser();
    return user && user->isAdministrator();
}

QWidget* middleColumnFor(ShellMode mode)
{
    const ShellSlots& shellSlots = ShellSlots::instance();
    switch (mode) {
    case ShellMode::dashboard:
        return nullptr;
    case ShellMode::conversation:
        return shellSlots.conversationSidebar ? shellSlots.conversationSidebar() : nullptr;
    case ShellMode::notifications:
        return new MenuListColumn([] { return menu_sections::notificationsMenuSections(); });
    case ShellMode::setup:
        return new SetupMenuColumn;
    case ShellMode::commandCenter:
        return new MenuListColumn([] { return menu_sections::commandCenterMenuSections(); });
    case ShellMode::settings:
        return new MenuListColumn([] {
            return menu_sections::settingsMenuSections(administrator(),
                [](QWidget* context) { runDetached(DiagnosticsActions::handleUploadLogs(context)); });
        });
    case ShellMode::scope:
        return shellSlots.scopeMenuColumn ? shellSlots.scopeMenuColumn() : nullptr;
    }
    return nullptr;
}

// The child widget drawn over its siblings.
QWidget* topChildWidget(const QWidget* parent)
{
    const QObjectList& children = parent->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if ((*it)->isWidgetType())
            return static_cast<QWidget*>(*it);
    }
    return nullptr;
}

// Toasts rise above the composer, so that none covers its send button.
void keepToastsAboveComposer(QWidget* shell, QWidget* composer)
{
    if (!composer || !shell->isVisible())
        return;
    if (OverlayHost* overlay = OverlayHost::of(shell))
        overlay->keepToastsAbove(composer);
}

} // namespace

DesktopShellV2::DesktopShellV2(RouterNavigator* navigator, QWidget* parent)
    : ZoomScope(parent)
    , _navigator(navigator)
{
    // The chrome (rail, middle column, top bar, artifact panel) and the
    // window's overlays stay at factor 1; only the main pane follows the
    // zoom. Narrow, the page is the whole window and the shell follows it.
    connect(&ZoomProvider::instance(), &ZoomProvider::changed, this, &DesktopShellV2::applyOwnZoom);
    applyOwnZoom();
    connect(this, &ZoomScope::factorChanged, this, [this] {
        applyMiddleCollapsed(false);
        applyLayout();
    });
    _bareRoot = new QWidget(this);
    auto* bare = new QVBoxLayout(_bareRoot);
    bare->setContentsMargins(0, 0, 0, 0);
    bare->setSpacing(0);
    _narrowBar = new ShellNarrowBar(_bareRoot);
    connect(_narrowBar, &ShellNarrowBar::menuRequested, this, [this] { runDetached(openAppDrawer(this)); });
    _narrowBar->hide();
    _narrowMenu = _narrowBar->menuButton();
    connect(&PageChromeRegistry::instance(), &PageChromeRegistry::currentChanged, this,
        &DesktopShellV2::updateNarrowMenu);
    followRouter();
    // A control reached by the keyboard scrolls into view clear of the
    // composer that floats over a narrow window's pages.
    FocusInView::install();
    QPointer<DesktopShellV2> shell(this);
    FocusInView::setCover([shell]() -> QRect {
        if (!shell || shell->_chrome || !shell->_composer || !shell->_composer->isVisible())
            return {};
        return QRect(shell->_composer->mapToGlobal(QPoint(0, 0)), shell->_composer->size());
    });
    connect(&ModalPresence::instance(), &ModalPresence::changed, this, &DesktopShellV2::applyClearance);
    connect(&ShellChromeState::instance(), &ShellChromeState::consoleChanged, this,
        &DesktopShellV2::rebuildConsole);
    connect(&ShellChromeState::instance(), &ShellChromeState::middleColumnChanged, this,
        [this] { applyMiddleCollapsed(true); });
    new WidgetFailureToastObserver(this);
    onLocationChanged();
}

double DesktopShellV2::artifactPanelWidth(double windowWidth, std::optional<double> stored)
{
    const double available = std::max(0.0, windowWidth - 296);
    const double upper = std::max(430.0, 0.75 * available);
    const double fallback = std::clamp(0.45 * available, 430.0, upper);
    return std::clamp(stored.value_or(fallback), 430.0, upper);
}

int DesktopShellV2::bottomClearance() const
{
    // Wide, the composer sits under the page rather than over it. A modal
    // hides the composer but not its room: the page under the modal keeps
    // its size, and its rows their places.
    if (!_composer || _chrome)
        return 0;
    if (!_composerHeight)
        return 88;
    // The whole measured height, its fade strip included: no control of the
    // page lies under the card, where it would show but take no clicks, nor
    // faded under the strip.
    return std::max(0, *_composerHeight);
}

void DesktopShellV2::setComposerHeight(std::optional<int> height)
{
    if (height == _composerHeight)
        return;
    _composerHeight = height;
    applyClearance();
}

void DesktopShellV2::applyClearance()
{
    if (_pageHost && _pageHost->layout())
        _pageHost->layout()->setContentsMargins(0, 0, 0, bottomClearance());
    // Narrow, the page ends where the composer begins: no control of it
    // lies under the composer, where it would show but take no clicks.
    if (QLayout* bare = _bareRoot->layout()) {
        QMargins margins = bare->contentsMargins();
        if (margins.bottom() != bottomClearance()) {
            margins.setBottom(bottomClearance());
            bare->setContentsMargins(margins);
        }
    }
    if (_composer)
        _composer->setVisible(ModalPresence::instance().count() == 0);
}

void DesktopShellV2::placeComposer()
{
    if (!_composerAsked) {
        _composerAsked = true;
        if (ShellSlots::instance().composerHost)
            _composer = ShellSlots::instance().composerHost();
        if (auto* host = qobject_cast<FloatingComposerHost*>(_composer)) {
            // Files dropped anywhere on a page that shows the composer are
            // staged for it.
            auto* region = new AttachmentDropRegion(this, &FloatingComposerHost::applicationStaging(), this);
            QPointer<FloatingComposerHost> watched(host);
            region->setEnabledTest([watched] {
                return watched && watched->isVisible() && watched->showsSurface()
                    && ModalPresence::instance().count() == 0;
            });
            connect(host, &FloatingComposerHost::surfaceHeightChanged, this, [this](int height) {
                setComposerHeight(height);
                placeComposer();
            });
        }
    }
    if (!_composer)
        return;
    auto* host = qobject_cast<FloatingComposerHost*>(_composer);
    if (_chrome && _paneStack) {
        // Wide: under the page in the main pane, keeping its room while a
        // modal hides it.
        if (!_composer->sizePolicy().retainSizeWhenHidden()) {
            QSizePolicy policy = _composer->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            _composer->setSizePolicy(policy);
        }
        if (_composer->parentWidget() != _zoom) {
            _composer->setParent(_zoom);
            _paneStack->addWidget(_composer);
        }
        if (host)
            host->setOverlaid(false);
    } else {
        // Narrow: over the bottom of the page, which keeps clear of it.
        if (_composer->parentWidget() != _bareRoot)
            _composer->setParent(_bareRoot);
        if (host)
            host->setOverlaid(true);
        const int height = std::min(_bareRoot->height(), _composer->sizeHint().height());
        const QRect place(0, _bareRoot->height() - height, _bareRoot->width(), height);
        if (_composer->geometry() != place)
            _composer->setGeometry(place);
        // Above the page; raised again only when something went over it.
        if (topChildWidget(_bareRoot) != _composer)
            _composer->raise();
        raiseNarrowPanel();
    }
    _composer->setVisible(ModalPresence::instance().count() == 0);
    keepToastsAboveComposer(this, _composer);
}

void DesktopShellV2::placeStatusPill()
{
    if (!_statusPillAsked) {
        _statusPillAsked = true;
        if (ShellSlots::instance().floatingStatusPill) {
            _statusPill = ShellSlots::instance().floatingStatusPill();
            if (_statusPill) {
                // Visible or not is the pill's own business (it hides itself
                // while capture is unavailable); the shell only places it
                // (wide, the bare root and the pill with it hide).
                const bool hiddenByItself
                    = _statusPill->testAttribute(Qt::WA_WState_ExplicitShowHide) && _statusPill->isHidden();
                _statusPill->setParent(_bareRoot);
                _statusPill->setVisible(!hiddenByItself);
                _statusPill->installEventFilter(this);
            }
        }
    }
    if (!_statusPill || _chrome)
        return;
    // The pill itself 8 pixels below the top and 12 from the right edge; its
    // widget reaches past it by the room its shadow takes.
    const int shadow = ZoomScope::px(this, ShellSlots::instance().floatingStatusPillShadow);
    const QSize size = _statusPill->sizeHint().expandedTo(_statusPill->minimumSizeHint());
    const QRect place(_bareRoot->width() - ZoomScope::px(this, 12) + shadow - size.width(),
        ZoomScope::px(this, 8) - shadow, size.width(), size.height());
    if (_statusPill->geometry() != place)
        _statusPill->setGeometry(place);
    // Over the page, under the composer (they never meet: the composer keeps
    // to the bottom edge).
    if (_composer && _composer->parentWidget() == _bareRoot)
        _statusPill->stackUnder(_composer);
    else if (topChildWidget(_bareRoot) != _statusPill)
        _statusPill->raise();
}

bool DesktopShellV2::eventFilter(QObject* watched, QEvent* event)
{
    // The pill's text changes its width: it stays at the right edge.
    if (watched == _statusPill && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &DesktopShellV2::placeStatusPill, Qt::QueuedConnection);
    // A page's own bar shown or hidden after the page (a face of a page that
    // shows once its content loaded): the narrow bar follows.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched != _narrowBar
        && watched->property(page_bar::property).toBool())
        QMetaObject::invokeMethod(this, &DesktopShellV2::updateNarrowMenu, Qt::QueuedConnection);
    return ZoomScope::eventFilter(watched, event);
}

void DesktopShellV2::raiseNarrowPanel()
{
    // An open panel stays over everything else on a narrow window (raised
    // only when something went over it).
    if (_artifact && !_chrome && _artifact->parentWidget() == this && !_artifact->isHidden()
        && topChildWidget(this) != _artifact)
        _artifact->raise();
}

void DesktopShellV2::placeArtifactPanel()
{
    if (!_artifactAsked) {
        _artifactAsked = true;
        if (ShellSlots::instance().artifactPanel)
            _artifact = ShellSlots::instance().artifactPanel();
    }
    if (!_artifact)
        return;
    auto* place = qobject_cast<ArtifactPanelPlace*>(_artifact);
    if (_chrome && _working) {
        // Wide: a column at the right of the main pane.
        if (_artifact->parentWidget() != _chromeRoot || _working->indexOf(_artifact) < 0) {
            _artifact->setParent(_chromeRoot);
            _working->addWidget(_artifact);
        }
        if (place)
            place->setOverlaid(false);
        _artifact->show();
        return;
    }
    // Narrow: over the whole window (composer and menu button included),
    // while it shows something.
    if (_artifact->parentWidget() != this)
        _artifact->setParent(this);
    if (place)
        place->setOverlaid(true);
    else
        _artifact->setGeometry(rect());
    raiseNarrowPanel();
}

void DesktopShellV2::resizeEvent(QResizeEvent*)
{
    followRouter();
    applyLayout();
}

void DesktopShellV2::showEvent(QShowEvent* event)
{
    WindowBack::install(window());
    followRouter();
    Zoom::coverWindow(this);
    QWidget::showEvent(event);
    keepToastsAboveComposer(this, _composer);
}

void DesktopShellV2::followRouter()
{
    // A shell built while the router resolves its first location is not on
    // the router's stack yet: it connects once it can find the router.
    Router* router = routerFor(this);
    if (!router || router == _followed)
        return;
    if (_followed)
        disconnect(_followed, nullptr, this, nullptr);
    _followed = router;
    connect(router, &Router::locationChanged, this, &DesktopShellV2::onLocationChanged);
    connect(router, &Router::stackChanged, this, &DesktopShellV2::updateNarrowMenu);
    onLocationChanged();
}

void DesktopShellV2::onLocationChanged()
{
    Router* router = routerFor(this);
    const QString location = router ? router->currentLocation() : QString();
    const auto mode = shell_mode::modeForPath(location);
    applyLayout();
    // The page in front may have changed without a change of the stack (a
    // page replaced in place): the narrow bar follows the one shown.
    updateNarrowMenu();
    if (!_chrome)
        return;
    _rail->setLocation(location);
    if (!_modeKnown || mode != _mode) {
        _mode = mode;
        _modeKnown = true;
        rebuildMiddleColumn();
    }
}

void DesktopShellV2::applyLayout()
{
    Router* router = routerFor(this);
    const QString location = router ? router->currentLocation() : QString();
    const bool chrome = showsChromeFor(width(), location);
    if (chrome && !_chromeBuilt) {
        _chromeBuilt = true;
        _chromeRoot = new QWidget(this);
        // The new-version toast belongs to the wide layout: the narrow one mounts none.
        new UpdateToastObserver(_chromeRoot);
        auto* column = new QVBoxLayout(_chromeRoot);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        _topBar = new DesktopMainPaneTopBar(ShellSlots::instance().artifactPanelController, _chromeRoot);
        column->addWidget(_topBar);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        column->addLayout(row, 1);
        _rail = new LeftRail(_chromeRoot);
        row->addWidget(_rail);
        auto* workColumn = new QVBoxLayout;
        workColumn->setSpacing(0);
        row->addLayout(workColumn, 1);
        auto* working = new QHBoxLayout;
        working->setSpacing(0);
        workColumn->addLayout(working, 1);
        _middleBox = new QWidget(_chromeRoot);
        auto* middleLayout = new QHBoxLayout(_middleBox);
        middleLayout->setContentsMargins(0, 0, 0, 0);
        _middleBox->setFixedWidth(0);
        working->addWidget(_middleBox);
        _zoom = new ZoomScope(_chromeRoot);
        _zoom->follow(ZoomProvider::instance());
        auto* paneStack = new QVBoxLayout(_zoom);
        paneStack->setContentsMargins(0, 0, 0, 0);
        paneStack->setSpacing(0);
        _pageHost = new QWidget(_zoom);
        auto* pageLayout = new QVBoxLayout(_pageHost);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        paneStack->addWidget(_pageHost, 1);
        _paneStack = paneStack;
        working->addWidget(_zoom, 1);
        _working = working;
        _consoleHost = new QWidget(_chromeRoot);
        auto* consoleLayout = new QVBoxLayout(_consoleHost);
        consoleLayout->setContentsMargins(0, 0, 0, 0);
        workColumn->addWidget(_consoleHost);
        _progressCard = new UpdateProgressCard(_chromeRoot);

        // The keys answer while the focus is anywhere inside the shell, and
        // while it is nowhere: a focused control that goes away (its page
        // replaced, its row removed) leaves the window without a focus
        // widget until the next Tab or click.
        auto bind = [this](const QKeySequence& keys, std::function<void()> action) {
            auto* shortcut = new QShortcut(keys, this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, [this, action] {
                QWidget* focused = QApplication::focusWidget();
                if (!focused || focused == this || isAncestorOf(focused))
                    action();
            });
            _shortcuts << shortcut;
        };
        bind(
            QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft), [] { ShellChromeState::instance().toggleConsole(); });
        bind(QKeySequence(Qt::CTRL | Qt::Key_Comma), [this] {
            if (Router* r = routerFor(this))
                r->go(QStringLiteral("/settings/accounts"));
        });
        bind(QKeySequence(Qt::CTRL | Qt::Key_Period), [] {
            if (ShellSlots::instance().toggleArtifactPanel)
                ShellSlots::instance().toggleArtifactPanel();
        });
        bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [] { ThemeProvider::instance().toggleDark(); });
        rebuildConsole();
        applyMiddleCollapsed(false);
    }
    if (chrome != _chrome || !_navigator || !_navigator->parentWidget()
        || (chrome ? _navigator->parentWidget() != _pageHost : _navigator->parentWidget() != _bareRoot)) {
        _chrome = chrome;
        applyOwnZoom();
        if (_navigator) {
            QWidget* host = chrome ? _pageHost : _bareRoot;
            _navigator->setParent(host);
            host->layout()->addWidget(_navigator);
            _navigator->show();
        }
        if (_chromeRoot)
            _chromeRoot->setVisible(chrome);
        _bareRoot->setVisible(!chrome);
        for (QShortcut* shortcut : _shortcuts)
            shortcut->setEnabled(chrome);
        if (chrome) {
            _modeKnown = false;
            QMetaObject::invokeMethod(this, &DesktopShellV2::onLocationChanged, Qt::QueuedConnection);
        }
        // The pages' frames take the bar the shell now draws, or their own.
        if (_navigator) {
            for (AppScaffold* scaffold : _navigator->findChildren<AppScaffold*>())
                QMetaObject::invokeMethod(scaffold, &AppScaffold::followShell, Qt::QueuedConnection);
        }
        // The clearance follows the form: asked while the form was still the
        // narrow one, the main pane would keep the narrow composer's room
        // empty under a wide page, cutting its body short.
        applyClearance();
    }
    if (_chromeRoot)
        _chromeRoot->setGeometry(rect());
    _bareRoot->setGeometry(rect());
    placeComposer();
    updateNarrowMenu();
    placeStatusPill();
    placeArtifactPanel();
    if (_progressCard && _chromeRoot) {
        _progressCard->move(width() - 16 - _progressCard->width(), height() - 80 - _progressCard->height());
        _progressCard->raise();
    }
}

bool DesktopShellV2::showsChromeFor(double windowWidth, const QString& location)
{
    return windowWidth >= ResponsiveUtils::expandedMinWidth && !shell_mode::showsPageAlone(location);
}

bool DesktopShellV2::drawsPageBar(const QWidget* page)
{
    if (!page)
        return false;
    for (const QWidget* w = page->parentWidget(); w; w = w->parentWidget()) {
        if (auto* shell = qobject_cast<const DesktopShellV2*>(w))
            return shell->showsChrome();
    }
    return showsChromeFor(page->window()->width(), QString());
}

DesktopShellV2::~DesktopShellV2()
{
    // The pages go with the shell and pop their chrome: the narrow bar is no
    // longer there to follow it.
    disconnect(&PageChromeRegistry::instance(), nullptr, this, nullptr);
    _narrowBar = nullptr;
    _narrowMenu = nullptr;
}

void DesktopShellV2::pageBarsChanged(const QWidget* from)
{
    for (const QWidget* w = from ? from->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* shell = qobject_cast<const DesktopShellV2*>(w)) {
            const_cast<DesktopShellV2*>(shell)->updateNarrowMenu();
            return;
        }
    }
}

void DesktopShellV2::applyOwnZoom()
{
    setFactor(_chrome ? 1.0 : ZoomProvider::instance().factor());
}

namespace {

// Whether `page` shows a bar of its own (one marked as the page's bar, as
// the onboarding frame's and the narrow home's are); `watcher` hears each
// such bar come and go.
bool drawsOwnBar(const QWidget* page, QObject* watcher)
{
    bool draws = false;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->property(page_bar::property).toBool())
            continue;
        w->removeEventFilter(watcher);
        w->installEventFilter(watcher);
        draws = draws || w->isVisibleTo(page);
    }
    return draws;
}

} // namespace

void DesktopShellV2::updateNarrowMenu()
{
    QWidget* page = _navigator ? _navigator->currentPage() : nullptr;
    // A page that draws a bar of its own (the onboarding frame of a step
    // previewed inside the shell) is not drawn a second one above it.
    if (_topBar)
        _topBar->setVisible(!(_chrome && page && drawsOwnBar(page, this)));
    if (!_narrowMenu || !_narrowBar)
        return;
    Router* router = routerFor(this);
    const QString location = router ? router->currentLocation() : QString();
    const bool framed = page
        && (qobject_cast<AppScaffold*>(page) || page->findChild<AppScaffold*>() || drawsOwnBar(page, this));
    const bool wanted = !_chrome && page && !framed && !shell_mode::showsPageAlone(location);
    _narrowBar->setVisible(wanted);
    // The bar keeps a strip of its own above the page.
    const int strip = wanted ? _narrowBar->minimumHeight() : 0;
    if (_bareRoot->layout()->contentsMargins().top() != strip)
        _bareRoot->layout()->setContentsMargins(0, strip, 0, bottomClearance());
    if (wanted) {
        _narrowBar->refresh();
        // Outside any layout: it takes its height at the zoom in force here.
        _narrowBar->setGeometry(0, 0, _bareRoot->width(), strip);
        _narrowBar->raise();
        // The status pill stays over the bar's right end.
        if (_statusPill)
            placeStatusPill();
        raiseNarrowPanel();
    }
}

void DesktopShellV2::rebuildMiddleColumn()
{
    if (_middle) {
        _middle->hide();
        _middle->deleteLater();
        _middle = nullptr;
    }
    if (_mode)
        _middle = middleColumnFor(*_mode);
    if (_middle) {
        _middle->setParent(_middleBox);
        _middle->setFixedWidth(ZoomScope::px(this, middleColumnWidth));
        _middleBox->layout()->addWidget(_middle);
        _middle->show();
    }
    applyMiddleCollapsed(false);
}

void DesktopShellV2::applyMiddleCollapsed(bool animate)
{
    if (!_middleBox)
        return;
    const int target = (_middle && !ShellChromeState::instance().middleColumnCollapsed())
        ? ZoomScope::px(this, middleColumnWidth)
        : 0;
    // The last change holds: an opening or closing still running (a document
    // panel closed just before a team switch went to a mode without a
    // column) would otherwise end at its own width, an empty band.
    if (_middleAnimation)
        _middleAnimation->stop();
    if (_middle)
        _middle->setFixedWidth(ZoomScope::px(this, middleColumnWidth));
    // A collapsed column is hidden as well as clipped away, so that its
    // controls leave the Tab chain instead of taking an invisible focus.
    if (_middle && target > 0)
        _middle->show();
    if (!animate || !isVisible()) {
        _middleBox->setFixedWidth(target);
        if (_middle && target == 0)
            _middle->hide();
        return;
    }
    auto* animation = new QPropertyAnimation(_middleBox, "maximumWidth", _middleBox);
    _middleAnimation = animation;
    _middleBox->setMinimumWidth(0);
    animation->setDuration(200);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(_middleBox->width());
    animation->setEndValue(target);
    connect(animation, &QPropertyAnimation::finished, _middleBox,
        [box = _middleBox, middle = QPointer<QWidget>(_middle), target] {
            box->setFixedWidth(target);
            if (middle && target == 0 && ShellChromeState::instance().middleColumnCollapsed())
                middle->hide();
        });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DesktopShellV2::rebuildConsole()
{
    if (!_consoleHost)
        return;
    ShellChromeState& state = ShellChromeState::instance();
    if (!state.consoleVisible()) {
        if (_console) {
            _console->hide();
            _console->deleteLater();
            _console = nullptr;
        }
        return;
    }
    if (!_console) {
        auto* console = new DebugConsole(_consoleHost);
        console->setOnClose([] { ShellChromeState::instance().toggleConsole(); });
        console->setOnHeightChanged(
            [](int height) { ShellChromeState::instance().setConsoleHeight(height); });
        _consoleHost->layout()->addWidget(console);
        _console = console;
        console->show();
    }
    static_cast<DebugConsole*>(_console)->setConsoleHeight(state.consoleHeight());
}
