#include "features/dashboard/mobile_home_page.h"

#include "account_state/account_scope.h"
#include "account_state/scope_context_view_model.h"
#include "auth/auth_service.h"
#include "auth/permission_utils.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "config/brand_config.h"
#include "data/chat/chat_service.h"
#include "data/chat/conversation_wording.h"
#include "data/chat/recent_conversations.h"
#include "data/dashboard/dashboard_areas.h"
#include "data/dashboard/widget_orchestrator.h"
#include "features/dashboard/dashboard_chat_port.h"
#include "features/dashboard/dashboard_view_model.h"
#include "features/dashboard/narrow_dashboard_home.h"
#include "features/dashboard/widget_catalog_drawer.h"
#include "navigation/back_step.h"
#include "navigation/page_chrome.h"
#include "navigation/route_state.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "shell/app_drawer.h"
#include "shell/mobile_rail.h"
#include "shell/shell_icon_button.h"
#include "shell/shell_narrow_bar.h"
#include "shell/team_pill.h"
#include "shell/team_switch_modal.h"
#include "ui/composer/interaction_preset.h"
#include "ui/composer/prompt_suggestions.h"
#include "ui/content/add_widget_entry_point.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_session.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb homeAccentBlue = AppTheme::primary;
constexpr double homePullDistance = 90;

QString homeAsset(const char* name)
{
    return QStringLiteral("assets/icons/") + QLatin1String(name) + QStringLiteral(".svg");
}

// The signed-in user's picture in a 40-pixel circle with a light rim, or
// the profile icon in the secondary text colour (also when the picture
// does not load). A click runs the page's action.
class HomeAvatar : public KitTapWidget {
public:
    HomeAvatar(QWidget* parent, std::function<void()> onTap)
        : KitTapWidget(std::move(onTap), parent)
    {
        setObjectName(QStringLiteral("mobileHomeAvatar"));
        setAccessibleName(QStringLiteral("Profile"));
        Zoom::setFixedSize(this, 40, 40);
    }
    void setAddress(const std::optional<QString>& address)
    {
        _image = QImage();
        if (!address || address->trimmed().isEmpty())
            return;
        const QUrl url(address->trimmed());
        if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http"))
            return;
        QPointer<HomeAvatar> self(this);
        KitImageSource::fetch(url, this, [self](const QImage& image) {
            if (!self)
                return;
            self->_image = image;
            self->update();
        });
    }
    bool showsPicture() const { return !_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath circle;
        circle.addEllipse(box);
        if (!_image.isNull()) {
            p.save();
            p.setClipPath(circle);
            const QImage scaled
                = _image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p.drawImage(
                QPointF((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0), scaled);
            p.restore();
        } else {
            const QString path = homeAsset("profile");
            const int inset = ZoomScope::px(this, 10);
            const QRectF icon = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
            if (!KitIcons::paintSvg(p, icon, path, AppTheme::txtSecondary(this)))
                KitIcons::paint(p, icon, KitIcon::user, AppTheme::txtSecondary(this));
        }
        p.setPen(QPen(AppTheme::bdrLight(this), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box);
    }

private:
    QImage _image;
};

// "namaste," over the user's first name; a click runs the page's action.
class HomeGreeting : public KitTapWidget {
public:
    HomeGreeting(QWidget* parent, const QString& name, std::function<void()> onTap)
        : KitTapWidget(std::move(onTap), parent)
    {
        setObjectName(QStringLiteral("mobileHomeGreeting"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        _hello = new KitLabel(
            QStringLiteral("namaste,"), KitText::captionLight, ink(&AppTheme::txtSecondary), this);
        _name = new KitLabel(name, KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary), this);
        _name->setMaxLines(1);
        for (KitLabel* label : { _hello, _name }) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(label);
        }
    }
    QString text() const { return _hello->text() + u' ' + _name->text(); }

private:
    KitLabel* _hello;
    KitLabel* _name;
};

// A bar with, in conversation mode, a faint rule along its foot.
class HomeBar : public QWidget {
public:
    HomeBar(QWidget* parent, bool rule)
        : QWidget(parent)
        , _rule(rule)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!_rule)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppTheme::withAlpha(AppTheme::bdrLight(this), 0.3), 0.5));
        p.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
    }

private:
    bool _rule;
};

// The details under the conversation's bar, on the card background.
class HomeDetails : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bgCard(this));
        p.setPen(QPen(AppTheme::withAlpha(AppTheme::bdrLight(this), 0.3), 0.5));
        p.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
    }
};

// A tappable area (the conversation's title row, the empty state's block)
// that runs its action when clicked or activated from the keyboard.
class TapArea : public KitTapWidget {
public:
    TapArea(QWidget* parent, const QString& name, std::function<void()> onTap)
        : KitTapWidget(std::move(onTap), parent)
    {
        setObjectName(name);
    }
};

