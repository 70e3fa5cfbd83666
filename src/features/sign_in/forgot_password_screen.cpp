#include "features/sign_in/forgot_password_screen.h"

#include "features/sign_in/forgot_password_view_model.h"
#include "features/sign_in/revealing_notice.h"
#include "features/sign_in/sign_in_page_parts.h"
#include "shell/auth_elements.h"
#include "shell/auth_layout.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

namespace {

using SignInPageParts::buttonHeight;
using SignInPageParts::fieldGap;
using SignInPageParts::showText;
using SignInPageParts::stepColumn;

CleanButton* fullWidthButton(const QString& label, CleanButtonVariant variant, QWidget* parent)
{
    CleanButton* button = SignInPageParts::tallButton(label, variant, parent);
    button->setMinimumHeight(ZoomScope::px(parent, buttonHeight));
    return button;
}

} // namespace

ForgotPasswordScreen::ForgotPasswordScreen(
    std::function<void()> onBack, SignInServices services, QWidget* parent)
    : QWidget(parent)
    , _onBack(std::move(onBack))
{
    _model = new ForgotPasswordViewModel(std::move(services), this);
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(px(fieldGap));

    _success = new AuthNotice(AuthNotice::Kind::success, content);
    column->addWidget(_success);

    _requestStep = new QWidget(content);
    QVBoxLayout* request = stepColumn(_requestStep);
    _email = makeAuthField(
        QStringLiteral("Email"), KitIcon::mail, ElegantTextField::Keyboard::email, _requestStep);
    _email->setAutofocus(true);
    _requestError = new RevealingNotice(AuthNotice::Kind::error, fieldGap, _requestStep);
    _send = fullWidthButton(QStringLiteral("Send OTP"), CleanButtonVariant::outline, _requestStep);
    request->addWidget(_email);
    request->addWidget(_requestError);
    request->addSpacing(px(fieldGap));
    request->addWidget(_send);
    column->addWidget(_requestStep);

    _codeStep = new QWidget(content);
    QVBoxLayout* code = stepColumn(_codeStep);
    _code = makeAuthField(
        QStringLiteral("Enter OTP"), KitIcon::hash, ElegantTextField::Keyboard::number, _codeStep);
    _newPassword = makeAuthField(
        QStringLiteral("New Password"), KitIcon::lock, ElegantTextField::Keyboard::password, _codeStep);
    _confirm = makeAuthField(
        QStringLiteral("Confirm Password"), KitIcon::lock, ElegantTextField::Keyboard::password, _codeStep);
    _codeError = new RevealingNotice(AuthNotice::Kind::error, fieldGap, _codeStep);
    _reset = fullWidthButton(QStringLiteral("Reset Password"), CleanButtonVariant::primary, _codeStep);
    code->addWidget(_code);
    code->addSpacing(px(fieldGap));
    code->addWidget(_newPassword);
    code->addSpacing(px(fieldGap));
    code->addWidget(_confirm);
    code->addWidget(_codeError);
    code->addSpacing(px(fieldGap));
    code->addWidget(_reset);
    column->addWidget(_codeStep);

    auto* back = new TextActionButton(QStringLiteral("Back to Login"), nullptr, AuthStyles::link);
    _back = back;
    connect(back, &TextActionButton::activated, this, [this] {
        if (_onBack)
            _onBack();
    });
    QWidget* footer = SignInPageParts::centredFooter(back);

    AuthLayout::Options options;
    options.title = QStringLiteral("Reset Password");
    options.subtitle
        = QStringLiteral("Enter your email address and we'll send you a link to reset your password");
    _layout = new AuthLayout(options, content, footer, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_layout);

    connect(_email, &ElegantTextField::textChanged, _model, &ForgotPasswordViewModel::setEmail);
    connect(_code, &ElegantTextField::textChanged, _model, &ForgotPasswordViewModel::setCode);
    connect(_newPassword, &ElegantTextField::textChanged, _model, &ForgotPasswordViewModel::setNewPassword);
    connect(_confirm, &ElegantTextField::textChanged, _model, &ForgotPasswordViewModel::setConfirmation);
    connect(_send, &CleanButton::activated, _model, &ForgotPasswordViewModel::requestCode);
    connect(_reset, &CleanButton::activated, _model, &ForgotPasswordViewModel::resetPassword);
    connect(_model, &ForgotPasswordViewModel::changed, this, &ForgotPasswordScreen::render);
    render();
}

QString ForgotPasswordScreen::errorMessage() const
{
    return _model->step() == ForgotPasswordViewModel::Step::code ? _codeError->message()
                                                                 : _requestError->message();
}

QString ForgotPasswordScreen::successMessage() const
{
    return _success->message();
}

void ForgotPasswordScreen::render()
{
    using Step = ForgotPasswordViewModel::Step;
    const ForgotPasswordScreenState& state = _model->state();
    const Step step = _model->step();
    _requestStep->setVisible(step == Step::request);
    _codeStep->setVisible(step == Step::code);
    _success->setMessage(_model->successMessage());
    showText(_email, state.email);
    showText(_code, state.code);
    showText(_newPassword, state.newPassword);
    showText(_confirm, state.confirmation);
    _requestError->setMessage(step == Step::request ? state.errorMessage : QString());
    _codeError->setMessage(step == Step::code ? state.errorMessage : QString());
    _send->setEnabled(_model->canRequestCode());
    _send->setLoading(state.submission.isLoading() && step == Step::request);
    _reset->setEnabled(_model->canReset());
    _reset->setLoading(state.submission.isLoading() && step == Step::code);
}
