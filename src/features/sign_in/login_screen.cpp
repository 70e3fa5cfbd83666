#include "features/sign_in/login_screen.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "features/sign_in/forgot_password_screen.h"
#include "features/sign_in/login_view_model.h"
#include "features/sign_in/revealing_notice.h"
#include "features/sign_in/sign_in_page_parts.h"
#include "features/sign_in/social_sign_in_tile.h"
#include "navigation/router.h"
#include "shell/auth_elements.h"
#include "shell/auth_layout.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/linked_text_label.h"
#include "ui/kit/overlays/feature_presenter.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using SignInPageParts::buttonHeight;
using SignInPageParts::fieldGap;
using SignInPageParts::showText;

constexpr qreal disclosureText = 11;
constexpr qreal footerGap = 20;
constexpr qreal dividerGap = 12;
// The tiles keep 4 px of room for their shadow on each side: 8 + 2 × 4 = 16
// between the tiles themselves.
constexpr qreal tileGap = 8;

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        Zoom::setFixedHeight(this, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bdrNeutral(this));
    }
};

} // namespace

LoginScreen::LoginScreen(SignInServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _model
        = new LoginViewModel(_services, _services.navigationFor(this), FeaturePresenter::kitOver(this), this);

    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    AuthLayout::Options options;
    options.title = QStringLiteral("Welcome back");
    options.subtitle = QStringLiteral("Please sign in to your account");
    options.onHelp = [this] { openContact(); };
    _layout = new AuthLayout(options, buildForm(), buildFooter(), this);
    _stack->addWidget(_layout);

    connect(_model, &LoginViewModel::changed, this, &LoginScreen::render);
    render();
}

LoginScreen::~LoginScreen() = default;

QWidget* LoginScreen::buildForm()
{
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    // Gaps are explicit: the error notice brings its own and closes with it.
    column->setSpacing(0);

    _email = makeAuthField(QStringLiteral("Email"), KitIcon::mail, ElegantTextField::Keyboard::email, form);
    _email->setAutofocus(true);
    _password = makeAuthField(
        QStringLiteral("Password"), KitIcon::lock, ElegantTextField::Keyboard::password, form);
    connect(_email, &ElegantTextField::textChanged, _model, &LoginViewModel::setEmail);
    connect(_password, &ElegantTextField::textChanged, _model, &LoginViewModel::setPassword);
    connect(_email, &ElegantTextField::submitted, this, [this] {
        if (_model->state().password.isEmpty()) {
            if (QWidget* editor = _password->editor())
                editor->setFocus(Qt::TabFocusReason);
            return;
        }
        _model->submit();
    });
    connect(_password, &ElegantTextField::submitted, _model, &LoginViewModel::submit);
    column->addWidget(_email);
    column->addSpacing(px(fieldGap));
    column->addWidget(_password);
    column->addSpacing(px(fieldGap));

    _forgot = new TextActionButton(QStringLiteral("Forgot password?"), form);
    connect(_forgot, &TextActionButton::activated, _model, &LoginViewModel::showResetView);
    column->addWidget(_forgot, 0, Qt::AlignRight);
    column->addSpacing(px(fieldGap));

    _disclosure = new LinkedTextLabel(TextSpec { disclosureText, 400, 0 }, ink(&AppTheme::txtTertiary), form);
    _disclosure->setAlignment(Qt::AlignHCenter);
    _disclosure->setLinkStyle(ink(&AppTheme::txtSecondary), 600);
    _disclosure->setRuns({
        { QStringLiteral("Vesk uses third-party AI to process your information. For more detail, see our "),
            {} },
        { QStringLiteral("Privacy Policy"), QStringLiteral("privacy") },
        { QStringLiteral("."), {} },
    });
    // A Tab stop of its own: Enter or Space opens the policy.
    connect(_disclosure, &LinkedTextLabel::linkActivated, _model, [this] { _model->openPrivacyPolicy(); });
    column->addWidget(_disclosure);

    _error = new RevealingNotice(AuthNotice::Kind::error, fieldGap, form);
    column->addWidget(_error);
    column->addSpacing(px(fieldGap));

    _signIn = SignInPageParts::tallButton(
        QStringLiteral("Sign in with Email"), CleanButtonVariant::outline, form);
    _signIn->setMinimumHeight(px(buttonHeight));
    connect(_signIn, &CleanButton::activated, _model, &LoginViewModel::signInWithEmail);
    column->addWidget(_signIn);
    // Shown while an e-mail sign-in runs, so that a server that does not
    // answer never leaves the page spinning.
    _cancelSignIn = new TextActionButton(QStringLiteral("Cancel"), form);
    _cancelSignIn->setVisible(false);
    connect(_cancelSignIn, &TextActionButton::activated, _model, &LoginViewModel::cancelSignIn);
    column->addWidget(_cancelSignIn, 0, Qt::AlignHCenter);
    // Under the button while the system keyring leaves a sign-in waiting.
    _keyringWait = new QWidget(form);
    _keyringWait->setObjectName(QStringLiteral("keyringWait"));
    auto* waitLine = new QVBoxLayout(_keyringWait);
    waitLine->setContentsMargins(0, px(8), 0, 0);
    auto* waitText = new KitLabel(QStringLiteral("Waiting for your system keyring\u2026"), KitText::small,
        ink(&AppTheme::txtSecondary), _keyringWait);
    waitText->setAlignment(Qt::AlignHCenter);
    waitLine->addWidget(waitText);
    _keyringWait->setVisible(false);
    column->addWidget(_keyringWait);
    return form;
}

