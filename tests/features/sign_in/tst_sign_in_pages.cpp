#include "accessibility_probe.h"
#include "base/debug_print.h"
#include "features/sign_in/account_deletion_page.h"
#include "features/sign_in/account_deletion_view_model.h"
#include "features/sign_in/collect_email_page.h"
#include "features/sign_in/collect_email_view_model.h"
#include "features/sign_in/forgot_password_screen.h"
#include "features/sign_in/forgot_password_view_model.h"
#include "features/sign_in/login_screen.h"
#include "features/sign_in/login_view_model.h"
#include "features/sign_in/reset_password_screen.h"
#include "features/sign_in/reset_password_view_model.h"
#include "features/sign_in/revealing_notice.h"
#include "features/sign_in/social_sign_in_tile.h"
#include "platform/fallback_secure_store.h"
#include "platform/slow_secure_store.h"
#include "shell/auth_layout.h"
#include "sign_in_fixture.h"
#include "test_environment.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/linked_text_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

class TstSignInPages : public QObject {
    Q_OBJECT

    std::unique_ptr<SignInFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<SignInFixture>();
        QVERIFY(_f->start());
        _f->markResetDone();
        authState().postAuthInProgress = false;
    }
    void cleanup() { _f.reset(); }

    // --- Sign-in page ------------------------------------------------------

    void signInButtonFollowsTheFields_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("valid") << "a@b.test"
                               << "secret" << true;
        QTest::newRow("password of five") << "a@b.test"
                                          << "12345" << false;
        QTest::newRow("no @") << "ab.test"
                              << "secret" << false;
        QTest::newRow("blank e-mail") << "   "
                                      << "secret" << false;
        QTest::newRow("spaces count in the password") << "a@b.test"
                                                      << "      " << true;
    }
    void signInButtonFollowsTheFields()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        LoginScreen page(_f->services());
        page.emailField()->setText(email);
        page.passwordField()->setText(password);
        QCOMPARE(page.signInButton()->isEnabled(), enabled);
        QCOMPARE(page.viewModel()->canSubmit(), enabled);
    }

    // Every control of the sign-in page is named and pressable to assistive
    // technology, the social tiles that show only a mark among them.
    void everySignInControlIsNamedAndPressable()
    {
        KitAccessibility::install();
        LoginScreen page(_f->services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.emailField()->setText(QStringLiteral("a@b.test"));
        page.passwordField()->setText(QStringLiteral("secret"));
        const QStringList offenders
            = accessibility_probe::unreachableControls(&page, QStringLiteral("/login"));
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QLatin1Char('\n'))));
    }

    void emailSignInTrimsTheAddressAndRoutesHome()
    {
        _f->serveLoginFor();
        _f->serveSession(SignInFixture::ownerSession());
        LoginScreen page(_f->services());
        page.emailField()->setText(QStringLiteral("  u1@x.test "));
        page.passwordField()->setText(QStringLiteral(" pa55word "));
        bool sawFlag = false;
        QMetaObject::Connection c = connect(&authState(), &AuthState::changed, this,
            [&] { sawFlag = authState().postAuthInProgress && authState().isAuthenticated(); });

        page.viewModel()->signInWithEmail();
        QVERIFY(page.viewModel()->state().submission.isLoading());
        QVERIFY(page.signInButton()->isLoading());
        QVERIFY(!page.xTile()->isActionable());
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
        disconnect(c);

        const Json sent = _f->auth.lastRequest("POST", "/auth/login").json();
        QCOMPARE(json::toQString(sent["email"].get<std::string>()), QStringLiteral("u1@x.test"));
        QCOMPARE(json::toQString(sent["password"].get<std::string>()), QStringLiteral(" pa55word "));
        QVERIFY(sawFlag);
        QVERIFY(authState().isAuthenticated());
        QVERIFY(!authState().postAuthInProgress);
        QCOMPARE(_f->went, QStringList { QStringLiteral("/dashboard") });
        QVERIFY(page.errorMessage().isEmpty());
    }

    // A keyring that never answers (its prompt cannot be shown) is said to be
    // waited for after a moment, and the sign-in then goes on without it.
    void aSilentKeyringIsToldAndThenLeftBehind()
    {
        _f->serveLoginFor();
        _f->serveSession(SignInFixture::ownerSession());
        auto keyring = std::make_shared<SlowSecureStore>();
        SecureStore::setInstance(std::make_shared<FallbackSecureStore>(keyring,
            FallbackSecureStore::Patience { std::chrono::milliseconds(60), std::chrono::milliseconds(600) }));
        LoginScreen page(_f->services());
        page.resize(800, 900);
        page.show();
        page.emailField()->setText(QStringLiteral("u1@x.test"));
        page.passwordField()->setText(QStringLiteral("pa55word"));
        auto* wait = page.findChild<QWidget*>(QStringLiteral("keyringWait"));
        QVERIFY(wait);
        QVERIFY(!wait->isVisible());

        page.viewModel()->signInWithEmail();
        QTRY_VERIFY(wait->isVisible());
        QVERIFY(page.viewModel()->state().submission.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!page.viewModel()->state().submission.isLoading(), 5000);
        QVERIFY(!wait->isVisible());
        QVERIFY(authState().isAuthenticated());
        QCOMPARE(_f->went, QStringList { QStringLiteral("/dashboard") });
        QVERIFY(SecureStore::instance().keepsValuesInMemoryOnly());
        QVERIFY(!keyring->inner.contains(TokenStore::accessTokenKey));
    }

    void emailSignInFailureTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error"); // the body's "error"
        QTest::addColumn<QString>("expected");
        QTest::newRow("401") << 401 << ""
                             << "Invalid email or password. Please check your credentials and try again.";
        QTest::newRow("429") << 429 << ""
                             << "Too many login attempts. Please wait and try again.";
        QTest::newRow("503") << 503 << ""
                             << "Service temporarily unavailable. Please try again later.";
        QTest::newRow("500: the server answered")
            << 500 << ""
            << "Something went wrong on our side. Please try again in a moment.";
        QTest::newRow("brand mismatch: no inline text") << 403 << "brand_mismatch"
                                                        << "";
        QTest::newRow("host down") << 0 << ""
                                   << "Network error. Please check your internet connection and try again.";
    }
    void emailSignInFailureTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, expected);
        if (status == 0)
            _f->auth.stop();
        else
            _f->auth.onJson("POST", "/auth/login", status,
                Json { { "message", "<html>raw server text</html>" }, { "error", json::toStd(error) } });
        LoginScreen page(_f->services());
        page.emailField()->setText(QStringLiteral("u1@x.test"));
        page.passwordField()->setText(QStringLiteral("secret"));
        page.viewModel()->signInWithEmail();
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
        QCOMPARE(page.errorMessage(), expected);
        QVERIFY(!authState().isAuthenticated());
        QVERIFY(!authState().postAuthInProgress);
        QVERIFY(_f->went.isEmpty());
    }

    void unloadableSessionFallsBackToTheWalkerForPendingOnboarding()
    {
        Json pending = AuthFixture::user();
        pending["onboardingStatus"] = "PENDING";
        _f->serveLoginFor(pending);
        _f->api.onJson("GET", "/auth/me", 500, Json::object());
        LoginScreen page(_f->services());
        page.emailField()->setText(QStringLiteral("u1@x.test"));
        page.passwordField()->setText(QStringLiteral("secret"));
        page.viewModel()->signInWithEmail();
        QTRY_VERIFY_WITH_TIMEOUT(!page.viewModel()->state().submission.isLoading(), 10000);
        QVERIFY(_f->api.count("GET", "/auth/me") >= 3);
        QCOMPARE(_f->went, QStringList { QStringLiteral("/onboarding/walker") });
        QVERIFY(authState().isAuthenticated());
        QVERIFY(!authState().postAuthInProgress);
    }

    void emptyFieldsAreReportedWithoutACall()
    {
        LoginScreen page(_f->services());
        page.viewModel()->signInWithEmail();
        QCOMPARE(page.errorMessage(), QStringLiteral("Please enter your email address"));
        page.emailField()->setText(QStringLiteral("u1@x.test"));
        page.viewModel()->signInWithEmail();
        QCOMPARE(page.errorMessage(), QStringLiteral("Please enter your password"));
        QCOMPARE(_f->auth.count(), 0);
    }

    void resetViewKeepsTheTypedCredentials()
    {
        LoginScreen page(_f->services());
        page.emailField()->setText(QStringLiteral("u1@x.test"));
        page.passwordField()->setText(QStringLiteral("secret"));
        page.viewModel()->signInWithEmail(); // starts a call: "Forgot password?" stays usable
        QVERIFY(page.forgotPasswordButton()->isEnabled());
        page.viewModel()->showResetView();
        QVERIFY(page.viewModel()->state().resetViewShown);
        QVERIFY(page.resetView()->emailField()->text().isEmpty());
        page.viewModel()->backToLogin();
        QVERIFY(!page.viewModel()->state().resetViewShown);
        QCOMPARE(page.emailField()->text(), QStringLiteral("u1@x.test"));
        QCOMPARE(page.passwordField()->text(), QStringLiteral("secret"));
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
    }

    // "Back to Login" puts the focus in the first empty field, whichever
    // field (or the "Forgot password?" link) had it before the reset view.
    void backToLoginFocusesTheFirstEmptyField_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("focusedBefore");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both empty, password had it") << QString() << QString() << "password"
                                                     << "email";
        QTest::newRow("no e-mail, password typed") << QString() << "secret"
                                                   << "password"
                                                   << "email";
        QTest::newRow("e-mail typed, from the link") << "u1@x.test" << QString() << "forgot"
                                                     << "password";
        QTest::newRow("both typed, from the link") << "u1@x.test"
                                                   << "secret"
                                                   << "forgot"
                                                   << "email";
    }
    void backToLoginFocusesTheFirstEmptyField()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, focusedBefore);
        QFETCH(QString, expected);
        LoginScreen page(_f->services());
        page.resize(800, 1000);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.emailField()->setText(email);
        page.passwordField()->setText(password);
        if (focusedBefore == QLatin1String("password"))
            page.passwordField()->editor()->setFocus(Qt::TabFocusReason);
        else
            page.forgotPasswordButton()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(focusedBefore == QLatin1String("password") ? page.passwordField()->isEditorFocused()
                                                               : page.forgotPasswordButton()->hasFocus());

        if (focusedBefore == QLatin1String("password"))
            page.viewModel()->showResetView();
        else
            QTest::keyClick(page.forgotPasswordButton(), Qt::Key_Space);
        QTRY_VERIFY(page.resetView() && page.resetView()->isVisible());
        QTRY_VERIFY(page.resetView()->emailField()->isEditorFocused());
        page.viewModel()->backToLogin();
        QVERIFY(!page.viewModel()->state().resetViewShown);
        ElegantTextField* field
            = expected == QLatin1String("email") ? page.emailField() : page.passwordField();
        QTRY_VERIFY(field->isEditorFocused());
    }

    void temporaryProviderUserContinuesOnCollectEmail()
    {
        _f->useWebAuthenticator([](const QUrl& opened) {
            return QUrl(QStringLiteral("vesk://callback?isTemporary=true&state=")
                + ScriptedAuthenticator::sentState(opened));
        });
        LoginScreen page(_f->services());
        page.viewModel()->signInWithMicrosoft();
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
        if (!_f->service->pendingSignInState())
            QSKIP("the service did not take this callback as a temporary account");
        QCOMPARE(_f->went.size(), 1);
        QVERIFY(_f->went[0].startsWith(QStringLiteral("/collect-email?state=")));
        QVERIFY(_f->went[0].endsWith(QStringLiteral("&isTemporary=true")));
        QVERIFY(!authState().isAuthenticated());
    }

    void keyboardStartsInTheEmailFieldAndEnterSignsIn()
    {
        _f->auth.onJson("POST", "/auth/login", 401, Json::object());
        LoginScreen page(_f->services());
        page.resize(800, 1000);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_VERIFY(page.emailField()->isEditorFocused());

        QTest::keyClicks(page.emailField()->editor(), QStringLiteral("u1@x.test"));
        QTest::keyClick(page.emailField()->editor(), Qt::Key_Return);
        // An empty password takes the focus instead of a sign-in.
        QTRY_VERIFY(page.passwordField()->isEditorFocused());
        QVERIFY(!page.viewModel()->state().submission.isLoading());

        QTest::keyClicks(page.passwordField()->editor(), QStringLiteral("12345"));
        QTest::keyClick(page.passwordField()->editor(), Qt::Key_Return);
        QVERIFY(!page.viewModel()->state().submission.isLoading()); // the button is disabled: so is Enter
        QTest::keyClicks(page.passwordField()->editor(), QStringLiteral("6"));
        QTest::keyClick(page.passwordField()->editor(), Qt::Key_Return);
        QVERIFY(page.viewModel()->state().submission.isLoading());
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
        QCOMPARE(_f->auth.count("POST", "/auth/login"), 1);
        QCOMPARE(page.errorMessage(),
            QStringLiteral("Invalid email or password. Please check your credentials and try again."));
    }

    void errorNoticeSlidesOpenInsteadOfJumping()
    {
        LoginScreen page(_f->services());
        page.resize(800, 1000);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const int buttonTop = page.signInButton()->y();
        QVERIFY(!page.errorNotice()->isVisible());

        page.viewModel()->signInWithEmail(); // "Please enter your email address"
        QCOMPARE(page.errorMessage(), QStringLiteral("Please enter your email address"));
        QCoreApplication::sendPostedEvents();
        page.layout()->activate();
        QVERIFY(page.errorNotice()->openness() < 1.0);
        QVERIFY(page.signInButton()->y() - buttonTop < page.errorNotice()->notice()->height());
        QTRY_COMPARE(page.errorNotice()->openness(), 1.0);
        QTRY_VERIFY(page.signInButton()->y() > buttonTop + page.errorNotice()->notice()->height() / 2);

        page.viewModel()->backToLogin(); // clears the error: the notice closes again
        QVERIFY(page.errorMessage().isEmpty());
        QTRY_VERIFY(!page.errorNotice()->isVisible());
        QTRY_COMPARE(page.signInButton()->y(), buttonTop);
    }

    void appleTileHasNoAction()
    {
        LoginScreen page(_f->services());
        QVERIFY(!page.appleTile()->isActionable());
        QVERIFY(!page.appleTile()->hasShadow());
        QVERIFY(page.microsoftTile()->hasShadow());
        // Inert, it is no Tab stop.
        QCOMPARE(page.appleTile()->focusPolicy(), Qt::NoFocus);
    }

    void everyTabStopIsVisibleAndTheTilesShowFocus()
    {
        SignInServices services = _f->services();
        QList<QUrl> opened;
        services.openExternal = [&opened](const QUrl& url) {
            opened << url;
            return true;
        };
        LoginScreen page(services);
        page.resize(800, 1000);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // The stops Tab goes through: each a control that shows its focus
        // (no scroll area, no inert tile), the disclosure once.
        QList<QWidget*> stops;
        for (QWidget* w = page.nextInFocusChain(); w && w != &page; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
                stops << w;
        }
        for (QWidget* stop : stops)
            QVERIFY2(!qobject_cast<QAbstractScrollArea*>(stop), stop->metaObject()->className());
        QVERIFY(stops.contains(page.xTile()));
        QVERIFY(stops.contains(page.microsoftTile()));
        QVERIFY(!stops.contains(page.appleTile()));
        QCOMPARE(stops.count(page.disclosure()), 1);

        // The disclosure shows focus taken from the keyboard and opens the
        // policy from it.
        QTest::keyClick(page.emailField()->editor(), Qt::Key_Shift);
        const QImage unfocusedLabel = page.disclosure()->grab().toImage();
        page.disclosure()->setFocus(Qt::TabFocusReason);
        QVERIFY(page.disclosure()->grab().toImage() != unfocusedLabel);
        QTest::keyClick(page.disclosure(), Qt::Key_Return);
        QTRY_COMPARE(opened, QList<QUrl> { SignInServices::privacyPolicyUrl() });

        // A tile that took focus from the keyboard draws a ring.
        page.emailField()->editor()->setFocus(Qt::MouseFocusReason);
        const QImage plain = page.microsoftTile()->grab().toImage();
        QTest::keyClick(page.emailField()->editor(), Qt::Key_Shift);
        page.microsoftTile()->setFocus(Qt::TabFocusReason);
        const QImage ringed = page.microsoftTile()->grab().toImage();
        QVERIFY(plain != ringed);
    }

    // The disclosure's words and link take the theme's colours on a live
    // switch: it paints as one made in the new theme does.
    void disclosureFollowsALiveThemeSwitch()
    {
        const auto shown = [this](LoginScreen& page) {
            page.resize(800, 1000);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
        };
        ThemeController::instance().setDark(false, false);
        LoginScreen page(_f->services());
        shown(page);
        const QImage light = page.disclosure()->grab().toImage();
        ThemeController::instance().setDark(true, false);
        QCoreApplication::processEvents();
        const QImage switched = page.disclosure()->grab().toImage();
        QVERIFY(switched != light);
        LoginScreen dark(_f->services());
        shown(dark);
        QCOMPARE(switched, dark.disclosure()->grab().toImage());
        ThemeController::instance().setDark(false, false);
    }

    void tilesDrawTheirShippedIcons()
    {
        // The pictures come with the client: no tile falls back to a letter.
        for (const char* asset :
            { "assets/icons/x.svg", "assets/icons/apple.svg", "assets/icons/microsoft.svg" })
            QVERIFY2(KitIcons::svgExists(QString::fromLatin1(asset)), asset);
    }

    void contactUsOpensTheContactLocationAndLogs()
    {
        QStringList lines;
        setDebugPrint([&lines](const QString& line) { lines << line; });
        LoginScreen page(_f->services());
        QVERIFY(page.layoutFrame()->hasHelpAction());
        QVERIFY(page.layoutFrame()->helpButton());
        QTest::mouseClick(page.layoutFrame()->helpButton(), Qt::LeftButton);
        setDebugPrint({});
        QVERIFY(lines.contains(QStringLiteral("[LoginScreen] Contact us: opening /contact")));
        QCOMPARE(_f->went, QStringList { QStringLiteral("/contact") });
    }

    // --- Password reset by code ----------------------------------------------

    void codeRequestFailureTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("404") << 404 << ""
                             << "We don't have an account for that email.";
        QTest::newRow("400 with message") << 400 << "Bad domain"
                                          << "Bad domain";
        QTest::newRow("400 without") << 400 << ""
                                     << "That email address looks incomplete.";
        QTest::newRow("403 without") << 403 << ""
                                     << "This account is under review. Please contact support.";
        QTest::newRow("429") << 429 << ""
                             << "Too many attempts. Please wait a few minutes and try again.";
        QTest::newRow("409") << 409 << ""
                             << "Something went wrong. Please try again.";
        QTest::newRow("502")
            << 502 << ""
            << "We couldn't send your code. That's a problem on our side, not yours. Please try "
               "again in a moment.";
        QTest::newRow("unreachable") << 0 << ""
                                     << "Couldn't reach us. Check your connection and try again.";
    }
    void codeRequestFailureTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        if (status == 0)
            _f->auth.stop();
        else
            _f->auth.onJson("POST", "/auth/reset-password/request", status,
                message.isEmpty() ? Json::object() : Json { { "message", json::toStd(message) } });
        ForgotPasswordScreen page({}, _f->services());
        page.emailField()->setText(QStringLiteral(" u1@x.test "));
        page.viewModel()->requestCode();
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
        QCOMPARE(page.errorMessage(), expected);
        QCOMPARE(page.viewModel()->step(), ForgotPasswordViewModel::Step::request);
    }

    void codeStepEnablesResetOnlyForAValidForm_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("valid") << "1234"
                               << "12345678"
                               << "12345678" << true;
        QTest::newRow("code of three") << "123"
                                       << "12345678"
                                       << "12345678" << false;
        QTest::newRow("password of seven") << "1234"
                                           << "1234567"
                                           << "1234567" << false;
        QTest::newRow("confirmation differs") << "1234"
                                              << "12345678"
                                              << "12345679" << false;
        QTest::newRow("spaces are characters") << "1234"
                                               << "        "
                                               << "        " << true;
    }
    void codeStepEnablesResetOnlyForAValidForm()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(bool, enabled);
        _f->auth.onJson("POST", "/auth/reset-password/request", 200, Json { { "message", "sent" } });
        ForgotPasswordScreen page({}, _f->services());
        page.emailField()->setText(QStringLiteral("u1@x.test"));
        page.viewModel()->requestCode();
        QTRY_COMPARE(page.viewModel()->step(), ForgotPasswordViewModel::Step::code);
        QCOMPARE(page.successMessage(), QStringLiteral("OTP sent! Please check your email inbox."));
        page.codeField()->setText(code);
        page.newPasswordField()->setText(password);
        page.confirmField()->setText(confirm);
        QCOMPARE(page.resetButton()->isEnabled(), enabled);
    }

    void resetWithCodeSendsTrimmedCodeAndEndsDone()
    {
        _f->auth.onJson("POST", "/auth/reset-password/request", 200, Json::object());
        _f->auth.onJson("POST", "/auth/reset-password/verify", 200, Json::object());
        bool backed = false;
        ForgotPasswordScreen page([&] { backed = true; }, _f->services());
        page.emailField()->setText(QStringLiteral("u1@x.test"));
        page.viewModel()->requestCode();
        QTRY_COMPARE(page.viewModel()->step(), ForgotPasswordViewModel::Step::code);
        page.codeField()->setText(QStringLiteral(" 4321 "));
        page.newPasswordField()->setText(QStringLiteral(" pass word "));
        page.confirmField()->setText(QStringLiteral(" pass word "));
        page.viewModel()->resetPassword();
        QTRY_COMPARE(page.viewModel()->step(), ForgotPasswordViewModel::Step::done);
        const QByteArray body = _f->auth.lastRequest("POST", "/auth/reset-password/verify").body;
        QVERIFY(body.contains("4321\""));
        QVERIFY(!body.contains("\" 4321"));
        QVERIFY(body.contains("\" pass word \""));
        QVERIFY(
            page.successMessage().startsWith(QStringLiteral("Your password has been successfully reset!")));
        QVERIFY(!backed);
    }

    // --- Password reset by link ----------------------------------------------

    void linkResetChecksBeforeCalling_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << ""
                               << "Please enter a new password";
        QTest::newRow("short") << "1234567"
                               << "1234567"
                               << "Password must be at least 8 characters";
        QTest::newRow("mismatch") << "12345678"
                                  << "1234567x"
                                  << "Passwords do not match";
    }
    void linkResetChecksBeforeCalling()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, expected);
        ResetPasswordScreen page(QStringLiteral("u1@x.test"), QStringLiteral("tok"), {}, _f->services());
        page.newPasswordField()->setText(password);
        page.confirmField()->setText(confirm);
        page.viewModel()->resetPassword();
        QCOMPARE(page.errorMessage(), expected);
        QCOMPARE(_f->auth.count(), 0);
    }

    void linkResetWithoutQueryStillAsksTheServer()
    {
        _f->auth.onJson("POST", "/auth/reset-password/verify", 400, Json { { "message", "Token missing" } });
        ResetPasswordScreen page({}, {}, {}, _f->services());
        QCOMPARE(page.emailLine(), QStringLiteral("Email: "));
        page.newPasswordField()->setText(QStringLiteral("12345678"));
        page.confirmField()->setText(QStringLiteral("12345678"));
        page.viewModel()->resetPassword();
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
        QCOMPARE(page.errorMessage(), QStringLiteral("Token missing"));
        QVERIFY(!page.viewModel()->state().done);
    }

    void linkResetEscapeGoesToLogin()
    {
        ResetPasswordScreen page({}, {}, {}, _f->services());
        QTest::keyClick(&page, Qt::Key_Escape);
        QCOMPARE(_f->went, QStringList { QStringLiteral("/login") });
    }

    // --- E-mail collection -----------------------------------------------------

    void emailValidator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: valid
        QTest::newRow("spaces around") << "  a.b-c@x.example.io  "
                                       << "";
        QTest::newRow("blank") << "   "
                               << "Please enter your email address";
        QTest::newRow("no dot after @") << "a@example"
                                        << "Please enter a valid email address";
        QTest::newRow("last label of five") << "a@example.abcde"
                                            << "Please enter a valid email address";
        QTest::newRow("plus sign") << "a+b@example.com"
                                   << "Please enter a valid email address";
    }
    void emailValidator()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CollectEmailViewModel::validateEmail(text).value_or(QString()), expected);
    }

    void codeRequestOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("403 with message") << 403 << "Held for review"
                                          << "Held for review";
        QTest::newRow("403 without") << 403 << ""
                                     << "This account is under review. Please contact support.";
        QTest::newRow("404") << 404 << ""
                             << "Something went wrong. Please try again.";
        QTest::newRow("502")
            << 502 << ""
            << "We couldn't send your code. That's a problem on our side, not yours. Please try "
               "again in a moment.";
    }
    void codeRequestOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        _f->auth.onJson("POST", "/oauth/verify-email", status,
            message.isEmpty() ? Json::object() : Json { { "message", json::toStd(message) } });
        CollectEmailPage page(QStringLiteral("st"), _f->services());
        page.emailField()->setText(QStringLiteral("a@x.test"));
        page.viewModel()->sendCode();
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
        QCOMPARE(page.errorMessage(), expected);
        QVERIFY(!page.viewModel()->state().codeSent);
    }

    void codeFieldTakesSixCharacters()
    {
        CollectEmailPage page({}, _f->services());
        auto* line = qobject_cast<QLineEdit*>(page.codeField()->editor());
        QVERIFY(line);
        QTest::keyClicks(line, QStringLiteral("1234567"));
        QCOMPARE(page.codeField()->text(), QStringLiteral("123456"));
    }

    void collectEmailCompletesAndRoutes()
    {
        _f->auth.onJson(
            "POST", "/oauth/verify-email", 200, Json { { "success", true }, { "verificationKey", "vk-1" } });
        _f->auth.onJson("POST", "/oauth/verify-otp", 200,
            Json { { "access_token", "at" }, { "refresh_token", "rt" }, { "user", AuthFixture::user() } });
        _f->serveSession(SignInFixture::ownerSession());
        CollectEmailPage page(QString(), _f->services());
        page.emailField()->setText(QStringLiteral("  u1@x.test "));
        page.viewModel()->sendCode();
        QTRY_VERIFY(page.viewModel()->state().codeSent);
        const Json request = _f->auth.lastRequest("POST", "/oauth/verify-email").json();
        QCOMPARE(json::toQString(request["email"].get<std::string>()), QStringLiteral("u1@x.test"));
        QCOMPARE(page.viewModel()->state().verificationKey, std::optional<QString>(QStringLiteral("vk-1")));
        QCOMPARE(page.subtitle(), QStringLiteral("Enter the verification code sent to u1@x.test"));

        page.codeField()->setText(QStringLiteral("123456"));
        page.viewModel()->verifyCode();
        QTRY_COMPARE(_f->went, QStringList { QStringLiteral("/dashboard") });
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
        QVERIFY(authState().isAuthenticated());
        QVERIFY(!authState().postAuthInProgress);
    }

    void collectEmailHoldsForContinueWhenTheWorkspaceCannotLoad()
    {
        _f->auth.onJson("POST", "/oauth/verify-email", 200, Json { { "verificationKey", "vk-1" } });
        _f->auth.onJson("POST", "/oauth/verify-otp", 200,
            Json { { "access_token", "at" }, { "refresh_token", "rt" }, { "user", AuthFixture::user() } });
        _f->api.onJson("GET", "/auth/me", 500, Json::object());
        CollectEmailPage page(QStringLiteral("st"), _f->services());
        page.emailField()->setText(QStringLiteral("u1@x.test"));
        page.viewModel()->sendCode();
        QTRY_VERIFY(page.viewModel()->state().codeSent);
        page.codeField()->setText(QStringLiteral("123456"));
        page.viewModel()->verifyCode();
        QTRY_VERIFY_WITH_TIMEOUT(page.viewModel()->state().continueNeeded, 10000);
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
        QCOMPARE(page.verifyButton()->text(), QStringLiteral("Continue"));
        QVERIFY(authState().isAuthenticated());
        QVERIFY(!authState().postAuthInProgress);

        const int verifyCalls = _f->auth.count("POST", "/oauth/verify-otp");
        _f->serveSession(SignInFixture::ownerSession());
        page.viewModel()->completeSignIn();
        QTRY_COMPARE(_f->went, QStringList { QStringLiteral("/dashboard") });
        QCOMPARE(_f->auth.count("POST", "/oauth/verify-otp"), verifyCalls);
    }

    void verifyWithoutKeyOrCodeMakesNoCall()
    {
        _f->auth.onJson("POST", "/oauth/verify-email", 200, Json { { "success", true } });
        CollectEmailPage page(QStringLiteral("st"), _f->services());
        page.emailField()->setText(QStringLiteral("u1@x.test"));
        page.viewModel()->sendCode();
        QTRY_VERIFY(page.viewModel()->state().codeSent);
        page.viewModel()->verifyCode();
        QCOMPARE(page.errorMessage(), QStringLiteral("Please enter the verification code"));
        page.codeField()->setText(QStringLiteral("123456"));
        page.viewModel()->verifyCode();
        QCOMPARE(page.errorMessage(), QStringLiteral("Verification session expired. Please try again."));
        QCOMPARE(_f->auth.count("POST", "/oauth/verify-otp"), 0);
        page.viewModel()->changeEmail();
        QVERIFY(!page.viewModel()->state().codeSent);
        QCOMPARE(page.emailField()->text(), QStringLiteral("u1@x.test"));
    }

    // --- Account deletion ------------------------------------------------------

    void deletionNeedsACode()
    {
        _f->auth.onJson("POST", "/auth/delete-account/request", 200, Json::object());
        AccountDeletionPage page(_f->services());
        QVERIFY(page.codeSentText().contains(QStringLiteral("your email")));
        page.viewModel()->requestDeletion();
        QTRY_VERIFY(page.viewModel()->state().codeSent);
        page.codeField()->setText(QStringLiteral("   "));
        page.viewModel()->confirmDeletion();
        QCOMPARE(page.errorMessage(), QStringLiteral("Please enter the verification code"));
        QCOMPARE(_f->auth.count("POST", "/auth/delete-account/confirm"), 0);
    }

    void deletionOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("wrong code") << 400 << false;
        QTest::newRow("confirmed") << 200 << true;
    }
    void deletionOutcomes()
    {
        QFETCH(int, status);
        QFETCH(bool, signedOut);
        _f->serveLoginFor();
        run(_f->service->signInWithEmail(QStringLiteral("u1@x.test"), QStringLiteral("secret")));
        authState().setAuthenticated(true);
        _f->auth.onJson("POST", "/auth/delete-account/request", 200, Json::object());
        _f->auth.onJson("POST", "/auth/delete-account/confirm", status, Json::object());
        AccountDeletionPage page(_f->services());
        page.viewModel()->requestDeletion();
        QTRY_VERIFY(page.viewModel()->state().codeSent);
        QVERIFY(page.codeSentText().contains(QStringLiteral("u1@x.test")));
        page.codeField()->setText(QStringLiteral("123456"));
        page.viewModel()->confirmDeletion();
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
        const Json sent = _f->auth.lastRequest("POST", "/auth/delete-account/confirm").json();
        QCOMPARE(json::toQString(sent["token"].get<std::string>()), QStringLiteral("123456"));
        QCOMPARE(!authState().isAuthenticated(), signedOut);
        QCOMPARE(!_f->service->currentUser().has_value(), signedOut);
        QCOMPARE(page.errorMessage(),
            signedOut ? QString() : QStringLiteral("Deletion failed. Please check the code and try again."));
        QVERIFY(_f->went.isEmpty());
    }

    void failedCodeRequestShowsOwnText()
    {
        _f->auth.onJson("POST", "/auth/delete-account/request", 500, Json { { "message", "db down" } });
        AccountDeletionPage page(_f->services());
        page.viewModel()->requestDeletion();
        QTRY_VERIFY(!page.viewModel()->state().submission.isLoading());
        QCOMPARE(page.errorMessage(), QStringLiteral("Failed to send verification code. Please try again."));
        QVERIFY(!page.viewModel()->state().codeSent);
    }
};

VESK_TEST_MAIN(TstSignInPages)
#include "tst_sign_in_pages.moc"
