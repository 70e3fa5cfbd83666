#include "features/settings/settings_services.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "data/connections/preference_repositories.h"
#include "data/planning/vertical_onboarding_state.h"
#include "features/settings/quiet_period.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "system/app_version.h"
#include "ui/style/theme_provider.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>

DioClient* SettingsServices::dio() const
{
    return client ? client : &DioClient::instance();
}

NavigationContext SettingsServices::navigationFor(QWidget* page) const
{
    return navigation ? navigation(page) : NavigationContext::forWidget(page);
}

void SettingsServices::pushLocation(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(
            [](Router* r, QString where) -> QCoro::Task<> { co_await r->push(where); }(router, location));
}

ThemeProvider& SettingsServices::themeProvider() const
{
    return theme ? *theme : ThemeProvider::instance();
}

QString SettingsServices::version() const
{
    return appVersion ? appVersion() : AppVersion::displayString();
}

DiagnosticsActions::CopyTarget SettingsServices::target() const
{
    return copyTarget ? copyTarget() : DiagnosticsActions::copyTarget();
}

std::optional<QString> SettingsServices::role() const
{
    if (userRole)
        return userRole();
    const std::optional<User>& user = AuthService::instance().currentUser();
    if (!user)
        return std::nullopt;
    return user->role;
}

void SettingsServices::copy(const QString& text, bool secret) const
{
    if (copyText) {
        copyText(text, secret);
        return;
    }
    if (secret) {
        copySecretToClipboard(text);
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

std::unique_ptr<QuietPeriod> SettingsServices::makeQuietPeriod() const
{
    return quietPeriod ? quietPeriod() : QuietPeriod::timer();
}

SettingsServices SettingsServices::over(QWidget* page) const
{
    SettingsServices s = *this;
    s.presenter = presenter.orKitOver(page);
    DioClient* shared = dio();
    if (!s.changePassword) {
        s.changePassword = [](QString current, QString next) {
            return AuthService::instance().changePassword(std::move(current), std::move(next));
        };
    }
    if (!s.accessToken)
        s.accessToken = [] { return AuthService::instance().getAccessToken(); };
    if (!s.uploadLogs)
        s.uploadLogs = [](QWidget* context) { return DiagnosticsActions::handleUploadLogs(context); };
    if (!s.copySheet)
        s.copySheet = [](QWidget* context) { DiagnosticsActions::showCopyOptionsSheet(context); };
    if (!s.resetVerticalOnboarding) {
        s.resetVerticalOnboarding = []() -> QCoro::Task<> {
            VerticalOnboardingService().resetState();
            co_return;
        };
    }
    if (!s.fetchNotifications) {
        s.fetchNotifications = [shared]() -> QCoro::Task<NotificationPreferencesResponse> {
            NotificationPreferencesRepository repository(shared);
            co_return co_await repository.fetch();
        };
    }
    if (!s.updateNotifications) {
        s.updateNotifications = [shared](Json patch) -> QCoro::Task<NotificationPrefs> {
            NotificationPreferencesRepository repository(shared);
            co_return co_await repository.update(std::move(patch));
        };
    }
    if (!s.fetchCallNotes) {
        s.fetchCallNotes = [shared]() -> QCoro::Task<bool> {
            VoicePreferencesRepository repository(shared);
            co_return co_await repository.fetch();
        };
    }
    if (!s.updateCallNotes) {
        s.updateCallNotes = [shared](bool disclose) -> QCoro::Task<bool> {
            VoicePreferencesRepository repository(shared);
            co_return co_await repository.update(disclose);
        };
    }
    return s;
}

void copySecretToClipboard(const QString& text, std::chrono::milliseconds clearAfter)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    clipboard->setMimeData(data);
    QTimer::singleShot(clearAfter, qApp, [text] {
        QClipboard* board = QGuiApplication::clipboard();
        if (board && board->text() == text)
            board->clear();
    });
}
