#pragma once

#include "features/onboarding_discovery/achievement_picks.h"
#include "features/onboarding_discovery/discovery_services.h"
#include "ui/onboarding/beat_page_model.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class LoadFaces;
class OnboardingProgressStrip;
class PrimaryButton;
class QVBoxLayout;
class TextActionButton;

// "/onboarding/achievement-proposal": the outcomes to hand over, all ticked
// with "Do it all for me"; Continue commits the picked types
// ("achievement-proposal"/"pick"). With nothing proposed the beat is skipped
// at once. A walker on another module sends the page back to the walker
// before anything is committed.
class OnboardingAchievementPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingAchievementPage(OnboardingDiscoveryServices services = {}, QWidget* parent = nullptr);

    BeatPageModel* model() const { return _model; }
    // The faces of the load: what the page shows.
    LoadFaces* faces() const { return _faces; }
    const AchievementPicks& picks() const { return _picks; }
    bool canContinue() const;
    const std::optional<QString>& saveError() const { return _saveError; }

    void setTicked(int position, bool ticked);
    void setDoItAll(bool on);
    void continueWithPicks();
    void skip();
    void retry();

private:
    bool configure(const Json& config, const std::optional<WalkerCurrentSubstep>& substep);
    void render();
    QCoro::Task<> load();
    QCoro::Task<> doCommit(Json outputs);

    OnboardingDiscoveryServices _services;
    BeatPageModel* _model = nullptr;
    OnboardingProgressStrip* _strip = nullptr;
    LoadFaces* _faces = nullptr;
    PrimaryButton* _emptyAction = nullptr;
    TextActionButton* _emptyRetry = nullptr;
    QVBoxLayout* _contentColumn = nullptr;
    AchievementPicks _picks;
    std::optional<QString> _saveError;
};
