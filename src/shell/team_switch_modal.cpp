#include "shell/team_switch_modal.h"

#include "account_state/team_context_view_model.h"
#include "auth/team_switch.h"
#include "base/async.h"
#include "shell/team_switching_parts.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/page_search_field.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr KitInsets headerPadding { 24, 8, 16, 12 };
constexpr int modalSidePadding = 20;
constexpr int cardGap = 12;
constexpr qreal cardRadius = 12;
constexpr qreal cardBorder = 0.5;
constexpr qreal topPadding = 16;
constexpr KitInsets stripPadding = KitInsets::symmetric(16, 8);
constexpr qreal gap = 12;
constexpr InitialBoxStyle cardInitial { 44, 10, { 18, 600, 0, 1.0 } };
constexpr TextSpec nameSpec = KitText::bodyLarge.withWeight(600).withLineHeight(1.4);
constexpr TextSpec emailSpec = KitText::small;
constexpr TeamBadgeStyle badgeStyle { { 11, 600, 0.2, 1.2 }, KitInsets::symmetric(6, 2), 4, 0.10 };
constexpr qreal badgeGap = 6;
constexpr qreal checkSize = 16;
constexpr TextSpec currentSpec = KitText::captionSemiBold;
constexpr qreal currentFill = 0.03;
constexpr qreal currentBorder = 0.20;
constexpr qreal stripTint = 0.03;
constexpr KitInsets personalPadding = KitInsets::all(16);
constexpr qreal personalIconBox = 48;
constexpr qreal personalIcon = 22;
constexpr qreal personalFill = 0.05;
constexpr qreal personalBorder = 0.20;
constexpr TextSpec personalTitleSpec = KitText::bodyLarge.withWeight(600).withLineHeight(1.4);
constexpr TextSpec personalTextSpec = KitText::small;
constexpr qreal arrowSize = 20;
constexpr ElegantIconButtonStyle closeStyle { 32, 18 };
using team_switching::permissionsSuffix;

} // namespace

// --- Team card ------------------------------------------------------------------

TeamSwitchCard::TeamSwitchCard(const SessionTeamMembership& membership, bool current, QWidget* parent)
    : TeamChoice(membership, current, parent)
{ }

QSize TeamSwitchCard::sizeHint() const
{
    const qreal text = KitPaint::lineHeight(this, nameSpec) + KitPaint::lineHeight(this, emailSpec);
    const qreal top = std::max(pxf(cardInitial.size), text) + 2 * pxf(topPadding);
    const qreal strip
        = std::max(KitPaint::lineHeight(this, badgeStyle.text) + pxf(badgeStyle.padding.vertical()),
              pxf(checkSize))
        + pxf(stripPadding.vertical());
    return QSize(px(240), int(std::ceil(top + strip)));
}

QSize TeamSwitchCard::minimumSizeHint() const
{
    return QSize(px(160), sizeHint().height());
}

void TeamSwitchCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brand = QColor::fromRgba(AppTheme::primary);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    BoxDecoration decoration;
    decoration.setRadius(pxf(cardRadius));
    decoration.borderWidth = pxf(cardBorder);
    if (_current) {
        decoration.fill = AppTheme::withAlpha(brand, currentFill);
        decoration.border = AppTheme::withAlpha(brand, currentBorder);
    } else {
        decoration.fill = AppTheme::bgCard(this);
        decoration.border = AppTheme::bdrNeutral(this);
    }
    decoration.shadows = AppTheme::shadowThemed(this);
    paintDecoration(p, card, decoration);
    if (!_current)
        KitPaint::stateOverlay(p, this, decorationPath(card, decoration), KitOverlay::soft);

    // Top part.
    const qreal pad = pxf(topPadding);
    const qreal side = pxf(cardInitial.size);
    const qreal text = KitPaint::lineHeight(this, nameSpec) + KitPaint::lineHeight(this, emailSpec);
    const qreal topHeight = std::max(side, text) + 2 * pad;
    const QRectF initial(card.left() + pad, card.top() + topHeight / 2 - side / 2, side, side);
    const QPainterPath shape = KitPaint::roundedRect(initial, pxf(cardInitial.radius));
    if (_current) {
        team_switching::fillBrandGradient(p, shape, initial);
        p.setPen(QColor(AppTheme::inkOnFill));
    } else {
        p.fillPath(shape, AppTheme::bgSecondary(this));
        p.setPen(AppTheme::txtSecondary(this));
    }
    p.setFont(KitPaint::font(this, cardInitial.text));
    p.drawText(initial, Qt::AlignCenter, team_switching::leaderInitial(_membership.leaderName));
    const qreal x = initial.right() + pxf(gap);
    const qreal w = std::max<qreal>(0, card.right() - pad - x);
    qreal y = card.top() + topHeight / 2 - text / 2;
    KitPaint::drawText(
        p, this, nameSpec, _membership.leaderName, QPointF(x, y), w, AppTheme::txtPrimary(this), 1);
    y += KitPaint::lineHeight(this, nameSpec);
    KitPaint::drawText(
        p, this, emailSpec, _membership.leaderEmail, QPointF(x, y), w, AppTheme::txtSecondary(this), 1);

    // Bottom strip.
    const QRectF strip(
        card.left(), card.top() + topHeight, card.width(), card.bottom() - card.top() - topHeight);
    BoxDecoration stripFill;
    stripFill.fill = AppTheme::subtleOverlay(this, stripTint);
    stripFill.radiusBottomLeft = stripFill.radiusBottomRight = pxf(cardRadius);
    paintDecoration(p, strip, stripFill);
    const qreal bh = KitPaint::lineHeight(this, badgeStyle.text) + pxf(badgeStyle.padding.vertical());
    qreal bx = strip.left() + pxf(stripPadding.left);
    const qreal by = strip.center().y() - bh / 2;
    const auto badge = [&](const QString& label, const QColor& colour) {
        bx += paintTeamBadge(p, this, badgeStyle, label, colour, QPointF(bx, by), bh) + pxf(badgeGap);
    };
    badge(team_switching::roleBadgeText(_membership), AppTheme::txtSecondary(this));
    badge(team_switching::permissionBadgeText(_membership, permissionsSuffix),
        team_switching::popupBadgeColour(this));
    if (_current) {
        const QColor green = QColor::fromRgba(team_switching::currentMark);
        const QString label = QStringLiteral("Current");
        const qreal tw = KitPaint::textWidth(this, currentSpec, label);
        const qreal right = strip.right() - pxf(stripPadding.right);
        const qreal lh = KitPaint::lineHeight(this, currentSpec);
        KitPaint::drawText(
            p, this, currentSpec, label, QPointF(right - tw, strip.center().y() - lh / 2), tw + 1, green, 1);
        const qreal c = pxf(checkSize);
        KitIcons::paint(
            p, QRectF(right - tw - pxf(4) - c, strip.center().y() - c / 2, c, c), KitIcon::check, green);
    }
    if (showsFocusRing())
        KitPaint::focusRing(p, this, card, pxf(cardRadius));
}

