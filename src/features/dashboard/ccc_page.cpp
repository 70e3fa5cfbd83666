#include "features/dashboard/ccc_page.h"

#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "auth/navigation_context.h"
#include "auth/permission_utils.h"
#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "buses/area_freshness_bus.h"
#include "buses/menu_counts_bus.h"
#include "data/core/menu_counts.h"
#include "data/insights/analytics_service.h"
#include "data/insights/audit_service.h"
#include "data/onboarding/onboarding_repository.h"
#include "navigation/back_step.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "net/error_translator.h"
#include "reports/actions/diagnostics_actions.h"
#include "shell/brand_footer.h"
#include "shell/menu_list_column.h"
#include "shell/shell_icons.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_section_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"
#include "workspace/floating_composer_metrics.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr QRgb cccAccent = AppTheme::accent;
constexpr QRgb cccRed = AppTheme::errorRed;
constexpr QRgb cccOrange = AppTheme::warningAmber;

QCoro::Task<QSet<QString>> cccPlatforms()
{
    AnalyticsService service(&DioClient::instance());
    co_return co_await service.getConnectedPlatforms();
}

QCoro::Task<std::optional<AuditReport>> cccAudit()
{
    AuditService service(&DioClient::instance());
    co_return co_await service.getLatestReport();
}

QCoro::Task<> cccResetOnboarding()
{
    const OnboardingRepository repository(&DioClient::instance());
    co_await repository.reset();
}

} // namespace

const QString CCCPage::title = QStringLiteral("Your Command & Control Center");

namespace ccc {

QString iconAsset(const QString& name)
{
    return QStringLiteral("assets/icons/") + name + QStringLiteral(".svg");
}

KitIcon glyphFor(const QString& asset)
{
    // Glyphs the kit can always draw first; then the shell's table.
    static const QHash<QString, KitIcon> own { { QStringLiteral("alerts"), KitIcon::alertTriangle },
        { QStringLiteral("check"), KitIcon::checkCircle }, { QStringLiteral("delete"), KitIcon::trash },
        { QStringLiteral("logout"), KitIcon::logOut }, { QStringLiteral("x"), KitIcon::atSign },
        { QStringLiteral("youtube"), KitIcon::circlePlay }, { QStringLiteral("facebook"), KitIcon::thumbsUp },
        { QStringLiteral("instagram"), KitIcon::camera }, { QStringLiteral("linkedin"), KitIcon::briefcase },
        { QStringLiteral("snapchat"), KitIcon::messageCircle }, { QStringLiteral("tiktok"), KitIcon::play },
        { QStringLiteral("tasks"), KitIcon::tableOfContents },
        { QStringLiteral("personalized"), KitIcon::sparkles }, { QStringLiteral("account"), KitIcon::user },
        { QStringLiteral("audit"), KitIcon::shield }, { QStringLiteral("activity"), KitIcon::trendingUp },
        { QStringLiteral("notification"), KitIcon::bell },
        { QStringLiteral("analytics"), KitIcon::barChart } };
    const QString name = asset.section(u'/', -1).remove(QStringLiteral(".svg"));
    if (const auto it = own.constFind(name); it != own.constEnd())
        return *it;
    const KitIcon shell = shell_icons::glyphFor(asset);
    return shell == KitIcon::none ? KitIcon::fileText : shell;
}

QList<RightNowRow> rightNowRows(const MenuCounts& counts)
{
    struct Entry {
        qint64 count;
        const char* icon;
        const char* suffix;
        std::optional<QRgb> dot;
        const char* route;
    };
    const Entry entries[] = {
        { counts.stalled, "alerts", " waiting too long", cccRed, "/approvals" },
        { counts.broadcastsPending, "check", " need your call", cccOrange, "/approvals" },
        { counts.systemAlerts, "activity", " stopped watching", cccRed, "/system-alerts" },
        { counts.notificationsUnread, "notification", " unread", std::nullopt,
            "/notifications?tab=activity" },
        { counts.tasks, "tasks", " open tasks", std::nullopt, "/tasks" },
    };
    QList<RightNowRow> rows;
    for (const Entry& e : entries) {
        if (e.count <= 0)
            continue;
        rows << RightNowRow { e.count, QString::number(e.count) + QString::fromLatin1(e.suffix),
            iconAsset(QString::fromLatin1(e.icon)), e.dot, QString::fromLatin1(e.route) };
    }
    return rows;
}

QList<PlatformRow> platformRows(const QSet<QString>& connected)
{
    QList<PlatformRow> rows { { QStringLiteral("Overview"), iconAsset(QStringLiteral("analytics")),
        QStringLiteral("/analytics"), true } };
    const QList<QPair<QString, QString>> platforms { { QStringLiteral("Twitter"), QStringLiteral("x") },
        { QStringLiteral("YouTube"), QStringLiteral("youtube") },
        { QStringLiteral("Facebook"), QStringLiteral("facebook") },
        { QStringLiteral("Instagram"), QStringLiteral("instagram") },
        { QStringLiteral("LinkedIn"), QStringLiteral("linkedin") },
        { QStringLiteral("Snapchat"), QStringLiteral("snapchat") },
        { QStringLiteral("TikTok"), QStringLiteral("tiktok") } };
    for (const auto& [label, icon] : platforms) {
        const QString platform = label.toLower();
        rows << PlatformRow { label, iconAsset(icon), QStringLiteral("/analytics?platform=") + platform,
            connected.contains(platform) };
    }
    return rows;
}

int bottomPadding(double composerHeight)
{
    return composerHeight > 0 ? int(std::ceil(composerHeight)) + 40 : 160;
}

} // namespace ccc