// The brand's monogram in the primary text colour at 60 %, scaled and faded
// by the page; it takes no input.
class HomeMonogram : public QWidget {
public:
    explicit HomeMonogram(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("mobileHomeMonogram"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setLook(double scale, double opacity)
    {
        if (qFuzzyCompare(scale, _scale) && qFuzzyCompare(opacity, _opacity))
            return;
        _scale = scale;
        _opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (_opacity <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(0.6 * _opacity);
        const double side = std::min(width(), height()) * _scale;
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        const QColor colour = AppTheme::txtPrimary(this);
        if (KitIcons::paintSvg(p, box, BrandConfig::asset(QStringLiteral("monogram.svg")), colour))
            return;
        // The brand's initial in a ring when the build ships no monogram.
        const qreal stroke = std::max<qreal>(1, box.width() / 32);
        p.setPen(QPen(colour, stroke));
        p.drawEllipse(box.adjusted(stroke, stroke, -stroke, -stroke));
        QFont font(AppTheme::fontFamily());
        font.setPixelSize(std::max(1, int(box.height() * 0.5)));
        font.setWeight(QFont::Bold);
        p.setFont(font);
        p.drawText(box, Qt::AlignCenter, BrandConfig::appName().left(1).toUpper());
    }

private:
    double _scale = 1;
    double _opacity = 1;
};

} // namespace

const QString MobileHomePage::allCaughtUpTitle = QStringLiteral("All caught up.");
const QString MobileHomePage::allCaughtUpBody
    = QStringLiteral("Anything else you want me to keep an eye on? Tell me what's on your mind.");
const QString MobileHomePage::nothingYetTitle = QStringLiteral("Nothing on your radar yet.");
const QString MobileHomePage::nothingYetBody = QStringLiteral(
    "Tell me what you're chasing — goals, competitors, signals to watch — and I'll start surfacing things "
    "worth your time.");

// --- services

FloatingComposerSession& MobileHomeServices::composerSession() const
{
    return composer ? *composer : AppState::composerSession();
}

std::optional<User> MobileHomeServices::currentUser() const
{
    return user ? user() : AuthService::instance().currentUser();
}

bool MobileHomeServices::mayOpen(const QString& location) const
{
    const std::optional<QString> key = PermissionUtils::getRequiredPermission(location);
    if (!key)
        return true;
    return dashboard.hasPermission ? dashboard.hasPermission(*key) : PermissionUtils::hasPermission(*key);
}

void MobileHomeServices::pushLocation(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}

void MobileHomeServices::goLocation(const QString& location) const
{
    if (go) {
        go(location);
        return;
    }
    if (Router* router = appRouter())
        router->go(location);
}

bool MobileHomeServices::expanded(const QWidget* context) const
{
    return isExpanded ? isExpanded(context) : ResponsiveUtils::isWindowExpanded(context);
}

QCoro::Task<QList<Conversation>> MobileHomeServices::loadRecentConversations() const
{
    if (recentConversations)
        co_return co_await recentConversations();
    const PaginatedResponse<Conversation> page = co_await recent_conversations::fetch(1);
    co_return page.items;
}

MobileHomeInputs MobileHomeInputs::fromRoute(const RouteState& state, bool hasTeamMemberships)
{
    MobileHomeInputs inputs;
    const std::optional<QString> id = state.queryValue(QStringLiteral("conversationId"));
    if (id && !id->isEmpty())
        inputs.conversationId = id;
    inputs.from = state.queryValue(QStringLiteral("from"));
    inputs.hasTeamMemberships = hasTeamMemberships;
    return inputs;
}

// --- rules

QList<InteractionPreset> MobileHomePage::suggestedPrompts()
{
    return standardInteractionPresets();
}

QString MobileHomePage::truncateTitle(const QString& title)
{
    return conversation_wording::truncateTitle(title);
}

QString MobileHomePage::formatCreated(const std::optional<QDateTime>& date, const QDateTime& now)
{
    // The conversation's details say it as the conversation page does.
    return conversation_wording::formatDate(date, now);
}

QString MobileHomePage::greetingName(const std::optional<User>& user)
{
    if (!user || !user->name)
        return QStringLiteral("there");
    const QString first = user->name->trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    return first.isEmpty() ? QStringLiteral("there") : first;
}

std::optional<QString> MobileHomePage::swipeTarget(double velocity)
{
    if (velocity > swipeVelocity)
        return QStringLiteral("/setup-hub");
    if (velocity < -swipeVelocity)
        return QStringLiteral("/unified-home/ccc");
    return std::nullopt;
}

int MobileHomePage::bottomInset(double composerHeight, bool expanded)
{
    if (expanded)
        return 160;
    if (composerHeight > 0)
        return int(std::ceil(std::max(0.0, composerHeight - 28))) + 40;
    return 160;
}

QString MobileHomePage::backLocation() const
{
    if (_services.expanded(this))
        return QStringLiteral("/dashboard");
    return _inputs.from == QLatin1String("notifications") ? QStringLiteral("/notifications")
                                                          : QStringLiteral("/content");
}

// --- page

MobileHomePage::MobileHomePage(MobileHomeInputs inputs, MobileHomeServices services, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("mobileHomePage"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, _services.expanded(this) ? 0 : 4, 0, 0);
    column->setSpacing(0);
    if (isConversationMode()) {
        column->addWidget(buildConversationBar());
        column->addWidget(buildDetails());
        const QList<InteractionPreset> presets = suggestedPrompts();
        const QString id = *_inputs.conversationId;
        if (_services.chatSurface)
            _chat = _services.chatSurface(id, presets);
        else if (const auto& chatSurface = dashboard_chat_port::installed().chatSurface)
            _chat = chatSurface(id, presets);
        if (_chat) {
            _chat->setParent(this);
            column->addWidget(_chat, 1);
        } else {
            column->addStretch(1);
        }
        renderConversation();
        runDetached(loadConversation());
    } else {
        column->addWidget(buildHomeBar());
        column->addWidget(buildHomeBody(), 1);
        renderHome();
        if (_services.restoreScope)
            _services.restoreScope();
        else
            runDetached(_services.dashboard.scopeContext().restoreFromStorage());
        if (_services.loadAreas)
            _services.loadAreas();
        else
            runDetached(DashboardAreaRegistry::ensureLoaded(&DioClient::instance()));
        runDetached(loadRecents());
        // As the wide Recents: a conversation started elsewhere, or a reply
        // that moves one up, reloads the list.
        connect(&ChatService::newConversationNotifier(), &ConversationIdNotifier::changed, this,
            [this] { runDetached(loadRecents()); });
        connect(&ChatService::replyNotifier(), &ChatReplyNotifier::replyEnded, this,
            [this] { runDetached(loadRecents()); });
        // Another account or leader: their conversations, not the last one's.
        connect(&AccountScopeNotifier::instance(), &AccountScopeNotifier::ended, this, [this] {
            _recents.clear();
            _recentsLoaded = false;
            runDetached(loadRecents());
        });
    }
    watchSwipes(_topBar);
}

MobileHomePage::~MobileHomePage() = default;

QWidget* MobileHomePage::buildHomeBar()
{
    auto* bar = new HomeBar(this, false);
    bar->setObjectName(QStringLiteral("mobileHomeBar"));
    // The page's one bar: the shell draws none over it.
    page_bar::mark(bar);
    Zoom::setFixedHeight(bar, topBarHeight);
    _topBar = bar;
    auto* row = new QHBoxLayout(bar);
    Zoom::setMargins(bar, row, 8, 0, 8, 0);
    Zoom::setSpacing(bar, row, 10);
    QPointer<MobileHomePage> self(this);
    const auto openSetup = [self] {
        if (self)
            self->openSetupRail();
    };
    // Reached from another page, the home leads back to it as every page
    // does (the window's back keys take the same step).
    auto* back
        = new ShellIconButton(KitIcon::arrowLeft, QStringLiteral("Back"), ShellIconButtonStyles::appBar, bar);
    back->setObjectName(QStringLiteral("mobileHomeLeadBack"));
    connect(back, &ShellIconButton::activated, this, [this] { back_step::request(this); });
    _homeBack = back;
    row->addWidget(back, 0, Qt::AlignVCenter);
    // The navigation drawer, as every narrow page's bar opens it.
    auto* menu
        = new ShellIconButton(KitIcon::menu, QStringLiteral("Menu"), ShellIconButtonStyles::appBar, bar);
    menu->setObjectName(QStringLiteral("mobileHomeMenu"));
    // A click leaves the focus where it was, as the shell's menu button does.
    menu->setFocusPolicy(Qt::TabFocus);
    connect(menu, &ShellIconButton::activated, this, [this] { runDetached(openAppDrawer(this)); });
    row->addWidget(menu, 0, Qt::AlignVCenter);
    showBackWhenItLeads();
    if (Router* router = routerFor(this))
        connect(router, &Router::locationChanged, this, &MobileHomePage::showBackWhenItLeads);
    auto* avatar = new HomeAvatar(bar, openSetup);
    avatar->setAddress(_services.currentUser() ? _services.currentUser()->avatar : std::nullopt);
    _avatar = avatar;
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    if (!_inputs.hasTeamMemberships) {
        _greeting = new HomeGreeting(bar, greetingName(_services.currentUser()), openSetup);
        row->addWidget(_greeting, 0, Qt::AlignVCenter);
    }
    if (_inputs.hasTeamMemberships) {
        TeamPill::Options options;
        options.compact = true;
        options.desktop = false;
        TeamPill::Sources sources;
        if (_services.teamMemberships)
            sources.sessionMemberships = _services.teamMemberships;
        _teamPill = new TeamPill(
            [self] {
                if (self)
                    self->openTeamSwitcher();
            },
            options, sources, bar);
        _teamPill->setObjectName(QStringLiteral("mobileHomeTeamPill"));
        row->addStretch(1);
        row->addWidget(_teamPill, 0, Qt::AlignCenter);
        row->addStretch(1);
    } else {
        row->addStretch(1);
    }
    row->addWidget(buildInboxButton(bar), 0, Qt::AlignVCenter);
    // The bar runs under the window's caption buttons: its end stays clear of them.
    row->addSpacerItem(new CaptionStripSpacer(bar));
    return bar;
}

// A bar too short for all it holds (a narrow window zoomed in, beside the
// caption buttons) leaves the avatar out: the drawer reaches the same setup.
void MobileHomePage::fitHomeBar()
{
    QLayout* row = _topBar ? _topBar->layout() : nullptr;
    if (!_avatar || !row)
        return;
    int needed = row->minimumSize().width();
    if (_avatar->isHidden())
        needed += std::max(_avatar->minimumSizeHint().width(), _avatar->minimumWidth()) + row->spacing();
    const bool fits = needed <= _topBar->width();
    // Only a change of room shows or hides it, so the layout request that
    // follows finds the same answer.
    if (fits == _avatar->isHidden())
        _avatar->setVisible(fits);
}

void MobileHomePage::showBackWhenItLeads()
{
    const Router* router = routerFor(this);
    if (_homeBack)
        _homeBack->setVisible(router && router->canGoBack());
}

QWidget* MobileHomePage::buildInboxButton(QWidget* bar)
{
    auto* inbox = new ShellIconButton(
        KitIcon::messagesSquare, QStringLiteral("Inbox"), ShellIconButtonStyles::appBar, bar);
    inbox->setObjectName(QStringLiteral("mobileHomeInbox"));
    connect(inbox, &ShellIconButton::activated, this, &MobileHomePage::openInboxRail);
    _inbox = inbox;
    return inbox;
}

QWidget* MobileHomePage::buildConversationBar()
{
    auto* bar = new HomeBar(this, true);
    bar->setObjectName(QStringLiteral("mobileHomeConversationBar"));
    page_bar::mark(bar);
    Zoom::setFixedHeight(bar, topBarHeight);
    _topBar = bar;
    auto* row = new QHBoxLayout(bar);
    Zoom::setMargins(bar, row, 8, 0, 8, 0);
    Zoom::setSpacing(bar, row, 4);
    auto* back
        = new ShellIconButton(KitIcon::arrowLeft, QStringLiteral("Back"), ShellIconButtonStyles::appBar, bar);
    back->setObjectName(QStringLiteral("mobileHomeBack"));
    connect(back, &ShellIconButton::activated, this, &MobileHomePage::goBack);
    _back = back;
    row->addWidget(back, 0, Qt::AlignVCenter);
    QPointer<MobileHomePage> self(this);
    auto* title = new TapArea(bar, QStringLiteral("mobileHomeTitle"), [self] {
        if (self)
            self->toggleDetails();
    });
    auto* titleRow = new QHBoxLayout(title);
    Zoom::setMargins(title, titleRow, 4, 0, 4, 0);
    Zoom::setSpacing(title, titleRow, 4);
    _titleLabel = new KitLabel({}, KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary), title);
    _titleLabel->setMaxLines(1);
    _titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(_titleLabel, 0, Qt::AlignVCenter);
    _chevron = new KitIconView(KitIcon::chevronDown, 16, ink(&AppTheme::txtSecondary), title);
    _chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(_chevron, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    _titleButton = title;
    row->addWidget(title, 1);
    row->addWidget(buildInboxButton(bar), 0, Qt::AlignVCenter);
    // The bar runs under the window's caption buttons: its end stays clear of them.
    row->addSpacerItem(new CaptionStripSpacer(bar));
    return bar;
}

QWidget* MobileHomePage::buildDetails()
{
    auto* details = new HomeDetails(this);
    details->setObjectName(QStringLiteral("mobileHomeDetails"));
    auto* column = new QVBoxLayout(details);
    Zoom::setMargins(details, column, 16, 16, 16, 16);
    Zoom::setSpacing(details, column, 8);
    _detailsTitle = new KitLabel({}, TextSpec { 15, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary), details);
    column->addWidget(_detailsTitle);
    const auto line = [&](KitIcon icon, KitLabel*& label) {
        auto* row = new QHBoxLayout;
        Zoom::setSpacing(details, row, 8);
        row->addWidget(new KitIconView(icon, 16, ink(&AppTheme::txtSecondary), details), 0, Qt::AlignVCenter);
        label = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary), details);
        row->addWidget(label, 1);
        column->addLayout(row);
    };
    line(KitIcon::info, _detailsSource);
    line(KitIcon::calendar, _detailsCreated);
    details->setMaximumHeight(0);
    _details = details;
    _expand = new QVariantAnimation(this);
    _expand->setDuration(expandMs);
    _expand->setEasingCurve(QEasingCurve::InOutQuad);
    connect(_expand, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const QLayout* layout = _details->layout();
        const int full = layout->hasHeightForWidth() ? layout->totalHeightForWidth(std::max(1, width()))
                                                     : layout->totalSizeHint().height();
        _details->setMaximumHeight(int(full * value.toDouble()));
    });
    return details;
}

