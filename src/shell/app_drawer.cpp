#include "shell/app_drawer.h"

#include "auth/auth_service.h"
#include "auth/navigation_context.h"
#include "auth/role_based_navigation.h"
#include "base/after_frame.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "config/brand_config.h"
#include "config/build_config.h"
#include "navigation/router.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr QRgb logoutRed = AppTheme::errorRed;
constexpr QRgb brandGradientEnd = AppTheme::secondary;
constexpr int tileHeight = 56;
constexpr int sidePadding = 20;
constexpr int iconSize = 22;
constexpr int iconGap = 16;
constexpr int linkMarkSize = 16;
constexpr int logoWidth = 180;
constexpr int bottomSpace = 96;
constexpr int sectionGap = 16;
constexpr TextSpec tileTitle = KitText::subtitle; // 16, medium
constexpr TextSpec sectionCaption { 12, 500, 1.0, 1.4 };
constexpr KitInk iconTint = ink(&AppTheme::txtSecondary, 0.8);

AppDrawer::Services defaultServices()
{
    AppDrawer::Services services;
    services.openExternal = [](const QUrl& url) {
        return url_utils::isExternallyOpenable(url) && QDesktopServices::openUrl(url);
    };
    services.signOut = [](QString reason) { return AuthService::instance().signOut(std::move(reason)); };
    services.canOpen = [](QWidget* context, const QString& route) {
        return RoleBasedNavigation::canAccessRoute(NavigationContext::forWidget(context), route);
    };
    // The back step's home: never the sign-in page while the person is
    // signed in (after the last onboarding step the held session context is
    // gone, and the quick lookup answers "/login").
    services.homeRoute = [](QWidget* context) {
        return RoleBasedNavigation::getHomeRouteSync(NavigationContext::forWidget(context));
    };
    return services;
}

AppDrawer::Services& currentServices()
{
    static AppDrawer::Services services = defaultServices();
    return services;
}

// The line glyph drawn when a menu's icon file is missing.
KitIcon fallbackIcon(const QString& asset)
{
    static const QHash<QString, KitIcon> icons {
        { QStringLiteral("home.svg"), KitIcon::home },
        { QStringLiteral("updates.svg"), KitIcon::newspaper },
        { QStringLiteral("office.svg"), KitIcon::briefcase },
        { QStringLiteral("target.svg"), KitIcon::target },
        { QStringLiteral("conversation.svg"), KitIcon::messageCircle },
        { QStringLiteral("profile.svg"), KitIcon::user },
        { QStringLiteral("help.svg"), KitIcon::circleHelp },
    };
    return icons.value(asset, KitIcon::circle);
}

// One row of the drawer: an icon, the title and, for links, the
// external-link mark.
class DrawerTile : public KitTapWidget {
public:
    DrawerTile(const QString& title, const QString& svg, KitIcon glyph, const KitInk& tint,
        const KitInk& text, bool external, std::function<void()> tap, QWidget* parent)
        : KitTapWidget(std::move(tap), parent)
        , _title(title)
        , _svg(svg)
        , _glyph(glyph)
        , _tint(tint)
        , _text(text)
        , _external(external)
    {
        setAccessibleName(title);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return { px(AppDrawer::drawerWidth), px(tileHeight) }; }
    QSize minimumSizeHint() const override { return { px(2 * sidePadding + iconSize), px(tileHeight) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitPaint::stateOverlay(painter, this, QRectF(rect()));
        const QColor tint = _tint.resolve(this);
        const qreal icon = pxf(iconSize);
        const QRectF iconBox(pxf(sidePadding), (height() - icon) / 2, icon, icon);
        if (_svg.isEmpty() || !KitIcons::paintSvg(painter, iconBox, _svg, tint))
            KitIcons::paint(painter, iconBox, _glyph, tint);
        const qreal textLeft = iconBox.right() + pxf(iconGap);
        qreal textRight = width() - pxf(sidePadding);
        if (_external) {
            const qreal mark = pxf(linkMarkSize);
            const QRectF markBox(textRight - mark, (height() - mark) / 2, mark, mark);
            KitIcons::paint(painter, markBox, KitIcon::externalLink, AppTheme::txtTertiary(this));
            textRight = markBox.left() - pxf(8);
        }
        const qreal lineHeight = KitPaint::lineHeight(this, tileTitle);
        KitPaint::drawText(painter, this, tileTitle, _title, QPointF(textLeft, (height() - lineHeight) / 2),
            std::max<qreal>(0, textRight - textLeft), _text.resolve(this), 1);
        if (showsFocusRing())
            KitPaint::focusRing(painter, this, QRectF(rect()).adjusted(2, 2, -2, -2), pxf(6));
    }

private:
    QString _title;
    QString _svg;
    KitIcon _glyph;
    KitInk _tint;
    KitInk _text;
    bool _external;
};

// The brand header: card background, the logo in the brand gradient and, in
// the light theme, a soft shadow below.
class DrawerHeader : public KitWidget {
public:
    static constexpr int shadowBlur = 4;

