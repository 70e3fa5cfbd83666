#include "features/dashboard/dashboard_page.h"

#include "account_state/scope_context_view_model.h"
#include "account_state/team_context_view_model.h"
#include "base/async.h"
#include "config/env_config.h"
#include "data/dashboard/dashboard_areas.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/tracking_health_api.h"
#include "features/dashboard/action_queue_decisions.h"
#include "features/dashboard/action_queue_sheets.h"
#include "features/dashboard/dashboard_briefing_view.h"
#include "features/dashboard/dashboard_page_controls.h"
#include "features/dashboard/dashboard_tile_grid.h"
#include "features/dashboard/dashboard_view_model.h"
#include "features/dashboard/period_activity_report.h"
#include "features/dashboard/reorder_widgets_sheet.h"
#include "features/dashboard/tile_audio.h"
#include "features/dashboard/tracking_health_sheet.h"
#include "features/dashboard/widget_catalog_drawer.h"
#include "features/dashboard/widget_settings_save.h"
#include "navigation/route_utils.h"
#include "platform/preferences_store.h"
#include "shell/app_scaffold.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/overlays/feature_presenter.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/app_theme.h"
#include "ui/style/tile_style.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The tile grid's side margin in logical pixels: the heading and the focus
// chip line up with the tiles at every zoom.
int gridMargin()
{
    return TileStyle::forZoom(1.0)->gridMargin;
}

// The tile menu's size header: three compact segments.
constexpr SegmentedStyle tileSizeSegments { 3, 26, 16, 0.06, TextSpec { 12, 600, 0.2, 1.3 },
    TextSpec { 12, 500, 0.2, 1.3 }, 160, 160 };

// Asks in the kit's dialog before a bulk send; the page may be gone by the
// answer.
QCoro::Task<> confirmBulkSend(QPointer<DashboardPage> page, QString widgetId, QStringList ids, QString title)
{
    FeaturePresenter::Confirm request;
    request.title = title;
    request.body = action_queue_bulk::confirmText(int(ids.size()));
    request.confirmLabel = QStringLiteral("Send ") + QString::number(ids.size());
    const FeaturePresenter presenter = FeaturePresenter::kitOver(page);
    const std::optional<bool> answer = co_await presenter.ask(request);
    if (page && answer && *answer)
        page->viewModel()->sendBulk(widgetId, ids);
}

// The page's face at `pixels` logical pixels, following the zoom.
void setViewFont(QWidget* label, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font(AppTheme::fontFamily());
    font.setWeight(weight);
    Zoom::setFont(label, font, pixels);
}

// A centred view of a title and a line under a leading mark (the compiling
// spinner, the quiet badge).
QWidget* centredView(QWidget* mark, const QString& title, const QString& line)
{
    auto* view = new QWidget;
    auto* outer = new QVBoxLayout(view);
    Zoom::setMargins(view, outer, 24, 0, 24, 0);
    auto* box = new QWidget;
    Zoom::setMaximumWidth(box, 440);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 8);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    Zoom::addSpacing(box, column, 6);
    auto* heading = new QLabel(title);
    setViewFont(heading, 17, QFont::DemiBold);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto* text = new QLabel(line);
    setViewFont(text, 13);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(box, 4);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(2);
    return view;
}

} // namespace

