#include "shell/app_sidebar.h"

#include "account_state/account_scope.h"
#include "base/after_frame.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "data/chat/chat_service.h"
#include "data/chat/conversation_service.h"
#include "data/chat/recent_conversations.h"
#include "data/core/format_utils.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "platform/window_manager.h"
#include "shell/app_sidebar_parts.h"
#include "shell/shell_slots.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_session.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace app_sidebar {

namespace {

// Title and preview bar widths of the eight placeholder rows.
constexpr std::array<std::pair<double, double>, 8> kPlaceholderFractions { {
    { 0.72, 0.9 },
    { 0.52, 0.82 },
    { 0.66, 0.88 },
    { 0.58, 0.76 },
    { 0.74, 0.86 },
    { 0.48, 0.8 },
    { 0.68, 0.9 },
    { 0.56, 0.78 },
} };

} // namespace

const QList<SourceOption>& sourceOptions()
{
    // The icon font carries no brand marks: X and Facebook get neutral
    // glyphs, YouTube, Instagram and Reddit the nearest line icons.
    static const QList<SourceOption> options {
        { ConversationSource::USER_INITIATED, KitIcon::user, QStringLiteral("Started by you") },
        { ConversationSource::NEW_NEWS, KitIcon::newspaper, QStringLiteral("News Updates") },
        { ConversationSource::NEW_TWEET, KitIcon::atSign, QStringLiteral("Twitter") },
        { ConversationSource::NEW_FACEBOOK_POST, KitIcon::thumbsUp, QStringLiteral("Facebook") },
        { ConversationSource::NEW_YOUTUBE_VIDEO, KitIcon::circlePlay, QStringLiteral("YouTube") },
        { ConversationSource::NEW_INSTAGRAM_POST, KitIcon::camera, QStringLiteral("Instagram") },
        { ConversationSource::NEW_REDDIT_POST, KitIcon::messagesSquare, QStringLiteral("Reddit") },
        { ConversationSource::NEW_EVENT, KitIcon::calendar, QStringLiteral("Events") },
    };
    return options;
}

QString relativeTime(const QDateTime& updatedAt, const QDateTime& now)
{
    return formatRelativeTime(updatedAt, now, RelativeTimeStyle::bare);
}

QPoint filterPopupPosition(const QRect& buttonInWindow, int windowHeight)
{
    const int right = buttonInWindow.x() + buttonInWindow.width();
    const int bottom = buttonInWindow.y() + buttonInWindow.height();
    return { std::max(right - AppSidebar::popupWidth, 8), std::min(bottom + 4, windowHeight - 400) };
}

} // namespace app_sidebar

using namespace app_sidebar;

namespace {

// What a conversation row's context menu offers.
enum class ConversationAction { remove };

struct ConversationMenuRow {
    ConversationAction action;
    KitIcon icon;
    const char* label;
    bool destructive;
};

constexpr ConversationMenuRow conversationMenuRows[] {
    { ConversationAction::remove, KitIcon::trash, "Delete", true },
};

constexpr qint64 kLoadSpacingMs = 10'000; // least time between two unforced first-page loads
constexpr qint64 kResumeAfterSeconds = 30; // a resume reloads after more than this away

QDateTime systemNow()
{
    return QDateTime::currentDateTimeUtc();
}

QString errorText()
{
    return describeException(std::current_exception());
}

} // namespace

// The column's own lengths, in logical pixels scaled by the zoom in force.
void AppSidebar::applyZoomedSizes()
{
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };
    setFixedWidth(px(columnWidth));
    _search->setFixedHeight(px(st().searchHeight));
    _spinnerBox->setFixedSize(px(st().button), px(st().button));
    _empty->setContentsMargins(0, px(st().emptyTop), 0, 0);
    _moreSpinner->setFixedHeight(px(st().moreRow));
}

bool AppSidebar::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::ParentChange)
        applyZoomedSizes();
    return QWidget::event(event);
}

