#include "shell/onboarding_chrome_shell.h"

#include "base/async.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "shell/debug_console_mount.h"
#include "shell/onboarding_flow.h"
#include "shell/onboarding_skip_action.h"
#include "shell/page_top_bar.h"
#include "shell/top_bar_actions.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

OnboardingChromeShell::ProgressStripFactory& progressStripFactory()
{
    static OnboardingChromeShell::ProgressStripFactory factory;
    return factory;
}

} // namespace

OnboardingChromeShell::OnboardingChromeShell(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
    , _child(child)
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);

    _topBar = new PageTopBar(this);
    // The frame's step while its bar shows Back: the bar's arrow and the
    // window's back keys both run it.
    _topBar->setOnBack([this] { goBack(); });
    if (_options.title)
        _topBar->setTitle(_options.title);
    if (_options.showSkipAction) {
        _skip = new OnboardingSkipAction(_topBar);
        _actions << _skip;
    }
    _actions << new TopBar::ThemeToggleAction(_topBar) << new TopBar::TerminalToggleAction(_topBar)
             << new TopBar::HelpAction(_topBar);
    QList<QPointer<QWidget>> barActions;
    for (QWidget* action : std::as_const(_actions))
        barActions << QPointer<QWidget>(action);
    _topBar->setActions(barActions);
    _column->addWidget(_topBar);

    if (_options.progressStrip)
        _strip = _options.progressStrip;
    else if (_options.showProgress && progressStripFactory())
        _strip = progressStripFactory()(_options.beatId);
    if (_strip)
        _column->addWidget(_strip);

    _ingestion = _options.ingestionStrip;
    if (_ingestion) {
        _ingestion->setParent(this);
        // A floating strip is placed again when its content changes size.
        _ingestion->installEventFilter(this);
    }

    if (_child)
        _column->addWidget(_child, 1);
    else
        _column->addStretch(1);

    _console = new DebugConsoleMount(this);
    applyBackVisibility();
    placeIngestionStrip();
    if (_options.showBack && !_options.onBack && _options.beatId)
        runDetached(checkWalkerBack(*_options.beatId));
}

QCoro::Task<> OnboardingChromeShell::checkWalkerBack(QString beatId)
{
    QPointer<OnboardingChromeShell> guard(this);
    std::optional<QString> previous;
    try {
        previous = co_await OnboardingFlow::instance().previousBeatBefore(beatId);
    } catch (const std::exception&) {
        co_return;
    }
    if (!guard)
        co_return;
    if (!previous || !OnboardingFlow::instance().routeForBeat(*previous)) {
        _canGoBack = false;
        applyBackVisibility();
    }
}

void OnboardingChromeShell::setDefaultProgressStripFactory(ProgressStripFactory factory)
{
    progressStripFactory() = std::move(factory);
}

bool OnboardingChromeShell::showsBack() const
{
    return _topBar->showsBack();
}

void OnboardingChromeShell::goBack()
{
    if (leavesRehearsal()) {
        OnboardingFlow::instance().endRehearsal();
        go(QString::fromUtf16(labLocation));
        return;
    }
    if (_options.onBack)
        _options.onBack();
    else
        walkerGoBack();
}

void OnboardingChromeShell::setShowBack(bool show)
{
    _options.showBack = show;
    applyBackVisibility();
}

bool OnboardingChromeShell::ownBackShown() const
{
    const bool walkerPage = !_options.onBack && _options.beatId;
    return _options.showBack && (!walkerPage || _canGoBack);
}

bool OnboardingChromeShell::leavesRehearsal() const
{
    return !ownBackShown() && OnboardingFlow::instance().rehearsing();
}

void OnboardingChromeShell::applyBackVisibility()
{
    // A rehearsal was opened from the lab, so every page of it has somewhere
    // to go back to.
    _topBar->setShowBack(ownBackShown() || leavesRehearsal());
}

void OnboardingChromeShell::walkerGoBack()
{
    if (_busy)
        return;
    if (!_options.beatId) {
        go(QStringLiteral("/onboarding/walker"));
        return;
    }
    runDetached(doWalkerGoBack(*_options.beatId));
}

QCoro::Task<> OnboardingChromeShell::doWalkerGoBack(QString beatId)
{
    _busy = true;
    QPointer<OnboardingChromeShell> guard(this);
    std::optional<QString> previous;
    bool read = false;
    try {
        previous = co_await OnboardingFlow::instance().previousBeatBefore(beatId);
        read = true;
    } catch (const std::exception&) {
        read = false;
    }
    if (!guard)
        co_return;
    const std::optional<QString> route
        = previous ? OnboardingFlow::instance().routeForBeat(*previous) : std::nullopt;
    if (route) {
        // The page is replaced; it stays busy until then.
        go(*route);
        co_return;
    }
    _busy = false;
    if (read && (!previous || !route)) {
        _canGoBack = false;
        applyBackVisibility();
    }
}

void OnboardingChromeShell::go(const QString& location)
{
    Router* router = routerFor(this);
    if (router)
        router->go(location);
}

void OnboardingChromeShell::placeIngestionStrip()
{
    if (!_ingestion)
        return;
    const bool floats = ResponsiveUtils::isWindowExpanded(this);
    if (floats != _ingestionFloats || !_ingestionPlaced) {
        _ingestionFloats = floats;
        _ingestionPlaced = true;
        _column->removeWidget(_ingestion);
        if (!floats) {
            // Under the progress strip (or the top bar), above the content.
            _column->insertWidget(_strip ? 2 : 1, _ingestion);
        }
        _ingestion->show();
    }
    if (floats) {
        QSize hint = _ingestion->sizeHint();
        if (!hint.isValid())
            hint = _ingestion->size();
        const QSize size = hint.expandedTo(_ingestion->minimumSize())
                               .boundedTo(QSize(qMax(0, width() - 2 * ingestionInset),
                                   qMax(0, height() - 2 * ingestionInset)));
        _ingestion->setGeometry(
            ingestionInset, height() - ingestionInset - size.height(), size.width(), size.height());
        _ingestion->raise();
        if (_console)
            _console->raise();
    }
}

void OnboardingChromeShell::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg(this));
    // Accent at the top, clear from 55 %, a touch of black at the bottom.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0,
        AppTheme::withAlpha(
            QColor::fromRgba(AppTheme::accent), AppTheme::opacity(this, ThemeOpacities::onboardingAccent)));
    gradient.setColorAt(0.55, Qt::transparent);
    gradient.setColorAt(1.0,
        AppTheme::withAlpha(
            QColor(AppTheme::shadowInk), AppTheme::opacity(this, ThemeOpacities::onboardingShade)));
    p.fillRect(rect(), gradient);
}

bool OnboardingChromeShell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _ingestion && event->type() == QEvent::LayoutRequest && _ingestionFloats)
        placeIngestionStrip();
    return QWidget::eventFilter(watched, event);
}

void OnboardingChromeShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeIngestionStrip();
}
