#pragma once

#include "base/json.h"
#include "data/onboarding/onboarding_completion.h"
#include "data/onboarding/step_onboarding_models.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class DioClient;
class OnboardingTransport;

// The REST client of the step-based onboarding on the general API host. It
// sends through the rehearsal override while one is set when it is made,
// else through the client it is given (see onboarding::transportChoices),
// and keeps no state.
//
// Every reply that is read goes through one unwrap: a map whose `data` is a
// map gives that inner map, another map gives itself, anything else (a
// list, a text, nothing) gives an empty map, read with the values'
// defaults. Each call logs "[OnboardingRepository] Error ...: <failure>" to
// the debug output when it fails and throws the failure on as it came;
// statuses are not mapped (the shared client's error carries them).
class OnboardingRepository {
public:
    // Fetches the session context again after completion; its failure is
    // only logged.
    using SessionRefresh = onboarding::SessionRefresh;

    // On `client` (the shared DioClient when null).
    explicit OnboardingRepository(DioClient* client, SessionRefresh sessionRefresh = {});
    explicit OnboardingRepository(
        std::shared_ptr<OnboardingTransport> transport, SessionRefresh sessionRefresh = {});

    // GET /onboarding/config
    QCoro::Task<step_onboarding::OnboardingConfig> getConfig() const;
    // GET /onboarding
    QCoro::Task<step_onboarding::OnboardingStatus> getStatus() const;
    // GET /onboarding/summary
    QCoro::Task<step_onboarding::OnboardingSummary> getSummary() const;
    // PUT /onboarding/kick-off with {"step": stepId, ...data} (an entry of
    // `data` named "step" replaces it); the reply is not read.
    QCoro::Task<> kickOff(QString stepId, Json data) const;
    // POST /onboarding/steps/<stepId>/retry
    QCoro::Task<step_onboarding::OnboardingStatus> retryStep(QString stepId) const;
    // PUT /onboarding/steps/<stepId>/skip
    QCoro::Task<step_onboarding::OnboardingStatus> skipStep(QString stepId) const;
    // POST /onboarding/reset: starts onboarding again from its beginning (the
    // dashboard's "Restart onboarding"); the new status.
    QCoro::Task<step_onboarding::OnboardingStatus> reset() const;
    // The shared completion (onboarding::completeOnboarding): PUT
    // /onboarding/complete with {"reason"}, then the session refresh (whose
    // failure is only logged); the status of the PUT.
    QCoro::Task<step_onboarding::OnboardingStatus> completeOnboarding(QString reason) const;
    // GET /onboarding/qa/next?stepId=&substepId=
    QCoro::Task<step_onboarding::QANextResponse> getQANext(QString stepId, QString substepId) const;
    // POST /onboarding/qa/answer with stepId, substepId, answer, mode and
    // rawContent only when given; the reply's qaHistoryLength (0 when
    // missing).
    QCoro::Task<qint64> submitQAAnswer(Json answer, QString mode, std::optional<QString> rawContent,
        QString stepId, QString substepId) const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
    SessionRefresh _sessionRefresh;
};
