#pragma once

#include "features/onboarding/onboarding_services.h"
#include "ui/kit/load_faces.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

class IngestionProgressStrip;
class KeyedSlot;
class KitLabel;
class OnboardingChromeShell;
class OnboardingFlavorStrip;
class OnboardingProgressStrip;
class WalkerViewModel;

namespace walker {

// Saves the category the walker's review gave a goal. A goal of the account
// is published to the change feed, so an open goals list reads it again;
// in a rehearsal the save goes to the rehearsal and tells no page.
QCoro::Task<> saveGoalCategory(QString goalId, QString category);

} // namespace walker

// "/onboarding/walker": the hub of the guided onboarding. The kit's load
// faces over the loading skeleton (with the persona's flavour line), the
// current substep (its heading, description and card), and the failure
// ("Something stalled.") with a quiet "Retry", inside the onboarding frame
// with the progress and ingestion strips. Alt+Left, the Back key and the
// mouse's back button step back one beat.
class OnboardingWalkerPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingWalkerPage(OnboardingServices services = {}, QWidget* parent = nullptr);

    WalkerViewModel* viewModel() const { return _viewModel; }
    OnboardingChromeShell* chrome() const { return _chrome; }
    KeyedSlot* slot() const { return _slot; }
    QWidget* currentView() const;
    QWidget* loadingView() const { return _loading; }
    QWidget* substepView() const { return _substep; }
    // The failure while it shows, and its label with the message; none
    // otherwise.
    QWidget* errorView() const;
    KitLabel* errorText() const;
    OnboardingProgressStrip* progressStrip() const { return _progress; }

protected:
    // Tab goes through the card as it reads: its choices and fields, then
    // its main button.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void showPhase(LoadFaces::Phase phase, const QString& text = {});
    // Whether the keyboard's focus is in the step shown (or parked on the page).
    bool focusInStep() const;
    // Parks the focus on the page while the step it stood in goes, so that it
    // does not wander off to the top bar; moveFocusIntoStep() takes it on.
    void parkFocus();
    // A parked focus goes to the first stop of the face shown now (the new
    // card's first choice or field, the failure's Retry), as Tab would.
    void moveFocusIntoStep();
    QWidget* makeRendering(QWidget* parent);

    OnboardingServices _services;
    WalkerViewModel* _viewModel = nullptr;
    OnboardingChromeShell* _chrome = nullptr;
    OnboardingProgressStrip* _progress = nullptr;
    IngestionProgressStrip* _ingestion = nullptr;
    LoadFaces* _faces = nullptr;
    QWidget* _loading = nullptr;
    QWidget* _substep = nullptr;
    KitLabel* _title = nullptr;
    KitLabel* _description = nullptr;
    KeyedSlot* _slot = nullptr;
    QString _errorMessage;
};
