#include "features/sign_in/login_screen.h"

#include "app_state/auth_state.h"
#include "auth/auth_exceptions.h"
#include "auth/auth_service.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "features/sign_in/forgot_password_screen.h"
#include "features/sign_in/sign_in_errors.h"
#include "features/sign_in/sign_in_routing.h"
#include "features/sign_in/social_sign_in_tile.h"
#include "navigation/router.h"
#include "shell/auth_elements.h"
#include "shell/auth_layout.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QString xProvider = QStringLiteral("twitter");
const QString microsoftProvider = QStringLiteral("microsoft-signin");

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bdrNeutral(this));
    }
};

QString colourName(const QColor& colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

LoginScreen::LoginScreen(SignInServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    AuthLayout::Options options;
    options.title = QStringLiteral("Welcome back");
    options.subtitle = QStringLiteral("Please sign in to your account");
    options.onHelp = [this] {
        const NavigationContext navigation = _services.navigationFor(this);
        if (Router* router = Router::of(this))
            runDetached(router->push(QStringLiteral("/contact")));
        else
            navigation.navigate(QStringLiteral("/contact"));
    };
    _layout = new AuthLayout(options, buildForm(), buildFooter(), this);
    _stack->addWidget(_layout);
    refreshControls();
}

LoginScreen::~LoginScreen() = default;

ForgotPasswordScreen* LoginScreen::resetView() const
{
    return _resetView;
}

bool LoginScreen::isResetViewShown() const
{
    return !_resetView.isNull();
}

QWidget* LoginScreen::buildForm()
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    _email = makeAuthField(QStringLiteral("Email"), KitIcon::mail, ElegantTextField::Keyboard::email, form);
    _password = makeAuthField(
        QStringLiteral("Password"), KitIcon::lock, ElegantTextField::Keyboard::password, form);
    connect(_email, &ElegantTextField::textChanged, this, &LoginScreen::refreshControls);
    connect(_password, &ElegantTextField::textChanged, this, &LoginScreen::refreshControls);
    column->addWidget(_email);
    column->addWidget(_password);

    _forgot = new TextActionButton(QStringLiteral("Forgot password?"), form);
    connect(_forgot, &TextActionButton::activated, this, &LoginScreen::navigateToForgotPassword);
    column->addWidget(_forgot, 0, Qt::AlignRight);

    auto* disclosure = new QLabel(form);
    disclosure->setWordWrap(true);
    disclosure->setAlignment(Qt::AlignHCenter);
    disclosure->setTextFormat(Qt::RichText);
    QFont small = disclosure->font();
    small.setPixelSize(11);
    disclosure->setFont(small);
    disclosure->setText(
        QStringLiteral("<span style=\"color:%1\">Vesk uses third-party AI to process your "
                       "information. For more detail, see our </span><a href=\"privacy\" "
                       "style=\"color:%2; font-weight:600; text-decoration:underline\">Privacy "
                       "Policy</a><span style=\"color:%1\">.</span>")
            .arg(colourName(AppTheme::txtTertiary(this)), colourName(AppTheme::txtSecondary(this))));
    disclosure->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(disclosure, &QLabel::linkActivated, this, [this](const QString&) { openPrivacyPolicy(); });
    column->addWidget(disclosure);

    _error = new AuthNotice(AuthNotice::Kind::error, form);
    column->addWidget(_error);

    CleanButtonStyle tall = CleanButtonStyles::standard;
    tall.padding = KitInsets::symmetric(24, 15);
    _signIn = new CleanButton(QStringLiteral("Sign in with Email"), CleanButtonVariant::outline, form, tall);
    _signIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _signIn->setMinimumHeight(48);
    connect(_signIn, &CleanButton::activated, this, &LoginScreen::handleEmailSignIn);
    column->addWidget(_signIn);
    return form;
}