AppSidebar::AppSidebar(AppSidebarOptions options, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
    , _routerRef(_options.router ? _options.router : appRouter())
    , _lastLoadStart(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)
{
    setObjectName(QStringLiteral("AppSidebar"));
    auto* outer = new QVBoxLayout(this);
    Zoom::setMargins(this, outer, 0, 0, 1, 0); // the right border
    outer->setSpacing(0);

    // Search field (while shown).
    auto* searchBox = new QWidget(this);
    searchBox->setObjectName(QStringLiteral("sidebarSearchBox"));
    auto* searchLayout = new QVBoxLayout(searchBox);
    const KitInsets& sp = st().searchPadding;
    Zoom::setMargins(this, searchLayout, int(sp.left), int(sp.top), int(sp.right), int(sp.bottom));
    _search = new SearchField(searchBox);
    searchLayout->addWidget(_search);
    searchBox->hide();
    outer->addWidget(searchBox);
    connect(_search, &SearchField::submitted, this, &AppSidebar::_submitSearch);
    connect(_search, &SearchField::clearRequested, this, &AppSidebar::_clearSearch);

    // Header.
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    const KitInsets& hp = st().headerPadding;
    Zoom::setMargins(this, headerRow, int(hp.left), int(hp.top), int(hp.right), int(hp.bottom));
    Zoom::setSpacing(this, headerRow, int(st().buttonGap));
    auto* caption
        = new KitLabel(QStringLiteral("Recents"), st().caption, ink(&AppTheme::txtTertiary), header);
    caption->setMaxLines(1);
    headerRow->addWidget(caption, 1, Qt::AlignVCenter);
    _newChat = new HeaderButton(KitIcon::messageSquarePlus, QStringLiteral("New chat"), header);
    _newChat->setObjectName(QStringLiteral("sidebarNewChat"));
    _newChat->setGlyphColour(QColor::fromRgba(AppTheme::accent));
    _searchToggle = new HeaderButton(KitIcon::search, QStringLiteral("Search"), header);
    _searchToggle->setObjectName(QStringLiteral("sidebarSearchToggle"));
    _filter = new HeaderButton(KitIcon::filter, QStringLiteral("Filter"), header);
    _filter->setObjectName(QStringLiteral("sidebarFilter"));
    _refresh = new HeaderButton(KitIcon::refresh, QStringLiteral("Refresh"), header);
    _refresh->setObjectName(QStringLiteral("sidebarRefresh"));
    CircularLoaderStyle spinner = CircularLoaderStyles::standard;
    spinner.size = st().spinner;
    spinner.stroke = st().spinnerStroke;
    auto* spinnerBox = new QWidget(header);
    _spinnerBox = spinnerBox;
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    _refreshSpinner = new CircularLoader(spinnerBox, spinner);
    _refreshSpinner->setObjectName(QStringLiteral("sidebarRefreshSpinner"));
    spinnerLayout->addWidget(_refreshSpinner, 0, Qt::AlignCenter);
    spinnerBox->hide();
    for (QWidget* button : { static_cast<QWidget*>(_newChat), static_cast<QWidget*>(_searchToggle),
             static_cast<QWidget*>(_filter), static_cast<QWidget*>(_refresh), spinnerBox })
        headerRow->addWidget(button, 0, Qt::AlignVCenter);
    outer->addWidget(header);
    connect(_newChat, &HeaderButton::activated, this, [this] {
        if (Router* router = _router()) {
            router->go(QStringLiteral("/unified-home"));
            // A new conversation starts with the caret in the composer.
            AppState::composerSession().focus();
        }
    });
    connect(_searchToggle, &HeaderButton::activated, this, &AppSidebar::_toggleSearch);
    connect(_filter, &HeaderButton::activated, this, &AppSidebar::_showFilterPopup);
    connect(_refresh, &HeaderButton::activated, this, [this] { runDetached(_manualRefresh()); });

    // List.
    _scroll = new QScrollArea(this);
    // No Tab stop of its own: focus goes to the controls inside.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setObjectName(QStringLiteral("sidebarList"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    const KitInsets& lp = st().listPadding;
    Zoom::setMargins(this, list, int(lp.left), int(lp.top), int(lp.right), int(lp.bottom));
    list->setSpacing(0);

    _placeholders = new QWidget(content);
    _placeholders->setObjectName(QStringLiteral("sidebarPlaceholders"));
    auto* placeholderColumn = new QVBoxLayout(_placeholders);
    placeholderColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, placeholderColumn, int(st().rowGap));
    for (const auto& [title, preview] : kPlaceholderFractions)
        placeholderColumn->addWidget(new PlaceholderRow(title, preview, _placeholders));
    list->addWidget(_placeholders);

    auto* empty = new KitLabel(
        QStringLiteral("No conversations yet"), st().empty, ink(&AppTheme::txtTertiary), content);
    empty->setAlignment(Qt::AlignHCenter);
    _empty = empty;
    _empty->setObjectName(QStringLiteral("sidebarEmpty"));
    list->addWidget(_empty);

    _rowsBox = new QWidget(content);
    _rowsLayout = new QVBoxLayout(_rowsBox);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, _rowsLayout, int(st().rowGap));
    list->addWidget(_rowsBox);

    _moreSpinner = new QWidget(content);
    _moreSpinner->setObjectName(QStringLiteral("sidebarMoreSpinner"));
    auto* moreLayout = new QHBoxLayout(_moreSpinner);
    moreLayout->setContentsMargins(0, 0, 0, 0);
    CircularLoaderStyle more = CircularLoaderStyles::standard;
    more.size = st().moreSpinner;
    moreLayout->addWidget(new CircularLoader(_moreSpinner, more), 0, Qt::AlignCenter);
    list->addWidget(_moreSpinner);
    list->addStretch(1);
    _scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget() turned it on; the sidebar paints the ground
    outer->addWidget(_scroll, 1);
    applyZoomedSizes();

    // Start.
    connect(&WindowManager::instance(), &WindowManager::lifecycleStateChanged, this,
        &AppSidebar::_onLifecycleChanged);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &AppSidebar::_onScroll);
    if (Router* router = _router()) {
        connect(router, &Router::locationChanged, this,
            [this] { afterFrame(this, [this] { _onRouteChanged(); }); });
    }
    _lastActive = now();
    _applyHeader();
    _applyList();
    runDetached(_loadConversations());
    _startAutoRefreshTimer();
    connect(&ChatService::newConversationNotifier(), &ConversationIdNotifier::changed, this,
        &AppSidebar::_onNewConversation);
    // A finished reply changes its conversation's preview line and order.
    connect(&ChatService::replyNotifier(), &ChatReplyNotifier::replyEnded, this,
        [this] { runDetached(_loadConversations(true)); });
    afterFrame(this, [this] { _onRouteChanged(); });
}

