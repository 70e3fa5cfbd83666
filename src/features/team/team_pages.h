#pragma once

#include "base/after_frame.h"

#include "features/team/team_services.h"
#include "features/team/team_view_models.h"
#include "shell/screen_context_registrar.h"

#include <QPointer>
#include <QWidget>

class AppScaffold;
class LoadFaces;
class QGridLayout;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

// "/team": role counts and one card per member, paged as the list scrolls.
class TeamPage : public QWidget {
    Q_OBJECT
public:
    explicit TeamPage(TeamServices services = {}, QWidget* parent = nullptr);
    TeamPageViewModel* viewModel() const { return _viewModel; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A zoom change arrives as its own event type.
    bool event(QEvent* event) override;

private:
    void scheduleRender();
    void render();
    void renderCounts();
    void renderMembers(const QList<TeamMember>& members);
    void placeCards();
    void followWidthClass();
    QWidget* memberCard(const TeamMember& member);

    TeamPageViewModel* _viewModel;
    LoadFaces* _faces;
    QScrollArea* _area;
    QWidget* _counts; // the count cards' row
    QString _countsShown; // what the count cards show
    QGridLayout* _grid;
    QWidget* _moreLoader;
    // The card of every member shown, under what it shows: a reload keeps
    // the cards that look the same, and with them the focus.
    QList<std::pair<QString, QWidget*>> _cards;
    bool _cardsExpanded = false; // the width class the cards were placed for
    TurnCoalescer _render { this, [this] { render(); } };
};

// "/team/member/:userId": one member's profile, permissions and tasks.
class TeamMemberDetailPage : public QWidget, public ScreenContextRegistrar {
    Q_OBJECT
public:
    explicit TeamMemberDetailPage(QString userId, TeamServices services = {}, QWidget* parent = nullptr);
    MemberDetailViewModel* viewModel() const { return _viewModel; }

protected:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override;

private:
    void scheduleRender();
    void render();

    MemberDetailViewModel* _viewModel;
    AppScaffold* _scaffold = nullptr;
    LoadFaces* _faces;
    QScrollArea* _area;
    QWidget* _edit;
    TurnCoalescer _render { this, [this] { render(); } };
};

class MemberEditViewModel;

// "/team/member/:userId/edit": role, introduction, responsibilities and the
// 55 permissions of one member, saved together; removal from the team.
class TeamMemberEditPage : public QWidget {
    Q_OBJECT
public:
    explicit TeamMemberEditPage(QString userId, TeamServices services = {}, QWidget* parent = nullptr);
    MemberEditViewModel* viewModel() const { return _viewModel; }

private:
    void scheduleRender();
    void render();

    void renderDynamic();

    MemberEditViewModel* _viewModel;
    LoadFaces* _faces;
    QScrollArea* _area;
    QPointer<QVBoxLayout> _dynamicHost;
    QPointer<QWidget> _dynamic;
    TurnCoalescer _render { this, [this] { render(); } };
    bool _built = false;
};