CCCPage::CCCPage(CCCServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    CCCServices& s = _services;
    if (!s.notificationsSections)
        s.notificationsSections
            = [] { return filterMenuSectionsByPermission(menu_sections::notificationsMenuSections()); };
    if (!s.commandCenterSections)
        s.commandCenterSections
            = [] { return filterMenuSectionsByPermission(menu_sections::commandCenterMenuSections()); };
    if (!s.settingsSections)
        s.settingsSections = [] {
            const auto& user = AuthService::instance().currentUser();
            return filterMenuSectionsByPermission(
                menu_sections::settingsMenuSections(user && user->isAdministrator(),
                    [](QWidget* context) { runDetached(DiagnosticsActions::handleUploadLogs(context)); }));
        };
    if (!s.connectedPlatforms)
        s.connectedPlatforms = [] { return cccPlatforms(); };
    if (!s.latestAudit)
        s.latestAudit = [] { return cccAudit(); };
    if (!s.isTeamMember)
        s.isTeamMember = [] { return PermissionUtils::isTeamMember(&TeamContextViewModel::instance()); };
    if (!s.hasPermission)
        s.hasPermission = [](const QString& key) { return PermissionUtils::hasPermission(key); };
    if (!s.actingForName)
        s.actingForName = []() -> std::optional<QString> {
            const auto& team = TeamContextViewModel::instance().currentTeam();
            const auto& user = AuthService::instance().currentUser();
            if (!team || !user || team->leaderId == user->id)
                return std::nullopt;
            return team->leaderName;
        };
    QPointer<CCCPage> guard(this);
    if (!s.push)
        s.push = [guard](const QString& location) {
            if (Router* router = guard ? Router::of(guard.data()) : nullptr)
                runDetached(router->push(location));
        };
    if (!s.go)
        s.go = [guard](const QString& location) {
            if (Router* router = guard ? Router::of(guard.data()) : nullptr)
                router->go(location);
        };
    if (!s.homeRoute)
        s.homeRoute = [guard] {
            return RoleBasedNavigation::getHomeRouteSync(NavigationContext::forWidget(guard.data()));
        };
    s.presenter = s.presenter.orKitOver(this);
    if (!s.signOut)
        s.signOut = [] { return AuthService::instance().signOut(QStringLiteral("user_manual_ccc")); };
    if (!s.resetOnboarding)
        s.resetOnboarding = [] { return cccResetOnboarding(); };
    if (!s.copyDiagnostics)
        s.copyDiagnostics = [](QWidget* context) { DiagnosticsActions::showCopyOptionsSheet(context); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The app bar: back arrow and title.
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(
        ZoomScope::px(this, 8), ZoomScope::px(this, 8), ZoomScope::px(this, 16), ZoomScope::px(this, 8));
    auto* back = new ElegantIconButton(KitIcon::arrowLeft, QStringLiteral("Back"), bar);
    back->setObjectName(QStringLiteral("ccc-back"));
    // The arrow is the window's Back, as Alt+Left, the Back key and the
    // mouse's back button are: to the page the Center was opened from. With
    // nothing under it (the window opened on the Center) each of them leads
    // home.
    connect(back, &ElegantIconButton::activated, this, [this] { back_step::request(this); });
    back_step::offer(
        this, [this] { goHome(); },
        [this] {
            const Router* router = Router::of(this);
            return !router || !router->canGoBack();
        });
    barLayout->addWidget(back);
    barLayout->addWidget(new KitLabel(title, KitText::title), 1, Qt::AlignVCenter);
    outer->addWidget(bar);

    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(_scroll, 1);
    _scroll->viewport()->installEventFilter(this);

    connect(&MenuCountsBus::instance(), &MenuCountsBus::changed, this, &CCCPage::scheduleRebuild);
    connect(&AreaFreshnessBus::instance(), &AreaFreshnessBus::changed, this, &CCCPage::scheduleRebuild);
    connect(
        &TeamContextViewModel::instance(), &TeamContextViewModel::changed, this, &CCCPage::scheduleRebuild);
    connect(&FloatingComposerMetrics::instance(), &FloatingComposerMetrics::heightChanged, this,
        &CCCPage::scheduleRebuild);
    MenuCountsBus::instance().ensureLoaded();
    runDetached(loadPlatforms());
    runDetached(loadAudit());
    rebuild();
}

CCCPage::~CCCPage() = default;

void CCCPage::scheduleRebuild()
{
    if (_rebuildPending)
        return;
    _rebuildPending = true;
    // After the current event: a tap that changes a bus never deletes the
    // row still handling it.
    QTimer::singleShot(0, this, [this] {
        if (_rebuildPending)
            rebuild();
    });
}

int CCCPage::listBottomPadding() const
{
    return ccc::bottomPadding(FloatingComposerMetrics::instance().height());
}

QStringList CCCPage::cardTitles() const
{
    QStringList titles;
    for (const auto& [title, card] : _cards)
        titles << title;
    return titles;
}

QWidget* CCCPage::card(const QString& title) const
{
    for (const auto& [t, card] : _cards) {
        if (t == title)
            return card;
    }
    return nullptr;
}

void CCCPage::rebuild()
{
    _rebuildPending = false;
    const int scrollValue = _scroll->verticalScrollBar() ? _scroll->verticalScrollBar()->value() : 0;
    _cards.clear();
    _list = new QWidget;
    _listLayout = new QVBoxLayout(_list);
    const int side = ZoomScope::px(this, 16);
    _listLayout->setContentsMargins(side, side, side, ZoomScope::px(this, listBottomPadding()));
    _listLayout->setSpacing(0);
    const auto gap = [this](int px) { _listLayout->addSpacing(ZoomScope::px(this, px)); };
    const auto addCard = [&](const QString& cardTitle, QWidget* card) {
        if (!card)
            return;
        if (!_cards.isEmpty())
            gap(24);
        _cards << qMakePair(cardTitle, card);
        _listLayout->addWidget(card);
    };

    const bool teamMember = _services.isTeamMember();
    if (teamMember) {
        if (const std::optional<QString> leader = _services.actingForName()) {
            QHBoxLayout* line = nullptr;
            auto* banner = new QWidget;
            line = new QHBoxLayout(banner);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(ZoomScope::px(this, 8));
            line->addWidget(new KitIconView(KitIcon::users, 16, ink(&AppTheme::txtSecondary)));
            auto* label = new KitLabel(QStringLiteral("Acting on behalf of ") + *leader, KitText::small,
                ink(&AppTheme::txtSecondary));
            label->setObjectName(QStringLiteral("ccc-acting-for"));
            line->addWidget(label, 1);
            _listLayout->addWidget(banner);
        }
        gap(16);
    }

    // What needs the leader now.
    const MenuCountsBus& bus = MenuCountsBus::instance();
    if (bus.isLoaded()) {
        const QList<ccc::RightNowRow> rows = ccc::rightNowRows(bus.counts());
        if (!rows.isEmpty()) {
            QList<ElegantListRow> listRows;
            for (const ccc::RightNowRow& row : rows) {
                ElegantListRow r;
                r.iconAsset = row.iconAsset;
                r.fallbackIcon = ccc::glyphFor(r.iconAsset);
                r.title = row.label;
                r.showDot = row.dot.has_value();
                if (row.dot)
                    r.dotColour = QColor::fromRgba(*row.dot);
                listRows << r;
            }
            auto* card = new ElegantListSectionCard(QStringLiteral("RIGHT NOW"), listRows);
            connect(card, &ElegantListSectionCard::rowActivated, this, [this, rows](int index) {
                if (index >= 0 && index < rows.size())
                    _services.push(rows.at(index).route);
            });
            addCard(QStringLiteral("RIGHT NOW"), card);
        }
    }

    for (const MenuSection& section : _services.notificationsSections())
        addCard(section.title, buildSection(section, false));
    const bool analytics = !teamMember || _services.hasPermission(QStringLiteral("analytics_access"));
    for (const MenuSection& section : _services.commandCenterSections()) {
        addCard(section.title, buildSection(section, false));
        if (analytics && section.areaKey == u"marketing") {
            addCard(QStringLiteral("ANALYTICS BY PLATFORM"), buildAnalytics());
            addCard(QStringLiteral("AUDIT & COMPETITIVE INTELLIGENCE"), buildAudit());
        }
    }
    const QList<MenuSection> settings = _services.settingsSections();
    std::optional<MenuSection> accountSection;
    for (const MenuSection& section : settings) {
        if (section.title == u"ACCOUNT")
            accountSection = section;
    }
    addCard(QStringLiteral("ACCOUNT"), buildAccount(accountSection));
    for (const MenuSection& section : settings) {
        if (section.title != u"ACCOUNT")
            addCard(section.title, buildSection(section, true));
    }
    gap(32);
    _listLayout->addWidget(new BrandFooter);
    gap(16);
    _listLayout->addStretch(1);

    QWidget* old = _scroll->takeWidget();
    _scroll->setWidget(_list);
    if (old)
        old->deleteLater();
    if (_scroll->verticalScrollBar())
        _scroll->verticalScrollBar()->setValue(scrollValue);
}

QWidget* CCCPage::buildSection(const MenuSection& section, bool ownHandler)
{
    if (section.items.isEmpty())
        return nullptr;
    const MenuCounts& counts = MenuCountsBus::instance().counts();
    QList<ElegantListRow> rows;
    for (const MenuItem& item : section.items) {
        ElegantListRow row;
        row.iconAsset = ccc::iconAsset(QString(item.iconAsset).remove(QStringLiteral(".svg")));
        row.fallbackIcon = ccc::glyphFor(row.iconAsset);
        row.title = item.label;
        if (item.countKey) {
            if (const qint64 n = counts.byKey(*item.countKey); n > 0)
                row.count = int(n);
        }
        rows << row;
    }
    auto* card = new ElegantListSectionCard(section.title, rows);
    if (section.areaKey && AreaFreshnessBus::instance().hasNewData(*section.areaKey)) {
        auto* dot = new KitIconView(KitIcon::circle, 8, fixedInk(cccAccent));
        dot->setObjectName(QStringLiteral("ccc-new-dot"));
        card->setTrailing(dot);
    }
    if (section.headerRoute) {
        card->setHeaderTappable(true);
        const MenuSection copy = section;
        connect(card, &ElegantListSectionCard::headerActivated, this, [this, copy] {
            if (copy.areaKey)
                AreaFreshnessBus::instance().markSeen(*copy.areaKey);
            _services.push(*copy.headerRoute);
        });
    }
    const QList<MenuItem> items = section.items;
    connect(card, &ElegantListSectionCard::rowActivated, this, [this, items, ownHandler](int index) {
        if (index >= 0 && index < items.size())
            openMenuItem(items.at(index), ownHandler);
    });
    return card;
}

void CCCPage::openMenuItem(const MenuItem& item, bool ownHandler)
{
    if (ownHandler && item.route == u"/settings/diagnostics/copy") {
        _services.copyDiagnostics(this);
        return;
    }
    if (item.onTap) {
        item.onTap(this);
        return;
    }
    _services.push(item.route);
}

QWidget* CCCPage::buildAnalytics()
{
    const QList<ccc::PlatformRow> platforms = ccc::platformRows(_connected);
    QList<ElegantListRow> rows;
    for (const ccc::PlatformRow& p : platforms) {
        ElegantListRow row;
        row.iconAsset = p.iconAsset;
        row.fallbackIcon = ccc::glyphFor(row.iconAsset);
        row.title = p.label;
        row.showDot = !p.connected;
        row.dotColour = QColor::fromRgba(cccAccent);
        rows << row;
    }
    auto* card = new ElegantListSectionCard(QStringLiteral("ANALYTICS BY PLATFORM"), rows);
    connect(card, &ElegantListSectionCard::rowActivated, this, &CCCPage::openAnalyticsRow);
    return card;
}

void CCCPage::openAnalyticsRow(int index)
{
    const QList<ccc::PlatformRow> platforms = ccc::platformRows(_connected);
    if (index < 0 || index >= platforms.size())
        return;
    const ccc::PlatformRow row = platforms.at(index);
    if (row.connected) {
        _services.push(row.route);
        return;
    }
    ToastOptions options;
    options.variant = ToastVariant::warning;
    options.message
        = QStringLiteral("Connect your ") + row.label + QStringLiteral(" account to see analytics.");
    QPointer<CCCPage> self(this);
    options.actions << ToastAction { QStringLiteral("Connect"), [self] {
                                        if (self)
                                            self->_services.push(QStringLiteral("/settings/accounts"));
                                    } };
    _services.presenter.show(QStringLiteral("Not connected"), options);
}

QWidget* CCCPage::buildAudit()
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(this, 12));
    layout->addWidget(new KitLabel(
        QStringLiteral("AUDIT & COMPETITIVE INTELLIGENCE"), KitText::overline, ink(&AppTheme::txtSecondary)));
    auto* card = new ElegantCard;
    card->setObjectName(QStringLiteral("ccc-audit-card"));
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(ZoomScope::px(this, 8));
    const std::optional<AuditReport> audit = _audit.valueOr(std::nullopt);
    if (!_audit.isSettled()) {
        auto* shortBar = new ShimmerLoader(14);
        shortBar->setFixedWidth(ZoomScope::px(this, 120));
        bodyLayout->addWidget(shortBar);
        bodyLayout->addWidget(new ShimmerLoader(14));
    } else {
        auto* top = new QHBoxLayout;
        top->setSpacing(ZoomScope::px(this, 12));
        auto* icon = new KitIconView(KitIcon::shield, 20, ink(&AppTheme::txtSecondary));
        icon->setSvg(ccc::iconAsset(QStringLiteral("audit")));
        top->addWidget(icon, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(ZoomScope::px(this, 2));
        if (audit) {
            text->addWidget(new KitLabel(QStringLiteral("Latest Audit"), KitText::subtitle));
            text->addWidget(
                new KitLabel(audit->dateRangeLabel(), KitText::small, ink(&AppTheme::txtSecondary)));
            auto* chips = new QHBoxLayout;
            chips->setSpacing(ZoomScope::px(this, 6));
            for (const QString& platform : audit->platforms.mid(0, 2)) {
                auto* chip = new KitLabel(
                    platform.toLower(), KitText::captionSemiBold, ink(&AppTheme::txtSecondary));
                chip->setObjectName(QStringLiteral("ccc-audit-platform"));
                chips->addWidget(chip);
            }
            chips->addStretch(1);
            text->addLayout(chips);
        } else {
            text->addWidget(new KitLabel(QStringLiteral("No audits yet"), KitText::subtitle));
            text->addWidget(new KitLabel(QStringLiteral("Generate your first intelligence audit"),
                KitText::small, ink(&AppTheme::txtSecondary)));
        }
        top->addLayout(text, 1);
        top->addWidget(
            new KitIconView(KitIcon::chevronRight, 16, ink(&AppTheme::txtTertiary)), 0, Qt::AlignVCenter);
        bodyLayout->addLayout(top);
        if (audit) {
            if (const std::optional<QString> summary = audit->displaySummary()) {
                auto* line = new KitLabel(*summary, KitText::small, ink(&AppTheme::txtSecondary));
                line->setObjectName(QStringLiteral("ccc-audit-summary"));
                line->setMaxLines(2);
                bodyLayout->addWidget(line);
            }
        }
        card->setTappable(true);
        connect(card, &ElegantCard::activated, this, [this] { _services.push(QStringLiteral("/audit")); });
    }
    card->setChild(body);
    layout->addWidget(card);
    return section;
}