AppSidebar::~AppSidebar()
{
    if (PopupEntry* open = filterPopup())
        open->finish();
}

QDateTime AppSidebar::now() const
{
    return _options.clock ? _options.clock() : systemNow();
}

Router* AppSidebar::_router() const
{
    return _routerRef;
}

// --- Loading -------------------------------------------------------------------------

std::optional<QString> AppSidebar::_sourceArgument() const
{
    if (_selectedSources.isEmpty())
        return std::nullopt;
    QStringList wire;
    for (ConversationSource source : _selectedSources)
        wire << toWire(source);
    return wire.join(QLatin1Char(','));
}

std::optional<QString> AppSidebar::_searchArgument() const
{
    if (_appliedQuery.isEmpty())
        return std::nullopt;
    return _appliedQuery;
}

QCoro::Task<> AppSidebar::_loadConversations(bool force, LoadRun how)
{
    const QDateTime started = now();
    if (!force && _lastLoadStart.msecsTo(started) < kLoadSpacingMs)
        co_return;
    _lastLoadStart = started;
    const LoadState::Ticket ticket = _list.begin(how);
    _listTicket = ticket;
    if (how == LoadRun::marked)
        _applyList();
    const std::optional<QString> source = _sourceArgument();
    const std::optional<QString> search = _searchArgument();
    QPointer<AppSidebar> guard(this);
    PaginatedResponse<Conversation> page;
    std::optional<QString> failure;
    try {
        page = co_await recent_conversations::fetch(1, search, source);
    } catch (...) {
        failure = errorText();
        debugPrint(QStringLiteral("[AppSidebar] Failed to load conversations: ") + *failure);
    }
    if (!guard)
        co_return;
    // A failure keeps the rows shown.
    if (_list.isCurrent(ticket)) {
        if (failure) {
            _list.fail(*failure);
        } else {
            _conversations = page.items;
            _currentPage = 1;
            _hasMore = page.pagination.hasNext;
            _rebuildRows();
            _list.set({});
        }
        _applyList();
    }
    Q_EMIT loadFinished();
}

