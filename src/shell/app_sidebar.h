#pragma once

#include "base/loadable.h"
#include "data/chat/conversation.h"
#include "data/chat/recent_conversations.h"
#include "net/wire_enums.h"
#include "ui/kit/kit_icons.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class CircularLoader;
class KitLabel;
class PopupEntry;
class QLineEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class Router;

namespace app_sidebar {

class ConversationItem;
class FilterDropdown;
class HeaderButton;
class SearchField;

// One source the filter offers: its glyph and its label.
struct SourceOption {
    ConversationSource source;
    KitIcon icon;
    QString label;
};
// The eight sources of the filter, in the order the popup lists them.
const QList<SourceOption>& sourceOptions();

// How long ago `updatedAt` was at `now`, in whole units: "now" under a minute
// (and for a time in the future), then "5m", "3h", "6d", and whole weeks ("2w").
QString relativeTime(const QDateTime& updatedAt, const QDateTime& now);

// Top-left of the filter popup in window coordinates for a filter button at
// `buttonInWindow`: its right edge less the popup width but at least 8 from
// the left, 4 below the button but no lower than the window height less 400.
QPoint filterPopupPosition(const QRect& buttonInWindow, int windowHeight);

} // namespace app_sidebar

// What the sidebar takes from outside; the defaults are the application's.
struct AppSidebarOptions {
    AppSidebarOptions() { }
    // The present time (default: the system clock); drives the refresh rules
    // and the relative times.
    std::function<QDateTime()> clock;
    // Between two background refresh ticks.
    std::chrono::milliseconds tickInterval = std::chrono::seconds(60);
    // Whose location the sidebar follows (default: the application's router).
    Router* router = nullptr;
};

// The conversation list of the desktop shell's conversation mode, 280 pixels
// wide: a search field (while shown), the "Recents" header with New chat,
// search, source filter and refresh, and the conversations in the server's
// order, paged as the list scrolls. It keeps itself fresh with a chain of
// refresh ticks and reloads after a route change, a resume after a pause,
// and a conversation created elsewhere. It reaches the server only through
// ConversationService.
//
// Refresh rules: a first-page load that is not forced is skipped when the
// last one started less than 10 seconds before; a tick loads only while the
// application is resumed; a resume loads when more than 30 whole seconds
// passed since the application was last seen active or left. A newer
// first-page load supersedes an older one still in flight (its answer and a
// next page requested before it are dropped).
class AppSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 280;
    static constexpr int pageSize = recent_conversations::pageSize;
    static constexpr int popupWidth = 240;

    explicit AppSidebar(AppSidebarOptions options = {}, QWidget* parent = nullptr);
    ~AppSidebar() override;

    // --- State (tests and the shell read it) --------------------------------
    const QList<Conversation>& conversations() const { return _conversations; }
    // Whether the list waits for its first answer since it was asked afresh
    // (a quiet reload behind the rows does not count).
    bool isLoading() const { return !_list.isSettled(); }
    bool isSearchVisible() const { return _searchVisible; }
    bool isRefreshing() const { return _manualReload.isLoading(); }
    const QList<ConversationSource>& selectedSources() const { return _selectedSources; }
    const QString& appliedQuery() const { return _appliedQuery; }
    int currentPage() const { return _currentPage; }
    bool isLoadingMore() const { return _nextPage.isLoading(); }
    bool hasMore() const { return _hasMore; }
    const QDateTime& lastLoadStart() const { return _lastLoadStart; }
    // Whether the refresh tick runs (from creation on).
    bool isAutoRefreshing() const;
    // The id of the conversation on screen: the route's "conversationId"
    // query parameter, else its "id" path parameter.
    std::optional<QString> currentConversationId() const { return _getCurrentConversationId(); }

    // --- Parts --------------------------------------------------------------
    QWidget* newChatButton() const;
    QWidget* searchToggle() const;
    QWidget* filterButton() const;
    QWidget* refreshButton() const;
    QWidget* refreshSpinner() const;
    QWidget* searchBox() const;
    QLineEdit* searchEditor() const;
    QWidget* searchClearButton() const;
    QScrollArea* scrollArea() const { return _scroll; }
    QWidget* placeholders() const { return _placeholders; }
    QWidget* emptyText() const { return _empty; }
    QWidget* moreSpinner() const { return _moreSpinner; }
    QList<app_sidebar::ConversationItem*> rows() const;
    app_sidebar::ConversationItem* rowFor(const QString& conversationId) const;
    // The open filter popup and its card (null while closed).
    PopupEntry* filterPopup() const;
    app_sidebar::FilterDropdown* filterDropdown() const;
    // The badge figure of the filter button (0: no badge).
    int filterBadge() const;

    QDateTime now() const;

    // Drops the list and loads the first page afresh, superseding any load
    // in flight. The shell slot calls it when the account scope ends: the
    // list was another account's or team's.
    void startOver();