// --- Personal card ------------------------------------------------------------

TeamSwitchPersonalCard::TeamSwitchPersonalCard(QWidget* parent)
    : KitWidget(parent)
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TeamSwitchPersonalCard::sizeHint() const
{
    const qreal text
        = KitPaint::lineHeight(this, personalTitleSpec) + KitPaint::lineHeight(this, personalTextSpec);
    return QSize(
        px(240), int(std::ceil(std::max(pxf(personalIconBox), text) + pxf(personalPadding.vertical()))));
}

QSize TeamSwitchPersonalCard::minimumSizeHint() const
{
    return QSize(px(160), sizeHint().height());
}

void TeamSwitchPersonalCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue = QColor::fromRgba(team_switching::personalBlue);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    BoxDecoration decoration;
    decoration.fill = AppTheme::withAlpha(blue, personalFill + ((isHovered() || isPressed()) ? 0.03 : 0.0));
    decoration.border = AppTheme::withAlpha(blue, personalBorder);
    decoration.borderWidth = pxf(cardBorder);
    decoration.setRadius(pxf(cardRadius));
    paintDecoration(p, card, decoration);

    const qreal cy = card.center().y();
    const qreal box = pxf(personalIconBox);
    const QRectF iconBox(card.left() + pxf(personalPadding.left), cy - box / 2, box, box);
    p.fillPath(KitPaint::roundedRect(iconBox, pxf(10)), AppTheme::withAlpha(blue, 0.10));
    const qreal icon = pxf(personalIcon);
    KitIcons::paint(
        p, QRectF(iconBox.center().x() - icon / 2, cy - icon / 2, icon, icon), KitIcon::user, blue);
    const qreal a = pxf(arrowSize);
    const QRectF arrow(card.right() - pxf(personalPadding.right) - a, cy - a / 2, a, a);
    KitIcons::paint(p, arrow, KitIcon::chevronRight, blue);
    const qreal x = iconBox.right() + pxf(gap + 4);
    const qreal w = std::max<qreal>(0, arrow.left() - pxf(gap) - x);
    const qreal titleH = KitPaint::lineHeight(this, personalTitleSpec);
    const qreal textH = KitPaint::lineHeight(this, personalTextSpec);
    const qreal y = cy - (titleH + textH) / 2;
    KitPaint::drawText(p, this, personalTitleSpec, team_switching::personalTitle, QPointF(x, y), w, blue, 1);
    KitPaint::drawText(p, this, personalTextSpec, team_switching::personalSwitchText, QPointF(x, y + titleH),
        w, AppTheme::txtSecondary(this), 1);
    if (showsFocusRing())
        KitPaint::focusRing(p, this, card, pxf(cardRadius));
}

// --- Modal --------------------------------------------------------------------------