QWidget* CCCPage::buildAccount(const std::optional<MenuSection>& accountSection)
{
    struct Row {
        ElegantListRow row;
        std::function<void()> tap;
    };
    QList<Row> rows;
    const auto fixedRow = [&](const QString& label, const QString& icon, std::function<void()> tap) {
        ElegantListRow row;
        row.title = label;
        row.iconAsset = ccc::iconAsset(icon);
        row.fallbackIcon = ccc::glyphFor(row.iconAsset);
        rows << Row { row, std::move(tap) };
    };
    QPointer<CCCPage> self(this);
    fixedRow(QStringLiteral("Setup"), QStringLiteral("personalized"), [self] {
        if (self)
            self->_services.push(QStringLiteral("/setup-hub"));
    });
    fixedRow(QStringLiteral("Connected Accounts"), QStringLiteral("account"), [self] {
        if (self)
            self->_services.push(QStringLiteral("/settings/accounts"));
    });
    if (accountSection) {
        const MenuCounts& counts = MenuCountsBus::instance().counts();
        for (const MenuItem& item : accountSection->items) {
            ElegantListRow row;
            row.title = item.label;
            row.iconAsset = ccc::iconAsset(QString(item.iconAsset).remove(QStringLiteral(".svg")));
            row.fallbackIcon = ccc::glyphFor(row.iconAsset);
            if (item.countKey) {
                if (const qint64 n = counts.byKey(*item.countKey); n > 0)
                    row.count = int(n);
            }
            rows << Row { row, [self, item] {
                             if (self)
                                 self->openMenuItem(item, false);
                         } };
        }
    }
    if (!_services.isTeamMember())
        fixedRow(QStringLiteral("Onboarding"), QStringLiteral("check"), [self] {
            if (self)
                runDetached(self->restartOnboarding());
        });
    fixedRow(QStringLiteral("Delete Account"), QStringLiteral("delete"), [self] {
        if (self)
            self->_services.push(QStringLiteral("/delete-account"));
    });
    fixedRow(QStringLiteral("Logout"), QStringLiteral("logout"), [self] {
        if (self)
            runDetached(self->logout());
    });
    QList<ElegantListRow> listRows;
    QList<std::function<void()>> taps;
    for (const Row& r : rows) {
        listRows << r.row;
        taps << r.tap;
    }
    auto* card = new ElegantListSectionCard(QStringLiteral("ACCOUNT"), listRows);
    connect(card, &ElegantListSectionCard::rowActivated, this, [taps](int index) {
        if (index >= 0 && index < taps.size())
            taps.at(index)();
    });
    return card;
}

