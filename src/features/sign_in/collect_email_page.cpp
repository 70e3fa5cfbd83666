#include "features/sign_in/collect_email_page.h"

#include "app_state/auth_state.h"
#include "auth/auth_service.h"
#include "auth/post_auth_navigation.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "features/sign_in/sign_in_errors.h"
#include "shell/auth_elements.h"
#include "shell/auth_layout.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/text_action_button.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString workspaceUnavailable = QStringLiteral(
    "You're signed in, but I couldn't load your workspace just yet. Check your connection and tap Continue.");

CleanButton* mainButton(const QString& label, QWidget* parent)
{
    auto* button = new CleanButton(label, CleanButtonVariant::primary, parent);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

CollectEmailPage::CollectEmailPage(QString stateKey, SignInServices services, QWidget* parent)
    : QWidget(parent)
    , _stateKey(std::move(stateKey))
    , _services(std::move(services))
{
    _steps = new QStackedWidget;

    _emailStep = new QWidget;
    auto* emailColumn = new QVBoxLayout(_emailStep);
    emailColumn->setContentsMargins(0, 0, 0, 0);
    emailColumn->setSpacing(16);
    _email = makeAuthField(
        QStringLiteral("Email Address"), KitIcon::mail, ElegantTextField::Keyboard::email, _emailStep);
    _email->setHint(QStringLiteral("Enter your email address"));
    _email->setValidator(&CollectEmailPage::validateEmail);
    _emailError = new AuthNotice(AuthNotice::Kind::error, _emailStep);
    _send = mainButton(QStringLiteral("Send Verification Code"), _emailStep);
    emailColumn->addWidget(_email);
    emailColumn->addWidget(_emailError);
    emailColumn->addWidget(_send);
    emailColumn->addStretch(1);
    connect(_email, &ElegantTextField::submitted, this, &CollectEmailPage::sendOtp);
    connect(_send, &CleanButton::activated, this, &CollectEmailPage::sendOtp);

    _codeStep = new QWidget;
    auto* codeColumn = new QVBoxLayout(_codeStep);
    codeColumn->setContentsMargins(0, 0, 0, 0);
    codeColumn->setSpacing(16);
    TextFieldStyle codeStyle = AuthStyles::field;
    codeStyle.text = TextSpec { 20, 600, 8, 1.2 };
    _code = new ElegantTextField(_codeStep, codeStyle);
    _code->setLabel(QStringLiteral("Verification Code"));
    _code->setHint(QStringLiteral("000000"));
    _code->setKeyboard(ElegantTextField::Keyboard::number);
    _code->setMaxLength(codeLength);
    if (auto* line = qobject_cast<QLineEdit*>(_code->editor()))
        line->setAlignment(Qt::AlignHCenter);
    _codeError = new AuthNotice(AuthNotice::Kind::error, _codeStep);
    _verify = mainButton(QStringLiteral("Verify Code"), _codeStep);
    _change = new TextActionButton(
        QStringLiteral("Change Email or Resend Code"), _codeStep, AuthStyles::formLink);
    codeColumn->addWidget(_code);
    codeColumn->addWidget(_codeError);
    codeColumn->addWidget(_verify);
    codeColumn->addSpacing(-4);
    codeColumn->addWidget(_change, 0, Qt::AlignHCenter);
    codeColumn->addStretch(1);
    const auto mainAction = [this] {
        if (_continueNeeded)
            completeSignIn();
        else
            verifyOtp();
    };
    connect(_code, &ElegantTextField::submitted, this, mainAction);
    connect(_verify, &CleanButton::activated, this, mainAction);
    connect(_change, &TextActionButton::activated, this, &CollectEmailPage::changeEmail);

    _steps->addWidget(_emailStep);
    _steps->addWidget(_codeStep);

    auto* footer = new QWidget;
    auto* footerRow = new QVBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    _back = new TextActionButton(QStringLiteral("Back to Login"), footer, AuthStyles::link);
    footerRow->addWidget(_back, 0, Qt::AlignHCenter);
    connect(_back, &TextActionButton::activated, this,
        [this] { _services.navigationFor(this).navigate(QStringLiteral("/login")); });

    AuthLayout::Options options;
    _layout = new AuthLayout(options, _steps, footer, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_layout);
    refresh();
}

std::optional<QString> CollectEmailPage::validateEmail(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[\w\-\.]+@([\w-]+\.)+[\w-]{2,4}$)"));
    if (text.trimmed().isEmpty())
        return QStringLiteral("Please enter your email address");
    if (!pattern.match(text.trimmed()).hasMatch())
        return QStringLiteral("Please enter a valid email address");
    return std::nullopt;
}

QString CollectEmailPage::errorMessage() const
{
    return _codeSent ? _codeError->message() : _emailError->message();
}

QString CollectEmailPage::title() const
{
    return _layout->title();
}

QString CollectEmailPage::subtitle() const
{
    return _layout->subtitle();
}

void CollectEmailPage::setError(const QString& message)
{
    (_codeSent ? _codeError : _emailError)->setMessage(message);
}

