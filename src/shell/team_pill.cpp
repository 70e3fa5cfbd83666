#include "shell/team_pill.h"

#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "shell/team_switching_parts.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

const QString TeamPill::workingForLabel = QStringLiteral("Working for: ");
const QString TeamPill::yourselfLabel = QStringLiteral("yourself");

TeamPill::TeamPill(std::function<void()> onTap, Options options, Sources sources, QWidget* parent)
    : KitWidget(parent)
    , _onTap(std::move(onTap))
    , _options(options)
    , _sources(std::move(sources))
    , _team(_sources.team ? _sources.team : &TeamContextViewModel::instance())
    , _hover(new KitAnimation(this))
{
    setClickable(true);
    if (_options.desktop)
        setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (_team)
        connect(_team, &TeamContextViewModel::changed, this, &TeamPill::refresh);
    if (!_sources.sessionMemberships)
        connect(&AuthService::instance(), &AuthService::sessionContextChanged, this, &TeamPill::refresh);
    refresh();
}

QList<SessionTeamMembership> TeamPill::membershipsFrom(
    const std::optional<QList<SessionTeamMembership>>& session, const TeamContextViewModel* team)
{
    if (session)
        return *session;
    return team ? team->availableTeams() : QList<SessionTeamMembership>();
}

QList<SessionTeamMembership> TeamPill::memberships() const
{
    std::optional<QList<SessionTeamMembership>> session;
    if (_sources.sessionMemberships) {
        session = _sources.sessionMemberships();
    } else if (const auto& context = AuthService::instance().sessionContext()) {
        session = context->memberships();
    }
    return membershipsFrom(session, _team);
}

bool TeamPill::hasActiveTeam() const
{
    return _team && _team->currentTeam().has_value();
}

bool TeamPill::isCollapsed() const
{
    return memberships().isEmpty() && !hasActiveTeam();
}

bool TeamPill::showsChevron() const
{
    return memberships().size() >= 2;
}

QString TeamPill::labelText() const
{
    return _options.compact ? QString() : workingForLabel;
}

QString TeamPill::nameText() const
{
    return hasActiveTeam() ? _team->currentTeam()->leaderName : yourselfLabel;
}

QString TeamPill::avatarInitial() const
{
    return hasActiveTeam() ? team_switching::leaderInitial(_team->currentTeam()->leaderName) : QString();
}

qreal TeamPill::hoverValue() const
{
    return _hover->value();
}

void TeamPill::refresh()
{
    KitLayouts::setShown(this, !isCollapsed());
    updateGeometry();
    // A host that places the pill by hand (the top bar centres it) is not
    // told that the pill's size changed: keep it centred there.
    if (QWidget* host = parentWidget(); host && !host->layout()) {
        const QSize size = sizeHint();
        setGeometry(
            QRect(QPoint((host->width() - size.width()) / 2, (host->height() - size.height()) / 2), size));
    }
    update();
}

QSize TeamPill::sizeHint() const
{
    if (isCollapsed())
        return QSize(0, 0);
    const qreal lead = hasActiveTeam() ? _style.avatar : _style.personIcon;
    qreal w = pxf(_style.padding.horizontal()) + pxf(lead) + pxf(_style.iconGap);
    if (!_options.compact)
        w += KitPaint::textWidth(this, _style.label, workingForLabel);
    w += KitPaint::textWidth(this, _style.name, nameText());
    if (showsChevron())
        w += pxf(_style.chevronGap) + pxf(_style.chevron);
    const qreal content = std::max(
        { pxf(lead), KitPaint::lineHeight(this, _style.name), KitPaint::lineHeight(this, _style.label) });
    const qreal margins = 2 * pxf(_style.shadowMargin);
    return QSize(
        int(std::ceil(w + margins)) + 1, int(std::ceil(content + pxf(_style.padding.vertical()) + margins)));
}

