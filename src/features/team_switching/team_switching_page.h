#pragma once

#include "data/account/session_team_membership.h"
#include "features/team_switching/team_switching_services.h"

#include <QWidget>

#include <optional>

class CircularLoader;
class KitLabel;
class LoadFaces;
class PrimaryButton;
class TeamSwitchingViewModel;
class TextActionButton;

// "/switching": a full-window page on the theme's background that carries
// out a team switch. While the attempt runs it shows the kit's progress ring
// over "Switching to <target>..."; after a failure its own face: a warning
// icon, the message, "Try again" and a button that stays on the team that
// was restored.
class TeamSwitchingPage : public QWidget {
    Q_OBJECT
public:
    TeamSwitchingPage(QString target, std::optional<SessionTeamMembership> destination,
        TeamSwitchingServices services = {}, QWidget* parent = nullptr);

    TeamSwitchingViewModel* viewModel() const { return _viewModel; }
    // The line on show: the attempt's or the failure's.
    KitLabel* message() const;
    PrimaryButton* retryButton() const { return _retry; }
    TextActionButton* stayButton() const { return _stay; }
    CircularLoader* loader() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    TeamSwitchingViewModel* _viewModel = nullptr;
    LoadFaces* _faces = nullptr;
    KitLabel* _message = nullptr;
    PrimaryButton* _retry = nullptr;
    TextActionButton* _stay = nullptr;
};
