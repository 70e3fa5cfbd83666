#include "features/connector_setup/telegram_user_setup.h"

#include "base/async.h"
#include "features/connector_setup/key_setup_submit.h"

#include <QPointer>

namespace {

const QString telegramUserSendCodeFallback
    = QStringLiteral("I couldn't reach Telegram to send a code. Try again in a minute.");
const QString telegramUserSignInFallback
    = QStringLiteral("Something went wrong signing in. Try again in a minute.");
const QString telegramUserPasswordFallback
    = QStringLiteral("Something went wrong verifying your password. Try again.");

KeySetupErrorTable telegramUserErrors(const QString& fallback)
{
    const QString phone
        = QStringLiteral("That doesn't look like a valid phone number. Include the country code, e.g. +91…");
    const QString code
        = QStringLiteral("That code didn't match, or it expired. Double-check it, or go back and resend.");
    const QString password = QStringLiteral(
        "That password was rejected. Check your Telegram two-step verification password and try again.");
    KeySetupErrorTable table;
    table.style = KeySetupErrorStyle::codeFromReply;
    table.exactOnly = true;
    table.exact = {
        { QStringLiteral("telegram_user_phone_invalid"), phone },
        { QStringLiteral("missing_phone"), phone },
        { QStringLiteral("telegram_user_code_invalid"), code },
        { QStringLiteral("missing_code"), code },
        { QStringLiteral("telegram_user_password_invalid"), password },
        { QStringLiteral("missing_password"), password },
        { QStringLiteral("telegram_user_flood_wait"),
            QStringLiteral(
                "Telegram is rate-limiting new logins for this number. Wait a little while, then try "
                "again.") },
        { QStringLiteral("telegram_user_phone_banned"),
            QStringLiteral("Telegram has restricted this number, so I can't sign in with it.") },
        { QStringLiteral("telegram_user_app_unconfigured"),
            QStringLiteral("I'm not set up to connect Telegram accounts yet — please contact support.") },
        { QStringLiteral("invalid_login_token"),
            QStringLiteral("This login timed out. Go back and start again from your phone number.") },
    };
    table.general = fallback;
    return table;
}

} // namespace