DashboardPage::DashboardPage(DashboardServices services, QWidget* parent)
    : QWidget(parent)
    , _viewModel(new DashboardViewModel(services, this))
    , _grid(new DashboardTileGrid)
    , _views(new QStackedWidget)
    , _status(new QLabel)
    , _retry(new CleanButton(QStringLiteral("Refresh"), CleanButtonVariant::outline))
    , _refresh(new CleanButton(QStringLiteral("Refresh"), CleanButtonVariant::ghost))
    , _edit(new CleanButton(QStringLiteral("Edit widgets"), CleanButtonVariant::ghost))
    , _modeButton(new CleanButton(QString(), CleanButtonVariant::ghost))
    , _overflow(new CleanButton(QString(), CleanButtonVariant::ghost))
    , _briefing(nullptr)
    , _viewMode(DashboardViewMode::briefing)
    , _services(std::move(services))
    , _audio(nullptr)
    , _subtitle(new QLabel)
{
    _services.presenter = _services.presenter.orKitOver(this);
    const DigestAudioApi* calls = &_services.digestAudio();
    _audio = new DigestAudioPlayer([services = _services] { return services.makeAudioPlayer(); },
        [calls](QString digestId) { return calls->audioUrl(std::move(digestId)); }, this);
    setObjectName(QStringLiteral("dashboardPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget;
    _header = header;
    // The heading and the buttons take a new zoom's sizes on their own turn:
    // the header is measured again as they ask for their new room.
    header->installEventFilter(this);
    auto* headerLayout = new QHBoxLayout(header);
    Zoom::setMargins(header, headerLayout, gridMargin(), 20, gridMargin(), 4);
    auto* titles = new QVBoxLayout;
    Zoom::setSpacing(header, titles, 2);
    auto* title = new QLabel(QStringLiteral("Dashboard"));
    setViewFont(title, 24, QFont::DemiBold);
    setViewFont(_subtitle, 13);
    _subtitle->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(title);
    titles->addWidget(_subtitle);
    _title = title;
    headerLayout->addLayout(titles, 1);
    // The buttons stay together: beside the heading, or under it where even
    // their icons alone leave the heading too little room.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(headerLayout->spacing());
    _headerButtons = buttons;
    _refresh->setIcon(KitIcon::refresh);
    _refresh->setToolTip(QStringLiteral("Refresh the dashboard"));
    buttons->addWidget(_refresh, 0, Qt::AlignVCenter);
    _modeButton->setObjectName(QStringLiteral("dashboardViewMode"));
    buttons->addWidget(_modeButton, 0, Qt::AlignVCenter);
    _edit->setIcon(KitIcon::slidersHorizontal);
    _edit->setToolTip(QStringLiteral("Edit widgets"));
    buttons->addWidget(_edit, 0, Qt::AlignVCenter);
    _overflow->setObjectName(QStringLiteral("dashboardOverflow"));
    _overflow->setIcon(KitIcon::ellipsis);
    _overflow->setToolTip(QStringLiteral("More dashboard options"));
    buttons->addWidget(_overflow, 0, Qt::AlignVCenter);
    headerLayout->addLayout(buttons);
    layout->addWidget(header);
    // The focus chip above the view; it takes no room without subjects.
    auto* chipRow = new QWidget;
    auto* chipLayout = new QHBoxLayout(chipRow);
    Zoom::setMargins(chipRow, chipLayout, gridMargin(), 8, gridMargin(), 0);
    _scopeChip = new DashboardScopeChip(_services.scopeContext(), chipRow);
    chipLayout->addWidget(_scopeChip, 0, Qt::AlignLeft);
    chipLayout->addStretch(1);
    connect(&_services.scopeContext(), &ScopeContextViewModel::changed, chipRow,
        [chipRow, chip = _scopeChip] { chipRow->setVisible(!chip->isHidden()); });
    layout->addWidget(chipRow);
    chipRow->setVisible(!_scopeChip->isHidden());

    auto* statusPage = new QWidget;
    auto* statusLayout = new QVBoxLayout(statusPage);
    statusLayout->addStretch(1);
    _status->setAlignment(Qt::AlignCenter);
    _status->setWordWrap(true);
    setViewFont(_status, 13);
    statusLayout->addWidget(_status);
    statusLayout->addWidget(_retry, 0, Qt::AlignHCenter);
    statusLayout->addStretch(2);
    _views->addWidget(_grid);
    BriefingServices briefingServices;
    briefingServices.openRoute = [this](const QString& route) { _viewModel->openRoute(route); };
    briefingServices.tileInputs = [this](const HomeWidget& widget) {
        WidgetTileInputs inputs = _viewModel->tileInputs(widget);
        inputs.set(TileFlag::periodTabsVisible);
        inputs.size = WidgetTileSize::large;
        // As the grid's tile of it, so that a place means the same in both.
        inputs.audio = _audio->state();
        if (_queueSheets)
            inputs.hiddenActionIds += _queueSheets->decidedCaptures();
        return inputs;
    };
    // The expanded tile's menu, rows, footer and decisions do what the grid's do.
    briefingServices.activateTilePlace
        = [this](const HomeWidget& widget, const WidgetTileHit& hit, const QPoint& globalPos) {
              const int index = int(_shownIds.indexOf(widget.id));
              if (index >= 0 && index < _grid->tileCount())
                  _grid->activate(index, hit, globalPos);
          };
    briefingServices.eligible = [this](const HomeWidget& widget) {
        return tile_ordering::shouldRenderHomeWidget(widget, _services.configuration());
    };
    _briefing = new DashboardBriefingView(std::move(briefingServices));
    _views->addWidget(_briefing);
    // The tiles (briefing or grid) are the faces' content, made once; the
    // compiling, quiet and failure views are the page's own faces.
    _faces = new LoadFaces(_views);
    auto* spinner = new CircularLoader;
    spinner->setColour(AppTheme::txtSecondary(this));
    _faces->setLoadingFace(centredView(spinner, QStringLiteral("Compiling insights"),
        QStringLiteral("Reading your streams, drafting your day")));
    _faces->setFailedFace(statusPage);
    _faces->setEmptyFace(centredView(new DashboardQuietBadge, QStringLiteral("Quiet for now"),
        QStringLiteral(
            "I'll surface things here as I learn what to track. Tell me what's on your plate to get "
            "started.")));
    layout->addWidget(_faces, 1);
    // The stored view mode; briefing until the leader picks another.
    _viewMode = fromWire<DashboardViewMode>(
        PreferencesStore::instance().getString(QStringLiteral("dashboard.view_mode")).value_or(QString()),
        DashboardViewMode::briefing);
    connect(_modeButton, &CleanButton::activated, this, [this] {
        setViewMode(_viewMode == DashboardViewMode::briefing ? DashboardViewMode::grid
                : _viewMode == DashboardViewMode::grid       ? DashboardViewMode::list
                                                             : DashboardViewMode::briefing);
    });

    connect(_refresh, &CleanButton::activated, _viewModel, &DashboardViewModel::refresh);
    connect(_retry, &CleanButton::activated, _viewModel, &DashboardViewModel::refresh);
    connect(_viewModel, &DashboardViewModel::changed, this, &DashboardPage::render);
    connect(_viewModel, &DashboardViewModel::message, this,
        [this](const QString& text) { _services.presenter.show(text, ToastOptions {}); });
    connect(_grid, &DashboardTileGrid::tileActivated, this, [this](int index) {
        if (index < _shownIds.size())
            _viewModel->openTile(_shownIds.at(index));
    });
    connect(_grid, &DashboardTileGrid::footerActivated, this, [this](int index) {
        if (index < _shownIds.size())
            _viewModel->openTile(_shownIds.at(index));
    });
    connect(_grid, &DashboardTileGrid::rowActivated, this, [this](int index, int row) {
        if (index < _shownIds.size())
            _viewModel->openRow(_shownIds.at(index), row);
    });
    connect(_grid, &DashboardTileGrid::suggestionActivated, this, [this](int index, int suggestion) {
        if (index >= _grid->tileCount())
            return;
        const QList<SuggestedAction>& actions = _grid->tileLayout(index).suggestions();
        if (suggestion >= 0 && suggestion < actions.size())
            _viewModel->openRoute(actions.at(suggestion).route);
    });
    connect(_grid, &DashboardTileGrid::menuRequested, this, &DashboardPage::showTileMenu);
    connect(_grid, &DashboardTileGrid::settingsRequested, this, &DashboardPage::openTileSettings);
    connect(_grid, &DashboardTileGrid::bringBackRequested, this, [this](int index) {
        if (index < _shownIds.size())
            _viewModel->bringBack(_shownIds.at(index));
    });
    connect(_edit, &CleanButton::activated, this, &DashboardPage::openCatalog);
    connect(_overflow, &CleanButton::activated, this, &DashboardPage::openOverflowMenu);
    connect(_scopeChip, &DashboardScopeChip::routeRequested, this,
        [this](const QString& route) { _viewModel->openRoute(route); });
    connect(_audio, &DigestAudioPlayer::changed, this, [this] { _grid->setAudioState(_audio->state()); });
    connect(_audio, &DigestAudioPlayer::failed, this, [this] {
        _services.presenter.error(QStringLiteral("I couldn't play this digest"),
            QStringLiteral("Try again, or open it to read instead."));
    });
    connect(_grid, &DashboardTileGrid::trackerActivated, this, &DashboardPage::openTrackerCheckIn);
    connect(_grid, &DashboardTileGrid::linkActivated, this,
        [this](int, const QString& route) { _viewModel->openRoute(route); });
    connect(_grid, &DashboardTileGrid::tileMoved, this, [this](int from, int to) {
        if (from < _shownIds.size() && to < _shownIds.size())
            _viewModel->moveTile(_shownIds.at(from), _shownIds.at(to));
    });
    connect(_grid, &DashboardTileGrid::posterActivated, this,
        [this](int, const QString& embedUrl) { _viewModel->openWebLink(embedUrl); });
    ActionQueueSheetsServices sheetServices;
    sheetServices.card = ActionQueueCardServices::live(_services.actionDecisions().client());
    sheetServices.card.hasPermission = _services.hasPermission;
    sheetServices.memory = MemoryReviewCalls::live(_services.actionDecisions().client());
    sheetServices.openRoute = [this](const QString& route) { _viewModel->openRoute(route); };
    sheetServices.refreshTile = [this](const QString& id) { _viewModel->refreshTile(id); };
    _queueSheets = new ActionQueueSheets(std::move(sheetServices), this);
    connect(_queueSheets, &ActionQueueSheets::capturesChanged, this, &DashboardPage::render);
    connect(_grid, &DashboardTileGrid::memoryCaptureActivated, this, [this](int index, int capture) {
        if (index >= _grid->tileCount())
            return;
        const QList<HomeWidgetPreviewItem>& captures = _grid->tileLayout(index).memoryCaptures();
        if (capture >= 0 && capture < captures.size())
            runDetached(_queueSheets->reviewCapture(this, _grid->tileAt(index).widget, captures.at(capture)));
    });
    connect(_grid, &DashboardTileGrid::queueDecisionRequested, this, [this](int index, int item, bool send) {
        if (index >= _shownIds.size() || index >= _grid->tileCount())
            return;
        const QList<ActionItem>& items = _grid->tileLayout(index).queueItems();
        if (item < 0 || item >= items.size())
            return;
        // A decision draft is picked, composed and sent in the queue's card.
        if (items.at(item).phase)
            runDetached(_queueSheets->openQueue(this, _grid->tileAt(index).widget, items.at(item).id));
        else
            _viewModel->decideAction(_shownIds.at(index), items.at(item).id, send);
    });
    connect(_grid, &DashboardTileGrid::bulkRequested, this, [this](int index, int op) {
        if (index >= _shownIds.size() || index >= _grid->tileCount())
            return;
        const QString id = _shownIds.at(index);
        const QStringList ids = _viewModel->bulkPick(id, op);
        const QList<BulkOperator> operators = _grid->tileLayout(index).bulkOperators();
        if (ids.isEmpty() || op >= operators.size())
            return;
        runDetached(confirmBulkSend(this, id, ids, operators.at(op).label));
    });
    render();
    _viewModel->startFreshnessWatch(QStringLiteral("V2Dashboard"));
    _viewModel->load();
}

void DashboardPage::render()
{
    const DashboardState& state = _viewModel->state();
    _refresh->setLoading(state.loading() && state.loaded);
    _edit->setVisible(_services.configuration().canEdit());
    const QList<HomeWidget> visible = _viewModel->visibleWidgets();
    QList<WidgetTileInputs> tiles;
    QList<QString> ids;
    // Narrow windows have no drag reorder in the grid: the tile menu offers
    // the reorder sheet instead.
    const bool narrow = ResponsiveUtils::windowWidth(this) > 0 && !ResponsiveUtils::isWindowExpanded(this);
    const bool canReorder = narrow && _services.configuration().canEdit();
    _queueSheets->sync(visible);
    for (const HomeWidget& widget : visible) {
        WidgetTileInputs inputs = _viewModel->tileInputs(widget);
        inputs.set(TileFlag::canReorder, canReorder);
        // Wide windows reorder by dragging a tile's grip instead.
        inputs.set(TileFlag::hasDragHandle,
            !narrow && _services.configuration().canEdit() && _viewModel->shapeIdFor(widget));
        inputs.audio = _audio->state();
        inputs.hiddenActionIds += _queueSheets->decidedCaptures();
        tiles << inputs;
        ids << widget.id;
    }
    _shownIds = ids;
    _grid->setTiles(std::move(tiles));
    _subtitle->setText(state.loading() && !state.loaded ? QStringLiteral("Getting your dashboard ready…")
            : state.loading()                           ? QStringLiteral("Catching up on the latest…")
                                                        : QStringLiteral("What needs you today"));
    // The subtitle's width is part of what the labelled header needs.
    layoutHeader();
    if (state.failureCopy) {
        // A failed stream is told instead of the tiles until it works again.
        _status->setText(*state.failureCopy);
        _retry->setVisible(!state.reportingFailure);
        _faces->setPhase(LoadFaces::Phase::failed);
    } else if (state.error() && visible.isEmpty()) {
        _status->setText(*state.error());
        _retry->show();
        _faces->setPhase(LoadFaces::Phase::failed);
    } else if (visible.isEmpty()) {
        _faces->setPhase(
            !state.loaded || state.loading() ? LoadFaces::Phase::loading : LoadFaces::Phase::empty);
    } else if (_viewMode == DashboardViewMode::briefing) {
        _briefing->setTiles(visible);
        _views->setCurrentWidget(_briefing);
        _faces->showContent();
    } else {
        _views->setCurrentWidget(_grid);
        _faces->showContent();
    }
    _grid->setListMode(_viewMode == DashboardViewMode::list);
    const DashboardViewMode next = _viewMode == DashboardViewMode::briefing ? DashboardViewMode::grid
        : _viewMode == DashboardViewMode::grid                              ? DashboardViewMode::list
                                                                            : DashboardViewMode::briefing;
    static const char* const names[] = { "Briefing", "Grid", "List" };
    static const KitIcon icons[] = { KitIcon::newspaper, KitIcon::layoutDashboard, KitIcon::listChecks };
    _modeButton->setIcon(icons[int(next)]);
    _modeButton->setToolTip(QStringLiteral("Switch to %1 view").arg(QLatin1String(names[int(next)])));
}

void DashboardPage::setViewMode(DashboardViewMode mode)
{
    if (mode == _viewMode)
        return;
    _viewMode = mode;
    render();
    PreferencesStore::instance().setString(QStringLiteral("dashboard.view_mode"), toWire(mode));
}

QMenu* DashboardPage::buildTileMenu(int index)
{
    if (index < 0 || index >= _grid->tileCount() || index >= _shownIds.size())
        return nullptr;
    const WidgetTileInputs& inputs = _grid->tileAt(index);
    const QString id = _shownIds.at(index);
    auto* menu = new QMenu(this);
    Zoom::setMinimumWidth(menu, 240);
    if (inputs.has(TileFlag::canResizeAndPin)) {
        // The size header: one segmented control; a tap on another size
        // applies it at once, the current one does nothing.
        // A row of its own that takes no choice, so that its text starts
        // where the entries' texts start.
        QAction* heading = menu->addAction(QStringLiteral("Size"));
        heading->setEnabled(false);
        QFont headingFont = menu->font();
        headingFont.setBold(true);
        heading->setFont(headingFont);
        // Drawn as a disabled row: readable in either theme and without the
        // style's embossed shadow.
        QPalette palette = menu->palette();
        for (QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
            palette.setColor(QPalette::Disabled, role, AppTheme::txtSecondary(this));
        palette.setColor(
            QPalette::Disabled, QPalette::Light, palette.color(QPalette::Active, QPalette::Window));
        menu->setPalette(palette);
        QList<ElegantSegmentedOption> options;
        for (WidgetTileSize size : { WidgetTileSize::small, WidgetTileSize::medium, WidgetTileSize::large })
            options << ElegantSegmentedOption { int(size), widget_tile::sizeLabel(size) };
        auto* sizes = new ElegantSegmentedControl(options, nullptr, tileSizeSegments);
        sizes->setObjectName(QStringLiteral("tileSizeControl"));
        sizes->setSelectedValue(int(inputs.size));
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        Zoom::setMargins(holder, row, 12, 2, 12, 6);
        row->addWidget(sizes);
        auto* action = new QWidgetAction(menu);
        action->setDefaultWidget(holder);
        menu->addAction(action);
        connect(sizes, &ElegantSegmentedControl::valueChosen, this,
            [this, id, menu, current = inputs.size](const QVariant& value) {
                const auto size = WidgetTileSize(value.toInt());
                if (size == current)
                    return;
                _viewModel->setSize(id, size);
                menu->close();
            });
        menu->addSeparator();
    }
    for (const TileMenuEntry& entry : widget_tile::menuEntries(inputs)) {
        if (entry.separatorAbove || entry.action == TileMenuAction::dismissTemporary)
            menu->addSeparator();
        QAction* action = menu->addAction(entry.label);
        const BriefingTimeWindow window = entry.window.value_or(BriefingTimeWindow::yesterday);
        connect(action, &QAction::triggered, this, [this, id, kind = entry.action, window] {
            switch (kind) {
            case TileMenuAction::refresh:
                _viewModel->refreshTile(id);
                break;
            case TileMenuAction::toggleSticky:
                _viewModel->toggleSticky(id);
                break;
            case TileMenuAction::dismissTemporary:
                _viewModel->dismiss(id, false);
                break;
            case TileMenuAction::dismissPersistent:
                _viewModel->dismiss(id, true);
                break;
            case TileMenuAction::reorderDashboard:
                openReorderSheet();
                break;
            case TileMenuAction::openDigest:
                openDigest(id, window);
                break;
            }
        });
    }
    return menu;
}

bool DashboardPage::openTileSettings(int index)
{
    if (index < 0 || index >= _grid->tileCount())
        return false;
    return widget_settings::openSheet(this, _grid->tileAt(index).widget, _services.widgetSettingsSave());
}

void DashboardPage::openTrackerCheckIn(int index, int tracker)
{
    if (index < 0 || index >= _grid->tileCount() || index >= _shownIds.size())
        return;
    const QList<HomeWidgetPreviewItem>& trackers = _grid->tileLayout(index).trackers();
    if (tracker < 0 || tracker >= trackers.size())
        return;
    const QString widgetId = _shownIds.at(index);
    runDetached([](QPointer<DashboardPage> page, QString widgetId, TrackerCheckIn checkIn,
                    const TrackingHealthApi* calls) -> QCoro::Task<> {
        const QString trackerId = checkIn.id;
        const std::optional<TrackingHealthDecision> decision
            = co_await showTrackingHealthSheet(page, std::move(checkIn), *calls);
        if (decision && page)
            page->_viewModel->trackerAnswered(widgetId, trackerId);
    }(this, widgetId, TrackerCheckIn::fromItem(trackers.at(tracker)), &_services.trackingHealth()));
}

void DashboardPage::openReorderSheet()
{
    // Titles by shape, in tile order: a repeated shape keeps its first place
    // and its last title.
    QHash<QString, QString> titles;
    for (const HomeWidget& widget : _viewModel->visibleWidgets()) {
        if (const std::optional<QString> shape = _viewModel->shapeIdFor(widget))
            titles.insert(*shape, widget.title);
    }
    QPointer<DashboardPage> self(this);
    runDetached([](QPointer<DashboardPage> page, DashboardConfigViewModel* config,
                    QHash<QString, QString> titles, FeaturePresenter presenter) -> QCoro::Task<> {
        const std::function<void()> openCatalog = [page] {
            if (page)
                page->openCatalog();
        };
        const bool saved = co_await showReorderWidgetsSheet(page, *config, titles, openCatalog, presenter);
        if (saved && page)
            page->_viewModel->refresh();
    }(self, &_services.configuration(), titles, _services.presenter));
}

void DashboardPage::openDigest(const QString& widgetId, BriefingTimeWindow window)
{
    const std::optional<HomeWidget> tile = _viewModel->widget(widgetId);
    if (!tile)
        return;
    const QColor accent = AppTheme::accentText(this, QColor::fromRgba(tile->color));
    runDetached(WidgetDigestSheetBody::show(this, *tile, window, accent));
}

void DashboardPage::openCatalog()
{
    QPointer<DashboardViewModel> vm(_viewModel);
    runDetached(showWidgetCatalogDrawer(
        this,
        [vm] {
            if (vm)
                vm->refresh();
        },
        _services));
}

void DashboardPage::openOverflowMenu()
{
    // The menu is built from this table and the tapped row comes back as its
    // action; the setup walk-through is for demo workspaces and test builds.
    struct Row {
        OverflowAction action;
        const char* label;
        KitIcon icon;
        bool demoOnly;
    };
    static constexpr Row rows[] {
        { OverflowAction::resetLayout, "Reset to default", KitIcon::refresh, false },
        { OverflowAction::showSetupLab, "See how setup works", KitIcon::sparkles, true },
    };
    const bool demo = TeamContextViewModel::instance().isActiveWorkspaceDemo() || !EnvConfig::isProduction();
    QList<ElegantPopupItem<OverflowAction>> items;
    for (const Row& row : rows) {
        if (row.demoOnly && !demo)
            continue;
        items << ElegantPopupItem<OverflowAction> { row.action, QString::fromUtf8(row.label), row.icon };
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    const QPointer<DashboardPage> self(this);
    showElegantPopup<OverflowAction>(
        _overflow, items,
        [self](const OverflowAction& action) {
            if (!self)
                return;
            switch (action) {
            case OverflowAction::resetLayout:
                self->confirmReset();
                break;
            case OverflowAction::showSetupLab:
                self->_viewModel->openRoute(QStringLiteral("/_dev/onboarding-lab"));
                break;
            }
        },
        options);
}

void DashboardPage::confirmReset()
{
    runDetached([](QPointer<DashboardPage> page) -> QCoro::Task<> {
        FeaturePresenter::Confirm request;
        request.title = QStringLiteral("Reset dashboard?");
        request.body = QStringLiteral(
            "Resets your layout to the default for this account. Your customizations will be discarded.");
        request.confirmLabel = QStringLiteral("Reset");
        request.destructive = true;
        request.cancelLabel = QStringLiteral("Cancel");
        const FeaturePresenter presenter = FeaturePresenter::kitOver(page);
        const std::optional<bool> answer = co_await presenter.ask(request);
        // Only an explicit yes resets; a dismissed dialog is a no.
        if (page && answer && *answer)
            page->_viewModel->resetLayout();
    }(this));
}

void DashboardPage::showTileMenu(int index, const QPoint& globalPos)
{
    QMenu* menu = buildTileMenu(index);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    // Opened from the keyboard, the menu starts on its first row (past the
    // size header, which shows no highlight): Up, Down and Enter go on from
    // there at once.
    if (KitFocus::fromKeyboard(Qt::TabFocusReason)) {
        const QList<QAction*> actions = menu->actions();
        const auto first = std::find_if(actions.cbegin(), actions.cend(), [](const QAction* action) {
            return action->isEnabled() && !action->isSeparator() && action->isVisible()
                && !qobject_cast<const QWidgetAction*>(action);
        });
        if (first != actions.cend())
            menu->setActiveAction(*first);
    }
}

void DashboardPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutHeader();
}

bool DashboardPage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A new zoom changes what the labels need without resizing the page.
    if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::ParentChange)
        layoutHeader();
    return handled;
}

bool DashboardPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _header && event->type() == QEvent::LayoutRequest)
        layoutHeader();
    return QWidget::eventFilter(watched, event);
}