QWidget* MobileHomePage::buildHomeBody()
{
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("mobileHomeBody"));
    _body = body;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    _cards = _services.buildCards ? _services.buildCards() : new NarrowDashboardHome(_services.dashboard);
    _cards->setParent(body);
    stack->addWidget(_cards, 1);
    stack->addWidget(buildEmptyState(), 1);
    _monogram = new HomeMonogram(body);
    _monogram->resize(monogramSize, monogramSize);
    connect(_cards->viewModel(), &DashboardViewModel::changed, this, &MobileHomePage::renderHome);
    applyBottomInset(FloatingComposerMetrics::instance().height());
    connect(&FloatingComposerMetrics::instance(), &FloatingComposerMetrics::heightChanged, this,
        &MobileHomePage::applyBottomInset);
    return body;
}

QWidget* MobileHomePage::buildEmptyState()
{
    auto* scroll = new QScrollArea(_body);
    scroll->setObjectName(QStringLiteral("mobileHomeEmptyState"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    _emptyScroll = scroll;
    _empty = scroll;
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    _emptyContent = content;
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 0, emptyStateTop, 0, 0);
    Zoom::setSpacing(content, column, 16);
    QPointer<MobileHomePage> self(this);
    auto* block = new TapArea(content, QStringLiteral("mobileHomeEmptyBlock"), [self] {
        if (self)
            self->focusComposer();
    });
    _emptyBlock = block;
    auto* blockColumn = new QVBoxLayout(block);
    Zoom::setMargins(block, blockColumn, 24, 16, 24, 16);
    Zoom::setSpacing(block, blockColumn, 8);
    _emptyIcon = new KitIconView(KitIcon::sparkles, 44, ink(&AppTheme::txtSecondary), block);
    blockColumn->addWidget(_emptyIcon, 0, Qt::AlignHCenter);
    _emptyTitle = new KitLabel({}, TextSpec { 17, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary), block);
    _emptyTitle->setAlignment(Qt::AlignHCenter);
    blockColumn->addWidget(_emptyTitle);
    _emptyBody = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary), block);
    _emptyBody->setAlignment(Qt::AlignHCenter);
    blockColumn->addWidget(_emptyBody);
    for (QWidget* child : { static_cast<QWidget*>(_emptyIcon), static_cast<QWidget*>(_emptyTitle),
             static_cast<QWidget*>(_emptyBody) })
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(block);
    _prompts = new PromptSuggestions(suggestedPrompts(), content);
    _prompts->setObjectName(QStringLiteral("mobileHomePrompts"));
    _prompts->setTapHandler([self](const InteractionPreset& preset) {
        if (self)
            self->choosePrompt(preset);
    });
    column->addWidget(_prompts);
    column->addStretch(1);
    _emptyBottom = new QWidget(content);
    column->addWidget(_emptyBottom);
    scroll->setWidget(content);

    _promptsFade = new QVariantAnimation(this);
    _promptsFade->setDuration(promptsFadeMs);
    _promptsFade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(_promptsFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _promptsOpacity = value.toDouble();
        _prompts->setFade(_promptsOpacity);
    });
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeMonogram(); });

    auto* spinner = new CircularLoader(scroll, CircularLoaderStyle { 28, 2.5, homeAccentBlue, 1200 });
    spinner->setColour(AppTheme::accentAdapted(this, QColor::fromRgba(homeAccentBlue)));
    spinner->setObjectName(QStringLiteral("mobileHomePullSpinner"));
    spinner->hide();
    _pullSpinner = spinner;
    scroll->viewport()->installEventFilter(this);
    watchSwipes(scroll->viewport());
    return scroll;
}

