#include "shell/team_switcher_popup.h"

#include "account_state/team_context_view_model.h"
#include "auth/team_switch.h"
#include "base/async.h"
#include "shell/team_switching_parts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/kit/page_search_field.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr qreal popupRadius = 12;
constexpr KitInsets popupHeaderPadding { 16, 14, 16, 12 };
constexpr KitInsets searchPadding = KitInsets::symmetric(12, 10);
constexpr int listPadding = 8;
constexpr int teamRowGap = 4;
constexpr KitInsets rowPadding = KitInsets::symmetric(8, 8);
constexpr qreal rowRadius = 8;
constexpr qreal rowGapInside = 10;
constexpr qreal rowCheckSize = 18;
constexpr InitialBoxStyle rowInitial { 32, 8, { 14, 600, 0, 1.0 } };
constexpr TextSpec rowNameSpec = KitText::small.withWeight(600);
constexpr TextSpec rowEmailSpec { 12, 400, 0.2, 1.3 };
constexpr TeamBadgeStyle rowBadgeStyle = team_switching::popupBadgeStyle;
constexpr qreal rowBadgeGap = 4;
constexpr qreal lineGap = 2;
constexpr KitInsets bandPadding = KitInsets::symmetric(16, 12);
constexpr qreal bandIconBox = 28;
constexpr qreal bandIcon = 16;
constexpr qreal bandTint = 0.06;
constexpr qreal arrowOpacity = 0.6;
constexpr TextSpec bandTitleSpec = KitText::small.withWeight(600);
constexpr TextSpec bandTextSpec { 12, 400, 0.2, 1.3 };
const QString permsSuffix = QStringLiteral(" perms");

QRectF rowContent(const QWidget* w, const KitInsets& padding)
{
    return QRectF(w->rect()).adjusted(padding.left, padding.top, -padding.right, -padding.bottom);
}
} // namespace

namespace {
// A failing navigation must not unwind through the event loop: it goes to
// the asynchronous error hook, as the modal's failures do.
void switchReportingErrors(const std::function<void()>& doSwitch)
{
    try {
        doSwitch();
    } catch (...) {
        reportAsyncError(
            describeException(std::current_exception()), captureStackTrace(), std::current_exception());
    }
}
} // namespace

QRect team_switching::popupCard(const QRect& anchor, int naturalHeight)
{
    const int left = anchor.x() + anchor.width() / 2 - popupWidth / 2;
    return QRect(
        left, anchor.y() + anchor.height() + popupGap, popupWidth, std::min(naturalHeight, popupMaxHeight));
}

// --- Row --------------------------------------------------------------------

TeamSwitcherRow::TeamSwitcherRow(const SessionTeamMembership& membership, bool current, QWidget* parent)
    : TeamChoice(membership, current, parent)
{
    const qreal textHeight = KitPaint::lineHeight(this, rowNameSpec) + pxf(lineGap)
        + KitPaint::lineHeight(this, rowEmailSpec) + pxf(lineGap)
        + KitPaint::lineHeight(this, rowBadgeStyle.text) + pxf(rowBadgeStyle.padding.vertical());
    setFixedHeight(int(std::ceil(std::max(pxf(rowInitial.size), textHeight) + pxf(rowPadding.vertical()))));
}

void TeamSwitcherRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!_current)
        KitPaint::stateOverlay(p, this, KitPaint::roundedRect(QRectF(rect()), pxf(rowRadius)));
    const QRectF box = rowContent(this,
        KitInsets {
            pxf(rowPadding.left), pxf(rowPadding.top), pxf(rowPadding.right), pxf(rowPadding.bottom) });
    const qreal side = pxf(rowInitial.size);
    const QRectF initial(box.left(), box.center().y() - side / 2, side, side);
    const QPainterPath shape = KitPaint::roundedRect(initial, pxf(rowInitial.radius));
    const QString letter = team_switching::leaderInitial(_membership.leaderName);
    if (_current) {
        team_switching::fillBrandGradient(p, shape, initial);
        p.setPen(QColor(AppTheme::inkOnFill));
    } else {
        p.fillPath(shape, AppTheme::bgSecondary(this));
        p.setPen(AppTheme::txtSecondary(this));
    }
    p.setFont(KitPaint::font(this, rowInitial.text));
    p.drawText(initial, Qt::AlignCenter, letter);

    qreal right = box.right();
    if (_current) {
        const qreal c = pxf(rowCheckSize);
        KitIcons::paint(p, QRectF(right - c, box.center().y() - c / 2, c, c), KitIcon::check,
            QColor::fromRgba(team_switching::currentMark));
        right -= c + pxf(rowGapInside);
    }
    const qreal x = initial.right() + pxf(rowGapInside);
    const qreal w = std::max<qreal>(0, right - x);
    const qreal nameH = KitPaint::lineHeight(this, rowNameSpec);
    const qreal emailH = KitPaint::lineHeight(this, rowEmailSpec);
    const qreal badgeH
        = KitPaint::lineHeight(this, rowBadgeStyle.text) + pxf(rowBadgeStyle.padding.vertical());
    qreal y = box.center().y() - (nameH + emailH + badgeH + 2 * pxf(lineGap)) / 2;
    KitPaint::drawText(
        p, this, rowNameSpec, _membership.leaderName, QPointF(x, y), w, AppTheme::txtPrimary(this), 1);
    y += nameH + pxf(lineGap);
    KitPaint::drawText(
        p, this, rowEmailSpec, _membership.leaderEmail, QPointF(x, y), w, AppTheme::txtSecondary(this), 1);
    y += emailH + pxf(lineGap);
    qreal bx = x;
    const auto badge = [&](const QString& text, const QColor& colour) {
        bx += paintTeamBadge(p, this, rowBadgeStyle, text, colour, QPointF(bx, y), badgeH) + pxf(rowBadgeGap);
    };
    badge(team_switching::roleBadgeText(_membership), team_switching::popupBadgeColour(this));
    badge(team_switching::permissionBadgeText(_membership, permsSuffix),
        team_switching::popupBadgeColour(this));
    if (showsFocusRing())
        KitPaint::focusRing(p, this, QRectF(rect()), pxf(rowRadius));
}

// --- Personal band ------------------------------------------------------------

TeamSwitcherPersonalBand::TeamSwitcherPersonalBand(bool personalActive, QWidget* parent)
    : KitWidget(parent)
    , _active(personalActive)
{
    setClickable(!personalActive);
    if (!personalActive)
        setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const qreal text = KitPaint::lineHeight(this, bandTitleSpec) + KitPaint::lineHeight(this, bandTextSpec);
    setFixedHeight(int(std::ceil(std::max(pxf(bandIconBox), text) + pxf(bandPadding.vertical()))));
}

QString TeamSwitcherPersonalBand::statusText() const
{
    return _active ? QStringLiteral("Currently active") : team_switching::personalSwitchText;
}

void TeamSwitcherPersonalBand::clicked()
{
    if (!_active)
        Q_EMIT activated();
}

void TeamSwitcherPersonalBand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue = QColor::fromRgba(team_switching::personalBlue);
    // The band is the card's foot: its bottom corners follow the card's.
    BoxDecoration band;
    band.fill = AppTheme::withAlpha(blue, bandTint + ((!_active && isHovered()) ? 0.04 : 0.0));
    band.radiusBottomLeft = band.radiusBottomRight = pxf(popupRadius);
    paintDecoration(p, QRectF(rect()), band);

    const qreal left = pxf(bandPadding.left);
    const qreal cy = height() / 2.0;
    const qreal box = pxf(bandIconBox);
    const QRectF iconBox(left, cy - box / 2, box, box);
    p.fillPath(KitPaint::roundedRect(iconBox, pxf(6)), AppTheme::withAlpha(blue, 0.12));
    const qreal icon = pxf(bandIcon);
    KitIcons::paint(
        p, QRectF(iconBox.center().x() - icon / 2, cy - icon / 2, icon, icon), KitIcon::user, blue);

    const qreal markSize = pxf(rowCheckSize);
    const qreal right = width() - pxf(bandPadding.right);
    const QRectF mark(right - markSize, cy - markSize / 2, markSize, markSize);
    if (_active) {
        KitIcons::paint(p, mark, KitIcon::check, QColor::fromRgba(team_switching::currentMark));
    } else {
        QColor arrow = blue;
        arrow.setAlphaF(arrowOpacity);
        KitIcons::paint(p, mark, KitIcon::chevronRight, arrow);
    }
    const qreal x = iconBox.right() + pxf(rowGapInside);
    const qreal w = std::max<qreal>(0, mark.left() - pxf(rowGapInside) - x);
    const qreal titleH = KitPaint::lineHeight(this, bandTitleSpec);
    const qreal textH = KitPaint::lineHeight(this, bandTextSpec);
    const qreal y = cy - (titleH + textH) / 2;
    KitPaint::drawText(p, this, bandTitleSpec, team_switching::personalTitle, QPointF(x, y), w, blue, 1);
    KitPaint::drawText(
        p, this, bandTextSpec, statusText(), QPointF(x, y + titleH), w, AppTheme::txtSecondary(this), 1);
    if (showsFocusRing())
        KitPaint::focusRing(p, this, QRectF(rect()), 0);
}

