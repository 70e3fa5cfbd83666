#include "features/dashboard/narrow_dashboard_home.h"

#include "account_state/service_locator.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/tracking_health_api.h"
#include "features/dashboard/dashboard_view_model.h"
#include "features/dashboard/mobile_widget_carousel.h"
#include "features/dashboard/period_activity_report.h"
#include "features/dashboard/reorder_widgets_sheet.h"
#include "features/dashboard/tile_audio.h"
#include "features/dashboard/widget_settings_save.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/floating_composer_metrics.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

NarrowDashboardHome::NarrowDashboardHome(DashboardServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services)
    , _viewModel(new DashboardViewModel(std::move(services), this))
    , _carousel(new MobileWidgetCarousel)
    , _faces(nullptr)
    , _emptyLine(nullptr)
    , _audio(nullptr)
{
    _services.presenter = _services.presenter.orKitOver(this);
    // The page's own digest player; nothing here starts playback, and the
    // player itself is made only when something does.
    const DigestAudioApi* calls = &_services.digestAudio();
    _audio = new DigestAudioPlayer([services = _services] { return services.makeAudioPlayer(); },
        [calls](QString digestId) { return calls->audioUrl(std::move(digestId)); }, this);
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 12, 0, 0);
    Zoom::setSpacing(this, column, 12);
    // The cards end above the floating composer, so the section headers at
    // their foot stay in sight: under them, after the column's gap, an empty
    // strip as tall as the composer (its height is already in device pixels).
    _composerClearance = new QWidget(this);
    _composerClearance->setObjectName(QStringLiteral("narrowHomeComposerClearance"));
    connect(&FloatingComposerMetrics::instance(), &FloatingComposerMetrics::heightChanged, this,
        &NarrowDashboardHome::fitClearance);
    // The carousel shows and hides itself as its tiles come and go: it sits
    // in a holder of its own, which the faces switch.
    auto* cards = new QWidget;
    auto* cardsColumn = new QVBoxLayout(cards);
    cardsColumn->setContentsMargins(0, 0, 0, 0);
    cardsColumn->addWidget(_carousel);
    _faces = new LoadFaces(cards);
    ElegantEmptyState::Content nothing;
    nothing.title = QStringLiteral("Nothing needs you right now.");
    auto* empty = new ElegantEmptyState(nothing);
    _emptyLine = empty->findChild<KitLabel*>();
    _faces->setEmptyFace(empty);
    _faces->showContent();
    column->addWidget(_faces, 1);
    column->addWidget(_composerClearance);
    fitClearance();
    connect(_faces, &LoadFaces::retryRequested, _viewModel, &DashboardViewModel::refresh);
    connect(_viewModel, &DashboardViewModel::changed, this, &NarrowDashboardHome::render);
    connect(_viewModel, &DashboardViewModel::message, this, [this](const QString& text) {
        _services.presenter.success(text);
        // A dismissal that failed brings its card back.
        if (!_dismissing.isEmpty()) {
            _dismissing.clear();
            render();
        }
    });
    _viewModel->setReportsLoadFailures(true);
    render();
    _viewModel->startFreshnessWatch(QStringLiteral("MobileHomePage"));
    _viewModel->load();
}

void NarrowDashboardHome::fitClearance()
{
    // Where the height is short (a small window, a pane zoomed in far) the
    // card keeps its least height and runs on under the composer rather
    // than shrinking to its heading; the clearance gives way first.
    const int composer = int(std::ceil(std::max(FloatingComposerMetrics::instance().height(), 0.0)));
    const QMargins margins = layout()->contentsMargins();
    // What the faces hold above and around the card: the carousel's header,
    // measured on the card shown once there is one.
    int around = _carousel->headerHeight();
    if (const MobileCarouselCard* card = _carousel->card(_carousel->currentPage());
        card && card->height() > 0 && _faces->height() > card->height())
        around = _faces->height() - card->height();
    const int room = height() - margins.top() - margins.bottom() - layout()->spacing() - around
        - ZoomScope::px(this, kCardMinHeight);
    const int clearance = std::clamp(room, 0, composer);
    if (_composerClearance->minimumHeight() != clearance || _composerClearance->maximumHeight() != clearance
        || _composerClearance->isHidden() != (clearance == 0)) {
        _composerClearance->setFixedHeight(clearance);
        // None at all takes the gap before it too.
        _composerClearance->setVisible(clearance > 0);
        // Measured again once the faces took their new height.
        QTimer::singleShot(0, this, &NarrowDashboardHome::fitClearance);
    }
    // What the composer then covers of the card can be scrolled past.
    _carousel->setBottomInset(composer - clearance);
}

void NarrowDashboardHome::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitClearance();
}

bool NarrowDashboardHome::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == ZoomScope::changeEventType())
        fitClearance();
    return handled;
}

NarrowDashboardHome::~NarrowDashboardHome()
{
    release();
}

WidgetOrchestrator* NarrowDashboardHome::watchedOrchestrator() const
{
    return _viewModel->watchedOrchestrator();
}

