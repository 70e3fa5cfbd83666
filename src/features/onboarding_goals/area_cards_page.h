#pragma once

#include "base/json.h"
#include "features/onboarding_goals/connect_beat_services.h"

#include <QSet>
#include <QWidget>

class AreaCardsViewModel;
class LoadFaces;
class QVBoxLayout;

// "/onboarding/area-cards": one card per area the assistant will watch, the
// plan note and shared rules, and Continue once discovery is done.
class OnboardingAreaCardsPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingAreaCardsPage(
        ConnectBeatServices services = {}, const Json* restore = nullptr, QWidget* parent = nullptr);

    AreaCardsViewModel* model() const { return _model; }

private:
    void render();

    ConnectBeatServices _services;
    AreaCardsViewModel* _model = nullptr;
    // The skeleton, the load failure and the nothing-to-watch face stand in
    // for the cards until there are areas to show.
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _contentColumn = nullptr;
    // The rule accordions the leader opened, kept across redraws.
    QSet<QString> _openRules;
};