// --- Card ------------------------------------------------------------------------

TeamSwitcherPopup::TeamSwitcherPopup(
    const QList<SessionTeamMembership>& teams, TeamContextViewModel* team, QWidget* parent)
    : OverlaySurface(parent)
    , _teams(teams)
    , _team(team ? team : &TeamContextViewModel::instance())
    , _search(new KitTextController(this))
{
    setObjectName(QStringLiteral("TeamSwitcherPopup"));
    setDecoration([](const QWidget* context) {
        AppTheme::CardOptions options;
        options.borderRadius = popupRadius;
        options.shadow = AppTheme::shadowThemedMd(context);
        return AppTheme::cleanCardDecorationThemed(context, options);
    });
    setPadding(QMargins());
    QVBoxLayout* column = contentLayout();
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(int(popupHeaderPadding.left), int(popupHeaderPadding.top),
        int(popupHeaderPadding.right), int(popupHeaderPadding.bottom));
    auto* title = new KitLabel(team_switching::switchTitle, KitText::subtitle.withWeight(600));
    title->setMaxLines(1);
    _count = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtTertiary));
    _count->setObjectName(QStringLiteral("teamCount"));
    _count->setMaxLines(1);
    headerRow->addWidget(title, 1);
    headerRow->addWidget(_count, 0);
    column->addWidget(header);
    column->addWidget(new TeamHairline(0.10, 0.5, this));

    auto* searchBox = new QWidget(this);
    auto* searchRow = new QVBoxLayout(searchBox);
    searchRow->setContentsMargins(
        int(searchPadding.left), int(searchPadding.top), int(searchPadding.right), int(searchPadding.bottom));
    _field = new PageSearchField(_search, team_switching::searchHint);
    _field->setFillColour(AppTheme::bgSecondary(this));
    searchRow->addWidget(_field);
    column->addWidget(searchBox);

    _scroll = new QScrollArea(this);
    // No Tab stop of its own: focus goes to the controls inside.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _list = new QWidget;
    _rows = new QVBoxLayout(_list);
    Zoom::setMargins(this, _rows, listPadding, 0, listPadding, listPadding);
    Zoom::setSpacing(this, _rows, teamRowGap);
    _scroll->setWidget(_list);
    // setWidget() turns the background filling on; the parent paints it.
    _list->setAutoFillBackground(false);
    column->addWidget(_scroll, 1);

    column->addWidget(new TeamHairline(0.10, 0.5, this));
    _bandBox = new QVBoxLayout;
    _bandBox->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_bandBox);

    connect(_search, &KitTextController::textChanged, this, &TeamSwitcherPopup::rebuild);
    if (_team)
        connect(_team, &TeamContextViewModel::changed, this, &TeamSwitcherPopup::rebuild);
    rebuild();
}

void TeamSwitcherPopup::rebuild()
{
    KitLayouts::clear(_rows, KitLayouts::Removal::later);
    const std::optional<QString> acting = _team ? _team->leaderId() : std::nullopt;
    const QList<SessionTeamMembership> shown = team_switching::filteredTeams(_teams, _search->text());
    _count->setText(QString::number(shown.size()));
    if (shown.isEmpty()) {
        KitLabel* none = team_switching::noMatchLabel();
        Zoom::addSpacing(this, _rows, 16);
        _rows->addWidget(none);
        Zoom::addSpacing(this, _rows, 16);
    }
    for (const SessionTeamMembership& membership : shown) {
        auto* row = new TeamSwitcherRow(membership, team_switching::isCurrent(membership, acting), _list);
        connect(
            row, &TeamSwitcherRow::activated, this, [this, membership] { Q_EMIT teamChosen(membership); });
        _rows->addWidget(row);
    }
    _rows->addStretch(1);

    const bool personal = !(_team && _team->currentTeam());
    if (!_personal || _personal->isPersonalActive() != personal) {
        // The old band may be the sender of the change (a switch that starts
        // at once): it goes later.
        if (_personal) {
            _bandBox->removeWidget(_personal);
            _personal->hide();
            _personal->deleteLater();
        }
        _personal = new TeamSwitcherPersonalBand(personal, this);
        connect(_personal, &TeamSwitcherPersonalBand::activated, this, &TeamSwitcherPopup::personalChosen);
        _bandBox->addWidget(_personal);
    }
}

