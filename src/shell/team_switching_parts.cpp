#include "shell/team_switching_parts.h"

#include "auth/permission_utils.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/fixed_colours.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace team_switching {

QString leaderInitial(const QString& leaderName)
{
    if (leaderName.isEmpty())
        return QStringLiteral("T");
    // A leading surrogate pair is one character.
    const int length = leaderName.at(0).isHighSurrogate() && leaderName.size() > 1 ? 2 : 1;
    return leaderName.left(length).toUpper();
}

QList<SessionTeamMembership> filteredTeams(const QList<SessionTeamMembership>& teams, const QString& query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return teams;
    QList<SessionTeamMembership> out;
    for (const SessionTeamMembership& team : teams) {
        if (team.leaderName.toLower().contains(q) || team.leaderEmail.toLower().contains(q))
            out << team;
    }
    return out;
}

QString roleBadgeText(const SessionTeamMembership& membership)
{
    return PermissionUtils::getRoleDisplayName(membership.role);
}

QString permissionBadgeText(const SessionTeamMembership& membership, const QString& suffix)
{
    return QString::number(PermissionUtils::countEnabledPermissions(membership.permissions)) + suffix;
}

bool isCurrent(const SessionTeamMembership& membership, const std::optional<QString>& actingLeaderId)
{
    return actingLeaderId && membership.leaderId == *actingLeaderId;
}

KitLabel* noMatchLabel()
{
    auto* none = new KitLabel(noMatchText, KitText::small, ink(&AppTheme::txtSecondary));
    none->setObjectName(QStringLiteral("noMatch"));
    none->setAlignment(Qt::AlignHCenter);
    return none;
}

bool holdsNoMatchLabel(const QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        if (w && w->objectName() == QLatin1String("noMatch"))
            return true;
    }
    return false;
}

void fillBrandGradient(QPainter& painter, const QPainterPath& shape, const QRectF& box)
{
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(AppTheme::primary));
    gradient.setColorAt(1, QColor::fromRgba(AppTheme::secondary));
    painter.fillPath(shape, gradient);
}

QColor popupBadgeColour(const QWidget* context)
{
    return AppTheme::txtSecondary(context);
}

} // namespace team_switching

TeamChoice::TeamChoice(const SessionTeamMembership& membership, bool current, QWidget* parent)
    : KitWidget(parent)
    , _membership(membership)
    , _current(current)
{
    setClickable(!current);
    if (!current)
        setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TeamChoice::clicked()
{
    if (!_current)
        Q_EMIT activated();
}

TeamInitialBox::TeamInitialBox(
    const QString& initial, Fill fill, const InitialBoxStyle& style, QWidget* parent, QRgb tint)
    : KitWidget(parent)
    , _initial(initial)
    , _fill(fill)
    , _style(style)
    , _tint(tint)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TeamInitialBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, pxf(_style.size), pxf(_style.size));
    const QPainterPath shape = KitPaint::roundedRect(box, pxf(_style.radius));
    QColor textColour;
    switch (_fill) {
    case Fill::gradient:
        team_switching::fillBrandGradient(p, shape, box);
        textColour = QColor(AppTheme::inkOnFill);
        break;
    case Fill::muted:
        p.fillPath(shape, AppTheme::bgSecondary(this));
        textColour = AppTheme::txtSecondary(this);
        break;
    case Fill::tinted:
        p.fillPath(shape, AppTheme::withAlpha(QColor::fromRgba(_tint), 0.10));
        textColour = QColor::fromRgba(_tint);
        break;
    }
    p.setFont(KitPaint::font(this, _style.text));
    p.setPen(textColour);
    p.drawText(box, Qt::AlignCenter, _initial);
}

TeamBadge::TeamBadge(const QString& text, const KitInk& colour, const TeamBadgeStyle& style, QWidget* parent)
    : KitWidget(parent)
    , _text(text)
    , _ink(colour)
    , _style(style)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TeamBadge::sizeHint() const
{
    const qreal w = KitPaint::textWidth(this, _style.text, _text) + pxf(_style.padding.horizontal());
    const qreal h = KitPaint::lineHeight(this, _style.text) + pxf(_style.padding.vertical());
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

qreal paintTeamBadge(QPainter& painter, const KitWidget* widget, const TeamBadgeStyle& style,
    const QString& text, const QColor& colour, QPointF topLeft, qreal height)
{
    const qreal z = widget->zoom();
    const qreal textWidth = KitPaint::textWidth(widget, style.text, text);
    const qreal width = textWidth + style.padding.horizontal() * z;
    const QRectF box(topLeft, QSizeF(width, height));
    painter.fillPath(
        KitPaint::roundedRect(box, style.radius * z), AppTheme::withAlpha(colour, style.fillAlpha));
    KitPaint::drawText(painter, widget, style.text, text,
        QPointF(box.left() + style.padding.left * z, box.top() + style.padding.top * z), textWidth + 1,
        colour, 1);
    return width;
}

void TeamBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintTeamBadge(p, this, _style, _text, _ink.resolve(this), QPointF(0, 0), height());
}

TeamHairline::TeamHairline(qreal alpha, qreal thickness, QWidget* parent)
    : KitWidget(parent)
    , _alpha(alpha)
    , _thickness(thickness)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TeamHairline::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRectF(0, 0, width(), std::max(pxf(_thickness), 0.5)),
        AppTheme::withAlpha(AppTheme::bdrNeutral(this), _alpha));
}