    explicit DrawerHeader(QWidget* parent)
        : KitWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(px(AppDrawer::headerHeight + shadowBlur));
    }

protected:
    void zoomChanged() override { setFixedHeight(px(AppDrawer::headerHeight + shadowBlur)); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal headerHeight = pxf(AppDrawer::headerHeight);
        if (!AppTheme::isDark(this)) {
            QColor shade = AppTheme::bdrNeutral(this);
            shade.setAlphaF(0.10);
            QColor clear = shade;
            clear.setAlphaF(0);
            QLinearGradient fade(0, headerHeight - 1, 0, headerHeight + pxf(shadowBlur));
            fade.setColorAt(0, shade);
            fade.setColorAt(1, clear);
            painter.fillRect(QRectF(0, headerHeight - 1, width(), pxf(shadowBlur) + 1), fade);
        }
        painter.fillRect(QRectF(0, 0, width(), headerHeight), AppTheme::bgCard(this));
        paintLogo(painter, QRectF(0, 0, width(), headerHeight));
    }

private:
    void paintLogo(QPainter& painter, const QRectF& area)
    {
        const qreal logo = pxf(logoWidth);
        QSvgRenderer renderer;
        const QString file = BrandConfig::asset(QStringLiteral("tlogo.svg"));
        QSizeF size(logo, pxf(40));
        const bool hasSvg = KitIcons::svgExists(file);
        if (hasSvg) {
            // Only for its proportions; KitIcons resolves the file.
            renderer.load(file.startsWith(QLatin1Char(':')) ? file : QStringLiteral(":/") + file);
            if (renderer.isValid() && renderer.defaultSize().width() > 0)
                size.setHeight(logo * renderer.defaultSize().height() / renderer.defaultSize().width());
        }
        const QRectF box(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
            size.width(), size.height());
        QImage mask(box.size().toSize() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(devicePixelRatioF());
        mask.fill(Qt::transparent);
        {
            QPainter shape(&mask);
            shape.setRenderHint(QPainter::Antialiasing);
            const QRectF local(QPointF(0, 0), box.size());
            bool drawn = hasSvg && KitIcons::paintSvg(shape, local, file, QColor(AppTheme::inkOnFill));
            if (!drawn) {
                // Without the brand's logo file: its name in the same face.
                shape.setFont(KitPaint::font(this, KitText::figure));
                shape.setPen(QColor(AppTheme::inkOnFill));
                shape.drawText(local, Qt::AlignCenter, BrandConfig::appName());
            }
            // The indigo and the purple as the theme fits them: lighter on
            // the dark card, where the deep ones would not read.
            QLinearGradient brand(local.topLeft(), local.bottomRight());
            brand.setColorAt(0, AppTheme::reviewIndigo(this));
            brand.setColorAt(1, AppTheme::accentAdapted(this, QColor::fromRgba(brandGradientEnd)));
            shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
            shape.fillRect(local, brand);
        }
        painter.drawImage(box.topLeft(), mask);
    }
};

class DrawerDivider : public KitWidget {
public:
    explicit DrawerDivider(QWidget* parent)
        : KitWidget(parent)
    {
        Zoom::setFixedHeight(this, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(px(sidePadding), 0, std::max(0, width() - 2 * px(sidePadding)), 1),
            AppTheme::dividerClr(this));
    }
};

QWidget* caption(const QString& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    Zoom::setMargins(box, row, sidePadding, 8, sidePadding, 8);
    row->addWidget(new KitLabel(text, sectionCaption, ink(&AppTheme::txtSecondary), box));
    return box;
}

} // namespace

// --- AppDrawer -----------------------------------------------------------------