QWidget* LoginScreen::buildFooter()
{
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(px(footerGap));

    auto* dividerRow = new QHBoxLayout;
    dividerRow->setSpacing(px(dividerGap));
    dividerRow->addWidget(new Divider(footer), 1, Qt::AlignVCenter);
    auto* label = new KitLabel(QStringLiteral("SIGN IN WITH YOUR ACCOUNT"), TextSpec { 12, 500, 0.5, 1.4 },
        ink(&AppTheme::txtTertiary, 0.7), footer);
    label->setMaxLines(1);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    dividerRow->addWidget(label, 0, Qt::AlignVCenter);
    dividerRow->addWidget(new Divider(footer), 1, Qt::AlignVCenter);
    column->addLayout(dividerRow);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(px(tileGap));
    tiles->addStretch(1);
    _xTile = new SocialSignInTile(QStringLiteral("assets/icons/x.svg"), 22, QStringLiteral("X"), footer);
    _appleTile
        = new SocialSignInTile(QStringLiteral("assets/icons/apple.svg"), 24, QStringLiteral("A"), footer);
    _appleTile->setActionable(false);
    _microsoftTile
        = new SocialSignInTile(QStringLiteral("assets/icons/microsoft.svg"), 20, QStringLiteral("M"), footer);
    // The tiles show only the provider's mark.
    _xTile->setAccessibleName(QStringLiteral("Sign in with X"));
    _appleTile->setAccessibleName(QStringLiteral("Sign in with Apple"));
    _microsoftTile->setAccessibleName(QStringLiteral("Sign in with Microsoft"));
    connect(_xTile, &SocialSignInTile::activated, _model, &LoginViewModel::signInWithX);
    connect(_microsoftTile, &SocialSignInTile::activated, _model, &LoginViewModel::signInWithMicrosoft);
    tiles->addWidget(_xTile);
    tiles->addWidget(_appleTile);
    tiles->addWidget(_microsoftTile);
    tiles->addStretch(1);
    column->addLayout(tiles);
    return footer;
}

void LoginScreen::openContact()
{
    // Pushed over the sign-in page, so that going back returns here.
    debugPrint(QStringLiteral("[LoginScreen] Contact us: opening /contact"));
    if (Router* router = Router::of(this))
        runDetached(router->push(QStringLiteral("/contact")));
    else
        _services.navigationFor(this).navigate(QStringLiteral("/contact"));
}

ForgotPasswordScreen* LoginScreen::resetView() const
{
    return _resetView;
}

QString LoginScreen::errorMessage() const
{
    return _error->message();
}

void LoginScreen::render()
{
    const LoginScreenState& state = _model->state();
    showText(_email, state.email);
    showText(_password, state.password);
    _signIn->setEnabled(_model->canSubmit());
    _signIn->setLoading(state.submission.isLoading());
    _cancelSignIn->setVisible(state.submission.isLoading() && _model->canCancel());
    _keyringWait->setVisible(state.submission.isLoading() && state.waitingForKeyring);
    _xTile->setActionable(!state.submission.isLoading());
    _microsoftTile->setActionable(!state.submission.isLoading());
    _error->setMessage(state.errorMessage);

    if (state.resetViewShown && !_resetView) {
        _resetView = new ForgotPasswordScreen([model = _model] { model->backToLogin(); }, _services, this);
        _stack->addWidget(_resetView);
        _stack->setCurrentWidget(_resetView);
    } else if (!state.resetViewShown && _resetView) {
        // Usually asked for by the reset view's own link: it goes after this turn.
        _stack->setCurrentWidget(_layout);
        // Back on the form, typing goes on where something is still missing:
        // the first empty field in reading order, else the first field.
        ElegantTextField* next = _email;
        if (!state.email.isEmpty() && state.password.isEmpty())
            next = _password;
        if (QWidget* editor = next->editor())
            editor->setFocus(Qt::TabFocusReason);
        _stack->removeWidget(_resetView);
        _resetView->deleteLater();
        _resetView = nullptr;
    }
}
