#include "features/sign_in/reset_password_screen.h"

#include "features/sign_in/reset_password_view_model.h"
#include "features/sign_in/revealing_notice.h"
#include "features/sign_in/sign_in_page_parts.h"
#include "navigation/back_step.h"
#include "shell/auth_elements.h"
#include "shell/auth_layout.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QKeyEvent>
#include <QVBoxLayout>

using SignInPageParts::fieldGap;

ResetPasswordScreen::ResetPasswordScreen(
    QString email, QString token, std::function<void()> onBack, SignInServices services, QWidget* parent)
    : QWidget(parent)
    , _onBack(std::move(onBack))
    , _services(std::move(services))
{
    _model = new ResetPasswordViewModel(std::move(email), std::move(token), _services, this);
    // Back (the window's back keys, the mouse's back button) leaves, as
    // Escape does.
    back_step::offer(this, [this] { goBack(); });
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(px(fieldGap));
    _success = new AuthNotice(AuthNotice::Kind::success, content);
    column->addWidget(_success);

    _form = new QWidget(content);
    QVBoxLayout* form = SignInPageParts::stepColumn(_form);
    _emailLabel = new KitLabel(
        _model->emailLine(), KitText::small.withWeight(400), ink(&AppTheme::txtSecondary, 0.7), _form);
    _newPassword = makeAuthField(
        QStringLiteral("New Password"), KitIcon::lock, ElegantTextField::Keyboard::password, _form);
    _newPassword->setAutofocus(true);
    _confirm = makeAuthField(
        QStringLiteral("Confirm Password"), KitIcon::lock, ElegantTextField::Keyboard::password, _form);
    _error = new RevealingNotice(AuthNotice::Kind::error, fieldGap, _form);
    _reset
        = SignInPageParts::tallButton(QStringLiteral("Reset Password"), CleanButtonVariant::primary, _form);
    form->addWidget(_emailLabel);
    form->addSpacing(px(fieldGap));
    form->addWidget(_newPassword);
    form->addSpacing(px(fieldGap));
    form->addWidget(_confirm);
    form->addWidget(_error);
    form->addSpacing(px(fieldGap));
    form->addWidget(_reset);
    column->addWidget(_form);

    auto* back = new TextActionButton(QStringLiteral("Back to Login"), nullptr, AuthStyles::link);
    connect(back, &TextActionButton::activated, this, &ResetPasswordScreen::goBack);
    QWidget* footer = SignInPageParts::centredFooter(back);

    AuthLayout::Options options;
    options.title = QStringLiteral("Set New Password");
    options.subtitle = QStringLiteral("Please enter your new password below");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AuthLayout(options, content, footer, this));

    connect(_newPassword, &ElegantTextField::textChanged, _model, &ResetPasswordViewModel::setNewPassword);
    connect(_confirm, &ElegantTextField::textChanged, _model, &ResetPasswordViewModel::setConfirmation);
    connect(_reset, &CleanButton::activated, _model, &ResetPasswordViewModel::resetPassword);
    connect(_model, &ResetPasswordViewModel::changed, this, &ResetPasswordScreen::render);
    render();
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
    if (event->key() == Qt::Key_Escape) {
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

void ResetPasswordScreen::render()
{
    const ResetPasswordScreenState& state = _model->state();
    if (_newPassword->text() != state.newPassword)
        _newPassword->setText(state.newPassword);
    if (_confirm->text() != state.confirmation)
        _confirm->setText(state.confirmation);
    _form->setVisible(!state.done);
    _success->setMessage(_model->successMessage());
    _error->setMessage(state.errorMessage);
    _reset->setLoading(state.submission.isLoading());
    _reset->setEnabled(!state.submission.isLoading());
}
