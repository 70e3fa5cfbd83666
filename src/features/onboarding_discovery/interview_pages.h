#pragma once

#include "features/onboarding_discovery/discovery_services.h"
#include "features/onboarding_discovery/qa_interview.h"

#include <QWidget>

#include <optional>

class OnboardingQACard;
class PrimaryButton;

// Where the interview page starts and where it leaves for.
struct InterviewPageArgs {
    QString stepId = QStringLiteral("research");
    QString substepId = QStringLiteral("personal_background");
    std::optional<QString> returnTo;
    bool showProgress = true;
    bool gapEntry = false;
    std::optional<QString> gapTitle;
    std::optional<Json> returnState; // a map

    // The navigation's extra data of "/onboarding/research/interview": a
    // map, else nothing; "returnTo" defaults to the walker there.
    static InterviewPageArgs fromExtra(const Json* extra);

    QString heading() const;
    QString line() const;
    QString doneLabel() const;
    QString backRoute() const { return returnTo.value_or(QStringLiteral("/onboarding/vertical/ready")); }
    QString doneRoute() const { return returnTo.value_or(QStringLiteral("/dashboard")); }
};

// The background interview, or one gap research could not fill, in the
// onboarding frame; Back and the done button go where it was opened from,
// with the opener's state handed back.
class OnboardingVerticalQAPage : public QWidget {
    Q_OBJECT
public:
    OnboardingVerticalQAPage(InterviewPageArgs args, OnboardingDiscoveryServices services = {},
        std::optional<QaInterviewCalls> calls = std::nullopt, QWidget* parent = nullptr);

    const InterviewPageArgs& args() const { return _args; }
    bool done() const { return _done; }
    OnboardingQACard* card() const { return _card; }
    PrimaryButton* doneButton() const { return _doneButton; }

    void goBack();
    void finish();

private:
    void leaveFor(const QString& route);

    InterviewPageArgs _args;
    OnboardingDiscoveryServices _services;
    OnboardingQACard* _card = nullptr;
    PrimaryButton* _doneButton = nullptr;
    bool _done = false;
};

// The developer preview of the interview for any step and substep.
class OnboardingQATestPage : public QWidget {
    Q_OBJECT
public:
    OnboardingQATestPage(QString stepId, QString substepId,
        std::optional<QaInterviewCalls> calls = std::nullopt, QWidget* parent = nullptr);
};