void DashboardPage::layoutHeader()
{
    // On a narrow window the shell's menu button and window controls float
    // over the page's top edge: the heading moves below them.
    bool inScaffold = false;
    for (const QWidget* w = parentWidget(); w && !inScaffold; w = w->parentWidget())
        inScaffold = qobject_cast<const AppScaffold*>(w) != nullptr;
    const bool narrow
        = !inScaffold && ResponsiveUtils::windowWidth(this) > 0 && !ResponsiveUtils::isWindowExpanded(this);
    Zoom::setMargins(_header, _header->layout(), gridMargin(), narrow ? 56 : 20, gridMargin(), 4);
    // Too narrow for the labels beside the heading: the buttons show their
    // icons alone (their tooltips and accessible names still name them), so
    // neither the heading nor a label is cut. Narrow pages always do; wider
    // ones when the labelled header, measured at the zoom and faces in
    // force, needs more than the page has.
    const QString refresh = QStringLiteral("Refresh");
    const QString edit = QStringLiteral("Edit widgets");
    const auto label = [](CleanButton* button, const QString& text, const QString& name) {
        if (button->text() != text)
            button->setText(text);
        button->setAccessibleName(name);
    };
    label(_refresh, refresh, refresh);
    label(_edit, edit, edit);
    auto* row = static_cast<QBoxLayout*>(_header->layout());
    const QMargins margins = row->contentsMargins();
    // The buttons' row keeps the size it measured before their labels
    // changed until it is told: measured afresh each time.
    const auto besideWidth = [&] {
        if (QLayout* buttons = _headerButtons->layout())
            buttons->invalidate();
        return margins.left() + _title->sizeHint().width() + row->spacing()
            + _headerButtons->sizeHint().width() + margins.right();
    };
    const bool compact = width() < ZoomScope::px(this, compactHeaderWidth) || besideWidth() > width();
    if (compact) {
        label(_refresh, QString(), refresh);
        label(_edit, QString(), edit);
    }
    const bool under = compact && besideWidth() > width();
    const QBoxLayout::Direction direction = under ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (row->direction() != direction) {
        row->setDirection(direction);
        row->setAlignment(_headerButtons, under ? Qt::AlignLeft : Qt::Alignment());
    }
}