QWidget* LoginScreen::buildFooter()
{
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* dividerRow = new QHBoxLayout;
    dividerRow->setSpacing(12);
    dividerRow->addWidget(new Divider(footer), 1, Qt::AlignVCenter);
    auto* label = new KitLabel(QStringLiteral("SIGN IN WITH YOUR ACCOUNT"), TextSpec { 12, 500, 0.5, 1.4 },
        ink(&AppTheme::txtTertiary, 0.7), footer);
    label->setMaxLines(1);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    dividerRow->addWidget(label, 0, Qt::AlignVCenter);
    dividerRow->addWidget(new Divider(footer), 1, Qt::AlignVCenter);
    column->addLayout(dividerRow);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    tiles->addStretch(1);
    _xTile = new SocialSignInTile(QStringLiteral("assets/icons/x.svg"), 22, QStringLiteral("X"), footer);
    _appleTile = new SocialSignInTile({}, 26, QString(QChar(0xF8FF)), footer);
    _appleTile->setActionable(false);
    _microsoftTile
        = new SocialSignInTile(QStringLiteral("assets/icons/microsoft.svg"), 20, QStringLiteral("M"), footer);
    connect(_xTile, &SocialSignInTile::activated, this, &LoginScreen::handleXSignIn);
    connect(_microsoftTile, &SocialSignInTile::activated, this, &LoginScreen::handleMicrosoftSignIn);
    tiles->addWidget(_xTile);
    tiles->addWidget(_appleTile);
    tiles->addWidget(_microsoftTile);
    tiles->addStretch(1);
    column->addLayout(tiles);
    return footer;
}

QString LoginScreen::errorMessage() const
{
    return _error->message();
}

bool LoginScreen::canSubmit() const
{
    const QString email = _email->text();
    return !email.trimmed().isEmpty() && email.contains(QLatin1Char('@'))
        && _password->text().size() >= minPasswordLength && !_loading;
}

void LoginScreen::refreshControls()
{
    _signIn->setEnabled(canSubmit());
    _signIn->setLoading(_loading);
    _xTile->setActionable(!_loading);
    _microsoftTile->setActionable(!_loading);
}

void LoginScreen::setLoading(bool loading)
{
    _loading = loading;
    refreshControls();
}

void LoginScreen::setError(const QString& message)
{
    _error->setMessage(message);
}

bool LoginScreen::tempUserPending() const
{
    return _services.authService().pendingSignInState().has_value();
}

void LoginScreen::openCollectEmail()
{
    const QString state = _services.authService().pendingSignInState().value_or(QString());
    _services.navigationFor(this).navigate(QStringLiteral("/collect-email?state=")
        + QString::fromLatin1(QUrl::toPercentEncoding(state)) + QStringLiteral("&isTemporary=true"));
}

void LoginScreen::handleEmailSignIn()
{
    if (_loading)
        return;
    runDetached(doEmailSignIn());
}

void LoginScreen::handleMicrosoftSignIn()
{
    if (_loading)
        return;
    runDetached(doProviderSignIn(microsoftProvider));
}

void LoginScreen::handleXSignIn()
{
    if (_loading)
        return;
    runDetached(doXSignIn());
}

void LoginScreen::navigateToForgotPassword()
{
    if (_resetView)
        return;
    _resetView = new ForgotPasswordScreen([this] { backToLogin(); }, _services, this);
    _stack->addWidget(_resetView);
    _stack->setCurrentWidget(_resetView);
}

void LoginScreen::backToLogin()
{
    if (_resetView) {
        _stack->setCurrentWidget(_layout);
        _stack->removeWidget(_resetView);
        _resetView->deleteLater();
        _resetView = nullptr;
    }
    setError({});
}

void LoginScreen::openPrivacyPolicy()
{
    bool opened = false;
    try {
        opened = _services.open(SignInServices::privacyPolicyUrl());
    } catch (...) {
        opened = false;
    }
    if (!opened)
        showError(this, QStringLiteral("Could not open link"));
}

QCoro::Task<> LoginScreen::finishSignIn(bool logFetch)
{
    QPointer<LoginScreen> self(this);
    AuthService& auth = _services.authService();
    const std::chrono::milliseconds pause = _services.sessionRetryPause;
    if (logFetch)
        debugPrint(QStringLiteral("[LoginScreen] Fetching session context"));
    std::function<bool()> stillWanted = [self] { return !self.isNull(); };
    QCoro::Task<std::optional<SessionContext>> fetch
        = sign_in_routing::fetchSessionContextWithRetry(auth, pause, stillWanted);
    std::optional<SessionContext> session = co_await std::move(fetch);
    if (!self)
        co_return;
    authState().postAuthInProgress = true;
    authState().setAuthenticated(true);
    const NavigationContext navigation = _services.navigationFor(this);
    QCoro::Task<> route = sign_in_routing::routeAfterSignIn(navigation, std::move(session), auth);
    co_await std::move(route);
    authState().postAuthInProgress = false;
}

