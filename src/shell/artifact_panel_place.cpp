#include "shell/artifact_panel_place.h"

#include "account_state/auth_state.h"
#include "account_state/team_context_view_model.h"
#include "base/after_frame.h"
#include "logging/file_logger.h"
#include "navigation/back_step.h"
#include "navigation/router.h"
#include "navigation/shell_mode.h"
#include "shell/app_scaffold.h"
#include "shell/desktop_shell.h"
#include "shell/window_back.h"
#include "ui/artifact_panel/artifact_panel.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/kit/kit_animation.h"
#include "ui/style/app_theme.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <utility>

ArtifactPanelPlace::ArtifactPanelPlace(ArtifactPanelController& controller, QWidget* parent)
    : QWidget(parent)
    , _controller(controller)
    , _handle(new ArtifactPanelDragHandle(this))
    , _panel(new ArtifactPanel(controller, {}, this))
    , _slide(new KitAnimation(this))
{
    setObjectName(QStringLiteral("artifactPanelPlace"));
    // Laid over the page, the panel is in front: Back closes it.
    back_step::offer(
        this, [this] { _controller.close(); }, [this] { return _overlaid && !isHidden(); },
        back_step::Layer::overlay);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_handle);
    row->addWidget(_panel, 1);
    setFixedWidth(0);
    connect(_slide, &KitAnimation::valueChanged, this, [this](qreal value) { setFixedWidth(int(value)); });
    connect(&controller, &ArtifactPanelController::changed, this, [this] { sync(true); });
    connect(_handle, &ArtifactPanelDragHandle::dragStarted, this, [this] {
        _dragWidth = panelWidth();
        _handle->setDragging(true);
    });
    connect(_handle, &ArtifactPanelDragHandle::dragged, this, [this](qreal dx) {
        const double available = std::max(0.0, windowWidth() - 296);
        const double upper = std::max(430.0, 0.75 * available);
        _dragWidth = std::clamp(panelWidth() - dx, 430.0, upper);
        _controller.setWidth(_dragWidth);
    });
    connect(_handle, &ArtifactPanelDragHandle::dragEnded, this, [this] { _handle->setDragging(false); });
    connect(_handle, &ArtifactPanelDragHandle::doubleTapped, this, [this] { _controller.close(); });

    // The session guard.
    _signedIn = authState().isAuthenticated();
    connect(&authState(), &AuthState::changed, this, [this] {
        const bool signedIn = authState().isAuthenticated();
        const bool signedOut = _signedIn && !signedIn;
        _signedIn = signedIn;
        if (signedOut)
            closeAfterFrame();
    });
    _leaderId = TeamContextViewModel::instance().leaderId();
    connect(&TeamContextViewModel::instance(), &TeamContextViewModel::changed, this, [this] {
        const std::optional<QString> leader = TeamContextViewModel::instance().leaderId();
        if (leader == _leaderId)
            return;
        _leaderId = leader;
        closeAfterFrame();
    });
    followRouter(appRouter());
    sync(false);
}

void ArtifactPanelPlace::followRouter(Router* router)
{
    if (router == _router)
        return;
    if (_router)
        disconnect(_router, nullptr, this, nullptr);
    _router = router;
    if (!router)
        return;
    connect(router, &Router::locationChanged, this, [this](const QString& location) {
        const QString path = QUrl(location).path();
        // The conversation under a full-window editor stays the panel's.
        _controller.setCoveredByEditor(isEditorPath(path));
        if (keepsPanel(path))
            return;
        FileLogger::logNow(QStringLiteral("[SHELL] route change closes panel: path=") + path);
        _controller.setActiveConversation(std::nullopt);
    });
}

bool ArtifactPanelPlace::keepsPanel(const QString& path)
{
    for (const QString& prefix : shell_mode::prefixes(ShellMode::conversation)) {
        if (shell_mode::matchesPrefix(path, prefix))
            return true;
    }
    return isEditorPath(path);
}

bool ArtifactPanelPlace::isEditorPath(const QString& path)
{
    return path.startsWith(QLatin1String("/documents/")) && path.endsWith(QLatin1String("/editor"));
}

void ArtifactPanelPlace::closeAfterFrame()
{
    afterFrame(this, [this] {
        if (_controller.current() || _controller.isLoading() || _controller.loadError())
            _controller.close();
    });
}

