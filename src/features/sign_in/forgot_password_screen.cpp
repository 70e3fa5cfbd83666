#include "features/sign_in/forgot_password_screen.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "features/sign_in/sign_in_errors.h"
#include "shell/auth_elements.h"
#include "shell/auth_layout.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/text_action_button.h"

#include <QVBoxLayout>

namespace {

const QString resetDone
    = QStringLiteral("Your password has been successfully reset! You can now log in with your new password.");

CleanButton* fullWidthButton(const QString& label, CleanButtonVariant variant, QWidget* parent)
{
    CleanButtonStyle tall = CleanButtonStyles::standard;
    tall.padding = KitInsets::symmetric(24, 15);
    auto* button = new CleanButton(label, variant, parent, tall);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(48);
    return button;
}

} // namespace

ForgotPasswordScreen::ForgotPasswordScreen(
    std::function<void()> onBack, SignInServices services, QWidget* parent)
    : QWidget(parent)
    , _onBack(std::move(onBack))
    , _services(std::move(services))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    _success = new AuthNotice(AuthNotice::Kind::success, content);
    column->addWidget(_success);

    _requestStep = new QWidget(content);
    auto* request = new QVBoxLayout(_requestStep);
    request->setContentsMargins(0, 0, 0, 0);
    request->setSpacing(16);
    _email = makeAuthField(
        QStringLiteral("Email"), KitIcon::mail, ElegantTextField::Keyboard::email, _requestStep);
    _requestError = new AuthNotice(AuthNotice::Kind::error, _requestStep);
    _send = fullWidthButton(QStringLiteral("Send OTP"), CleanButtonVariant::outline, _requestStep);
    request->addWidget(_email);
    request->addWidget(_requestError);
    request->addWidget(_send);
    column->addWidget(_requestStep);

    _codeStep = new QWidget(content);
    auto* code = new QVBoxLayout(_codeStep);
    code->setContentsMargins(0, 0, 0, 0);
    code->setSpacing(16);
    _code = makeAuthField(
        QStringLiteral("Enter OTP"), KitIcon::hash, ElegantTextField::Keyboard::number, _codeStep);
    _newPassword = makeAuthField(
        QStringLiteral("New Password"), KitIcon::lock, ElegantTextField::Keyboard::password, _codeStep);
    _confirm = makeAuthField(
        QStringLiteral("Confirm Password"), KitIcon::lock, ElegantTextField::Keyboard::password, _codeStep);
    _codeError = new AuthNotice(AuthNotice::Kind::error, _codeStep);
    _reset = fullWidthButton(QStringLiteral("Reset Password"), CleanButtonVariant::primary, _codeStep);
    for (QWidget* w :
        { static_cast<QWidget*>(_code), static_cast<QWidget*>(_newPassword), static_cast<QWidget*>(_confirm),
            static_cast<QWidget*>(_codeError), static_cast<QWidget*>(_reset) })
        code->addWidget(w);
    column->addWidget(_codeStep);

    auto* back = new TextActionButton(QStringLiteral("Back to Login"), nullptr, AuthStyles::link);
    _back = back;
    connect(back, &TextActionButton::activated, this, [this] {
        if (_onBack)
            _onBack();
    });
    auto* footer = new QWidget;
    auto* footerRow = new QVBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addWidget(back, 0, Qt::AlignHCenter);

    AuthLayout::Options options;
    options.title = QStringLiteral("Reset Password");
    options.subtitle
        = QStringLiteral("Enter your email address and we'll send you a link to reset your password");
    _layout = new AuthLayout(options, content, footer, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_layout);

    for (ElegantTextField* field : { _email, _code, _newPassword, _confirm })
        connect(field, &ElegantTextField::textChanged, this, &ForgotPasswordScreen::refresh);
    connect(_send, &CleanButton::activated, this, &ForgotPasswordScreen::handlePasswordReset);
    connect(_reset, &CleanButton::activated, this, &ForgotPasswordScreen::handleResetPassword);
    refresh();
}