QCoro::Task<> LoginScreen::doEmailSignIn()
{
    const QString email = _email->text().trimmed();
    const QString password = _password->text();
    if (email.isEmpty()) {
        setError(QStringLiteral("Please enter your email address"));
        co_return;
    }
    if (password.isEmpty()) {
        setError(QStringLiteral("Please enter your password"));
        co_return;
    }
    QPointer<LoginScreen> self(this);
    setLoading(true);
    setError({});
    AuthService& auth = _services.authService();
    try {
        QCoro::Task<User> signIn = auth.signInWithEmail(email, password);
        co_await std::move(signIn);
        if (!self)
            co_return;
        co_await finishSignIn(true);
    } catch (...) {
        authState().postAuthInProgress = false;
        const std::optional<QString> text = sign_in_errors::emailSignInText(std::current_exception());
        if (self && text)
            self->setError(*text);
    }
    if (self)
        self->setLoading(false);
}

QCoro::Task<> LoginScreen::doProviderSignIn(QString provider)
{
    QPointer<LoginScreen> self(this);
    const bool isX = provider == xProvider;
    bool cancelledByUser = false;
    setLoading(true);
    setError({});
    AuthService& auth = _services.authService();
    try {
        QCoro::Task<bool> signIn = auth.signInWithProvider(provider);
        const bool signedIn = co_await std::move(signIn);
        if (!self)
            co_return;
        if (!signedIn) {
            setError(isX
                    ? QStringLiteral("X did not finish signing you in. Tap Authenticate once and wait. Extra "
                                     "taps restart the attempt and lose the first one.")
                    : QStringLiteral("Microsoft sign-in failed."));
            setLoading(false);
            co_return;
        }
        if (tempUserPending()) {
            if (isX)
                debugPrint(
                    QStringLiteral("[LoginScreen] Temporary user detected, navigating to collect-email"));
            openCollectEmail();
            setLoading(false);
            co_return;
        }
        if (isX)
            debugPrint(QStringLiteral("[LoginScreen] OAuth successful, fetching session context"));
        co_await finishSignIn(false);
    } catch (const AccountNotProvisionedException&) {
        authState().postAuthInProgress = false;
        if (self) {
            const QPointer<LoginScreen> guard = self;
            runDetached(showElegantInfoDialog(guard, QStringLiteral("Account Not Found"),
                QStringLiteral(
                    "Your account has not been provisioned yet.\n\nPlease contact your organization "
                    "administrator to obtain access.")));
        }
    } catch (const UserCanceledSignInException&) {
        if (isX) {
            cancelledByUser = true;
        } else {
            authState().postAuthInProgress = false;
            if (self)
                self->setError(QStringLiteral("Microsoft sign-in failed. Please try again."));
        }
    } catch (...) {
        authState().postAuthInProgress = false;
        if (self)
            self->setError(isX ? QStringLiteral("X sign-in failed. Please try again.")
                               : QStringLiteral("Microsoft sign-in failed. Please try again."));
    }
    if (cancelledByUser && self) {
        self->setLoading(false);
        co_await self->promptXAccountSwitch();
    }
    if (self)
        self->setLoading(false);
}

QCoro::Task<> LoginScreen::doXSignIn()
{
    QPointer<LoginScreen> self(this);
    QCoro::Task<bool> guard = _services.guardProvider(xProvider);
    const bool proceed = co_await std::move(guard);
    if (!proceed || !self)
        co_return;
    QCoro::Task<> signIn = doProviderSignIn(xProvider);
    co_await std::move(signIn);
}

QCoro::Task<> LoginScreen::promptXAccountSwitch()
{
    if (_xPromptOpen)
        co_return;
    QPointer<LoginScreen> self(this);
    _xPromptOpen = true;
    std::optional<bool> confirmed;
    try {
        ElegantConfirmOptions options;
        options.body = QStringLiteral("If X showed the wrong account, switch accounts and try again.");
        options.cancelLabel = QStringLiteral("Not now");
        const QString title = QStringLiteral("Sign-in stopped");
        const QString confirmLabel = QStringLiteral("Switch account");
        QCoro::Task<std::optional<bool>> dialog = showElegantConfirm(this, title, confirmLabel, options);
        confirmed = co_await std::move(dialog);
    } catch (...) {
        if (self)
            self->_xPromptOpen = false;
        co_return;
    }
    if (!self)
        co_return;
    _xPromptOpen = false;
    if (confirmed.value_or(false)) {
        co_await _services.clearWebData();
        if (!self)
            co_return;
        showInfo(this, QStringLiteral("Switching X account"),
            QStringLiteral("Opening X sign-in so you can pick a different account."));
        co_await doXSignIn();
    } else {
        setError(QStringLiteral("X sign-in failed."));
    }
}