QCoro::Task<> AppSidebar::_loadMoreConversations()
{
    if (_nextPage.isLoading() || !_hasMore)
        co_return;
    const LoadState::Ticket ticket = _nextPage.begin();
    _applyList();
    const LoadState::Ticket listTicket = _listTicket;
    const int next = _currentPage + 1;
    const std::optional<QString> source = _sourceArgument();
    const std::optional<QString> search = _searchArgument();
    QPointer<AppSidebar> guard(this);
    PaginatedResponse<Conversation> page;
    std::optional<QString> failure;
    try {
        page = co_await recent_conversations::fetch(next, search, source);
    } catch (...) {
        failure = errorText();
        debugPrint(QStringLiteral("[AppSidebar] Failed to load more conversations: ") + *failure);
    }
    if (!guard)
        co_return;
    // A first-page load that started meanwhile owns the list: a page of the
    // list it replaced would not belong to it.
    if (!failure && _list.isCurrent(listTicket)) {
        _conversations << page.items;
        _hasMore = page.pagination.hasNext;
        _currentPage = next;
        _appendRows(page.items);
    }
    // A start over since forgot this page's load.
    if (_nextPage.isCurrent(ticket)) {
        if (failure)
            _nextPage.fail(*failure);
        else
            _nextPage.set({});
    }
    _applyList();
    Q_EMIT loadFinished();
}

void AppSidebar::_onScroll()
{
    if (!_hasMore || _nextPage.isLoading())
        return;
    const QScrollBar* bar = _scroll->verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() >= 0.8 * bar->maximum())
        runDetached(_loadMoreConversations());
}

// --- Keeping fresh -------------------------------------------------------------------

void AppSidebar::_startAutoRefreshTimer()
{
    if (!_refreshTick) {
        _refreshTick = new QTimer(this);
        connect(_refreshTick, &QTimer::timeout, this, &AppSidebar::_onTick);
    }
    _refreshTick->start(_options.tickInterval);
}

bool AppSidebar::isAutoRefreshing() const
{
    return _refreshTick && _refreshTick->isActive();
}

void AppSidebar::_onTick()
{
    if (WindowManager::instance().lifecycleState() == AppLifecycleState::resumed
        && _lastLoadStart.msecsTo(now()) >= kLoadSpacingMs)
        runDetached(_loadConversations());
}

void AppSidebar::_onLifecycleChanged(const QString& stateName)
{
    if (stateName == lifecycleStateName(AppLifecycleState::paused)
        || stateName == lifecycleStateName(AppLifecycleState::hidden)) {
        _lastActive = now();
        return;
    }
    if (stateName == lifecycleStateName(AppLifecycleState::resumed)) {
        const QDateTime present = now();
        if (_lastActive.secsTo(present) > kResumeAfterSeconds)
            runDetached(_loadConversations());
        _lastActive = present;
    }
}

