#pragma once

#include "auth/navigation_context.h"
#include "data/connections/preference_records.h"
#include "reports/actions/diagnostics_actions.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class QuietPeriod;
class ThemeProvider;
class QWidget;

// The settings feature's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct SettingsServices {
    // The general API host's client; unset: the shared one.
    DioClient* client = nullptr;
    // Unset: NavigationContext::forWidget (it replaces the location).
    std::function<NavigationContext(QWidget* page)> navigation;
    // Opens an in-app location on top of the current page; unset: the router.
    std::function<void(const QString& location)> push;
    FeaturePresenter presenter;
    // Unset: the application's provider.
    ThemeProvider* theme = nullptr;

    // --- Account. Unset: AuthService.
    std::function<QCoro::Task<bool>(QString current, QString next)> changePassword;
    // Read from the secure store when asked, never kept.
    std::function<QCoro::Task<std::optional<QString>>()> accessToken;
    std::function<std::optional<QString>()> userRole;
    // Whose id the copy rows offer; unset: DiagnosticsActions::copyTarget.
    std::function<DiagnosticsActions::CopyTarget()> copyTarget;
    // Unset: AppVersion::displayString.
    std::function<QString()> appVersion;
    // Puts a text on the clipboard; `secret` marks it for password managers
    // and clears it after a minute when it is still there. Unset: the
    // application's clipboard.
    std::function<void(const QString& text, bool secret)> copyText;

    // --- Diagnostics. Unset: DiagnosticsActions and the vertical onboarding provider.
    std::function<QCoro::Task<>(QWidget* context)> uploadLogs;
    std::function<void(QWidget* context)> copySheet;
    std::function<QCoro::Task<>()> resetVerticalOnboarding;

    // --- Notifications. Unset: the preference repositories over `client`.
    std::function<QCoro::Task<NotificationPreferencesResponse>()> fetchNotifications;
    std::function<QCoro::Task<NotificationPrefs>(Json patch)> updateNotifications;
    std::function<QCoro::Task<bool>()> fetchCallNotes;
    std::function<QCoro::Task<bool>(bool disclose)> updateCallNotes;
    // The save delay's timer; unset: QuietPeriod::timer.
    std::function<std::unique_ptr<QuietPeriod>()> quietPeriod;

    DioClient* dio() const;
    NavigationContext navigationFor(QWidget* page) const;
    void pushLocation(const QString& location) const;
    ThemeProvider& themeProvider() const;
    QString version() const;
    DiagnosticsActions::CopyTarget target() const;
    std::optional<QString> role() const;
    void copy(const QString& text, bool secret) const;
    std::unique_ptr<QuietPeriod> makeQuietPeriod() const;
    // This seam with every unset member filled in for `page`.
    SettingsServices over(QWidget* page) const;
};

// Puts `text` on the application's clipboard marked as a secret for
// password managers ("x-kde-passwordManagerHint"); after `clearAfter` the
// clipboard is emptied when it still holds `text`.
void copySecretToClipboard(
    const QString& text, std::chrono::milliseconds clearAfter = std::chrono::seconds(60));
