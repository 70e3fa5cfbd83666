#pragma once

#include "auth/navigation_context.h"
#include "data/account/session_team_membership.h"
#include "shell/team_switching_parts.h"
#include "ui/kit/kit_widget.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class KitTextController;
class QScrollArea;
class QVBoxLayout;
class TeamContextViewModel;

// A team of the switch modal: the initial box, name and e-mail over a strip
// with the role and permission badges and, on the current team, "Current"
// with a green check. The current card has a faint brand-blue fill and
// border and is not tappable.
class TeamSwitchCard : public TeamChoice {
    Q_OBJECT
public:
    TeamSwitchCard(const SessionTeamMembership& membership, bool current, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The modal's personal-account card: always tappable, always "Switch to
// your personal account".
class TeamSwitchPersonalCard : public KitWidget {
    Q_OBJECT
public:
    explicit TeamSwitchPersonalCard(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }
};

// The team choice as the content of a bottom sheet on narrow windows:
// "Switch Team" with a close button, the search field, the filtered team
// cards (or "No teams match your search") and the personal-account card.
// The list is fixed when it opens; the current mark follows the acting-team
// notifier. It reports choices and never switches itself.
class TeamSwitchModal : public QWidget {
    Q_OBJECT
public:
    TeamSwitchModal(const QList<SessionTeamMembership>& teams, TeamContextViewModel* team = nullptr,
        QWidget* parent = nullptr);

    KitTextController* searchController() const { return _search; }
    QList<TeamSwitchCard*> cards() const;
    bool showsNoMatch() const;
    TeamSwitchPersonalCard* personalCard() const { return _personal; }
    QWidget* closeButton() const { return _close; }

Q_SIGNALS:
    void closeRequested();
    void teamChosen(const SessionTeamMembership& membership);
    void personalChosen();

private:
    void rebuild();

    QList<SessionTeamMembership> _teams;
    QPointer<TeamContextViewModel> _team;
    KitTextController* _search;
    QVBoxLayout* _cards;
    TeamSwitchPersonalCard* _personal;
    QWidget* _close;
};

// Opens the modal in a draggable bottom sheet over `context`'s window. A
// choice closes the sheet first and then asks for the switch through
// `navigation` (by default `context`'s window).
void showTeamSwitchModal(QWidget* context, const QList<SessionTeamMembership>& teams,
    std::optional<NavigationContext> navigation = std::nullopt);
