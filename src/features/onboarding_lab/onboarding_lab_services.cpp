#include "features/onboarding_lab/onboarding_lab_services.h"

#include "data/onboarding_lab/lab_rehearsal.h"
#include "navigation/router.h"
#include "ui/kit/overlays/toast.h"

#include <chrono>

void OnboardingLabServices::startRehearsal(
    std::optional<QString> professionType, bool newFlow, std::optional<QString> moduleId) const
{
    if (start) {
        start(std::move(professionType), newFlow, std::move(moduleId));
        return;
    }
    if (professionType && moduleId)
        onboarding_lab::startRehearsalAtBeat(*professionType, newFlow, *moduleId);
    else
        onboarding_lab::startRehearsal(std::move(professionType), newFlow, 0);
}

void OnboardingLabServices::endRehearsal() const
{
    if (end)
        end();
    else
        onboarding_lab::endRehearsal();
}

void OnboardingLabServices::navigate(QWidget* page, const QString& location) const
{
    if (go) {
        go(page, location);
        return;
    }
    if (Router* router = page ? Router::of(page) : nullptr)
        router->go(location);
}

void OnboardingLabServices::showSnack(QWidget* page, const QString& text) const
{
    if (snack) {
        snack(page, text);
        return;
    }
    ToastOptions options;
    options.variant = ToastVariant::info;
    options.duration = std::chrono::seconds(1);
    showToast(page, text, options);
}