void MobileHomePage::applyBottomInset(double composerHeight)
{
    if (!_emptyBottom)
        return;
    const int inset = bottomInset(composerHeight, _services.expanded(this));
    _emptyBottom->setFixedHeight(inset);
    // The list can always be scrolled, so that a pull reaches it.
    _emptyContent->setMinimumHeight(_emptyScroll->viewport()->height() + ZoomScope::px(_emptyContent, 1));
}

bool MobileHomePage::showsCards() const
{
    if (!_cards || isConversationMode() || _services.expanded(this))
        return false;
    const DashboardState& state = _cards->viewModel()->state();
    const bool loadingFirst = state.loading() && !state.loaded;
    return state.failureCopy.has_value() || !_cards->viewModel()->visibleWidgets().isEmpty() || loadingFirst;
}

bool MobileHomePage::showsEmptyState() const
{
    return !isConversationMode() && !showsCards();
}

QString MobileHomePage::emptyTitle() const
{
    return _emptyTitle ? _emptyTitle->text() : QString();
}

QString MobileHomePage::emptyBody() const
{
    return _emptyBody ? _emptyBody->text() : QString();
}

void MobileHomePage::renderHome()
{
    if (isConversationMode() || !_cards)
        return;
    const bool cards = showsCards();
    _cards->setVisible(cards);
    _empty->setVisible(!cards);
    WidgetOrchestrator* engine = _cards->watchedOrchestrator();
    const bool caughtUp = engine && engine->dismissedCount() > 0;
    _emptyTitle->setText(caughtUp ? allCaughtUpTitle : nothingYetTitle);
    _emptyBody->setText(caughtUp ? allCaughtUpBody : nothingYetBody);
    _emptyIcon->setIcon(caughtUp ? KitIcon::checkCircle : KitIcon::target);
    // The prompts show in the empty state; they fade in once a load found no
    // tiles at all and out while any tile is held (shown or not).
    const DashboardState& state = _cards->viewModel()->state();
    const bool expanded = _services.expanded(this);
    const bool loadingFirst = state.loading() && !state.loaded;
    if (!loadingFirst || !state.widgets.isEmpty())
        fadePrompts(expanded || state.widgets.isEmpty());
    if (_pullWaiting) {
        if (state.loading())
            _pullSawLoading = true;
        else if (_pullSawLoading) {
            _pullWaiting = false;
            _pullSpinner->hide();
        }
    }
    placeMonogram();
}

