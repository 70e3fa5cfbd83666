#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the onboarding lab's pages reach; unset members take the
// application's. The page-bound members (go, snack) are filled by the page
// over itself (overPage); unset there, they do nothing.
struct OnboardingLabServices {
    // Installs a rehearsal: no persona (the persona pick chooses it) at the
    // first phase, or a persona landing on the phase of a module id.
    std::function<void(std::optional<QString> professionType, bool newFlow, std::optional<QString> moduleId)>
        start;
    // Ends any rehearsal (both override slots).
    std::function<void()> end;
    // Replaces the location of the page's window.
    std::function<void(const QString& location)> go;
    // Shows a short message (the gallery's snack bar).
    std::function<void(const QString& text)> snack;

    void startRehearsal(
        std::optional<QString> professionType, bool newFlow, std::optional<QString> moduleId) const;
    void endRehearsal() const;
    void navigate(const QString& location) const;
    void showSnack(const QString& text) const;
    // A copy whose unset go and snack act over `page`: its router and its
    // window's toasts.
    OnboardingLabServices overPage(QWidget* page) const;
};
