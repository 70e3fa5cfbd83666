#pragma once

#include "data/account/session_team_membership.h"
#include "features/team_switching/team_switching_services.h"

#include <QWidget>

#include <optional>

class CircularLoader;
class KitIconView;
class KitLabel;
class PrimaryButton;
class TeamSwitchingViewModel;
class TextActionButton;

// "/switching": a full-window page on the theme's background that carries
// out a team switch. While the attempt runs it shows a progress ring and
// "Switching to <target>..."; after a failure a warning icon, the message,
// "Try again" and a button that stays on the team that was restored.
class TeamSwitchingPage : public QWidget {
    Q_OBJECT
public:
    TeamSwitchingPage(QString target, std::optional<SessionTeamMembership> destination,
        TeamSwitchingServices services = {}, QWidget* parent = nullptr);

    TeamSwitchingViewModel* viewModel() const { return _viewModel; }
    KitLabel* message() const { return _message; }
    PrimaryButton* retryButton() const { return _retry; }
    TextActionButton* stayButton() const { return _stay; }
    CircularLoader* loader() const { return _loader; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    TeamSwitchingViewModel* _viewModel = nullptr;
    CircularLoader* _loader = nullptr;
    KitIconView* _warning = nullptr;
    KitLabel* _message = nullptr;
    PrimaryButton* _retry = nullptr;
    TextActionButton* _stay = nullptr;
};
