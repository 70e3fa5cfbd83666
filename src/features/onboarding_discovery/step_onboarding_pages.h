#pragma once

#include "base/loadable.h"
#include "data/onboarding/onboarding_provider.h"
#include "features/onboarding_discovery/discovery_services.h"
#include "ui/onboarding/onboarding_input_field.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class LoadFaces;
class PrimaryButton;
class QVBoxLayout;

// The summary's load: one first load and, when it brought no supporter
// card, exactly one follow-up after `followUpAfter`; a failed follow-up
// keeps what the first load showed.
class OnboardingSummaryModel : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<step_onboarding::OnboardingSummary>()>;
    OnboardingSummaryModel(Fetch fetch, OnboardingTimers& timers,
        std::chrono::milliseconds followUpAfter = std::chrono::seconds(4), QObject* parent = nullptr);
    ~OnboardingSummaryModel() override;

    const LoadState& state() const { return _summary; }
    // Until the first load settles.
    bool loading() const { return !_summary.isSettled(); }
    const std::optional<step_onboarding::OnboardingSummary>& summary() const { return _summary.value(); }
    std::optional<QString> error() const;
    QCoro::Task<> load(bool isRetry = false);

Q_SIGNALS:
    void changed();

private:
    Fetch _fetch;
    OnboardingTimers& _timers;
    std::chrono::milliseconds _followUpAfter;
    int _timer = 0;
    Loadable<step_onboarding::OnboardingSummary> _summary;
};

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
        std::optional<OnboardingRepository> repository = std::nullopt,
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

// "/onboarding/summary": the success card with its badges, every step's
// outcome, the supporter card with its QR picture and link, and Continue.
class OnboardingSummaryPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingSummaryPage(OnboardingDiscoveryServices services = {},
        std::optional<OnboardingRepository> repository = std::nullopt,
        OnboardingTimers& timers = OnboardingTimers::system(), QWidget* parent = nullptr);

    OnboardingSummaryModel* model() const { return _model; }

private:
    void render();
    void goHome();

    OnboardingDiscoveryServices _services;
    OnboardingSummaryModel* _model = nullptr;
    LoadFaces* _faces = nullptr;
    PrimaryButton* _anyway = nullptr;
    QVBoxLayout* _column = nullptr;
};
