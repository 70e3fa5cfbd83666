#pragma once

#include "data/account/session_team_membership.h"
#include "data/account/user.h"
#include "data/chat/conversation.h"
#include "features/dashboard/dashboard_services.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FloatingComposerSession;
class KitIconView;
class KitLabel;
class MobileRailPanel;
class NarrowDashboardHome;
class PromptSuggestions;
class QScrollArea;
class QVariantAnimation;
class TeamPill;
struct InteractionPreset;
struct RouteState;

// What the narrow home uses besides the dashboard's services; unset
// members take the application's (the signed-in user, the router, the
// shared composer, the chat view, the team switcher).
struct MobileHomeServices {
    DashboardServices dashboard;
    FloatingComposerSession* composer = nullptr; // null: AppState::composerSession()
    std::function<std::optional<User>()> user;
    std::function<void(const QString& location)> push;
    std::function<void(const QString& location)> go;
    std::function<bool(const QWidget* context)> isExpanded;
    // The chat surface of a conversation, with the page's prompt starters.
    std::function<QWidget*(const QString& conversationId, const QList<InteractionPreset>& presets)>
        chatSurface;
    // The text of the conversation's first message (none when it has none).
    std::function<QCoro::Task<std::optional<QString>>(QString conversationId)> firstMessage;
    std::function<std::optional<QList<SessionTeamMembership>>()> teamMemberships;
    std::function<void(QWidget* context, const QList<SessionTeamMembership>& teams)> openTeamSwitcher;
    std::function<void(QWidget* context)> openWidgetCatalog;
    std::function<void(QWidget* context)> openAddWidget;
    // Started once in home mode: the focus subject stored for the workspace
    // and the dashboard's areas (null: the scope view model's restore and
    // the area registry's load).
    std::function<void()> restoreScope;
    std::function<void()> loadAreas;
    // Replaces the dashboard page the body shows (tests).
    std::function<NarrowDashboardHome*()> buildCards;
    // The first page of the recent conversations (null: the list the wide
    // shell's Recents shows, recent_conversations::fetch). Failures throw.
    std::function<QCoro::Task<QList<Conversation>>()> recentConversations;

    FloatingComposerSession& composerSession() const;
    std::optional<User> currentUser() const;
    // Whether the acting member may open `location` (its route's
    // permission, through dashboard.hasPermission when set).
    bool mayOpen(const QString& location) const;
    void pushLocation(const QString& location) const;
    void goLocation(const QString& location) const;
    bool expanded(const QWidget* context) const;
    QCoro::Task<QList<Conversation>> loadRecentConversations() const;
};

// The page's inputs, from "/unified-home" on a narrow window.
struct MobileHomeInputs {
    std::optional<QString> conversationId; // none: home mode
    std::optional<QString> from; // "notifications" changes where back leads
    bool hasTeamMemberships = false;
    static MobileHomeInputs fromRoute(const RouteState& state, bool hasTeamMemberships);
};

