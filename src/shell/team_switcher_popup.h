#pragma once

#include "auth/navigation_context.h"
#include "data/account/session_team_membership.h"
#include "shell/team_switching_parts.h"
#include "ui/kit/overlays/overlay_surface.h"

#include <QList>
#include <QPointer>

class KitLabel;
class KitTextController;
class PageSearchField;
class PopupEntry;
class QScrollArea;
class QVBoxLayout;
class TeamContextViewModel;

namespace team_switching {
inline constexpr int popupWidth = 360;
inline constexpr int popupMaxHeight = 400;
inline constexpr int popupGap = 4;
// The popup's card in window coordinates: 360 wide, its top 4 pixels below
// the anchor and its centre line on the anchor's centre; as tall as its
// content, at most 400.
QRect popupCard(const QRect& anchor, int naturalHeight);
} // namespace team_switching

// One team of the switcher popup: the initial box, the leader's name and
// e-mail, the role and permission badges and, on the current team, a green
// check. Any row but the current one is tappable.
class TeamSwitcherRow : public TeamChoice {
    Q_OBJECT
public:
    TeamSwitcherRow(const SessionTeamMembership& membership, bool current, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The personal-account band at the foot of the popup: "My Personal Account"
// over "Currently active" (no team acted for) or "Switch to your personal
// account"; tappable only while a team is active.
class TeamSwitcherPersonalBand : public KitWidget {
    Q_OBJECT
public:
    explicit TeamSwitcherPersonalBand(bool personalActive, QWidget* parent = nullptr);

    bool isPersonalActive() const { return _active; }
    QString statusText() const;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    bool _active;
};

// The card of the team switcher popup: "Switch Team" with the number of
// teams that pass the search, the search field, the filtered teams (or "No
// teams match your search") and the personal-account band. The list is
// fixed when it opens; the current mark follows the acting-team notifier.
// It never switches itself: it reports the choice.
class TeamSwitcherPopup : public OverlaySurface {
    Q_OBJECT
public:
    TeamSwitcherPopup(const QList<SessionTeamMembership>& teams, TeamContextViewModel* team = nullptr,
        QWidget* parent = nullptr);

    KitTextController* searchController() const { return _search; }
    PageSearchField* searchField() const { return _field; }
    QString countText() const;
    QList<TeamSwitcherRow*> rows() const;
    bool showsNoMatch() const;
    TeamSwitcherPersonalBand* personalBand() const { return _personal; }
    int naturalCardHeight() const;

Q_SIGNALS:
    void teamChosen(const SessionTeamMembership& membership);
    void personalChosen();

protected:
    void themeChanged() override;

private:
    void rebuild();

    QList<SessionTeamMembership> _teams;
    QPointer<TeamContextViewModel> _team;
    KitTextController* _search;
    PageSearchField* _field;
    KitLabel* _count;
    QScrollArea* _scroll;
    QWidget* _list;
    QVBoxLayout* _rows;
    QVBoxLayout* _bandBox;
    TeamSwitcherPersonalBand* _personal = nullptr;
};

// Opens the team switcher popup under `anchor` (nothing when the anchor is
// not on screen). A choice closes the popup first and then asks for the
// switch through `context` (by default the anchor's window). Returns the
// popup's entry, or null when nothing opened.
PopupEntry* showTeamSwitcherPopup(QWidget* anchor, const QList<SessionTeamMembership>& teams,
    std::optional<NavigationContext> context = std::nullopt, TeamContextViewModel* team = nullptr);