QSize TeamPill::minimumSizeHint() const
{
    if (isCollapsed())
        return QSize(0, 0);
    // Down to its lead and chevron: the name is elided before the pill
    // pushes its neighbours out of a short bar.
    const qreal lead = hasActiveTeam() ? _style.avatar : _style.personIcon;
    qreal least = pxf(_style.padding.horizontal()) + pxf(lead) + 2 * pxf(_style.shadowMargin);
    if (showsChevron())
        least += pxf(_style.chevronGap) + pxf(_style.chevron);
    return QSize(std::min(sizeHint().width(), std::max(int(std::ceil(least)), px(56))), sizeHint().height());
}

void TeamPill::interactionChanged()
{
    if (_options.desktop)
        _hover->animateTo(isHovered() ? 1.0 : 0.0, _style.hoverMs);
    update();
}

void TeamPill::clicked()
{
    if (_onTap)
        _onTap();
}

void TeamPill::paintEvent(QPaintEvent*)
{
    if (isCollapsed())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal hover = _options.desktop ? _hover->value() : 0.0;

    const qreal m = pxf(_style.shadowMargin);
    const QRectF pill = QRectF(rect()).adjusted(m, m, -m, -m);
    BoxDecoration decoration;
    decoration.fill = AppTheme::bgCard(this);
    const qreal borderAlpha = _style.borderAlpha + (_style.hoverBorderAlpha - _style.borderAlpha) * hover;
    decoration.border = AppTheme::withAlpha(AppTheme::bdrNeutral(this), borderAlpha);
    decoration.borderWidth = pxf(_style.borderWidth);
    decoration.setRadius(pill.height() / 2);
    decoration.shadows = hover > 0.5 ? AppTheme::shadowThemedMd(this) : AppTheme::shadowThemed(this);
    paintDecoration(p, pill, decoration);
    if (!_options.desktop && isPressed())
        p.fillPath(decorationPath(pill, decoration),
            KitPaint::interactionOverlay(this, false, true, _style.overlay));

    const qreal centreY = pill.center().y();
    qreal x = pill.left() + pxf(_style.padding.left);
    if (hasActiveTeam()) {
        const qreal d = pxf(_style.avatar);
        const QRectF box(x, centreY - d / 2, d, d);
        QPainterPath circle;
        circle.addEllipse(box);
        team_switching::fillBrandGradient(p, circle, box);
        p.setFont(KitPaint::font(this, _style.avatarText));
        p.setPen(QColor(AppTheme::inkOnFill));
        p.drawText(box, Qt::AlignCenter, avatarInitial());
        x += d;
    } else {
        const qreal d = pxf(_style.personIcon);
        KitIcons::paint(p, QRectF(x, centreY - d / 2, d, d), KitIcon::user, AppTheme::txtSecondary(this));
        x += d;
    }
    x += pxf(_style.iconGap);

    const qreal right = pill.right() - pxf(_style.padding.right)
        - (showsChevron() ? pxf(_style.chevronGap) + pxf(_style.chevron) : 0.0);
    if (!_options.compact) {
        const qreal lh = KitPaint::lineHeight(this, _style.label);
        const qreal available = std::max<qreal>(0, right - x);
        KitPaint::drawText(p, this, _style.label, workingForLabel, QPointF(x, centreY - lh / 2),
            available + 1, AppTheme::txtSecondary(this), 1);
        x += std::min(available, KitPaint::textWidth(this, _style.label, workingForLabel));
    }
    const qreal nameHeight = KitPaint::lineHeight(this, _style.name);
    KitPaint::drawText(p, this, _style.name, nameText(), QPointF(x, centreY - nameHeight / 2),
        std::max<qreal>(0, right - x) + 1, AppTheme::txtPrimary(this), 1);

    if (showsChevron()) {
        const qreal d = pxf(_style.chevron);
        KitIcons::paint(p, QRectF(pill.right() - pxf(_style.padding.right) - d, centreY - d / 2, d, d),
            KitIcon::chevronDown, AppTheme::txtSecondary(this));
    }
    if (showsFocusRing())
        KitPaint::focusRing(p, this, pill, pill.height() / 2);
}