// The leader's home on narrow windows. Home mode: a bar with the avatar
// (and, for a user in no team, the greeting), the team pill and Inbox, over
// the tile cards, the failure card or the empty state with the suggested
// prompts and the brand's monogram. Conversation mode: a bar with back, the
// conversation's title and its details, over the chat. The avatar opens the
// setup rail, Inbox the inbox rail (its chats: the recent conversations, as
// the wide shell's Recents lists them, each opening its conversation page
// over the home); a fast swipe to the right opens the setup hub, one to the
// left the command centre.
class MobileHomePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int topBarHeight = 56;
    static constexpr int expandMs = 300;
    static constexpr int promptsFadeMs = 500;
    static constexpr int monogramSize = 120;
    static constexpr int monogramTop = 64;
    static constexpr int emptyStateTop = 232;
    static constexpr double swipeVelocity = 500; // pixels per second

    static const QString allCaughtUpTitle;
    static const QString allCaughtUpBody;
    static const QString nothingYetTitle;
    static const QString nothingYetBody;

    explicit MobileHomePage(
        MobileHomeInputs inputs, MobileHomeServices services = {}, QWidget* parent = nullptr);
    ~MobileHomePage() override;

    // The suggested prompts (the standard four presets).
    static QList<InteractionPreset> suggestedPrompts();
    // The first 25 characters and "..." for a longer title.
    static QString truncateTitle(const QString& title);
    // "Today at 9:05", "Yesterday at 14:30", "3 days ago", "5/3/2026", "Unknown".
    static QString formatCreated(const std::optional<QDateTime>& date, const QDateTime& now);
    // The greeting's name: the first word of the user's name, or "there".
    static QString greetingName(const std::optional<User>& user);
    // Where a swipe of `velocity` pixels per second (positive to the right) leads.
    static std::optional<QString> swipeTarget(double velocity);
    // The body's bottom inset above the floating composer of `composerHeight`.
    static int bottomInset(double composerHeight, bool expanded);
    // Where back leads in conversation mode.
    QString backLocation() const;

    const MobileHomeInputs& inputs() const { return _inputs; }
    bool isConversationMode() const { return _inputs.conversationId.has_value(); }

    // Home mode.
    NarrowDashboardHome* cards() const { return _cards; }
    QWidget* emptyState() const { return _empty; }
    bool showsCards() const;
    bool showsEmptyState() const;
    QString emptyTitle() const;
    QString emptyBody() const;
    PromptSuggestions* prompts() const { return _prompts; }
    double promptsOpacity() const { return _promptsOpacity; }
    QWidget* monogram() const { return _monogram; }
    double monogramScale() const;
    double monogramOpacity() const;
    QWidget* avatar() const { return _avatar; }
    QWidget* greeting() const { return _greeting; }
    TeamPill* teamPill() const { return _teamPill; }
    QScrollArea* emptyScroll() const { return _emptyScroll; }

    // Conversation mode.
    QString title() const;
    bool isDetailsExpanded() const { return _detailsExpanded; }
    QString sourceText() const;
    QString createdText() const;
    QWidget* chatSurface() const { return _chat; }
    QWidget* backButton() const { return _back; }
    QWidget* titleButton() const { return _titleButton; }
    QWidget* detailsPanel() const { return _details; }

    // The recent conversations the inbox rail offers (home mode; loaded as
    // the page is built and on each refresh, kept through a failed reload).
    const QList<Conversation>& recentConversations() const { return _recents; }
    bool hasLoadedRecents() const { return _recentsLoaded; }

    QWidget* inboxButton() const { return _inbox; }
    // The home bar's Back, shown while the router has a page to go back to.
    QWidget* homeBackButton() const { return _homeBack; }
    QWidget* topBar() const { return _topBar; }

    // The rails (null without a window).
    MobileRailPanel* openSetupRail();
    MobileRailPanel* openInboxRail();
    void openTeamSwitcher();
    void toggleDetails();
    void goBack();
    // The empty state's tap and a prompt's choice.
    void focusComposer();
    void choosePrompt(const InteractionPreset& preset);
    // The empty state's pull to refresh.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showBackWhenItLeads();
    QWidget* buildHomeBar();
    QWidget* buildConversationBar();
    // The bar's Inbox button (both bars have it), kept as _inbox.
    QWidget* buildInboxButton(QWidget* bar);
    QWidget* buildDetails();
    QWidget* buildHomeBody();
    QWidget* buildEmptyState();
    void renderHome();
    void renderConversation();
    void placeMonogram();
    void fadePrompts(bool in);
    void watchSwipes(QWidget* widget);
    void fitHomeBar();
    void applyBottomInset(double composerHeight);
    QCoro::Task<> loadConversation();
    QCoro::Task<> loadRecents();

    MobileHomeInputs _inputs;
    MobileHomeServices _services;

    QWidget* _topBar = nullptr;
    QWidget* _avatar = nullptr;
    QWidget* _greeting = nullptr;
    TeamPill* _teamPill = nullptr;
    QWidget* _inbox = nullptr;
    QPointer<QWidget> _homeBack;

    NarrowDashboardHome* _cards = nullptr;
    QWidget* _body = nullptr;
    QWidget* _empty = nullptr;
    QWidget* _emptyBlock = nullptr;
    QScrollArea* _emptyScroll = nullptr;
    QWidget* _emptyContent = nullptr;
    QWidget* _emptyBottom = nullptr;
    KitIconView* _emptyIcon = nullptr;
    KitLabel* _emptyTitle = nullptr;
    KitLabel* _emptyBody = nullptr;
    PromptSuggestions* _prompts = nullptr;
    QVariantAnimation* _promptsFade = nullptr;
    double _promptsOpacity = 1.0;
    std::optional<bool> _promptsTarget;
    QWidget* _monogram = nullptr;
    QWidget* _pullSpinner = nullptr;
    bool _pullWaiting = false;
    bool _pullSawLoading = false;

    QWidget* _back = nullptr;
    QWidget* _titleButton = nullptr;
    KitLabel* _titleLabel = nullptr;
    KitIconView* _chevron = nullptr;
    QWidget* _details = nullptr;
    KitLabel* _detailsTitle = nullptr;
    KitLabel* _detailsSource = nullptr;
    KitLabel* _detailsCreated = nullptr;
    QVariantAnimation* _expand = nullptr;
    bool _detailsExpanded = false;
    QWidget* _chat = nullptr;
    struct Loaded {
        QString title;
        QString source;
        QDateTime createdAt;
    };
    std::optional<Loaded> _loaded;

    QList<Conversation> _recents;
    bool _recentsLoaded = false;
    int _recentsTicket = 0;

    // A press that may become a swipe or a pull.
    QPointF _pressPos;
    qint64 _pressTime = 0;
    bool _pulled = false;
};