void CCCPage::goHome()
{
    _services.go(_services.homeRoute());
}

QCoro::Task<> CCCPage::logout()
{
    QPointer<CCCPage> self(this);
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Logout");
    request.body = QStringLiteral("Are you sure you want to logout?");
    request.confirmLabel = QStringLiteral("Logout");
    request.destructive = true;
    const std::optional<bool> answer = co_await _services.presenter.ask(request);
    if (!self || answer != true)
        co_return;
    co_await _services.signOut();
    if (self)
        self->_services.go(QStringLiteral("/login"));
}

QCoro::Task<> CCCPage::restartOnboarding()
{
    QPointer<CCCPage> self(this);
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Restart Onboarding");
    request.body = QStringLiteral(
        "This will restart onboarding from the beginning. All insights the system has built about "
        "you (introduction, research, narrative, news preferences) will be replaced with new data.");
    request.confirmLabel = QStringLiteral("Restart");
    const std::optional<bool> answer = co_await _services.presenter.ask(request);
    if (!self || answer != true)
        co_return;
    std::function<QCoro::Task<>()> reset = _services.resetOnboarding;
    std::exception_ptr failure;
    try {
        co_await withElegantLoading<void>(this, QStringLiteral("Restarting onboarding..."), reset);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        _services.go(QStringLiteral("/onboarding"));
        co_return;
    }
    _services.presenter.error(QStringLiteral("Failed to restart onboarding"), friendlyErrorMessage(failure));
}