void MobileHomePage::fadePrompts(bool in)
{
    if (_promptsTarget == in)
        return;
    _promptsTarget = in;
    _promptsFade->stop();
    _promptsFade->setStartValue(_promptsOpacity);
    _promptsFade->setEndValue(in ? 1.0 : 0.0);
    _promptsFade->start();
}

double MobileHomePage::monogramScale() const
{
    if (!_emptyScroll)
        return 1;
    const double p = std::clamp(_emptyScroll->verticalScrollBar()->value() / 100.0, 0.0, 1.0);
    return 1 - 0.4 * p;
}

double MobileHomePage::monogramOpacity() const
{
    if (!_emptyScroll || showsCards())
        return 0;
    const double p = std::clamp(_emptyScroll->verticalScrollBar()->value() / 100.0, 0.0, 1.0);
    return std::clamp(1 - p, 0.3, 1.0);
}

void MobileHomePage::placeMonogram()
{
    if (!_monogram || !_body)
        return;
    _monogram->setGeometry((_body->width() - monogramSize) / 2, monogramTop, monogramSize, monogramSize);
    static_cast<HomeMonogram*>(_monogram)->setLook(monogramScale(), monogramOpacity());
    _monogram->setVisible(monogramOpacity() > 0);
    _monogram->raise();
}

void MobileHomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyBottomInset(FloatingComposerMetrics::instance().height());
    // A window that widens past the narrow width shows the empty state.
    renderHome();
}

void MobileHomePage::renderConversation()
{
    _titleLabel->setText(truncateTitle(title()));
    _chevron->setIcon(_detailsExpanded ? KitIcon::chevronUp : KitIcon::chevronDown);
    _detailsTitle->setText(title());
    _detailsSource->setText(sourceText());
    _detailsCreated->setText(createdText());
}

QCoro::Task<> MobileHomePage::loadConversation()
{
    if (!_inputs.conversationId)
        co_return;
    QPointer<MobileHomePage> self(this);
    const QString id = *_inputs.conversationId;
    std::optional<QString> first;
    try {
        if (_services.firstMessage) {
            first = co_await _services.firstMessage(id);
        } else if (const auto firstMessage = dashboard_chat_port::installed().firstMessage) {
            // The chat surface loads the conversation itself.
            first = co_await firstMessage(id, this);
        }
    } catch (const std::exception& error) {
        debugPrint(
            QStringLiteral("[MobileHomePage] conversation load failed: ") + QString::fromUtf8(error.what()));
    }
    if (!self || !first)
        co_return;
    Loaded loaded;
    loaded.title = first->section(QLatin1Char('\n'), 0, 0);
    loaded.source = QStringLiteral("OTHERS");
    loaded.createdAt = QDateTime::currentDateTime();
    _loaded = loaded;
    renderConversation();
}

