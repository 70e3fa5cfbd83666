#pragma once

#include "base/view_model.h"
#include "features/settings/settings_services.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

struct PrivacyState {
    QString current;
    QString next;
    QString confirmation;
    bool updating = false;
};

namespace privacy {

// Why a change may not be sent, in the order the checks run: an empty new
// password or confirmation, the two differing (exactly, blanks and all), a
// new password under 6 UTF-16 code units. Nothing when it may be sent.
std::optional<QString> refusal(const QString& next, const QString& confirmation);

inline constexpr auto successToast = "Password changed successfully!";
inline constexpr auto refusedToast = "Failed to change password. Please check your current password.";
inline constexpr auto errorToast = "An error occurred. Please try again.";

} // namespace privacy

// The password change of "/settings/privacy".
class PrivacyViewModel : public StateViewModel<PrivacyState> {
    Q_OBJECT
public:
    explicit PrivacyViewModel(SettingsServices services, QObject* parent = nullptr);

    void setCurrent(const QString& text) { update(&PrivacyState::current, text); }
    void setNext(const QString& text) { update(&PrivacyState::next, text); }
    void setConfirmation(const QString& text) { update(&PrivacyState::confirmation, text); }

    bool canSubmit() const { return !state().updating; }
    void submit();

private:
    QCoro::Task<> doChange();

    SettingsServices _services;
};
