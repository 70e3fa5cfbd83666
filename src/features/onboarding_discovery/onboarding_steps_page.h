#pragma once

#include "data/onboarding/onboarding_provider.h"
#include "features/onboarding_discovery/discovery_services.h"
#include "ui/onboarding/onboarding_input_field.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class LoadFaces;
class QVBoxLayout;

// "/onboarding": the older step-based onboarding over OnboardingProvider:
// the progress header, the step that needs attention with its input,
// status box and actions, the options menu, and the move to the summary
// when the server says onboarding is complete. A failed action keeps the
// page and the typed text and says so in a toast; the buttons are off while
// a request runs.
class OnboardingStepsPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingStepsPage(OnboardingDiscoveryServices services = {},
        step_onboarding::TimerFactory timers = {}, QWidget* parent = nullptr);
    ~OnboardingStepsPage() override;

    OnboardingProvider* provider() const { return _provider; }
    OnboardingInputField* input() const { return _input; }

    void submitInput(const QString& stepId, const QString& text);
    void retry(const QString& stepId);
    void skip(const QString& stepId);
    void skipForNow();
    void dontShowAgain();

private:
    void render();
    QWidget* stepCard(const step_onboarding::OnboardingStep& step);
    QCoro::Task<> runAction(QCoro::Task<bool> action, QString fallback);

    OnboardingDiscoveryServices _services;
    OnboardingProvider* _provider = nullptr;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _column = nullptr;
    QPointer<OnboardingInputField> _input;
    QString _inputKey;
    double _shownProgress = 0; // the progress the bar last showed, eased from on the next render
    QString _typed;
    bool _leaving = false;
};