QString MobileHomePage::title() const
{
    return _loaded ? _loaded->title : QStringLiteral("Chat");
}

QString MobileHomePage::sourceText() const
{
    return QStringLiteral("Source: ") + (_loaded ? _loaded->source : QStringLiteral("Direct message"));
}

QString MobileHomePage::createdText() const
{
    return QStringLiteral("Created: ")
        + formatCreated(_loaded ? std::optional<QDateTime>(_loaded->createdAt) : std::nullopt,
            QDateTime::currentDateTime());
}

void MobileHomePage::toggleDetails()
{
    if (!_expand)
        return;
    _detailsExpanded = !_detailsExpanded;
    const double from = _expand->state() == QAbstractAnimation::Running ? _expand->currentValue().toDouble()
                                                                        : (_detailsExpanded ? 0.0 : 1.0);
    _expand->stop();
    _expand->setStartValue(from);
    _expand->setEndValue(_detailsExpanded ? 1.0 : 0.0);
    _expand->start();
    renderConversation();
}

void MobileHomePage::goBack()
{
    _services.goLocation(backLocation());
}

void MobileHomePage::focusComposer()
{
    _services.composerSession().focus();
}

void MobileHomePage::choosePrompt(const InteractionPreset& preset)
{
    _services.composerSession().prefill(preset.prompt);
}

void MobileHomePage::refresh()
{
    if (_cards)
        _cards->viewModel()->refresh();
    if (!isConversationMode())
        runDetached(loadRecents());
}

QCoro::Task<> MobileHomePage::loadRecents()
{
    // A newer load supersedes one still in flight.
    const int ticket = ++_recentsTicket;
    QPointer<MobileHomePage> guard(this);
    std::optional<QList<Conversation>> loaded;
    try {
        loaded = co_await _services.loadRecentConversations();
    } catch (...) {
        debugPrint(QStringLiteral("[MobileHomePage] Failed to load the recent conversations: ")
            + describeException(std::current_exception()));
    }
    if (!guard || ticket != _recentsTicket || !loaded)
        co_return;
    _recents = std::move(*loaded);
    _recentsLoaded = true;
}

MobileRailPanel* MobileHomePage::openSetupRail()
{
    QPointer<MobileHomePage> self(this);
    const auto push = [self](const char* location) {
        return [self, location] {
            if (self)
                self->_services.pushLocation(QString::fromLatin1(location));
        };
    };
    QList<MobileRailItem> items;
    if (_services.dashboard.configuration().canEdit()) {
        items << MobileRailItem { QStringLiteral("Edit widgets"), {}, KitIcon::pencil, [self] {
                                     if (!self)
                                         return;
                                     if (self->_services.openWidgetCatalog) {
                                         self->_services.openWidgetCatalog(self);
                                         return;
                                     }
                                     QPointer<MobileHomePage> page = self;
                                     runDetached(showWidgetCatalogDrawer(
                                         self,
                                         [page] {
                                             if (page)
                                                 page->refresh();
                                         },
                                         self->_services.dashboard));
                                 } };
    }
    const auto item = [](const char* label, const char* icon, KitIcon glyph, std::function<void()> action) {
        return MobileRailItem { QString::fromLatin1(label), homeAsset(icon), glyph, std::move(action) };
    };
    items << item("+ widget", "magic", KitIcon::sparkles, [self] {
        if (!self)
            return;
        if (self->_services.openAddWidget) {
            self->_services.openAddWidget(self);
            return;
        }
        QPointer<MobileHomePage> page = self;
        AddWidgetChatFactory factory = dashboard_chat_port::installed().addWidgetChat;
        std::function<void()> closed = [page] {
            if (page)
                page->refresh();
        };
        runDetached(showAddWidgetChatModal(self, std::move(factory), std::move(closed)));
    });
    // Only entries the acting member may follow are offered.
    const auto offer = [this, &items, &item, &push](
                           const char* label, const char* icon, KitIcon glyph, const char* location) {
        if (_services.mayOpen(QString::fromLatin1(location)))
            items << item(label, icon, glyph, push(location));
    };
    offer("Decisions", "automated", KitIcon::lightbulb, "/decisions");
    offer("Goals", "target", KitIcon::target, "/goals");
    offer("Accounts", "account", KitIcon::briefcase, "/settings/accounts");
    return showMobileRail(this, true, items, push("/setup-hub"));
}

