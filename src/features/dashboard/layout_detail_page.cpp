#include "features/dashboard/layout_detail_page.h"

#include "data/dashboard/widget_preview.h"
#include "features/dashboard/layout_tile_view.h"
#include "navigation/route_location.h"
#include "navigation/route_utils.h"
#include "platform/window_manager.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/friendly_error_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/page_intro_card.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/app_theme.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {

constexpr int tileGap = 16;
constexpr int columnGap = 16;
constexpr int twoColumnWidth = 880;
constexpr int rowCap = 50;

QWidget* loadingSections()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tileGap);
    for (int i = 0; i < 3; ++i) {
        auto* skeleton = new ShimmerLoader(i == 0 ? 220 : 160);
        skeleton->setBorderRadius(6);
        column->addWidget(skeleton);
    }
    column->addStretch(1);
    return box;
}

QFont pageFont(int pixels, QFont::Weight weight)
{
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

} // namespace

LayoutDetailPage::LayoutDetailPage(QString layoutId, std::optional<QString> subjectId,
    std::optional<QString> title, LayoutDetailServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services)
    , _viewModel(new LayoutDetailViewModel(
          std::move(layoutId), std::move(subjectId), std::move(title), std::move(services), this))
    , _heading(new QLabel)
    , _introHolder(new QWidget)
    , _failure(new FriendlyErrorView({ LayoutDetailViewModel::errorText(),
          QStringLiteral("The connection dropped or the server had trouble. Try again.") }))
    , _tileArea(new QWidget)
{
    setObjectName(QStringLiteral("layoutDetailPage"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    _bodyColumn = column;
    Zoom::setMargins(body, column, 0, 20, 0, 24);
    Zoom::setSpacing(body, column, 16);
    _heading->setFont(pageFont(22, QFont::DemiBold));
    _heading->setTextFormat(Qt::PlainText);
    _heading->setWordWrap(true);
    column->addWidget(_heading);
    auto* introLayout = new QVBoxLayout(_introHolder);
    introLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_introHolder);

    new QVBoxLayout(_tileArea);
    _tileArea->layout()->setContentsMargins(0, 0, 0, 0);
    // The columns follow the body's own width, known once the scaffold laid it out.
    _tileArea->installEventFilter(this);
    _faces = new LoadFaces(_tileArea);
    _faces->setLoadingFace(loadingSections());
    _faces->setFailedFace(_failure);
    _faces->setEmptyContent({ QStringLiteral("Nothing to show here yet"),
        QStringLiteral("Once there's something worth reading, it'll appear here."),
        KitIcon::layoutDashboard });
    column->addWidget(_faces);
    column->addStretch(1);

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    _scaffoldTitle = _viewModel->title();
    AppScaffold::fill(this, _scaffoldTitle, body, options);

    connect(_failure, &FriendlyErrorView::retryRequested, _viewModel, &LayoutDetailViewModel::load);
    connect(_viewModel, &LayoutDetailViewModel::changed, this, &LayoutDetailPage::render);
    connect(&WindowManager::instance(), &WindowManager::lifecycleStateChanged, this,
        [this](const QString& state) {
            if (state == lifecycleStateName(AppLifecycleState::resumed))
                _viewModel->resumed();
        });
    layout_breakpoint::followLayoutWidth(this, [this] { relayoutIfNeeded(); });
    render();
    installScreenContext(this);
    _viewModel->load();
}

QList<LayoutTileView*> LayoutDetailPage::tiles() const
{
    return _tiles;
}

KitLabel* LayoutDetailPage::messageTitle() const
{
    if (_faces->phase() == LoadFaces::Phase::failed)
        return _failure->findChild<ElegantSectionLabel*>();
    return _faces->phase() == LoadFaces::Phase::empty ? _faces->faceText() : nullptr;
}

PrimaryButton* LayoutDetailPage::retryButton() const
{
    return _failure->actionButton();
}

int LayoutDetailPage::bodyWidth() const
{
    // In logical pixels, as the two-column rule reckons.
    const int w = _tileArea->width() > 0 ? _tileArea->width()
                                         : width() - 2 * ZoomScope::px(this, CenteredBodyBand::sidePadding);
    return std::max(int(std::lround(w / ZoomScope::factorAt(this))), 0);
}

void LayoutDetailPage::render()
{
    const LayoutDetailState& state = _viewModel->state();
    // The frame shows the route's title; the subject's name, once known,
    // heads the body when it differs.
    _heading->setText(_viewModel->title());
    _heading->setVisible(_viewModel->title() != _scaffoldTitle);
    const std::optional<LayoutIntro>& intro = state.layout() ? state.layout()->intro : std::nullopt;
    const QString introId = intro ? QStringLiteral("insight.") + _viewModel->layoutId() : QString();
    if (introId != _introId) {
        _introId = introId;
        if (_intro)
            _intro->deleteLater();
        if (intro) {
            PageIntroContent content;
            content.id = introId;
            content.title = intro->title;
            content.description = intro->body;
            content.eyebrow = intro->prefix.value_or(QString());
            content.examples = intro->example.value_or(QString());
            _intro = new PageIntroCard(content);
            _introHolder->layout()->addWidget(_intro);
        }
    }
    // The failure's face stays built with the page; only a failed load offers its retry.
    retryButton()->setVisible(state.load.hasFailed());
    _faces->show(state.load, state.layout() && state.layout()->sections.isEmpty());
    rebuildTiles();
}

void LayoutDetailPage::rebuildTiles()
{
    const LayoutDetailState& state = _viewModel->state();
    // The keyboard's tile and place carry over to the tiles made anew (the
    // focus parked meanwhile, so that it does not wander off as the old go).
    auto* focused = qobject_cast<LayoutTileView*>(QApplication::focusWidget());
    const int focusedTile = focused ? int(_tiles.indexOf(focused)) : -1;
    const int focusedPlace = focused ? focused->focusedPlace() : 0;
    if (focusedTile >= 0)
        _tileArea->setFocus(Qt::OtherFocusReason);
    clearLayout(_tileArea->layout());
    _tiles.clear();
    _widgets.clear();
    _columns = 0;
    if (!state.load.isLoaded() || !state.layout() || state.layout()->sections.isEmpty())
        return;
    const bool expanded = layout_breakpoint::zoomedWidth(this) <= 0 || layout_breakpoint::isExpanded(this);
    const bool wide = LayoutDetailViewModel::usesTwoColumns(*state.layout(), bodyWidth());
    _lastExpanded = expanded;
    _lastWide = wide;
    _columns = wide ? 2 : 1;

    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(tileGap);
    right->setSpacing(tileGap);
    for (const LayoutSection& section : state.layout()->sections) {
        const HomeWidget widget = LayoutDetailViewModel::toHomeWidget(section);
        const WidgetTileSize named = widgetTileSizeFromName(section.size);
        WidgetTileInputs inputs;
        inputs.widget = widget;
        inputs.size = expanded ? named : WidgetTileSize::large;
        // Up to 50 rows; every row the tile holds once its footer was tapped.
        const int held = int(widget_tile::rows(widget, INT_MAX).shown.size());
        inputs.maxItems = _allRowsShown.contains(widget.id) ? std::max(held, rowCap) : rowCap;
        const bool tappable = drillRoute(widget).has_value();
        inputs.set(TileFlag::footerOpens, tappable || held > *inputs.maxItems);
        inputs.followsLink = [this](const QString& route) { return followsLink(route); };
        auto* view = new LayoutTileView(inputs);
        const int index = int(_tiles.size());
        view->setTappable(tappable);
        connect(view, &LayoutTileView::activated, this, [this, index] { activateTile(index); });
        connect(view, &LayoutTileView::footerActivated, this, [this, index] { activateFooter(index); });
        connect(view, &LayoutTileView::suggestionActivated, this,
            [this, index](int suggestion) { activateSuggestion(index, suggestion); });
        _tiles << view;
        _widgets << widget;
        (wide && named != WidgetTileSize::large ? right : left)->addWidget(view);
    }
    left->addStretch(1);
    right->addStretch(1);
    if (wide) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(columnGap);
        pair->addLayout(left, 3);
        pair->addLayout(right, 2);
        static_cast<QVBoxLayout*>(_tileArea->layout())->addLayout(pair);
    } else {
        delete right;
        static_cast<QVBoxLayout*>(_tileArea->layout())->addLayout(left);
    }
    placeTilesInTabChain();
    if (focusedTile >= 0) {
        // Once the new tiles are shown (hidden ones take no focus).
        QPointer<LayoutDetailPage> self(this);
        QTimer::singleShot(0, this, [self, focusedTile, focusedPlace] {
            if (self && QApplication::focusWidget() == self->_tileArea)
                self->refocusTile(focusedTile, focusedPlace);
        });
    }
}