void AppSidebar::_onRouteChanged()
{
    Router* router = _router();
    if (!router)
        return;
    const QString location = router->currentLocation();
    if (_lastLocation && *_lastLocation != location)
        runDetached(_loadConversations());
    _lastLocation = location;
    _applyHighlight();
}

void AppSidebar::_onNewConversation()
{
    runDetached(_loadConversations(true));
}

QCoro::Task<> AppSidebar::_manualRefresh()
{
    if (_manualReload.isLoading())
        co_return;
    _manualReload.begin();
    _applyHeader();
    QPointer<AppSidebar> guard(this);
    co_await _loadConversations(true);
    if (!guard)
        co_return;
    if (_list.hasFailed())
        _manualReload.fail(_list.error());
    else
        _manualReload.set({});
    _applyHeader();
}

// --- Search and filter -----------------------------------------------------------------

void AppSidebar::_submitSearch(const QString& text)
{
    const QString query = text.trimmed();
    if (query == _appliedQuery)
        return;
    _appliedQuery = query;
    runDetached(_loadConversations(true, LoadRun::marked));
}

void AppSidebar::_clearSearch()
{
    _search->clear();
    _searchVisible = false;
    _applyHeader();
    if (_appliedQuery.isEmpty())
        return;
    _appliedQuery.clear();
    runDetached(_loadConversations(true, LoadRun::marked));
}

void AppSidebar::_toggleSearch()
{
    _searchVisible = !_searchVisible;
    if (!_searchVisible)
        _search->clear(); // the applied query stays in force
    _applyHeader();
    if (_searchVisible)
        _search->focusEditor();
}

void AppSidebar::_toggleSourceFilter(ConversationSource source)
{
    if (_selectedSources.contains(source))
        _selectedSources.removeAll(source);
    else
        _selectedSources << source;
    _applyHeader();
    runDetached(_loadConversations(true, LoadRun::marked));
    _refreshPopup();
}

void AppSidebar::_clearFilters()
{
    _selectedSources.clear();
    _applyHeader();
    runDetached(_loadConversations(true, LoadRun::marked));
    _refreshPopup();
}

void AppSidebar::_refreshPopup()
{
    if (FilterDropdown* dropdown = filterDropdown())
        dropdown->setSelected(_selectedSources);
}

void AppSidebar::_showFilterPopup()
{
    if (PopupEntry* open = filterPopup()) {
        open->finish();
        return;
    }
    OverlayHost* host = OverlayHost::of(this);
    if (!host)
        return;
    const QRect button(_filter->mapTo(window(), QPoint(0, 0)), _filter->size());
    auto* dropdown = new FilterDropdown;
    dropdown->setSelected(_selectedSources);
    QPointer<FilterDropdown> ref(dropdown);
    auto placement = [button, ref](const QSize& area) {
        const QPoint topLeft = filterPopupPosition(button, area.height());
        if (!ref)
            return QRect(topLeft, QSize());
        return QRect(topLeft, QSize(ref->px(popupWidth), ref->naturalCardHeight()));
    };
    auto* entry = new PopupEntry(host, dropdown, placement, QPointF(1, 0));
    entry->setObjectName(QStringLiteral("SidebarFilterPopup"));
    connect(dropdown, &FilterDropdown::sourceToggled, this, &AppSidebar::_toggleSourceFilter);
    connect(dropdown, &FilterDropdown::clearAllRequested, this, &AppSidebar::_clearFilters);
    connect(entry, &OverlayEntry::finishing, this, [this] {
        _filterPopup = nullptr;
        _filterDropdown = nullptr;
    });
    _filterPopup = entry;
    _filterDropdown = dropdown;
    entry->open();
}

PopupEntry* AppSidebar::filterPopup() const
{
    return static_cast<PopupEntry*>(_filterPopup.data());
}