void AppDrawer::setServices(Services services)
{
    Services defaults = defaultServices();
    if (!services.openExternal)
        services.openExternal = defaults.openExternal;
    if (!services.signOut)
        services.signOut = defaults.signOut;
    if (!services.canOpen)
        services.canOpen = defaults.canOpen;
    if (!services.homeRoute)
        services.homeRoute = defaults.homeRoute;
    currentServices() = std::move(services);
}

void AppDrawer::resetServices()
{
    currentServices() = defaultServices();
}

QUrl AppDrawer::privacyPolicyUrl()
{
    return QUrl(
        QStringLiteral("https://") + QStringLiteral(VESK_SERVICE_DOMAIN) + QStringLiteral("/privacy"));
}

QUrl AppDrawer::termsOfUseUrl()
{
    return QUrl(QStringLiteral("https://") + QStringLiteral(VESK_SERVICE_DOMAIN) + QStringLiteral("/terms"));
}

QUrl AppDrawer::aboutUrl()
{
    return QUrl(QStringLiteral("https://") + QStringLiteral(VESK_SERVICE_DOMAIN) + QStringLiteral("/about"));
}

AppDrawer::AppDrawer(QWidget* context, QPointer<Router> router, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , _router(std::move(router))
    , _close(std::move(close))
{
    setObjectName(QStringLiteral("appDrawer"));
    const Services& services = currentServices();
    _homeRoute = services.homeRoute(context);
    QPointer<QWidget> page(context);
    _sections = menu_sections::drawerMenuSections(
        _homeRoute, [&services, page](const QString& route) { return services.canOpen(page, route); });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // No Tab stop of its own: focus goes to the controls inside.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(new DrawerHeader(list));
    Zoom::addSpacing(this, column, 8 - DrawerHeader::shadowBlur);

    auto addTile = [this, list, column](const QString& title, DrawerTile* tile) {
        _tiles.insert(title, tile);
        column->addWidget(tile);
        Q_UNUSED(list);
    };
    auto addBreak = [this, list, column] {
        Zoom::addSpacing(this, column, sectionGap);
        column->addWidget(new DrawerDivider(list));
        Zoom::addSpacing(this, column, sectionGap);
    };
    bool first = true;
    for (const MenuSection& section : _sections) {
        if (!first)
            addBreak();
        first = false;
        column->addWidget(caption(section.title, list));
        // The navigation tiles go to their page; the support form opens over
        // the page the person is on, so that Back returns there (going to it
        // would put the settings menu, never opened, under it).
        const bool overCurrent = section.title != QLatin1String("NAVIGATION");
        for (const MenuItem& item : section.items) {
            const QString route = item.route;
            addTile(item.label,
                new DrawerTile(
                    item.label, QStringLiteral("assets/icons/") + item.iconAsset,
                    fallbackIcon(item.iconAsset), iconTint, ink(&AppTheme::txtPrimary), false,
                    [this, route, overCurrent] { navigateAndClose(route, overCurrent); }, list));
        }
    }

    addBreak();
    column->addWidget(caption(QStringLiteral("LEGAL & INFO"), list));
    const struct {
        const char* title;
        KitIcon glyph;
        QUrl url;
    } links[] = {
        { "Privacy Policy", KitIcon::shield, privacyPolicyUrl() },
        { "Terms of Use", KitIcon::fileText, termsOfUseUrl() },
        { "About", KitIcon::info, aboutUrl() },
    };
    for (const auto& link : links) {
        const QString title = QString::fromUtf8(link.title);
        const QString address = link.url.toString();
        addTile(title,
            new DrawerTile(
                title, QString(), link.glyph, iconTint, ink(&AppTheme::txtPrimary), true,
                [this, address] { launchExternalUrl(address); }, list));
    }

    addBreak();
    addTile(QStringLiteral("Logout"),
        new DrawerTile(
            QStringLiteral("Logout"), QString(), KitIcon::logOut, fixedInk(logoutRed), fixedInk(logoutRed),
            false, [this] { handleLogout(); }, list));
    Zoom::addSpacing(this, column, bottomSpace);
    column->addStretch(1);
    scroll->setWidget(list);
}

QWidget* AppDrawer::tileFor(const QString& label) const
{
    return _tiles.value(label, nullptr);
}

QStringList AppDrawer::tileLabels() const
{
    QStringList labels;
    for (const MenuSection& section : _sections) {
        for (const MenuItem& item : section.items)
            labels << item.label;
    }
    return labels;
}

void AppDrawer::closeDrawer()
{
    if (_close)
        _close();
}

void AppDrawer::navigateAndClose(const QString& route, bool overCurrent)
{
    QPointer<Router> router = _router;
    closeDrawer();
    if (!router)
        return;
    QTimer::singleShot(navigationDelayMs, router, [router, route, overCurrent] {
        if (!router)
            return;
        if (overCurrent)
            runDetached(router->push(route));
        else
            router->go(route);
    });
}

void AppDrawer::launchExternalUrl(const QString& address)
{
    closeDrawer();
    bool opened = false;
    try {
        const QUrl url(address, QUrl::StrictMode);
        opened = url.isValid() && currentServices().openExternal(url);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("Error launching URL: ") + QString::fromUtf8(e.what()));
    }
    // The closing drawer is still in its window, so the toast finds it.
    if (!opened)
        showError(this, QStringLiteral("Could not open link"));
}