void LayoutDetailPage::refocusTile(int index, int place)
{
    // The same tile when it still leads somewhere (its footer showed all
    // its rows: nothing left to press), else the next stop, else the one before.
    QList<int> order;
    for (int i = index; i < _tiles.size(); ++i)
        order << i;
    for (int i = std::min(index, int(_tiles.size())) - 1; i >= 0; --i)
        order << i;
    for (int i : std::as_const(order)) {
        if (_tiles.at(i)->focusPolicy() == Qt::NoFocus)
            continue;
        _tiles.at(i)->setFocusedPlace(i == index ? place : 0);
        _tiles.at(i)->setFocus(Qt::TabFocusReason);
        return;
    }
}

void LayoutDetailPage::placeTilesInTabChain()
{
    // After the last stop before the tiles, in the sections' order (a widget
    // put into a window joins the end of its chain).
    QWidget* previous = _tileArea->previousInFocusChain();
    while (previous && previous != window()
        && (previous->focusPolicy() == Qt::NoFocus || _tileArea->isAncestorOf(previous)))
        previous = previous->previousInFocusChain();
    if (!previous || previous == window())
        return;
    for (LayoutTileView* tile : std::as_const(_tiles)) {
        if (tile->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget::setTabOrder(previous, tile);
        previous = tile;
    }
}

std::optional<QString> LayoutDetailPage::drillRoute(const HomeWidget& widget) const
{
    const dashboard_links::RouteMatcher matcher
        = _services.routeMatcher ? _services.routeMatcher : dashboard_links::appRouteMatcher();
    const auto resolves = [&matcher](const QString& route) {
        return dashboard_links::resolve(route, matcher).kind == DashboardLinkTarget::Kind::inApp;
    };
    std::optional<QString> route = drillRouteFor(
        DrillTile { widget.id, widget.title, widget.metadata.value_or(Json::object()) }, resolves);
    // A section that drills into the layout it sits in would open this very
    // page again, and again, without ever showing more.
    if (route && leadsHere(*route))
        return std::nullopt;
    return route;
}

bool LayoutDetailPage::followsLink(const QString& route) const
{
    const dashboard_links::RouteMatcher matcher
        = _services.routeMatcher ? _services.routeMatcher : dashboard_links::appRouteMatcher();
    const DashboardLinkTarget target = dashboard_links::resolve(route, matcher);
    if (target.kind == DashboardLinkTarget::Kind::inApp && leadsHere(target.location))
        return false;
    return dashboard_links::leadsSomewhere(route, matcher, _services.hasPermission);
}

bool LayoutDetailPage::activateSuggestion(int index, int suggestion)
{
    if (index < 0 || index >= _tiles.size())
        return false;
    const QList<SuggestedAction>& shown = _tiles.at(index)->tileLayout().suggestions();
    if (suggestion < 0 || suggestion >= shown.size())
        return false;
    const QString& route = shown.at(suggestion).route;
    return _services.openLink ? _services.openLink(route) : dashboard_links::open(route);
}

bool LayoutDetailPage::leadsHere(const QString& location) const
{
    const route_location::Parts parts = route_location::split(location);
    const QStringList segments = route_location::pathSegments(parts.path);
    if (segments.size() != 2 || segments.at(0) != u"insight"
        || route_location::decodePathComponent(segments.at(1)) != _viewModel->layoutId())
        return false;
    QString subject;
    for (const auto& [key, value] : route_location::parseQuery(parts.query)) {
        if (key == u"subjectId")
            subject = value;
    }
    return subject == _viewModel->subjectId().value_or(QString());
}

bool LayoutDetailPage::activateTile(int index)
{
    if (index < 0 || index >= _widgets.size())
        return false;
    const std::optional<QString> route = drillRoute(_widgets.at(index));
    if (!route)
        return false;
    return _services.openLink ? _services.openLink(*route) : dashboard_links::open(*route);
}

bool LayoutDetailPage::activateFooter(int index)
{
    if (index < 0 || index >= _widgets.size() || index >= _tiles.size())
        return false;
    const HomeWidget& widget = _widgets.at(index);
    const WidgetTileInputs& inputs = _tiles.at(index)->inputs();
    // Another page to go to: the footer leads there, like the tile.
    if (_tiles.at(index)->isTappable())
        return activateTile(index);
    if (int(widget_tile::rows(widget, INT_MAX).shown.size()) > inputs.maxItems.value_or(rowCap)) {
        _allRowsShown.insert(widget.id);
        rebuildTiles();
        return true;
    }
    return false;
}

bool LayoutDetailPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _tileArea && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &LayoutDetailPage::relayoutIfNeeded);
    return QWidget::eventFilter(watched, event);
}

std::optional<ScreenSnapshot> LayoutDetailPage::buildScreenSnapshot() const
{
    return _viewModel->screenSnapshot();
}

void LayoutDetailPage::relayoutIfNeeded()
{
    // The narrow frame has no side band: the body keeps 16 px from the edges.
    // The frame takes its form from the page's logical width, as here.
    const bool narrowFrame = layout_breakpoint::zoomedWidth(this) > 0 && !layout_breakpoint::isExpanded(this);
    const int side = narrowFrame ? 16 : 0;
    QWidget* body = _bodyColumn->parentWidget();
    if (_bodyColumn->contentsMargins().left() != ZoomScope::px(body, side))
        Zoom::setMargins(body, _bodyColumn, side, 20, side, 24);
    const LayoutDetailState& state = _viewModel->state();
    if (!state.layout() || _tiles.isEmpty())
        return;
    const bool expanded = layout_breakpoint::zoomedWidth(this) <= 0 || layout_breakpoint::isExpanded(this);
    const bool wide = LayoutDetailViewModel::usesTwoColumns(*state.layout(), bodyWidth());
    if (expanded != _lastExpanded || wide != _lastWide)
        rebuildTiles();
}
