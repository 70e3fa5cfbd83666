#include "features/sign_in/collect_email_page.h"

#include "features/sign_in/collect_email_view_model.h"
#include "features/sign_in/revealing_notice.h"
#include "features/sign_in/sign_in_page_parts.h"
#include "shell/auth_elements.h"
#include "shell/auth_layout.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using SignInPageParts::fieldGap;
using SignInPageParts::showText;
using SignInPageParts::stepColumn;

// The link under the main button sits 12 px below it.
constexpr qreal linkGap = 12;

CleanButton* mainButton(const QString& label, QWidget* parent)
{
    auto* button = new CleanButton(label, CleanButtonVariant::primary, parent);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

CollectEmailPage::CollectEmailPage(QString stateKey, SignInServices services, QWidget* parent)
    : QWidget(parent)
{
    const NavigationContext navigation = services.navigationFor(this);
    _model = new CollectEmailViewModel(std::move(stateKey), std::move(services), navigation, this);
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };
    _steps = new QStackedWidget;

    _emailStep = new QWidget;
    QVBoxLayout* emailColumn = stepColumn(_emailStep);
    _email = makeAuthField(
        QStringLiteral("Email Address"), KitIcon::mail, ElegantTextField::Keyboard::email, _emailStep);
    _email->setHint(QStringLiteral("Enter your email address"));
    _email->setAutofocus(true);
    _emailError = new RevealingNotice(AuthNotice::Kind::error, fieldGap, _emailStep);
    _send = mainButton(QStringLiteral("Send Verification Code"), _emailStep);
    emailColumn->addWidget(_email);
    emailColumn->addWidget(_emailError);
    emailColumn->addSpacing(px(fieldGap));
    emailColumn->addWidget(_send);
    emailColumn->addStretch(1);
    connect(_email, &ElegantTextField::submitted, _model, &CollectEmailViewModel::sendCode);
    connect(_send, &CleanButton::activated, _model, &CollectEmailViewModel::sendCode);

    _codeStep = new QWidget;
    QVBoxLayout* codeColumn = stepColumn(_codeStep);
    TextFieldStyle codeStyle = AuthStyles::field;
    codeStyle.text = TextSpec { 20, 600, 8, 1.2 };
    _code = new ElegantTextField(_codeStep, codeStyle);
    _code->setLabel(QStringLiteral("Verification Code"));
    _code->setHint(QStringLiteral("000000"));
    _code->setKeyboard(ElegantTextField::Keyboard::number);
    _code->setMaxLength(CollectEmailViewModel::codeLength);
    if (auto* line = qobject_cast<QLineEdit*>(_code->editor()))
        line->setAlignment(Qt::AlignHCenter);
    _codeError = new RevealingNotice(AuthNotice::Kind::error, fieldGap, _codeStep);
    _verify = mainButton(QStringLiteral("Verify Code"), _codeStep);
    _change = new TextActionButton(
        QStringLiteral("Change Email or Resend Code"), _codeStep, AuthStyles::formLink);
    codeColumn->addWidget(_code);
    codeColumn->addWidget(_codeError);
    codeColumn->addSpacing(px(fieldGap));
    codeColumn->addWidget(_verify);
    codeColumn->addSpacing(px(linkGap));
    codeColumn->addWidget(_change, 0, Qt::AlignHCenter);
    codeColumn->addStretch(1);
    connect(_code, &ElegantTextField::submitted, _model, &CollectEmailViewModel::submitCode);
    connect(_verify, &CleanButton::activated, _model, &CollectEmailViewModel::submitCode);
    connect(_change, &TextActionButton::activated, _model, &CollectEmailViewModel::changeEmail);

    _steps->addWidget(_emailStep);
    _steps->addWidget(_codeStep);

    auto* footer = new QWidget;
    auto* footerRow = new QVBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    _back = new TextActionButton(QStringLiteral("Back to Login"), footer, AuthStyles::link);
    footerRow->addWidget(_back, 0, Qt::AlignHCenter);
    connect(_back, &TextActionButton::activated, _model, &CollectEmailViewModel::backToLogin);

    AuthLayout::Options options;
    _layout = new AuthLayout(options, _steps, footer, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_layout);

    connect(_email, &ElegantTextField::textChanged, _model, &CollectEmailViewModel::setEmail);
    connect(_code, &ElegantTextField::textChanged, _model, &CollectEmailViewModel::setCode);
    connect(_model, &CollectEmailViewModel::changed, this, &CollectEmailPage::render);
    render();
}

QString CollectEmailPage::errorMessage() const
{
    return _model->state().codeSent ? _codeError->message() : _emailError->message();
}

QString CollectEmailPage::title() const
{
    return _layout->title();
}

QString CollectEmailPage::subtitle() const
{
    return _layout->subtitle();
}

void CollectEmailPage::render()
{
    const CollectEmailPageState& state = _model->state();
    _layout->setTitle(_model->title());
    _layout->setSubtitle(_model->subtitle());
    _steps->setCurrentWidget(state.codeSent ? _codeStep : _emailStep);
    showText(_email, state.email);
    showText(_code, state.code);
    _email->setErrorText(state.emailFieldError.value_or(QString()));
    _emailError->setMessage(state.codeSent ? QString() : state.errorMessage);
    _codeError->setMessage(state.codeSent ? state.errorMessage : QString());
    _verify->setText(_model->mainButtonLabel());
    for (QWidget* control :
        { static_cast<QWidget*>(_email), static_cast<QWidget*>(_code), static_cast<QWidget*>(_send),
            static_cast<QWidget*>(_verify), static_cast<QWidget*>(_change), static_cast<QWidget*>(_back) })
        control->setEnabled(!state.submission.isLoading());
    _send->setLoading(state.submission.isLoading());
    _verify->setLoading(state.submission.isLoading());
}