void AppDrawer::handleLogout()
{
    runDetached(doLogout());
}

QCoro::Task<> AppDrawer::doLogout()
{
    QPointer<AppDrawer> guard(this);
    auto progressCloser = std::make_shared<OverlayCloser<bool>>();
    OverlayContent<bool> content = [progressCloser](const OverlayCloser<bool>& closer) -> QWidget* {
        *progressCloser = closer;
        auto* body = new QWidget;
        auto* row = new QHBoxLayout(body);
        Zoom::setMargins(body, row, 24, 24, 24, 24);
        row->addStretch(1);
        row->addWidget(new CircularLoader(body));
        row->addStretch(1);
        return body;
    };
    runDetached(showElegantProgressDialog<bool>(this, std::move(content)));
    bool signedOut = false;
    QString failure;
    try {
        auto signOut = currentServices().signOut(QStringLiteral("user_manual_drawer"));
        co_await std::move(signOut);
        debugPrint(QStringLiteral("Sign out completed, navigating to login."));
        signedOut = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // The dialog lives in the window, not in the drawer: it closes whatever
    // became of the drawer meanwhile (the redirect to the sign-in page
    // tears the drawer down before the sign-out returns).
    progressCloser->dismiss();
    if (!guard)
        co_return;
    if (!signedOut) {
        debugPrint(QStringLiteral("[AppDrawer] sign out failed: ") + failure);
        showError(this, QStringLiteral("Logout failed"), QStringLiteral("Please try again."));
        co_return;
    }
    // The drawer must not stay over the sign-in page.
    QPointer<Router> router = _router;
    closeDrawer();
    if (router) {
        afterFrame(router, [router] {
            if (router)
                router->go(QStringLiteral("/login"));
        });
    }
}

void AppDrawer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg(this));
}

// --- DrawerEntry ---------------------------------------------------------------

DrawerEntry::DrawerEntry(OverlayHost* host)
    : OverlayEntry(host)
{
    setObjectName(QStringLiteral("drawerEntry"));
    setAccessibleName(QStringLiteral("Dismiss"));
    setBarrierColor(AppTheme::shade(qRound(0.54 * 255)));
    setTransition(slideMs, QEasingCurve::OutCubic);
    setCountsAsModal(true);
}

void DrawerEntry::setContent(QWidget* content)
{
    _content = content;
    if (content) {
        content->setParent(this);
        content->show();
    }
    layoutContent();
}

QRect DrawerEntry::drawerGeometry() const
{
    // A drawer leaves at least 56 pixels of the page visible.
    const int drawer = std::min(AppDrawer::drawerWidth, std::max(0, width() - 56));
    const int x = qRound(-drawer * (1.0 - transitionValue()));
    return { x, 0, drawer, height() };
}

void DrawerEntry::layoutContent()
{
    if (_content)
        _content->setGeometry(drawerGeometry());
    update();
}

bool DrawerEntry::isOnSurface(const QPoint& pos) const
{
    return drawerGeometry().contains(pos);
}

// --- openAppDrawer ---------------------------------------------------------------

QCoro::Task<> openAppDrawer(QWidget* context)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return;
    QPointer<Router> router = routerFor(context);
    QPointer<QWidget> page(context);
    auto* entry = new DrawerEntry(host);
    OverlayContent<bool> content = [router, page](const OverlayCloser<bool>& closer) -> QWidget* {
        return new AppDrawer(page, router, [closer] { closer.dismiss(); });
    };
    auto shown = overlay_detail::present<bool>(entry, std::move(content));
    co_await std::move(shown);
}
