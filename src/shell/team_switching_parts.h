#pragma once

#include "data/account/session_team_membership.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

#include <QList>
#include <QPainter>
#include <QString>

class KitLabel;
class QLayout;
class QPainter;

// The rules and small faces shared by the team pill, the switcher popup, the
// switch modal and the selector page.
namespace team_switching {

// The first character of the leader's name, upper-cased; "T" when empty.
QString leaderInitial(const QString& leaderName);
// The memberships whose lower-cased leader name, or else e-mail, contains
// the trimmed, lower-cased query; all of them for an empty query. The order
// is kept.
QList<SessionTeamMembership> filteredTeams(const QList<SessionTeamMembership>& teams, const QString& query);
// "Administrator", "Team Member", "Viewer" or the role itself.
QString roleBadgeText(const SessionTeamMembership& membership);
// The number of granted permissions followed by `suffix` (" perms", " permissions").
QString permissionBadgeText(const SessionTeamMembership& membership, const QString& suffix);
// Whether `membership` is the one acted for.
bool isCurrent(const SessionTeamMembership& membership, const std::optional<QString>& actingLeaderId);

// The centred "No teams match your search" line of an empty search.
KitLabel* noMatchLabel();
// Whether `layout` holds a noMatchLabel() line among its own items.
bool holdsNoMatchLabel(const QLayout* layout);

// The brand gradient of the current team's avatar, top left to bottom right.
void fillBrandGradient(QPainter& painter, const QPainterPath& shape, const QRectF& box);

inline constexpr QRgb personalBlue = AppTheme::infoBlue;
inline constexpr QRgb currentMark = AppTheme::checkGreen;
inline const QString personalTitle = QStringLiteral("My Personal Account");
inline const QString personalSwitchText = QStringLiteral("Switch to your personal account");
inline const QString noMatchText = QStringLiteral("No teams match your search");
inline const QString switchTitle = QStringLiteral("Switch Team");
inline const QString searchHint = QStringLiteral("Search teams");
// The suffix of the permission badge on the full-size faces.
inline const QString permissionsSuffix = QStringLiteral(" permissions");

} // namespace team_switching

// One team to switch to, as the popup's row or the modal's card: any team
// but the current one is tappable (pointing cursor) and says activated().
class TeamChoice : public KitWidget {
    Q_OBJECT
public:
    TeamChoice(const SessionTeamMembership& membership, bool current, QWidget* parent);

    const SessionTeamMembership& membership() const { return _membership; }
    bool isCurrent() const { return _current; }

Q_SIGNALS:
    void activated();

protected:
    void clicked() override;

    SessionTeamMembership _membership;
    bool _current;
};

// A square (or circle) with a leader initial.
struct InitialBoxStyle {
    qreal size = 32;
    qreal radius = 8; // size / 2: a circle
    TextSpec text { 14, 600, 0, 1.0 };
};

// The leader initial in a rounded box: on the brand gradient in white
// (gradient mode), on the secondary background in the secondary text colour
// (muted mode) or on `tint` at 10 % in that colour (tinted mode).
class TeamInitialBox : public KitWidget {
    Q_OBJECT
public:
    enum class Fill { gradient, muted, tinted };

    TeamInitialBox(const QString& initial, Fill fill, const InitialBoxStyle& style, QWidget* parent = nullptr,
        QRgb tint = AppTheme::primary);

    QString initial() const { return _initial; }
    Fill fill() const { return _fill; }

    QSize sizeHint() const override { return { px(_style.size), px(_style.size) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _initial;
    Fill _fill;
    InitialBoxStyle _style;
    QRgb _tint;
};

struct TeamBadgeStyle {
    TextSpec text { 11, 600, 0.2, 1.2 };
    KitInsets padding = KitInsets::symmetric(6, 2);
    qreal radius = 4;
    qreal fillAlpha = 0.10;
};

namespace team_switching {
// The badges of a popup row: 11-pixel text, both in the secondary text
// colour, so that they read at 4.5:1 or better on the card in either theme.
inline constexpr TeamBadgeStyle popupBadgeStyle {};
QColor popupBadgeColour(const QWidget* context);
} // namespace team_switching

// Paints a badge of `style` whose top left is at `topLeft` and returns its
// width; `widget` gives the zoom and the fonts.
qreal paintTeamBadge(QPainter& painter, const KitWidget* widget, const TeamBadgeStyle& style,
    const QString& text, const QColor& colour, QPointF topLeft, qreal height);

// A small badge: text in its colour on that colour at 10 %.
class TeamBadge : public KitWidget {
    Q_OBJECT
public:
    TeamBadge(
        const QString& text, const KitInk& colour, const TeamBadgeStyle& style, QWidget* parent = nullptr);

    QString text() const { return _text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    KitInk _ink;
    TeamBadgeStyle _style;
};

// A hairline across its width: the neutral border colour at `alpha`.
class TeamHairline : public KitWidget {
    Q_OBJECT
public:
    explicit TeamHairline(qreal alpha = 0.10, qreal thickness = 0.5, QWidget* parent = nullptr);

    QSize sizeHint() const override { return { 0, std::max(1, px(_thickness)) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal _alpha;
    qreal _thickness;
};