void CollectEmailPage::refresh()
{
    if (_codeSent) {
        _layout->setTitle(QStringLiteral("Verify Your Email"));
        _layout->setSubtitle(
            QStringLiteral("Enter the verification code sent to ") + _email->text().trimmed());
        _steps->setCurrentWidget(_codeStep);
    } else {
        _layout->setTitle(QStringLiteral("Complete Your Sign-In"));
        _layout->setSubtitle(
            QStringLiteral("Please provide your email address to complete the sign-in process."));
        _steps->setCurrentWidget(_emailStep);
    }
    _verify->setText(_continueNeeded ? QStringLiteral("Continue") : QStringLiteral("Verify Code"));
    for (QWidget* control :
        { static_cast<QWidget*>(_email), static_cast<QWidget*>(_code), static_cast<QWidget*>(_send),
            static_cast<QWidget*>(_verify), static_cast<QWidget*>(_change), static_cast<QWidget*>(_back) })
        control->setEnabled(!_loading);
    _send->setLoading(_loading);
    _verify->setLoading(_loading);
}

void CollectEmailPage::sendOtp()
{
    if (!_loading)
        runDetached(doSendOtp());
}

void CollectEmailPage::verifyOtp()
{
    if (!_loading)
        runDetached(doVerifyOtp());
}

void CollectEmailPage::completeSignIn()
{
    if (!_loading)
        runDetached(doCompleteSignIn());
}

void CollectEmailPage::changeEmail()
{
    if (_loading)
        return;
    _codeError->clear();
    _codeSent = false;
    _continueNeeded = false;
    _code->setText({});
    setError({});
    refresh();
}

QCoro::Task<> CollectEmailPage::doSendOtp()
{
    if (!_email->validate())
        co_return;
    QPointer<CollectEmailPage> self(this);
    const QString email = _email->text().trimmed();
    const QString stateKey = _stateKey;
    _loading = true;
    setError({});
    refresh();
    AuthService& auth = _services.authService();
    try {
        QCoro::Task<AuthOutcome> request = auth.initiateEmailVerification(email, stateKey);
        const AuthOutcome outcome = co_await std::move(request);
        if (!self)
            co_return;
        if (outcome.success) {
            _emailError->clear();
            _codeSent = true;
            _verificationKey.reset();
            if (outcome.data && outcome.data->is_object() && outcome.data->contains("verificationKey")
                && (*outcome.data)["verificationKey"].is_string())
                _verificationKey = json::toQString((*outcome.data)["verificationKey"].get<std::string>());
            setError({});
        } else {
            setError(sign_in_errors::codeRequestText(outcome, false));
        }
    } catch (...) {
        debugPrint(QStringLiteral("Error sending OTP: ") + describeException(std::current_exception()));
        if (self)
            self->setError(sign_in_errors::onOurSide);
    }
    if (self) {
        self->_loading = false;
        self->refresh();
    }
}

QCoro::Task<> CollectEmailPage::doVerifyOtp()
{
    const QString code = _code->text().trimmed();
    if (code.isEmpty()) {
        setError(QStringLiteral("Please enter the verification code"));
        co_return;
    }
    if (!_verificationKey) {
        setError(QStringLiteral("Verification session expired. Please try again."));
        co_return;
    }
    QPointer<CollectEmailPage> self(this);
    const QString stateKey = _stateKey;
    const QString verificationKey = *_verificationKey;
    _loading = true;
    setError({});
    refresh();
    AuthService& auth = _services.authService();
    bool accepted = false;
    try {
        QCoro::Task<bool> verify = auth.verifyOTPAndCreateAccount(code, stateKey, verificationKey);
        accepted = co_await std::move(verify);
        if (self && !accepted)
            self->setError(QStringLiteral("Invalid verification code. Please try again."));
    } catch (...) {
        debugPrint(QStringLiteral("Error verifying OTP: ") + describeException(std::current_exception()));
        if (self)
            self->setError(QStringLiteral("Verification failed. Please try again."));
    }
    if (accepted && self) {
        self->_loading = false;
        co_await self->doCompleteSignIn();
    }
    if (self) {
        self->_loading = false;
        self->refresh();
    }
}

QCoro::Task<> CollectEmailPage::doCompleteSignIn()
{
    QPointer<CollectEmailPage> self(this);
    _loading = true;
    setError({});
    refresh();
    AuthService& auth = _services.authService();
    const NavigationContext navigation = _services.navigationFor(this);
    bool failed = false;
    try {
        std::optional<SessionContext> session = co_await auth.fetchSessionContextWithRetry();
        authState().postAuthInProgress = true;
        authState().setAuthenticated(true);
        if (!session || !self) {
            authState().postAuthInProgress = false;
            debugPrint(QStringLiteral("[CollectEmailPage] Session context unavailable, holding for retry"));
            if (self) {
                self->_continueNeeded = true;
                self->setError(workspaceUnavailable);
                self->_loading = false;
                self->refresh();
            }
            co_return;
        }
        PostAuthNavigation::handlePostAuth(navigation, *session);
        authState().postAuthInProgress = false;
    } catch (...) {
        debugPrint(
            QStringLiteral("Error fetching session context: ") + describeException(std::current_exception()));
        failed = true;
    }
    if (failed) {
        authState().postAuthInProgress = false;
        authState().setAuthenticated(true);
        if (self) {
            self->_continueNeeded = true;
            self->setError(workspaceUnavailable);
        }
    }
    if (self) {
        self->_loading = false;
        self->refresh();
    }
}