FilterDropdown* AppSidebar::filterDropdown() const
{
    return static_cast<FilterDropdown*>(_filterDropdown.data());
}

int AppSidebar::filterBadge() const
{
    return _filter->badge();
}

// --- Rows -------------------------------------------------------------------------------

std::optional<QString> AppSidebar::_getCurrentConversationId() const
{
    Router* router = _router();
    if (!router)
        return std::nullopt;
    const RouteState state = router->currentState();
    if (const std::optional<QString> query = state.queryValue(QStringLiteral("conversationId")))
        return query;
    if (state.pathParameters.contains(QStringLiteral("id")))
        return state.pathParameters.value(QStringLiteral("id"));
    return std::nullopt;
}

QString AppSidebar::_relativeTime(const QDateTime& updatedAt) const
{
    return relativeTime(updatedAt, now());
}

void AppSidebar::_rebuildRows()
{
    // A refresh that brings the conversations shown, in the same order (a
    // finished reply moves its preview line on), updates the rows in place.
    const QList<ConversationItem*> shown = rows();
    bool same
        = !shown.isEmpty() && shown.size() == _conversations.size() && _rowsLayout->count() == shown.size();
    for (qsizetype i = 0; same && i < shown.size(); ++i)
        same = shown[i]->conversation().id == _conversations[i].id;
    if (same) {
        const std::optional<QString> current = _getCurrentConversationId();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            shown[i]->setConversation(_conversations[i]);
            shown[i]->setHighlighted(current && *current == _conversations[i].id);
        }
        return;
    }
    KitLayouts::clear(_rowsLayout, KitLayouts::Removal::later);
    _appendRows(_conversations);
}

void AppSidebar::_appendRows(const QList<Conversation>& items)
{
    const std::optional<QString> current = _getCurrentConversationId();
    for (const Conversation& conversation : items) {
        auto* row = new ConversationItem(
            conversation, [this](const QDateTime& t) { return _relativeTime(t); }, _rowsBox);
        row->setObjectName(QStringLiteral("conversation_") + conversation.id);
        row->setHighlighted(current && *current == conversation.id);
        const QString id = conversation.id;
        connect(row, &ConversationItem::activated, this, [this, id] {
            if (Router* router = _router())
                router->go(recent_conversations::location(id));
        });
        connect(row, &ConversationItem::contextMenuRequested, this, [this, row](const QPoint& at) {
            runDetached(_showConversationContextMenu(row->conversation(), at));
        });
        _rowsLayout->addWidget(row);
    }
}

void AppSidebar::_applyHighlight()
{
    const std::optional<QString> current = _getCurrentConversationId();
    for (ConversationItem* row : rows())
        row->setHighlighted(current && *current == row->conversation().id);
}

QList<ConversationItem*> AppSidebar::rows() const
{
    QList<ConversationItem*> out;
    for (int i = 0; i < _rowsLayout->count(); ++i) {
        if (auto* row = qobject_cast<ConversationItem*>(_rowsLayout->itemAt(i)->widget()))
            out << row;
    }
    return out;
}

ConversationItem* AppSidebar::rowFor(const QString& conversationId) const
{
    for (ConversationItem* row : rows()) {
        if (row->conversation().id == conversationId)
            return row;
    }
    return nullptr;
}

QCoro::Task<> AppSidebar::_showConversationContextMenu(Conversation conversation, QPoint windowPosition)
{
    QPointer<AppSidebar> guard(this);
    QPointer<ConversationItem> row(rowFor(conversation.id));
    const QColor red = QColor::fromRgba(AppTheme::errorRed);
    QList<CustomPopupItem<ConversationAction>> items;
    for (const ConversationMenuRow& entry : conversationMenuRows) {
        const QColor tint = entry.destructive ? red : QColor();
        items << CustomPopupItem<ConversationAction> { entry.action, entry.icon,
            QString::fromUtf8(entry.label), tint, tint };
    }
    const std::optional<ConversationAction> choice
        = co_await CustomPopupMenu::show<ConversationAction>(this, items, windowPosition);
    if (!guard || !row || !choice)
        co_return;
    switch (*choice) {
    case ConversationAction::remove:
        co_await _confirmDeleteConversation(std::move(conversation));
        co_return;
    }
}

