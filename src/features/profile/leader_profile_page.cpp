#include "features/profile/leader_profile_page.h"

#include "auth/navigation_context.h"
#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "base/url_utils.h"
#include "features/profile/leader_profile_view_model.h"
#include "features/profile/profile_glyphs.h"
#include "features/profile/profile_store.h"
#include "features/profile/rule_preview.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "shell/brand_footer.h"
#include "ui/content/icon_grid.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

KitLabel* landingHeader(const QString& text)
{
    auto* label = new KitLabel(text, TextSpec { 12, 600, 1.2, 1.4 }, ink(&AppTheme::txtSecondary));
    label->setUpperCase(true);
    return label;
}

QWidget* landingSection(const QString& title, QWidget* body)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 10);
    column->addWidget(landingHeader(title));
    column->addWidget(body);
    return box;
}

constexpr QRgb avatarFrom = AppTheme::primary;
constexpr QRgb avatarTo = AppTheme::secondary;

} // namespace

LeaderAvatar::LeaderAvatar(const QString& initial, const QString& picture, QWidget* parent)
    : QWidget(parent)
    , _initial(initial)
{
    setObjectName(u"leaderProfileAvatar"_s);
    setFixedSize(ZoomScope::px(this, 56), ZoomScope::px(this, 56));
    const QUrl url(picture.trimmed());
    const QString scheme = url.scheme().toLower();
    if (url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return; // the initial stays
    const QPointer<LeaderAvatar> self(this);
    KitImageSource::fetch(url, this, [self](const QImage& image) {
        if (!self || image.isNull())
            return;
        self->_picture = image;
        self->update();
    });
}

void LeaderAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal unit = ZoomScope::px(this, 1);
    QLinearGradient ring(rect().topLeft(), rect().bottomRight());
    ring.setColorAt(0, QColor::fromRgba(avatarFrom));
    ring.setColorAt(1, QColor::fromRgba(avatarTo));
    const QRectF outer = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawRoundedRect(outer, 14 * unit, 14 * unit);
    p.setBrush(AppTheme::bgCard(this));
    p.drawRoundedRect(outer.adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit), 12 * unit, 12 * unit);
    const QRectF inner = outer.adjusted(4 * unit, 4 * unit, -4 * unit, -4 * unit);
    QPainterPath clip;
    clip.addRoundedRect(inner, 10 * unit, 10 * unit);
    if (!_picture.isNull()) {
        // Cover: the picture cropped to a centred square.
        const int side = qMin(_picture.width(), _picture.height());
        const QRect square((_picture.width() - side) / 2, (_picture.height() - side) / 2, side, side);
        p.setClipPath(clip);
        p.drawImage(inner, _picture, square);
        return;
    }
    p.fillPath(clip, ring);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(ZoomScope::px(this, 22));
    p.setFont(font);
    p.setPen(QColor::fromRgba(AppTheme::inkOnFill));
    p.drawText(inner, Qt::AlignCenter, _initial);
}

LeaderProfilePage::LeaderProfilePage(ProfileServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(u"leaderProfilePage"_s);
    _services.presenter = _services.presenter.orKitOver(this);
    _model = new LeaderProfileViewModel(_services, this);
    _home = RoleBasedNavigation::getHomeRouteSync(NavigationContext::forWidget(this));

    auto* body = new QWidget;
    _column = new QVBoxLayout(body);
    Zoom::setMargins(body, _column, 16, 12, 16, 24);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.onBack = [this] { goHome(); };
    AppScaffold::fill(this, u"Set your priorities"_s, body, options);

    const ProfileCompetitorsSlot competitors = buildProfileCompetitors();
    _competitors = competitors.widget;
    connect(_model, &ViewModel::changed, this, &LeaderProfilePage::render);
    render();
    runDetached(_model->start());
}

LeaderProfilePage::~LeaderProfilePage()
{
    if (_competitors && _competitors->parent() == nullptr)
        delete _competitors;
}