QCoro::Task<> CCCPage::loadPlatforms()
{
    QPointer<CCCPage> self(this);
    std::function<QCoro::Task<QSet<QString>>()> load = _services.connectedPlatforms;
    try {
        QSet<QString> platforms = co_await load();
        if (!self)
            co_return;
        _connected = std::move(platforms);
        scheduleRebuild();
    } catch (const std::exception& error) {
        debugPrint(
            QStringLiteral("[CCC] Error loading connected platforms: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> CCCPage::loadAudit()
{
    QPointer<CCCPage> self(this);
    const LoadState::Ticket ticket = _audit.begin();
    std::function<QCoro::Task<std::optional<AuditReport>>()> load = _services.latestAudit;
    std::optional<std::optional<AuditReport>> report;
    QString failure;
    try {
        std::optional<AuditReport> latest = co_await load();
        report.emplace(std::move(latest));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
        debugPrint(QStringLiteral("[CCC] Error loading latest audit: ") + failure);
    }
    if (!self || !_audit.isCurrent(ticket))
        co_return;
    if (report)
        _audit.set(std::move(*report));
    else
        _audit.fail(failure);
    scheduleRebuild();
}

bool CCCPage::eventFilter(QObject* watched, QEvent* event)
{
    // A fast swipe to the right goes home, on narrow windows only.
    if (watched == _scroll->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            _pressPos = static_cast<QMouseEvent*>(event)->position();
            _pressTime = QDateTime::currentMSecsSinceEpoch();
        } else if (event->type() == QEvent::MouseButtonRelease && _pressTime > 0) {
            const qreal dx = static_cast<QMouseEvent*>(event)->position().x() - _pressPos.x();
            const qint64 ms = std::max<qint64>(1, QDateTime::currentMSecsSinceEpoch() - _pressTime);
            _pressTime = 0;
            if (dx > 0 && dx * 1000.0 / ms > 500 && !ResponsiveUtils::isWindowExpanded(this))
                goHome();
        }
    }
    return QWidget::eventFilter(watched, event);
}
