#pragma once

#include "auth/navigation_context.h"
#include "data/account/session_context.h"

#include <QPointer>
#include <QWidget>

class CleanContainer;
class LoadFaces;
class TeamContextViewModel;

// A card of the selector page: the initial on brand blue at 10 %, the
// leader's name and e-mail, the role, permission and (for the primary team)
// "Primary" badges and a chevron. activated() on a tap.
class TeamSelectorCard : public QWidget {
    Q_OBJECT
public:
    explicit TeamSelectorCard(const SessionTeamMembership& membership, QWidget* parent = nullptr);
    const SessionTeamMembership& membership() const { return _membership; }
    // Whether the card shows keyboard focus (the kit's ring round it).
    bool showsFocus() const;

Q_SIGNALS:
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    SessionTeamMembership _membership;
    CleanContainer* _container = nullptr;
    bool _keyboardFocus = false;
};

// The page on which a user without a workspace of their own picks the team
// to start in: "Select Team" and one card per membership, or the "No teams
// yet" empty state. A choice makes the team current directly and, while the
// page is still there, goes to "/team-member-home".
class TeamSelectorPage : public QWidget {
    Q_OBJECT
public:
    static const QString memberHomeRoute; // "/team-member-home"

    explicit TeamSelectorPage(
        const SessionContext& session, TeamContextViewModel* team = nullptr, QWidget* parent = nullptr);

    // How the page navigates; by default the router showing it.
    void setNavigationContext(NavigationContext context) { _navigation = std::move(context); }
    QList<TeamSelectorCard*> cards() const;
    bool showsEmptyState() const;

    void select(const SessionTeamMembership& membership);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Shown, the first team takes the focus as Tab gives it (when the focus
    // is not elsewhere already): arrived from the keyboard, its ring shows
    // and Enter picks it.
    void showEvent(QShowEvent* event) override;

private:
    QPointer<TeamContextViewModel> _team;
    std::optional<NavigationContext> _navigation;
    bool _focusGiven = false;
    QWidget* _empty = nullptr;
};

// The page of "/team-selector": the kit's loading face while the session
// context loads; then the selector for a user without a workspace
// of their own, else (or when no context came) a move, after the frame and
// while still shown, to the home of the window's width.
class TeamSelectorRoutePage : public QWidget {
    Q_OBJECT
public:
    explicit TeamSelectorRoutePage(QWidget* parent = nullptr);

    TeamSelectorPage* selector() const { return _selector; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSession(const std::optional<SessionContext>& session);

    QPointer<TeamSelectorPage> _selector;
    LoadFaces* _faces = nullptr;
};