bool LeaderProfilePage::isQuickLeftSwipe(qreal dx, qint64 ms)
{
    if (ms <= 0)
        return dx < 0;
    return dx * 1000.0 / qreal(ms) < -500.0;
}

bool LeaderProfilePage::swipeGoesHome(qreal dx, qreal dy, qint64 ms)
{
    return qAbs(dx) > qAbs(dy) && qAbs(dx) > 24 && isQuickLeftSwipe(dx, ms);
}

void LeaderProfilePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindow(window()->windowHandle());
}

void LeaderProfilePage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    watchWindow(nullptr);
    _dragStartMs = -1;
}

void LeaderProfilePage::watchWindow(QWindow* window)
{
    if (window == _window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (window)
        window->installEventFilter(this);
}

bool LeaderProfilePage::landsOnPage(QPointF at) const
{
    const QWidget* hit = window()->childAt(at.toPoint());
    return hit && (hit == this || isAncestorOf(hit));
}

void LeaderProfilePage::swallowRelease(bool on)
{
    if (on == _swallowingRelease)
        return;
    _swallowingRelease = on;
    if (on) {
        qApp->installEventFilter(this);
        // A release that reached no widget leaves nothing to swallow.
        QTimer::singleShot(0, this, [this] { swallowRelease(false); });
    } else {
        qApp->removeEventFilter(this);
    }
}

bool LeaderProfilePage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != _window) {
        // The window let the release through (the widget that took the
        // press must end it), but the widget under it gets no click.
        if (_swallowingRelease && type == QEvent::MouseButtonRelease && watched->isWidgetType()) {
            swallowRelease(false);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // The window's input, each event once and before any widget has it: a
    // drag or a touchpad gesture counts wherever on the page it begins, on
    // a card or a tile too, but not on what covers the page or lies beside
    // it (the shell's bar, an overlay).
    if (type == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (landsOnPage(wheel->position()))
            followWheel(wheel);
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseButtonPress) {
        _dragStartMs = landsOnPage(mouse->position()) ? qint64(mouse->timestamp()) : -1;
        _dragStart = mouse->globalPosition();
    } else if (_dragStartMs >= 0) {
        const QPointF travel = mouse->globalPosition() - _dragStart;
        const qint64 ms = qint64(mouse->timestamp()) - _dragStartMs;
        _dragStartMs = -1;
        // A swipe that goes home is no click on the card it began on.
        if (finishSwipe(travel.x(), travel.y(), ms))
            swallowRelease(true);
    }
    return false;
}

void LeaderProfilePage::followWheel(QWheelEvent* wheel)
{
    const qint64 at = qint64(wheel->timestamp());
    if (wheel->phase() == Qt::ScrollMomentum)
        return; // the glide after the fingers left is no part of the swipe
    // The fingers' travel: pixels where the touchpad gives them, else half
    // a notch's angle; the deltas follow the scrolled content unless the
    // system inverts them.
    QPointF delta
        = !wheel->pixelDelta().isNull() ? QPointF(wheel->pixelDelta()) : QPointF(wheel->angleDelta()) / 2.0;
    if (!wheel->inverted())
        delta = -delta;
    if (_wheelFirstMs < 0) {
        _wheelFirstMs = at;
        _wheelTravel = {};
    }
    _wheelLastMs = at;
    _wheelTravel += QPointF(delta.x(), qAbs(delta.y()));
    if (wheel->phase() == Qt::ScrollEnd) {
        finishWheelGesture();
        return;
    }
    if (!_wheelGap) {
        _wheelGap = new QTimer(this);
        _wheelGap->setSingleShot(true);
        _wheelGap->setInterval(wheelGestureGapMs);
        connect(_wheelGap, &QTimer::timeout, this, &LeaderProfilePage::finishWheelGesture);
    }
    _wheelGap->start();
}

void LeaderProfilePage::finishWheelGesture()
{
    if (_wheelGap)
        _wheelGap->stop();
    if (_wheelFirstMs < 0)
        return;
    const QPointF travel = _wheelTravel;
    const qint64 ms = _wheelLastMs - _wheelFirstMs;
    _wheelFirstMs = -1;
    _wheelTravel = {};
    finishSwipe(travel.x(), travel.y(), ms);
}

bool LeaderProfilePage::finishSwipe(qreal dx, qreal dy, qint64 ms)
{
    if (layout_breakpoint::isExpanded(this) || !swipeGoesHome(dx, dy, ms))
        return false;
    // After the event: going home replaces this page.
    QMetaObject::invokeMethod(this, &LeaderProfilePage::goHome, Qt::QueuedConnection);
    return true;
}

void LeaderProfilePage::goHome()
{
    Router* router = routerFor(this);
    if (router)
        router->go(_home);
}

void LeaderProfilePage::render()
{
    if (_competitors)
        _competitors->setParent(nullptr);
    if (_content) {
        _column->removeWidget(_content);
        delete _content;
    }
    const LeaderProfileState& s = _model->state();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 20);
    _content = box;
    _column->addWidget(box);
    if (s.isLoading()) {
        box->setObjectName(u"leaderProfileSkeleton"_s);
        for (int i = 0; i < 5; ++i)
            column->addWidget(new ShimmerLoader(i == 0 ? 72 : 96));
        return;
    }
    box->setObjectName(u"leaderProfileContent"_s);
    const auto gate = [this](const char* key) {
        return !_services.sectionGate || _services.sectionGate(QString::fromLatin1(key));
    };
    if (_services.actingFor) {
        if (const std::optional<QString> leader = _services.actingFor()) {
            auto* banner = new KitLabel(
                u"Acting on behalf of "_s + *leader, KitText::small, ink(&AppTheme::txtSecondary));
            banner->setObjectName(u"leaderProfileBanner"_s);
            column->addWidget(banner);
        }
    }
    // The leader card.
    auto* card = new ElegantCard;
    card->setObjectName(u"leaderProfileCard"_s);
    auto* face = new QWidget;
    auto* cardColumn = new QVBoxLayout(face);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    const QString name = _model->displayName();
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(face, row, 14);
    row->addWidget(new LeaderAvatar(
        profile_store::avatarInitial(name), profile_store::profileText(s.profile, "avatar")));
    auto* names = new QVBoxLayout;
    auto* nameLabel = new KitLabel(name, KitText::subtitle);
    nameLabel->setObjectName(u"leaderProfileName"_s);
    names->addWidget(nameLabel);
    names->addWidget(new KitLabel(u"Leader \u2022 Active"_s, KitText::small, ink(&AppTheme::txtSecondary)));
    row->addLayout(names, 1);
    cardColumn->addLayout(row);
    const QString introduction = profile_store::profileText(s.profile, "introduction");
    if (!introduction.isEmpty())
        cardColumn->addWidget(new KitLabel(introduction, KitText::small, ink(&AppTheme::txtSecondary)));
    card->setChild(face);
    column->addWidget(card);

    if (gate("research_view")) {
        const QString text = profile_store::researchContext(s.profile);
        auto* research = new ElegantCard;
        research->setObjectName(u"leaderProfileResearch"_s);
        research->setTappable(true);
        connect(
            research, &ElegantCard::activated, this, [this] { runDetached(_model->openResearchContext()); });
        auto* lines = new QWidget;
        auto* researchColumn = new QVBoxLayout(lines);
        researchColumn->setContentsMargins(0, 0, 0, 0);
        auto* preview = text.isEmpty()
            ? new KitLabel(u"Tap to view and edit your research context..."_s, KitText::small,
                ink(&AppTheme::txtSecondary))
            : new KitLabel(profile_store::researchPreview(text, 200), KitText::small);
        preview->setMaxLines(5);
        researchColumn->addWidget(preview);
        researchColumn->addWidget(
            new KitLabel(u"See More"_s, KitText::captionSemiBold, fixedInk(AppTheme::accent)));
        research->setChild(lines);
        column->addWidget(landingSection(u"WHAT I KNOW ABOUT YOU"_s, research));
    }
    const auto open = [this](QString location) {
        const ProfileServices services = _services;
        runDetached([](ProfileServices s, QString where) -> QCoro::Task<> { co_await s.open(where); }(
                                                             services, location));
    };
    if (gate("social_media_view")) {
        QList<IconGridItem> items;
        const QList<std::pair<QString, QString>> tracked { { u"news"_s, u"News"_s },
            { u"twitter"_s, u"Twitter"_s }, { u"youtube"_s, u"YouTube"_s }, { u"facebook"_s, u"Facebook"_s },
            { u"instagram"_s, u"Instagram"_s } };
        for (const auto& [type, label] : tracked) {
            const QString location = u"/profile/track/"_s + url_utils::pathSegment(type);
            IconGridItem item;
            item.icon = type == u"twitter" ? u"x"_s : type;
            item.fallback = profileFallbackGlyph(item.icon);
            item.label = label;
            item.onTap = [open, location] { open(location); };
            items << item;
        }
        auto* grid = new ElegantCard;
        grid->setChild(new IconGrid(items));
        column->addWidget(landingSection(u"WHAT DO YOU WANT ME TO TRACK FOR YOU?"_s, grid));
    }
    if (gate("content_management")) {
        QList<IconGridItem> items;
        struct Made {
            QString key, label, icon, title;
        };
        const QList<Made> made { { u"tweetCreationPrompt"_s, u"Tweet"_s, u"x"_s, u"Tweet Creation"_s },
            { u"linkedinPostCreationPrompt"_s, u"LinkedIn"_s, u"linkedin"_s, u"LinkedIn Post Creation"_s },
            { u"posterCreationPrompt"_s, u"Poster"_s, u"media"_s, u"Poster Creation"_s },
            { u"videoCreationPrompt"_s, u"Video"_s, u"play"_s, u"Video Creation"_s },
            { u"memeCreationPrompt"_s, u"Meme"_s, u"special"_s, u"Meme Creation"_s } };
        QPointer<LeaderProfileViewModel> model = _model;
        for (const Made& item : made) {
            const QString key = item.key;
            const QString title = item.title;
            IconGridItem entry;
            entry.icon = item.icon;
            entry.fallback = profileFallbackGlyph(item.icon);
            entry.label = item.label;
            entry.onTap = [model, key, title] {
                if (model)
                    runDetached(model->editPrompt(key, title));
            };
            items << entry;
        }
        auto* grid = new ElegantCard;
        grid->setChild(new IconGrid(items));
        column->addWidget(landingSection(u"HOW SHOULD I CREATE CONTENT FOR YOU?"_s, grid));
    }
    column->addWidget(new ElegantDivider(0.18));
    column->addWidget(
        new KitLabel(u"WHAT MATTERS TO YOU"_s, TextSpec { 12, 700, 2.0, 1.4 }, fixedInk(AppTheme::accent)));
    if (gate("mandates_view")) {
        QWidget* rules = nullptr;
        if (s.isLoadingDecisions()) {
            rules = new CircularLoader;
        } else {
            RulePreviewOptions options;
            options.ifLabel = u"IF: "_s;
            options.statusFillAlpha = 0.10;
            options.shown = 2;
            options.moreLink = _model->decisionsLink();
            options.allLink = _model->decisionsLink();
            options.emptyTitle = u"No decisions yet"_s;
            options.emptyLine = u"Create rules to automate actions"_s;
            options.emptyLink = _model->decisionsLink();
            auto* preview = new RulePreview(s.decisions, options);
            connect(preview, &RulePreview::ruleOpened, this,
                [open](const QString& id) { open(u"/decisions/"_s + url_utils::pathSegment(id)); });
            connect(preview, &RulePreview::allOpened, this, [open] { open(u"/decisions"_s); });
            rules = preview;
        }
        column->addWidget(landingSection(u"WHAT SHOULD I DO AUTOMATICALLY?"_s, rules));
    }
    if (_competitors)
        column->addWidget(_competitors);
    column->addWidget(new BrandFooter);
}