Q_SIGNALS:
    // A first-page load or a next-page load ended (applied or not).
    void loadFinished();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyZoomedSizes();
    QCoro::Task<> _loadConversations(bool force = false, LoadRun how = LoadRun::quiet);
    QCoro::Task<> _loadMoreConversations();
    void _onScroll();
    void _startAutoRefreshTimer();
    void _onTick();
    void _onLifecycleChanged(const QString& stateName);
    void _onRouteChanged();
    void _onNewConversation();
    QCoro::Task<> _manualRefresh();
    void _submitSearch(const QString& text);
    void _clearSearch();
    void _toggleSearch();
    void _toggleSourceFilter(ConversationSource source);
    void _clearFilters();
    void _showFilterPopup();
    std::optional<QString> _getCurrentConversationId() const;
    QCoro::Task<> _showConversationContextMenu(Conversation conversation, QPoint windowPosition);
    QCoro::Task<> _confirmDeleteConversation(Conversation conversation);
    QString _relativeTime(const QDateTime& updatedAt) const;

    std::optional<QString> _sourceArgument() const;
    std::optional<QString> _searchArgument() const;
    void _applyHeader();
    void _applyList();
    void _rebuildRows();
    void _appendRows(const QList<Conversation>& items);
    void _applyHighlight();
    void _refreshPopup();
    Router* _router() const;

    AppSidebarOptions _options;
    QPointer<Router> _routerRef;

    QList<Conversation> _conversations;
    // The first page's load (its rows are _conversations) and the ticket of
    // the newest one, which a next page belongs to; the load of a next page.
    LoadOnly _list;
    LoadState::Ticket _listTicket = 0;
    LoadOnly _nextPage;
    bool _searchVisible = false;
    // The refresh button's reload of the list.
    LoadOnly _manualReload;
    QList<ConversationSource> _selectedSources; // in the order they were selected
    QString _appliedQuery;
    int _currentPage = 1;
    bool _hasMore = true;
    QDateTime _lastLoadStart;
    QDateTime _lastActive;
    // Every tickInterval: loads when the window is in use and the last load
    // is old enough. One timer, so a restart replaces the running tick.
    QTimer* _refreshTick = nullptr;
    std::optional<QString> _lastLocation;
    QPointer<QWidget> _filterPopup; // a PopupEntry
    QPointer<QWidget> _filterDropdown; // its card, an app_sidebar::FilterDropdown

    app_sidebar::SearchField* _search = nullptr;
    app_sidebar::HeaderButton* _newChat = nullptr;
    app_sidebar::HeaderButton* _searchToggle = nullptr;
    app_sidebar::HeaderButton* _filter = nullptr;
    app_sidebar::HeaderButton* _refresh = nullptr;
    CircularLoader* _refreshSpinner = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _placeholders = nullptr;
    QWidget* _empty = nullptr;
    QWidget* _rowsBox = nullptr;
    QVBoxLayout* _rowsLayout = nullptr;
    QWidget* _moreSpinner = nullptr;
    QWidget* _spinnerBox = nullptr;
};

// Makes the sidebar the middle column of the shell's conversation mode
// (ShellSlots::conversationSidebar); each sidebar starts over when the
// account scope ends. Call before the shell is first built.
void installSidebarSlot();