double ArtifactPanelPlace::windowWidth() const
{
    const QWidget* top = window();
    return top ? top->width() : width();
}

double ArtifactPanelPlace::panelWidth() const
{
    return DesktopShellV2::artifactPanelWidth(windowWidth(), _controller.width());
}

int ArtifactPanelPlace::targetWidth() const
{
    if (_overlaid)
        return _controller.isShown() ? width() : 0;
    return _controller.isShown() ? int(panelWidth()) + ArtifactPanelDragHandle::stripWidth : 0;
}

void ArtifactPanelPlace::setOverlaid(bool overlaid)
{
    if (overlaid == _overlaid)
        return;
    _overlaid = overlaid;
    _slide->stop();
    watchHost();
    layout()->setContentsMargins(0, overlaid ? overlayTopInset : 0, 0, 0);
    if (overlaid) {
        _handle->hide();
        _panel->setMinimumWidth(0);
        _panel->setMaximumWidth(QWIDGETSIZE_MAX);
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        _handle->show();
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        show();
    }
    sync(false);
}

void ArtifactPanelPlace::sync(bool animate)
{
    if (_overlaid) {
        const bool shown = _controller.isShown();
        const bool opening = shown && isHidden();
        const bool closing = !shown && !isHidden();
        // Hiding the place moves the focus it holds on to the next stop:
        // whether it held the focus is known only before.
        const QWidget* focus = QApplication::focusWidget();
        const bool heldFocus = closing && focus && (focus == this || isAncestorOf(focus));
        if (QWidget* host = parentWidget(); host && shown)
            setGeometry(host->rect());
        setVisible(shown);
        if (shown)
            raise();
        if (opening)
            takeFocus();
        else if (closing)
            giveFocusBack(heldFocus);
        return;
    }
    const int target = targetWidth();
    if (target > 0)
        _panel->setFixedWidth(int(panelWidth()));
    if (animate && isVisible() && (width() == 0 || target == 0))
        _slide->animateTo(target, slideMs, QEasingCurve::OutCubic);
    else {
        _slide->jumpTo(target);
        setFixedWidth(target);
    }
}

void ArtifactPanelPlace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    WindowBack::install(window());
    if (window() != _watchedWindow) {
        if (_watchedWindow)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = window();
        _watchedWindow->installEventFilter(this);
    }
    followRouter(appRouter());
    sync(false);
}

void ArtifactPanelPlace::takeFocus()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != this && !isAncestorOf(focus))
        _focusBefore = focus;
    if (!isVisible())
        return;
    // Into the panel: its first stop, or the place itself while the panel
    // has none yet (still loading), so that its keys reach it.
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        if (isAncestorOf(next) && next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void ArtifactPanelPlace::giveFocusBack(bool heldFocus)
{
    const QPointer<QWidget> before = std::exchange(_focusBefore, nullptr);
    if (!heldFocus)
        return; // the focus went elsewhere meanwhile
    if (before && before->isVisible() && before->isEnabled())
        before->setFocus(Qt::OtherFocusReason);
}

void ArtifactPanelPlace::keyPressEvent(QKeyEvent* event)
{
    const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    if (_overlaid && !isHidden() && escape) {
        event->accept();
        _controller.close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ArtifactPanelPlace::paintEvent(QPaintEvent*)
{
    // The strip under the caption buttons hides the page as the panel does.
    if (_overlaid)
        QPainter(this).fillRect(rect(), AppTheme::bg(this));
}

void ArtifactPanelPlace::watchHost()
{
    QWidget* host = _overlaid ? parentWidget() : nullptr;
    if (host == _watchedHost)
        return;
    if (_watchedHost && _watchedHost != _watchedWindow)
        _watchedHost->removeEventFilter(this);
    _watchedHost = host;
    if (host)
        host->installEventFilter(this);
}

bool ArtifactPanelPlace::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        watchHost();
        if (_overlaid)
            sync(false);
    }
    return QWidget::event(event);
}

bool ArtifactPanelPlace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _watchedWindow && event->type() == QEvent::Resize && !_overlaid)
        sync(false);
    if (_overlaid && watched == _watchedHost && event->type() == QEvent::Resize)
        sync(false);
    return QWidget::eventFilter(watched, event);
}
