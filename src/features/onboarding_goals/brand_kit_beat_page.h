#pragma once

#include "features/onboarding_goals/goals_beat_services.h"

#include <QWidget>

class BrandKitBeatViewModel;
class ElegantTextField;
class KitLabel;
class LoadFaces;
class PrimaryButton;
class TextActionButton;
class QVBoxLayout;

// The brand kit beat page: name, logo, three colours and voice, saved or
// skipped, then the done card.
class OnboardingBrandKitPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingBrandKitPage(
        GoalsBeatServices services = {}, const QString& routePath = {}, QWidget* parent = nullptr);
    ~OnboardingBrandKitPage() override;

    BrandKitBeatViewModel* viewModel() const { return _vm; }
    PrimaryButton* saveButton() const { return _save; }
    TextActionButton* skipButton() const { return _skip; }
    KitLabel* logoText() const { return _logoText; }
    void pickLogo();
    void render();

protected:
    // Opened in place of another page, the page holds the focus until its
    // form shows, then hands it to the form's first field.
    void showEvent(QShowEvent* event) override;

private:
    void enterFormSoon();
    void enterForm();

    GoalsBeatServices _services;
    BrandKitBeatViewModel* _vm = nullptr;
    // The shimmer stands in for the form and the done card while loading.
    LoadFaces* _faces = nullptr;
    QWidget* _shimmer = nullptr;
    QWidget* _form = nullptr;
    QWidget* _done = nullptr;
    KitLabel* _doneText = nullptr;
    ElegantTextField* _name = nullptr;
    ElegantTextField* _primary = nullptr;
    ElegantTextField* _secondary = nullptr;
    ElegantTextField* _accent = nullptr;
    ElegantTextField* _tone = nullptr;
    QWidget* _logoZone = nullptr;
    class KitIconView* _logoIcon = nullptr;
    KitLabel* _logoText = nullptr;
    QWidget* _logoSpinner = nullptr;
    QWidget* _logoEnd = nullptr;
    QWidget* _errorSlot = nullptr;
    QVBoxLayout* _errorLayout = nullptr;
    QString _shownError;
    PrimaryButton* _save = nullptr;
    TextActionButton* _skip = nullptr;
    // The page took the focus as it opened and passes it on into the form.
    bool _entering = false;
    // Save or Skip had the focus when the save began: it waits on the page.
    bool _actionHeld = false;
};
