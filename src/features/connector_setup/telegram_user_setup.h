#pragma once

#include "base/view_model.h"
#include "features/connector_setup/api_key_setup_view_model.h"
#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/key_setup_errors.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

struct KeySetupOutcome;

struct TelegramUserSetupState {
    // 0 phone, 1 code, 2 two-step password, 3 done.
    int step = 0;
    bool busy = false;
    std::optional<QString> error;
    QString phone;
    QString code;
    QString password;
    // The current login attempt's token, from the send-code reply.
    std::optional<QString> loginToken;
};

// Signs a Telegram user account in: the phone number, the login code and,
// when the account asks for it, the two-step password, each posted to the
// authentication host in turn.
class TelegramUserSetupViewModel : public StateViewModel<TelegramUserSetupState> {
    Q_OBJECT
public:
    static constexpr int stepCount = 4;
    static constexpr int doneStep = 3;

    explicit TelegramUserSetupViewModel(ConnectorSetupServices services, QObject* parent = nullptr);

    void setPhone(const QString& text);
    void setCode(const QString& text);
    void setPassword(const QString& text);

    void go(int step);
    void back();
    SetupBarStep bar() const;
    void primary();
    void sendCode();
    void signIn();
    void verifyPassword();
    void finish();

    bool canSendCode() const;
    bool canSignIn() const;
    bool canVerifyPassword() const;

    // The sentence of a failed call, or `fallback`.
    static QString friendly(const KeySetupOutcome& outcome, const QString& fallback);

private:
    enum class Call { sendCode, signIn, verifyPassword };
    QCoro::Task<> doCall(Call call);

    ConnectorSetupServices _services;
};