TeamSwitchModal::TeamSwitchModal(
    const QList<SessionTeamMembership>& teams, TeamContextViewModel* team, QWidget* parent)
    : QWidget(parent)
    , _teams(teams)
    , _team(team ? team : &TeamContextViewModel::instance())
    , _search(new KitTextController(this))
{
    setObjectName(QStringLiteral("TeamSwitchModal"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(
        int(headerPadding.left), int(headerPadding.top), int(headerPadding.right), int(headerPadding.bottom));
    auto* titles = new QVBoxLayout;
    Zoom::setSpacing(this, titles, 2);
    titles->addWidget(new KitLabel(team_switching::switchTitle, KitText::heading));
    titles->addWidget(new KitLabel(QStringLiteral("Select which leader you want to work with"),
        KitText::small, ink(&AppTheme::txtSecondary)));
    headerRow->addLayout(titles, 1);
    auto* close = new ElegantIconButton(KitIcon::close, QStringLiteral("Close"), header, closeStyle);
    connect(close, &ElegantIconButton::activated, this, &TeamSwitchModal::closeRequested);
    _close = close;
    headerRow->addWidget(close, 0, Qt::AlignTop);
    column->addWidget(header);

    auto* searchBox = new QWidget(this);
    auto* searchRow = new QVBoxLayout(searchBox);
    Zoom::setMargins(this, searchRow, modalSidePadding, 0, modalSidePadding, 16);
    searchRow->addWidget(new PageSearchField(_search, team_switching::searchHint));
    column->addWidget(searchBox);

    auto* list = new QWidget(this);
    auto* listColumn = new QVBoxLayout(list);
    Zoom::setMargins(this, listColumn, modalSidePadding, 0, modalSidePadding, 8);
    listColumn->setSpacing(0);
    _cards = new QVBoxLayout;
    Zoom::setSpacing(this, _cards, cardGap);
    listColumn->addLayout(_cards);
    Zoom::addSpacing(this, listColumn, 16);
    listColumn->addWidget(new TeamHairline(0.10, 1, list));
    Zoom::addSpacing(this, listColumn, 16);
    _personal = new TeamSwitchPersonalCard(list);
    connect(_personal, &TeamSwitchPersonalCard::activated, this, &TeamSwitchModal::personalChosen);
    listColumn->addWidget(_personal);
    column->addWidget(list);
    column->addStretch(1);

    connect(_search, &KitTextController::textChanged, this, &TeamSwitchModal::rebuild);
    if (_team)
        connect(_team, &TeamContextViewModel::changed, this, &TeamSwitchModal::rebuild);
    rebuild();
}

void TeamSwitchModal::rebuild()
{
    KitLayouts::clear(_cards, KitLayouts::Removal::later);
    const std::optional<QString> acting = _team ? _team->leaderId() : std::nullopt;
    const QList<SessionTeamMembership> shown = team_switching::filteredTeams(_teams, _search->text());
    if (shown.isEmpty()) {
        KitLabel* none = team_switching::noMatchLabel();
        _cards->addWidget(none);
    }
    for (const SessionTeamMembership& membership : shown) {
        auto* card = new TeamSwitchCard(membership, team_switching::isCurrent(membership, acting));
        connect(
            card, &TeamSwitchCard::activated, this, [this, membership] { Q_EMIT teamChosen(membership); });
        _cards->addWidget(card);
    }
}

QList<TeamSwitchCard*> TeamSwitchModal::cards() const
{
    QList<TeamSwitchCard*> out;
    for (int i = 0; i < _cards->count(); ++i) {
        if (auto* card = qobject_cast<TeamSwitchCard*>(_cards->itemAt(i)->widget()))
            out << card;
    }
    return out;
}

bool TeamSwitchModal::showsNoMatch() const
{
    return team_switching::holdsNoMatchLabel(_cards);
}

namespace {
// What the sheet closed with: a team, or the personal account.
struct ModalChoice {
    ModalChoice() { }
    std::optional<SessionTeamMembership> team;
};

QCoro::Task<> runModal(
    QPointer<QWidget> context, QList<SessionTeamMembership> teams, NavigationContext navigation)
{
    OverlayContent<ModalChoice> content = [teams](const OverlayCloser<ModalChoice>& closer) -> QWidget* {
        auto* modal = new TeamSwitchModal(teams);
        QObject::connect(modal, &TeamSwitchModal::closeRequested, modal, [closer] { closer.dismiss(); });
        QObject::connect(
            modal, &TeamSwitchModal::teamChosen, modal, [closer](const SessionTeamMembership& m) {
                ModalChoice choice;
                choice.team = m;
                closer.close(choice);
            });
        QObject::connect(
            modal, &TeamSwitchModal::personalChosen, modal, [closer] { closer.close(ModalChoice()); });
        return modal;
    };
    const std::optional<ModalChoice> choice
        = co_await showElegantDraggableSheet<ModalChoice>(context.data(), content);
    // The sheet has closed; the switch is asked for only now.
    if (!choice)
        co_return;
    if (choice->team)
        TeamSwitch::switchToTeam(navigation, *choice->team);
    else
        TeamSwitch::switchToPersonal(navigation);
}
} // namespace

void showTeamSwitchModal(
    QWidget* context, const QList<SessionTeamMembership>& teams, std::optional<NavigationContext> navigation)
{
    const NavigationContext nav
        = navigation ? *navigation : NavigationContext::forWidget(context ? context->window() : nullptr);
    runDetached(runModal(QPointer<QWidget>(context), teams, nav));
}