TelegramUserSetupViewModel::TelegramUserSetupViewModel(ConnectorSetupServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

void TelegramUserSetupViewModel::setPhone(const QString& text)
{
    update(&TelegramUserSetupState::phone, text);
}

void TelegramUserSetupViewModel::setCode(const QString& text)
{
    update(&TelegramUserSetupState::code, text);
}

void TelegramUserSetupViewModel::setPassword(const QString& text)
{
    update(&TelegramUserSetupState::password, text);
}

void TelegramUserSetupViewModel::go(int step)
{
    if (step < 0 || step >= stepCount)
        return;
    update(&TelegramUserSetupState::step, step);
}

void TelegramUserSetupViewModel::back()
{
    if (_state.busy || _state.step == 0 || _state.step == doneStep)
        return;
    go(_state.step - 1);
}

bool TelegramUserSetupViewModel::canSendCode() const
{
    return !_state.phone.trimmed().isEmpty();
}

bool TelegramUserSetupViewModel::canSignIn() const
{
    return !_state.code.trimmed().isEmpty() && _state.loginToken.has_value();
}

bool TelegramUserSetupViewModel::canVerifyPassword() const
{
    return !_state.password.isEmpty() && _state.loginToken.has_value();
}

SetupBarStep TelegramUserSetupViewModel::bar() const
{
    SetupBarStep bar;
    if (_state.step >= doneStep) {
        bar.shown = false;
        return bar;
    }
    bar.backShown = _state.step > 0;
    bar.backEnabled = bar.backShown && !_state.busy;
    bar.busy = _state.busy;
    switch (_state.step) {
    case 0:
        bar.label = _state.busy ? QStringLiteral("Sending…") : QStringLiteral("Send code");
        bar.enabled = !_state.phone.trimmed().isEmpty();
        break;
    case 1:
        bar.label = _state.busy ? QStringLiteral("Checking…") : QStringLiteral("Verify");
        bar.enabled = !_state.code.trimmed().isEmpty();
        break;
    default:
        bar.label = _state.busy ? QStringLiteral("Verifying…") : QStringLiteral("Finish");
        bar.enabled = !_state.password.isEmpty();
        break;
    }
    bar.enabled = bar.enabled && !_state.busy;
    return bar;
}

void TelegramUserSetupViewModel::primary()
{
    switch (_state.step) {
    case 0:
        sendCode();
        break;
    case 1:
        signIn();
        break;
    case 2:
        verifyPassword();
        break;
    default:
        break;
    }
}

void TelegramUserSetupViewModel::sendCode()
{
    if (_state.busy || _state.step != 0 || !canSendCode())
        return;
    runDetached(doCall(Call::sendCode));
}

void TelegramUserSetupViewModel::signIn()
{
    if (_state.busy || _state.step != 1 || !canSignIn())
        return;
    runDetached(doCall(Call::signIn));
}

void TelegramUserSetupViewModel::verifyPassword()
{
    if (_state.busy || _state.step != 2 || !canVerifyPassword())
        return;
    runDetached(doCall(Call::verifyPassword));
}

void TelegramUserSetupViewModel::finish()
{
    if (_state.step == doneStep)
        _services.close(std::any(true));
}

QString TelegramUserSetupViewModel::friendly(const KeySetupOutcome& outcome, const QString& fallback)
{
    return telegramUserErrors(fallback).sentenceForCode(outcome.code);
}

QCoro::Task<> TelegramUserSetupViewModel::doCall(Call call)
{
    QPointer<TelegramUserSetupViewModel> self(this);
    _state.busy = true;
    _state.error.reset();
    Q_EMIT changed();
    QString path;
    QString fallback;
    QStringList accepted { QStringLiteral("success") };
    Json body = Json::object();
    switch (call) {
    case Call::sendCode:
        path = QStringLiteral("/oauth/telegram-user/send-code");
        fallback = telegramUserSendCodeFallback;
        body["phone"] = _state.phone.trimmed().toStdString();
        break;
    case Call::signIn:
        path = QStringLiteral("/oauth/telegram-user/sign-in");
        fallback = telegramUserSignInFallback;
        accepted << QStringLiteral("password_needed");
        body["loginToken"] = _state.loginToken.value_or(QString()).toStdString();
        body["code"] = _state.code.trimmed().toStdString();
        break;
    case Call::verifyPassword:
        path = QStringLiteral("/oauth/telegram-user/verify-password");
        fallback = telegramUserPasswordFallback;
        body["loginToken"] = _state.loginToken.value_or(QString()).toStdString();
        // Sent as typed: a password may begin or end with blanks.
        body["password"] = _state.password.toStdString();
        break;
    }
    DioClient* client = _services.http();
    const KeySetupOutcome outcome = co_await submitKeySetupAccepting(
        client, MicroserviceHost::auth, path, std::move(body), fallback, accepted);
    if (!self)
        co_return;
    _state.busy = false;
    std::optional<int> next;
    if (outcome.ok) {
        switch (call) {
        case Call::sendCode: {
            const auto token = outcome.reply.find("loginToken");
            if (token != outcome.reply.end() && token->is_string()) {
                _state.loginToken = json::toQString(token->get<std::string>());
                next = 1;
            }
            break;
        }
        case Call::signIn:
            next = outcome.replyStatus == QLatin1String("password_needed") ? 2 : doneStep;
            break;
        case Call::verifyPassword:
            next = doneStep;
            break;
        }
    }
    if (next)
        _state.step = *next;
    else
        _state.error = friendly(outcome.ok ? KeySetupOutcome {} : outcome, fallback);
    Q_EMIT changed();
}