ForgotPasswordScreen::Step ForgotPasswordScreen::step() const
{
    if (_done)
        return Step::done;
    return _codeSent ? Step::code : Step::request;
}

QString ForgotPasswordScreen::errorMessage() const
{
    return _codeSent ? _codeError->message() : _requestError->message();
}

QString ForgotPasswordScreen::successMessage() const
{
    return _success->message();
}

QWidget* ForgotPasswordScreen::backLink() const
{
    return _back;
}

void ForgotPasswordScreen::refresh()
{
    const Step current = step();
    _requestStep->setVisible(current == Step::request);
    _codeStep->setVisible(current == Step::code);
    _success->setMessage(current == Step::code ? QStringLiteral("OTP sent! Please check your email inbox.")
            : current == Step::done            ? resetDone
                                               : QString());
    const QString email = _email->text();
    _send->setEnabled(!email.trimmed().isEmpty() && email.contains(QLatin1Char('@')) && !_loading);
    _send->setLoading(_loading && current == Step::request);
    _reset->setEnabled(_code->text().trimmed().size() >= minCodeLength
        && _newPassword->text().size() >= minPasswordLength && _confirm->text() == _newPassword->text()
        && !_loading);
    _reset->setLoading(_loading && current == Step::code);
}

void ForgotPasswordScreen::setError(const QString& message)
{
    (_codeSent ? _codeError : _requestError)->setMessage(message);
}

void ForgotPasswordScreen::handlePasswordReset()
{
    if (_loading)
        return;
    runDetached(doRequest());
}

void ForgotPasswordScreen::handleResetPassword()
{
    if (_loading)
        return;
    runDetached(doReset());
}

QCoro::Task<> ForgotPasswordScreen::doRequest()
{
    const QString email = _email->text().trimmed();
    if (email.isEmpty()) {
        setError(QStringLiteral("Please enter your email address"));
        co_return;
    }
    QPointer<ForgotPasswordScreen> self(this);
    _loading = true;
    setError({});
    refresh();
    AuthService& auth = _services.authService();
    try {
        QCoro::Task<AuthOutcome> request = auth.requestPasswordReset(email);
        const AuthOutcome outcome = co_await std::move(request);
        if (!self)
            co_return;
        if (outcome.success) {
            _codeSent = true;
            setError({});
        } else {
            setError(sign_in_errors::codeRequestText(outcome, true));
        }
    } catch (...) {
        if (self)
            self->setError(sign_in_errors::onOurSide);
    }
    if (self) {
        self->_loading = false;
        self->refresh();
    }
}

QCoro::Task<> ForgotPasswordScreen::doReset()
{
    const QString code = _code->text().trimmed();
    const QString password = _newPassword->text();
    if (code.isEmpty()) {
        setError(QStringLiteral("Please enter the OTP"));
        co_return;
    }
    if (password.isEmpty()) {
        setError(QStringLiteral("Please enter a new password"));
        co_return;
    }
    if (password.size() < minPasswordLength) {
        setError(QStringLiteral("Password must be at least 8 characters"));
        co_return;
    }
    if (_confirm->text() != password) {
        setError(QStringLiteral("Passwords do not match"));
        co_return;
    }
    QPointer<ForgotPasswordScreen> self(this);
    _loading = true;
    setError({});
    refresh();
    const QString email = _email->text().trimmed();
    AuthService& auth = _services.authService();
    try {
        QCoro::Task<AuthOutcome> reset = auth.resetPassword(email, password, code);
        const AuthOutcome outcome = co_await std::move(reset);
        if (!self)
            co_return;
        if (outcome.success) {
            setError({});
            _done = true;
        } else {
            setError(sign_in_errors::resetText(
                outcome, QStringLiteral("That code did not work. Please request a new one.")));
        }
    } catch (...) {
        if (self)
            self->setError(sign_in_errors::onOurSide);
    }
    if (self) {
        self->_loading = false;
        self->refresh();
    }
}
