#pragma once

#include "features/onboarding/onboarding_services.h"

#include <QWidget>

class IngestionProgressStrip;
class KeyedSlot;
class KitLabel;
class OnboardingChromeShell;
class OnboardingFlavorStrip;
class OnboardingProgressStrip;
class QStackedLayout;
class WalkerViewModel;

// "/onboarding/walker": the hub of the guided onboarding. A stacked view of
// the loading skeleton (with the persona's flavour line), the current
// substep (its heading, description and card), and the error view with
// "Retry", inside the onboarding frame with the progress and ingestion
// strips. Alt+Left, the Back key and the mouse's back button step back one
// beat.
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
    QWidget* errorView() const { return _errorView; }
    KitLabel* errorText() const { return _errorText; }
    OnboardingProgressStrip* progressStrip() const { return _progress; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void render();
    void showView(QWidget* view);
    QWidget* makeRendering(QWidget* parent);

    OnboardingServices _services;
    WalkerViewModel* _viewModel = nullptr;
    OnboardingChromeShell* _chrome = nullptr;
    OnboardingProgressStrip* _progress = nullptr;
    QStackedLayout* _stack = nullptr;
    QWidget* _loading = nullptr;
    QWidget* _substep = nullptr;
    QWidget* _errorView = nullptr;
    KitLabel* _title = nullptr;
    KitLabel* _description = nullptr;
    KeyedSlot* _slot = nullptr;
    KitLabel* _errorText = nullptr;
};