QCoro::Task<> AppSidebar::_confirmDeleteConversation(Conversation conversation)
{
    QPointer<AppSidebar> guard(this);
    ElegantConfirmOptions options;
    options.body
        = QStringLiteral("Delete \"") + conversation.title + QStringLiteral("\"? This cannot be undone.");
    options.destructive = true;
    const QString title = QStringLiteral("Delete Conversation");
    const QString confirm = QStringLiteral("Delete");
    const std::optional<bool> answer = co_await showElegantConfirm(this, title, confirm, options);
    if (!guard || answer != true)
        co_return;
    const bool deleted
        = co_await ConversationService(&DioClient::instance()).deleteConversation(conversation.id);
    if (!guard)
        co_return;
    if (!deleted) {
        showError(this, QStringLiteral("Failed to delete conversation"));
        co_return;
    }
    runDetached(_loadConversations());
    if (_getCurrentConversationId() == conversation.id) {
        if (Router* router = _router())
            router->go(QStringLiteral("/dashboard"));
    }
}

// --- Faces ------------------------------------------------------------------------------

void AppSidebar::_applyHeader()
{
    _search->parentWidget()->setVisible(_searchVisible);
    _searchToggle->setHighlighted(_searchVisible);
    const bool filtered = !_selectedSources.isEmpty();
    _filter->setGlyphColour(filtered ? QColor::fromRgba(AppTheme::primary) : QColor());
    _filter->setBadge(int(_selectedSources.size()));
    _refresh->setVisible(!_manualReload.isLoading());
    _refreshSpinner->parentWidget()->setVisible(_manualReload.isLoading());
}

void AppSidebar::_applyList()
{
    const bool loading = isLoading();
    _placeholders->setVisible(loading);
    _empty->setVisible(!loading && _conversations.isEmpty());
    _rowsBox->setVisible(!loading && !_conversations.isEmpty());
    _moreSpinner->setVisible(!loading && _nextPage.isLoading());
}

QWidget* AppSidebar::newChatButton() const
{
    return _newChat;
}
QWidget* AppSidebar::searchToggle() const
{
    return _searchToggle;
}
QWidget* AppSidebar::filterButton() const
{
    return _filter;
}
QWidget* AppSidebar::refreshButton() const
{
    return _refresh;
}
QWidget* AppSidebar::refreshSpinner() const
{
    return _refreshSpinner;
}
QWidget* AppSidebar::searchBox() const
{
    return _search->parentWidget();
}
QLineEdit* AppSidebar::searchEditor() const
{
    return _search->editor();
}
QWidget* AppSidebar::searchClearButton() const
{
    return _search->clearButton();
}

void AppSidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::sidebarBackground(this));
    p.fillRect(QRect(width() - 1, 0, 1, height()), AppTheme::sidebarBorderColor(this));
}

void AppSidebar::startOver()
{
    // The rows belonged to the account or team that was left: they go at
    // once, not when the next list arrives (nor stay, should it fail). The
    // forced load below supersedes any load still in flight, so a late
    // answer of the previous team is dropped.
    _conversations.clear();
    KitLayouts::clear(_rowsLayout, KitLayouts::Removal::later);
    _currentPage = 1;
    _hasMore = true;
    _nextPage.reset();
    runDetached(_loadConversations(true, LoadRun::marked));
}

void installSidebarSlot()
{
    ShellSlots::instance().conversationSidebar = [] {
        auto* sidebar = new AppSidebar;
        QObject::connect(
            &AccountScopeNotifier::instance(), &AccountScopeNotifier::ended, sidebar, &AppSidebar::startOver);
        return sidebar;
    };
}