void TeamSwitcherPopup::themeChanged()
{
    _field->setFillColour(AppTheme::bgSecondary(this));
    OverlaySurface::themeChanged();
}

QList<TeamSwitcherRow*> TeamSwitcherPopup::rows() const
{
    QList<TeamSwitcherRow*> out;
    for (int i = 0; i < _rows->count(); ++i) {
        if (auto* row = qobject_cast<TeamSwitcherRow*>(_rows->itemAt(i)->widget()))
            out << row;
    }
    return out;
}

QString TeamSwitcherPopup::countText() const
{
    return _count->text();
}

bool TeamSwitcherPopup::showsNoMatch() const
{
    return team_switching::holdsNoMatchLabel(_rows);
}

int TeamSwitcherPopup::naturalCardHeight() const
{
    int h = 0;
    QVBoxLayout* column = contentLayout();
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem* item = column->itemAt(i);
        if (item->widget() == _scroll)
            h += _rows->totalSizeHint().height();
        else
            h += item->sizeHint().height();
    }
    return h;
}

PopupEntry* showTeamSwitcherPopup(QWidget* anchor, const QList<SessionTeamMembership>& teams,
    std::optional<NavigationContext> context, TeamContextViewModel* team)
{
    if (!anchor || !anchor->isVisible() || anchor->width() <= 0)
        return nullptr;
    OverlayHost* host = OverlayHost::of(anchor);
    if (!host)
        return nullptr;
    // The navigation outlives the popup: it is made from the window under it.
    const NavigationContext navigation = context ? *context : NavigationContext::forWidget(anchor->window());
    auto* card = new TeamSwitcherPopup(teams, team);
    const QPointer<QWidget> anchorRef(anchor);
    const QRect openedAt(anchor->mapTo(host->hostedWindow(), QPoint(0, 0)), anchor->size());
    QPointer<TeamSwitcherPopup> cardRef(card);
    auto placement = [anchorRef, host, openedAt, cardRef](const QSize&) {
        QRect anchorRect = openedAt;
        if (anchorRef && anchorRef->isVisible())
            anchorRect = QRect(anchorRef->mapTo(host->hostedWindow(), QPoint(0, 0)), anchorRef->size());
        return team_switching::popupCard(anchorRect, cardRef ? cardRef->naturalCardHeight() : 0);
    };
    auto* entry = new PopupEntry(host, card, placement, QPointF(0.5, 0));
    entry->setBarrierColor(Qt::transparent);
    QPointer<PopupEntry> entryRef(entry);
    // Closing first may delete the card that reported the choice: copy what
    // the switch needs before that.
    QObject::connect(
        card, &TeamSwitcherPopup::teamChosen, entry, [entryRef, navigation](const SessionTeamMembership& m) {
            const SessionTeamMembership chosen = m;
            const NavigationContext nav = navigation;
            if (entryRef)
                entryRef->finish();
            switchReportingErrors([&] { TeamSwitch::switchToTeam(nav, chosen); });
        });
    QObject::connect(card, &TeamSwitcherPopup::personalChosen, entry, [entryRef, navigation] {
        const NavigationContext nav = navigation;
        if (entryRef)
            entryRef->finish();
        switchReportingErrors([&] { TeamSwitch::switchToPersonal(nav); });
    });
    QObject::connect(anchor, &QObject::destroyed, entry, [entryRef] {
        if (entryRef)
            entryRef->finish();
    });
    entry->open();
    // The search is the first stop: what is typed at once goes into it.
    if (QWidget* field = card->searchField()->editor())
        field->setFocus(Qt::OtherFocusReason);
    return entry;
}
