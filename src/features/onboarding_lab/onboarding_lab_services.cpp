#include "features/onboarding_lab/onboarding_lab_services.h"

#include "data/onboarding_lab/lab_rehearsal.h"
#include "navigation/router.h"
#include "ui/kit/overlays/toast.h"

#include <QPointer>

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

void OnboardingLabServices::navigate(const QString& location) const
{
    if (go)
        go(location);
}

void OnboardingLabServices::showSnack(const QString& text) const
{
    if (snack)
        snack(text);
}

OnboardingLabServices OnboardingLabServices::overPage(QWidget* page) const
{
    OnboardingLabServices services = *this;
    const QPointer<QWidget> guard(page);
    if (!services.go) {
        services.go = [guard](const QString& location) {
            if (Router* router = guard ? Router::of(guard) : nullptr)
                router->go(location);
        };
    }
    if (!services.snack) {
        services.snack = [guard](const QString& text) {
            ToastOptions options;
            options.variant = ToastVariant::info;
            options.duration = std::chrono::seconds(1);
            showToast(guard.data(), text, options);
        };
    }
    return services;
}