MobileRailPanel* MobileHomePage::openInboxRail()
{
    QPointer<MobileHomePage> self(this);
    const auto push = [self](const char* location) {
        return [self, location] {
            if (self)
                self->_services.pushLocation(QString::fromLatin1(location));
        };
    };
    const auto item = [](const char* label, const char* icon, KitIcon glyph, std::function<void()> action) {
        return MobileRailItem { QString::fromLatin1(label), homeAsset(icon), glyph, std::move(action) };
    };
    // Only entries the acting member may follow are offered (no "Chats"
    // without content management: it would only say "Access denied"). The
    // recent conversations follow it for everyone: each opens its own page.
    const auto offered = [this, &item, &push](QList<MobileRailItem>& into, const char* label,
                             const char* icon, KitIcon glyph, const char* location) {
        if (_services.mayOpen(QString::fromLatin1(location)))
            into << item(label, icon, glyph, push(location));
    };
    QList<MobileRailItem> items;
    offered(items, "Alerts", "notification", KitIcon::bell, "/notifications");
    offered(items, "Approvals", "check", KitIcon::checkCircle, "/approvals");
    offered(items, "Amplify", "requests", KitIcon::send, "/amplify");
    offered(items, "Developments", "updates", KitIcon::newspaper, "/updates");
    offered(items, "System", "activity", KitIcon::monitor, "/settings/accounts");
    QList<MobileRailItem> chats;
    offered(chats, "Chats", "conversation", KitIcon::messageSquarePlus, "/content");
    for (const Conversation& conversation : _recents) {
        const QString location = recent_conversations::location(conversation.id);
        chats << MobileRailItem { recent_conversations::label(conversation), QString(),
            KitIcon::messageSquare, [self, location] {
                if (self)
                    self->_services.pushLocation(location);
            } };
    }
    if (!_recentsLoaded)
        runDetached(loadRecents());
    return showMobileRail(this, false, items, push("/unified-home/ccc"), chats);
}

void MobileHomePage::openTeamSwitcher()
{
    std::optional<QList<SessionTeamMembership>> teams;
    if (_services.teamMemberships) {
        teams = _services.teamMemberships();
    } else if (const auto& session = AuthService::instance().sessionContext()) {
        teams = session->memberships();
    }
    if (!teams || teams->isEmpty())
        return;
    if (_services.openTeamSwitcher) {
        _services.openTeamSwitcher(this, *teams);
        return;
    }
    showTeamSwitchModal(this, *teams);
}

void MobileHomePage::watchSwipes(QWidget* widget)
{
    if (widget && widget != this)
        widget->installEventFilter(this);
}

bool MobileHomePage::eventFilter(QObject* watched, QEvent* event)
{
    const bool viewport = _emptyScroll && watched == _emptyScroll->viewport();
    if (viewport && event->type() == QEvent::Resize) {
        // The list can always be scrolled, so that a pull reaches it.
        _emptyContent->setMinimumHeight(_emptyScroll->viewport()->height() + ZoomScope::px(_emptyContent, 1));
    }
    if (watched == _topBar && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fitHomeBar();
    if (watched == _topBar || viewport) {
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse) {
            _pressPos = mouse->globalPosition();
            _pressTime = std::max<qint64>(1, qint64(mouse->timestamp()));
            _pulled = false;
        } else if (event->type() == QEvent::MouseMove && mouse && _pressTime > 0 && viewport) {
            // Pulling down on the empty state at its top refreshes once.
            const QPointF delta = mouse->globalPosition() - _pressPos;
            if (!_pulled && delta.y() > homePullDistance && std::abs(delta.x()) < homePullDistance / 3
                && _emptyScroll->verticalScrollBar()->value() == 0) {
                _pulled = true;
                const QSize size = _pullSpinner->sizeHint();
                _pullSpinner->setGeometry(
                    (_emptyScroll->width() - size.width()) / 2, 60, size.width(), size.height());
                _pullSpinner->raise();
                _pullSpinner->show();
                _pullWaiting = true;
                _pullSawLoading = false;
                refresh();
                if (_pullWaiting && !_cards->viewModel()->state().loading()) {
                    _pullWaiting = false;
                    _pullSpinner->hide();
                }
            }
        } else if (event->type() == QEvent::MouseButtonRelease && mouse && _pressTime > 0) {
            const QPointF delta = mouse->globalPosition() - _pressPos;
            // The velocity by the events' own times.
            const qint64 ms = std::max<qint64>(1, qint64(mouse->timestamp()) - _pressTime);
            _pressTime = 0;
            if (!_pulled && !_services.expanded(this) && std::abs(delta.x()) > std::abs(delta.y())) {
                if (const std::optional<QString> target = swipeTarget(delta.x() * 1000.0 / double(ms)))
                    _services.pushLocation(*target);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
