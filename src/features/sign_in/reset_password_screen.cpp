#include "features/sign_in/reset_password_screen.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "features/sign_in/sign_in_errors.h"
#include "shell/auth_elements.h"
#include "shell/auth_layout.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"

#include <QKeyEvent>
#include <QVBoxLayout>

ResetPasswordScreen::ResetPasswordScreen(
    QString email, QString token, std::function<void()> onBack, SignInServices services, QWidget* parent)
    : QWidget(parent)
    , _emailInput(std::move(email))
    , _token(std::move(token))
    , _onBack(std::move(onBack))
    , _services(std::move(services))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    _success = new AuthNotice(AuthNotice::Kind::success, content);
    column->addWidget(_success);

    _form = new QWidget(content);
    auto* form = new QVBoxLayout(_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(16);
    _emailLabel = new KitLabel(QStringLiteral("Email: ") + _emailInput, KitText::small.withWeight(400),
        ink(&AppTheme::txtSecondary, 0.7), _form);
    _newPassword = makeAuthField(
        QStringLiteral("New Password"), KitIcon::lock, ElegantTextField::Keyboard::password, _form);
    _confirm = makeAuthField(
        QStringLiteral("Confirm Password"), KitIcon::lock, ElegantTextField::Keyboard::password, _form);
    _error = new AuthNotice(AuthNotice::Kind::error, _form);
    CleanButtonStyle tall = CleanButtonStyles::standard;
    tall.padding = KitInsets::symmetric(24, 15);
    _reset = new CleanButton(QStringLiteral("Reset Password"), CleanButtonVariant::primary, _form, tall);
    _reset->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (QWidget* w : { static_cast<QWidget*>(_emailLabel), static_cast<QWidget*>(_newPassword),
             static_cast<QWidget*>(_confirm), static_cast<QWidget*>(_error), static_cast<QWidget*>(_reset) })
        form->addWidget(w);
    column->addWidget(_form);
    connect(_reset, &CleanButton::activated, this, &ResetPasswordScreen::handleResetPassword);

    auto* back = new TextActionButton(QStringLiteral("Back to Login"), nullptr, AuthStyles::link);
    connect(back, &TextActionButton::activated, this, &ResetPasswordScreen::goBack);
    auto* footer = new QWidget;
    auto* footerRow = new QVBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addWidget(back, 0, Qt::AlignHCenter);

    AuthLayout::Options options;
    options.title = QStringLiteral("Set New Password");
    options.subtitle = QStringLiteral("Please enter your new password below");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AuthLayout(options, content, footer, this));
}

QString ResetPasswordScreen::errorMessage() const
{
    return _error->message();
}

QString ResetPasswordScreen::emailLine() const
{
    return _emailLabel->text();
}

void ResetPasswordScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape
        || (event->key() == Qt::Key_Left && event->modifiers() & Qt::AltModifier)) {
        goBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ResetPasswordScreen::goBack()
{
    if (_onBack)
        _onBack();
    else
        _services.navigationFor(this).navigate(QStringLiteral("/login"));
}

void ResetPasswordScreen::setLoading(bool loading)
{
    _loading = loading;
    _reset->setLoading(loading);
    _reset->setEnabled(!loading);
}

void ResetPasswordScreen::handleResetPassword()
{
    if (_loading)
        return;
    runDetached(doReset());
}

QCoro::Task<> ResetPasswordScreen::doReset()
{
    const QString password = _newPassword->text();
    if (password.isEmpty()) {
        _error->setMessage(QStringLiteral("Please enter a new password"));
        co_return;
    }
    if (password.size() < minPasswordLength) {
        _error->setMessage(QStringLiteral("Password must be at least 8 characters"));
        co_return;
    }
    if (_confirm->text() != password) {
        _error->setMessage(QStringLiteral("Passwords do not match"));
        co_return;
    }
    QPointer<ResetPasswordScreen> self(this);
    setLoading(true);
    _error->clear();
    const QString email = _emailInput;
    const QString token = _token;
    AuthService& auth = _services.authService();
    try {
        QCoro::Task<AuthOutcome> reset = auth.resetPassword(email, password, token);
        const AuthOutcome outcome = co_await std::move(reset);
        if (!self)
            co_return;
        if (outcome.success) {
            _error->clear();
            _done = true;
            _form->setVisible(false);
            _success->setMessage(QStringLiteral(
                "Your password has been successfully reset! You can now log in with your new password."));
        } else {
            _error->setMessage(sign_in_errors::resetText(
                outcome, QStringLiteral("That reset link did not work. Please request a new one.")));
        }
    } catch (...) {
        if (self)
            self->_error->setMessage(sign_in_errors::onOurSide);
    }
    if (self)
        self->setLoading(false);
}
