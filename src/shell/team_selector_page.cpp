#include "shell/team_selector_page.h"

#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "auth/role_based_navigation.h"
#include "base/after_frame.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "shell/team_switching_parts.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/style/app_theme.h"
#include "ui/style/clean_container.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

const QString TeamSelectorPage::memberHomeRoute = QStringLiteral("/team-member-home");

namespace {
constexpr int pagePadding = 24;
constexpr int selectorCardGap = 16;
constexpr qreal selectorCardPadding = 20;
constexpr InitialBoxStyle selectorInitial { 56, 12, { 22, 600, 0, 1.0 } };
constexpr TeamBadgeStyle selectorBadgeStyle { { 12, 600, 0.2, 1.3 }, KitInsets::symmetric(8, 4), 4, 0.10 };
constexpr TextSpec titleSpec { 26, 600, 0.1, 1.3 };
constexpr TextSpec selectorNameSpec = KitText::heading;
using team_switching::permissionsSuffix;
} // namespace

// --- Card ------------------------------------------------------------------------

namespace {

// The card's box, with the kit's focus ring over it while the card shows
// keyboard focus (the box covers the card, so the card cannot draw it).
class SelectorCardBox : public CleanContainer {
public:
    SelectorCardBox(QWidget* child, const CleanContainerOptions& options, TeamSelectorCard* card)
        : CleanContainer(child, options)
        , _card(card)
    { }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        CleanContainer::paintEvent(event);
        if (!_card->showsFocus())
            return;
        QPainter painter(this);
        KitPaint::focusRing(painter, _card, QRectF(rect()), ZoomScope::px(this, options().borderRadius));
    }

private:
    TeamSelectorCard* _card;
};

} // namespace

TeamSelectorCard::TeamSelectorCard(const SessionTeamMembership& membership, QWidget* parent)
    : QWidget(parent)
    , _membership(membership)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    CleanContainerOptions options;
    options.padding
        = QMarginsF(selectorCardPadding, selectorCardPadding, selectorCardPadding, selectorCardPadding);
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, row, 16);
    row->addWidget(new TeamInitialBox(team_switching::leaderInitial(membership.leaderName),
                       TeamInitialBox::Fill::tinted, selectorInitial, body),
        0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    Zoom::setSpacing(this, texts, 4);
    auto* name = new KitLabel(membership.leaderName, selectorNameSpec);
    name->setMaxLines(1);
    auto* email = new KitLabel(membership.leaderEmail, KitText::small, ink(&AppTheme::txtSecondary));
    email->setMaxLines(1);
    texts->addWidget(name);
    texts->addWidget(email);
    auto* badges = new QHBoxLayout;
    Zoom::setSpacing(this, badges, 8);
    badges->addWidget(new TeamBadge(
        team_switching::roleBadgeText(membership), fixedInk(AppTheme::primary), selectorBadgeStyle));
    badges->addWidget(new TeamBadge(team_switching::permissionBadgeText(membership, permissionsSuffix),
        ink(&AppTheme::txtSecondary), selectorBadgeStyle));
    if (membership.isPrimary)
        badges->addWidget(
            new TeamBadge(QStringLiteral("Primary"), fixedInk(AppTheme::successGreen), selectorBadgeStyle));
    badges->addStretch(1);
    Zoom::addSpacing(this, texts, 4);
    texts->addLayout(badges);
    row->addLayout(texts, 1);
    row->addWidget(
        new KitIconView(KitIcon::chevronRight, 20, ink(&AppTheme::txtTertiary)), 0, Qt::AlignVCenter);
    _container = new SelectorCardBox(body, options, this);
    outer->addWidget(_container);
}

void TeamSelectorCard::focusInEvent(QFocusEvent* event)
{
    // Keyboard focus shows as the kit's ring round the card.
    _keyboardFocus = KitFocus::fromKeyboard(event->reason());
    _container->update();
    QWidget::focusInEvent(event);
}

void TeamSelectorCard::focusOutEvent(QFocusEvent* event)
{
    _keyboardFocus = false;
    _container->update();
    QWidget::focusOutEvent(event);
}

bool TeamSelectorCard::showsFocus() const
{
    return hasFocus() && _keyboardFocus;
}

void TeamSelectorCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT activated();
}

void TeamSelectorCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat())
            Q_EMIT activated();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- Page -------------------------------------------------------------------------

TeamSelectorPage::TeamSelectorPage(const SessionContext& session, TeamContextViewModel* team, QWidget* parent)
    : QWidget(parent)
    , _team(team ? team : &TeamContextViewModel::instance())
{
    setObjectName(QStringLiteral("TeamSelectorPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // No Tab stop of its own: focus goes to the controls inside.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(this, column, pagePadding, pagePadding, pagePadding, pagePadding);
    column->setSpacing(0);
    column->addWidget(new KitLabel(QStringLiteral("Select Team"), titleSpec));
    Zoom::addSpacing(this, column, 8);
    column->addWidget(new KitLabel(QStringLiteral("Choose which team you want to work with"), KitText::body,
        ink(&AppTheme::txtSecondary)));
    Zoom::addSpacing(this, column, 24);
    const QList<SessionTeamMembership> teams = session.memberships();
    if (teams.isEmpty()) {
        ElegantEmptyState::Content empty;
        empty.title = QStringLiteral("No teams yet");
        empty.body = QStringLiteral("You are not a member of any teams yet.");
        _empty = new ElegantEmptyState(empty);
        column->addWidget(_empty);
    }
    for (int i = 0; i < teams.size(); ++i) {
        if (i > 0)
            Zoom::addSpacing(this, column, selectorCardGap);
        auto* card = new TeamSelectorCard(teams.at(i), content);
        const SessionTeamMembership membership = teams.at(i);
        connect(card, &TeamSelectorCard::activated, this, [this, membership] { select(membership); });
        column->addWidget(card);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    // setWidget() turns the background filling on; the parent paints it.
    content->setAutoFillBackground(false);
    outer->addWidget(scroll);
}

void TeamSelectorPage::select(const SessionTeamMembership& membership)
{
    const SessionTeamMembership chosen = membership;
    QPointer<TeamSelectorPage> guard(this);
    const NavigationContext navigation = _navigation ? *_navigation : NavigationContext::forWidget(this);
    if (_team)
        _team->setCurrentTeam(chosen.leaderId, chosen);
    // Listeners of the team change may have taken the page away.
    if (!guard)
        return;
    navigation.navigate(memberHomeRoute);
}

QList<TeamSelectorCard*> TeamSelectorPage::cards() const
{
    return findChildren<TeamSelectorCard*>();
}

bool TeamSelectorPage::showsEmptyState() const
{
    return _empty != nullptr;
}

void TeamSelectorPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), AppTheme::bg(this));
}

void TeamSelectorPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (std::exchange(_focusGiven, true))
        return;
    const QList<TeamSelectorCard*> teams = cards();
    const QWidget* focused = QApplication::focusWidget();
    // The route that showed it holds the focus, or has handed a card the
    // focus quietly; focus elsewhere in the window stays.
    const bool free = !focused || !focused->isVisible() || focused == this || isAncestorOf(focused)
        || focused->isAncestorOf(this);
    if (!teams.isEmpty() && free)
        teams.first()->setFocus(Qt::TabFocusReason);
}

// --- Route page ---------------------------------------------------------------------

namespace {
QCoro::Task<std::optional<SessionContext>> loadSession()
{
    try {
        co_return co_await AuthService::instance().fetchSessionContext();
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[TeamSelector] Session context failed: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}
} // namespace

TeamSelectorRoutePage::TeamSelectorRoutePage(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _faces = new LoadFaces(nullptr, this);
    layout->addWidget(_faces);
    QPointer<TeamSelectorRoutePage> guard(this);
    runDetached([](QPointer<TeamSelectorRoutePage> page) -> QCoro::Task<> {
        const std::optional<SessionContext> session = co_await loadSession();
        if (page)
            page->showSession(session);
    }(guard));
}

void TeamSelectorRoutePage::showSession(const std::optional<SessionContext>& session)
{
    if (session && !session->hasOwnWorkspace) {
        _selector = new TeamSelectorPage(*session);
        _faces->setContent(_selector);
        _faces->showContent();
        return;
    }
    afterFrame(this, [this] {
        const NavigationContext context = NavigationContext::forWidget(this);
        context.navigate(RoleBasedNavigation::homeForBreakpoint(context));
    });
}

void TeamSelectorRoutePage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), AppTheme::bg(this));
}