void NarrowDashboardHome::release()
{
    try {
        // Throws when module registration has not run.
        ServiceLocator::instance().widgetOrchestrator();
        _viewModel->stopListening();
        debugPrint(QStringLiteral("[ChatHomePage] 📡 Unsubscribed from widget updates"));
    } catch (const std::exception& error) {
        debugPrint(
            QStringLiteral("[ChatHomePage] ⚠️ Error unsubscribing: ") + QString::fromUtf8(error.what()));
        // Still, nothing of this page keeps listening or polling.
        _viewModel->stopListening();
    }
    disconnect(&_services.configuration(), nullptr, this, nullptr);
    disconnect(&_services.configuration(), nullptr, _viewModel, nullptr);
    _audio->stop();
    delete _audio;
    _audio = nullptr;
}

void NarrowDashboardHome::render()
{
    const DashboardState& state = _viewModel->state();
    const QList<HomeWidget> visible = _viewModel->visibleWidgets();
    // A tile being dismissed fades out until the next update drops it.
    QSet<QString> present;
    for (const HomeWidget& widget : visible)
        present.insert(widget.id);
    _dismissing.intersect(present);

    MobileCarouselInputs inputs;
    inputs.widgets = visible;
    inputs.dismissingIds = _dismissing;
    inputs.refreshingIds = state.refreshing;
    inputs.isLoading = state.loading() && visible.isEmpty();
    inputs.isRefreshing = state.loading() && state.loaded;
    const QPointer<NarrowDashboardHome> self(this);
    inputs.tileInputs = [self](const HomeWidget& widget) {
        return self ? self->_viewModel->tileInputs(widget) : WidgetTileInputs {};
    };
    inputs.onWidgetTap = [self](const HomeWidget& widget) {
        if (self)
            self->_viewModel->openTile(widget.id);
    };
    inputs.onDismiss = [self](const QString& id, bool persistent) {
        if (!self)
            return;
        self->_dismissing.insert(id);
        self->_viewModel->dismiss(id, persistent);
        self->render();
    };
    inputs.onRefreshWidget = [self](const HomeWidget& widget) {
        if (self)
            self->_viewModel->refreshTile(widget.id);
    };
    inputs.onRefresh = [self] {
        if (self)
            self->_viewModel->refresh();
    };
    inputs.scope = &_services.scopeContext();
    inputs.onOpenSettings = [self](const HomeWidget& widget) {
        if (self)
            widget_settings::openSheet(self, widget, self->_services.widgetSettingsSave());
    };
    inputs.onOpenDigest = [self](const HomeWidget& widget, BriefingTimeWindow window) {
        if (self)
            runDetached(WidgetDigestSheetBody::show(
                self, widget, window, AppTheme::accentText(self, QColor::fromRgba(widget.color))));
    };
    // Queue decisions go through the view model's decision flow (the same
    // one the desktop dashboard uses).
    inputs.onDecideAction = [self](const HomeWidget& widget, const QString& pendingActionId, bool send) {
        if (self)
            self->_viewModel->decideAction(widget.id, pendingActionId, send);
    };
    inputs.onBringBack = [self](const HomeWidget& widget) {
        if (self)
            self->_viewModel->bringBack(widget.id);
    };
    inputs.onOpenRoute = [self](const QString& route) {
        if (self)
            self->_viewModel->openRoute(route);
    };
    inputs.onToggleSticky = [self](const HomeWidget& widget) {
        if (self)
            self->_viewModel->toggleSticky(widget.id);
    };
    if (_services.configuration().canEdit()) {
        inputs.onReorder = [self] {
            if (self)
                self->openReorderSheet();
        };
    }
    _carousel->setInputs(std::move(inputs));

    const bool loading = state.loading() && visible.isEmpty();
    // A failure says what became of its report; it offers a retry once the
    // report is through.
    const bool offersRetry = !state.failureCopy || !state.reportingFailure;
    if (offersRetry != _offersRetry) {
        _offersRetry = offersRetry;
        _faces->setRetryLabel(offersRetry ? QStringLiteral("Try again") : QString());
    }
    if (state.failureCopy)
        _faces->setFailed(*state.failureCopy + QStringLiteral("\n\nPull down to try again."));
    else if (!visible.isEmpty() || loading)
        _faces->showContent();
    else if (state.error())
        _faces->setFailed(*state.error());
    else
        _faces->setPhase(LoadFaces::Phase::empty);
    fitClearance();
}

KitLabel* NarrowDashboardHome::statusLabel() const
{
    return _faces->phase() == LoadFaces::Phase::failed ? _faces->faceText() : _emptyLine;
}

PrimaryButton* NarrowDashboardHome::retryButton() const
{
    return _faces->phase() == LoadFaces::Phase::failed ? _faces->currentFace()->findChild<PrimaryButton*>()
                                                       : nullptr;
}

void NarrowDashboardHome::openReorderSheet()
{
    QHash<QString, QString> titles;
    for (const HomeWidget& widget : _viewModel->visibleWidgets()) {
        if (const std::optional<QString> shape = _viewModel->shapeIdFor(widget))
            titles.insert(*shape, widget.title);
    }
    QPointer<NarrowDashboardHome> self(this);
    runDetached([](QPointer<NarrowDashboardHome> home, DashboardConfigViewModel* config,
                    QHash<QString, QString> titles, FeaturePresenter presenter) -> QCoro::Task<> {
        const std::function<void()> openCatalog = [] {};
        const bool saved = co_await showReorderWidgetsSheet(home, *config, titles, openCatalog, presenter);
        if (saved && home)
            home->_viewModel->refresh();
    }(self, &_services.configuration(), titles, _services.presenter));
}
