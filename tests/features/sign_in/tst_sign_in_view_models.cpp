#include "fake_wait.h"
#include "features/sign_in/account_deletion_view_model.h"
#include "features/sign_in/collect_email_view_model.h"
#include "features/sign_in/forgot_password_view_model.h"
#include "features/sign_in/login_view_model.h"
#include "features/sign_in/reset_password_view_model.h"
#include "sign_in_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString xStopped = QStringLiteral(
    "X did not finish signing you in. Tap Authenticate once and wait. Extra taps restart the attempt and "
    "lose the first one.");

QCoro::Task<> noWork()
{
    co_return;
}

QCoro::Task<bool> answerLater(std::chrono::milliseconds delay, bool answer)
{
    co_await QCoro::sleepFor(delay);
    co_return answer;
}

} // namespace

// The view models of the signed-out pages, without widgets, against the
// loopback authentication host.
class TstSignInViewModels : public QObject {
    Q_OBJECT

    std::unique_ptr<SignInFixture> _f;
    RecordingPresenter _shown = signInPresenter();

    std::unique_ptr<LoginViewModel> login(SignInServices services)
    {
        return std::make_unique<LoginViewModel>(services, _f->navigation(), _shown.presenter());
    }
    std::unique_ptr<LoginViewModel> login() { return login(_f->services()); }

    void signedIn()
    {
        _f->serveLoginFor();
        run(_f->service->signInWithEmail(QStringLiteral("u1@x.test"), QStringLiteral("secret")));
        authState().setAuthenticated(true);
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<SignInFixture>();
        QVERIFY(_f->start());
        _f->markResetDone();
        authState().postAuthInProgress = false;
        _shown = signInPresenter();
    }
    void cleanup() { _f.reset(); }

    // --- Sign-in -----------------------------------------------------------------

    // A server that answered badly is not "could not connect".
    void badAnswersAreToldApartFromNoConnection_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("expected");
        const QString unreadable
            = QStringLiteral("The server sent an answer we couldn't read. Please try again in a moment.");
        QTest::newRow("200 with garbage")
            << 200 << QByteArray("{\"user\": ") << QByteArray("application/json") << unreadable;
        QTest::newRow("200 with html") << 200 << QByteArray("<html><body>Welcome</body></html>")
                                       << QByteArray("text/html") << unreadable;
        QTest::newRow("200 with a user of the wrong shape")
            << 200 << QByteArray("{\"user\": 5, \"access_token\": \"at\"}") << QByteArray("application/json")
            << unreadable;
        QTest::newRow("200 nested too deep") << 200 << (QByteArray(300000, '[') + QByteArray(300000, ']'))
                                             << QByteArray("application/json") << unreadable;
        QTest::newRow("500 html page")
            << 500 << QByteArray("<html>Internal error</html>") << QByteArray("text/html")
            << QStringLiteral("Something went wrong on our side. Please try again in a moment.");
    }
    void badAnswersAreToldApartFromNoConnection()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QString, expected);
        _f->auth.onReply("POST", "/auth/login", FakeReply::text(status, body, type));
        auto model = login();
        model->setEmail(QStringLiteral("u1@x.test"));
        model->setPassword(QStringLiteral("secret"));
        model->signInWithEmail();
        QTRY_VERIFY(!model->state().submission.isLoading());
        QCOMPARE(model->state().errorMessage, expected);
        QVERIFY(!authState().isAuthenticated());
    }

    // A sign-in the server never answers can be stopped: the request ends,
    // loading clears and no error shows.
    void hungSignInCanBeCancelled()
    {
        _f->auth.onReply("POST", "/auth/login", FakeReply::hang());
        auto model = login();
        model->setEmail(QStringLiteral("u1@x.test"));
        model->setPassword(QStringLiteral("secret"));
        QVERIFY(!model->canCancel());
        model->signInWithEmail();
        QVERIFY(model->state().submission.isLoading());
        QVERIFY(_f->auth.waitForRequests("POST", "/auth/login", 1));
        QVERIFY(model->canCancel());
        model->cancelSignIn();
        QVERIFY(!model->state().submission.isLoading());
        QVERIFY(!model->canCancel());
        QVERIFY(model->canSubmit());
        // The request itself ended: the host sees its connection close.
        QTRY_COMPARE(_f->auth.openConnectionCount(), 0);
        QVERIFY(fakeSettle());
        QVERIFY(model->state().errorMessage.isEmpty());
        QVERIFY(!authState().isAuthenticated());
    }

    void failedSignInKeepsTheUserOutAndTheTypedText_data()
    {
        QTest::addColumn<int>("status"); // 0: the host is down
        QTest::addColumn<QString>("expected");
        QTest::newRow("wrong password")
            << 401 << "Invalid email or password. Please check your credentials and try again.";
        QTest::newRow("server down") << 0
                                     << "Network error. Please check your internet connection and try again.";
        QTest::newRow("service unavailable")
            << 503 << "Service temporarily unavailable. Please try again later.";
    }
    void failedSignInKeepsTheUserOutAndTheTypedText()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        if (status == 0)
            _f->auth.stop();
        else
            _f->auth.onJson("POST", "/auth/login", status, Json { { "message", "nope" } });
        auto model = login();
        model->setEmail(QStringLiteral("u1@x.test"));
        model->setPassword(QStringLiteral("secret"));
        QSignalSpy changes(model.get(), &LoginViewModel::changed);
        model->signInWithEmail();
        QVERIFY(model->state().submission.isLoading());
        QVERIFY(!model->canSubmit());
        QTRY_VERIFY(!model->state().submission.isLoading());
        QVERIFY(changes.count() >= 2);
        QCOMPARE(model->state().errorMessage, expected);
        QCOMPARE(model->state().email, QStringLiteral("u1@x.test"));
        QCOMPARE(model->state().password, QStringLiteral("secret"));
        QVERIFY(!authState().isAuthenticated());
        QVERIFY(!authState().postAuthInProgress);
        QVERIFY(_f->went.isEmpty());
        if (status == 0)
            return;

        // The next attempt starts without the old error and can succeed.
        _f->serveLoginFor();
        _f->serveSession(SignInFixture::ownerSession());
        model->signInWithEmail();
        QVERIFY(model->state().errorMessage.isEmpty());
        QTRY_COMPARE(_f->went, QStringList { QStringLiteral("/dashboard") });
        QTRY_VERIFY(!model->state().submission.isLoading());
        QVERIFY(authState().isAuthenticated());
    }

    void enterSignsInOnlyWhenTheButtonCould_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("starts");
        QTest::newRow("valid") << "u1@x.test"
                               << "secret" << true;
        QTest::newRow("password of five") << "u1@x.test"
                                          << "12345" << false;
        QTest::newRow("no @") << "u1.x.test"
                              << "secret" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void enterSignsInOnlyWhenTheButtonCould()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, starts);
        _f->auth.onJson("POST", "/auth/login", 401, Json::object());
        auto model = login();
        model->setEmail(email);
        model->setPassword(password);
        QCOMPARE(model->submit(), starts);
        QTRY_VERIFY(!model->state().submission.isLoading());
        QCOMPARE(_f->auth.count("POST", "/auth/login"), starts ? 1 : 0);
        // Enter never shows the empty-field texts the button's checks give.
        if (!starts)
            QVERIFY(model->state().errorMessage.isEmpty());
    }

    void temporaryXAccountContinuesOnCollectEmail()
    {
        _f->useWebAuthenticator([](const QUrl& opened) {
            return QUrl(QStringLiteral("vesk://callback?isTemporary=true&state=")
                + ScriptedAuthenticator::sentState(opened));
        });
        auto model = login();
        model->signInWithX();
        QTRY_VERIFY(!_f->went.isEmpty());
        QTRY_VERIFY(!model->state().submission.isLoading());
        const QString state = _f->service->pendingSignInState().value_or(QString());
        QVERIFY(!state.isEmpty());
        QCOMPARE(_f->went,
            QStringList {
                QStringLiteral("/collect-email?state=") + state + QStringLiteral("&isTemporary=true") });
        QVERIFY(_f->debugLines.contains(
            QStringLiteral("[LoginScreen] Temporary user detected, navigating to collect-email")));
        QVERIFY(!authState().isAuthenticated());
        QVERIFY(!authState().postAuthInProgress);
    }

    void xAccessDeniedAsksToSwitchAccounts_data()
    {
        QTest::addColumn<bool>("switchAccount");
        QTest::newRow("declined") << false;
        QTest::newRow("accepted") << true;
    }
    void xAccessDeniedAsksToSwitchAccounts()
    {
        QFETCH(bool, switchAccount);
        QList<QUrl> opened;
        // X refuses the first attempt; the reopened one ends without a token.
        _f->useWebAuthenticator(
            [&opened](const QUrl&) {
                return opened.size() == 1 ? QUrl(QStringLiteral("vesk://callback?error=access_denied"))
                                          : QUrl(QStringLiteral("vesk://callback?error=other"));
            },
            &opened);
        int cleared = 0;
        SignInServices services = _f->services();
        services.clearWebSignInData = [&cleared] {
            ++cleared;
            return noWork();
        };
        _shown.confirmAnswer = switchAccount;
        auto model = login(services);
        model->signInWithX();
        QTRY_VERIFY(_shown.shown.contains(QStringLiteral("confirm:Sign-in stopped")));
        QTRY_VERIFY(!model->state().submission.isLoading());
        QTRY_COMPARE(opened.size(), switchAccount ? 2 : 1);
        QTRY_VERIFY(!model->state().submission.isLoading());
        QVERIFY(!model->state().xPromptOpen);
        QCOMPARE(cleared, switchAccount ? 1 : 0);
        QCOMPARE(_shown.shown.contains(QStringLiteral(
                     "info:Switching X account|Opening X sign-in so you can pick a different account.")),
            switchAccount);
        QCOMPARE(model->state().errorMessage, switchAccount ? xStopped : QStringLiteral("X sign-in failed."));
        QVERIFY(!authState().isAuthenticated());
    }

    void unprovisionedAccountIsToldInADialog()
    {
        _f->useWebAuthenticator(
            [](const QUrl&) { return QUrl(QStringLiteral("vesk://callback?error=account_not_found")); });
        auto model = login();
        model->signInWithMicrosoft();
        QTRY_VERIFY(!model->state().submission.isLoading());
        QCOMPARE(_shown.shown,
            QStringList { QStringLiteral(
                "inform:Account Not Found|Your account has not been provisioned yet.\n\nPlease contact your "
                "organization administrator to obtain access.") });
        QVERIFY(model->state().errorMessage.isEmpty());
        QVERIFY(!authState().postAuthInProgress);
    }

    void lateGuardAnswerDoesNotStartASecondSignIn()
    {
        QList<QUrl> opened;
        _f->useWebAuthenticator([](const QUrl&) { return QUrl(QStringLiteral("vesk://callback")); }, &opened);
        SignInServices services = _f->services();
        services.providerGuard = [](QString) { return answerLater(100ms, true); };
        auto model = login(services);
        model->signInWithX(); // the guard is still asking...
        model->signInWithMicrosoft(); // ...when another way in is taken
        QTRY_VERIFY(!model->state().submission.isLoading());
        QCOMPARE(model->state().errorMessage, QStringLiteral("Microsoft sign-in failed."));
        QTest::qWait(250);
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened[0].path().endsWith(QStringLiteral("/microsoft-signin")));
        QCOMPARE(model->state().errorMessage, QStringLiteral("Microsoft sign-in failed."));
    }

    void privacyLinkThatCannotOpenShowsAToast_data()
    {
        QTest::addColumn<int>("outcome"); // 0 opens, 1 refused, 2 throws
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("opens") << 0 << QStringList {};
        QTest::newRow("refused") << 1 << QStringList { QStringLiteral("error:Could not open link") };
        QTest::newRow("throws") << 2 << QStringList { QStringLiteral("error:Could not open link") };
    }
    void privacyLinkThatCannotOpenShowsAToast()
    {
        QFETCH(int, outcome);
        QFETCH(QStringList, shown);
        QUrl asked;
        SignInServices services = _f->services();
        services.openExternal = [&asked, outcome](const QUrl& url) {
            asked = url;
            if (outcome == 2)
                throw std::runtime_error("no browser");
            return outcome == 0;
        };
        auto model = login(services);
        model->openPrivacyPolicy();
        QCOMPARE(asked.path(), QStringLiteral("/privacy"));
        QCOMPARE(asked.scheme(), QStringLiteral("https"));
        QCOMPARE(_shown.shown, shown);
    }

    void answerForAGoneViewIsDropped()
    {
        FakeResponder held;
        _f->auth.on("POST", "/auth/login", [&held](const FakeRequest&, FakeResponder& r) { held = r; });
        _f->serveSession(SignInFixture::ownerSession());
        auto model = login();
        model->setEmail(QStringLiteral("u1@x.test"));
        model->setPassword(QStringLiteral("secret"));
        model->signInWithEmail();
        QVERIFY(_f->auth.waitForRequests("POST", "/auth/login", 1));
        model.reset();
        _f->viewMounted = false;
        held.json(200,
            Json { { "access_token", "at" }, { "refresh_token", "rt" }, { "user", AuthFixture::user() } });
        QTRY_VERIFY(_f->service->currentUser().has_value());
        QVERIFY(fakeSettle());
        QVERIFY(_f->went.isEmpty());
        QVERIFY(!authState().isAuthenticated());
        QVERIFY(!authState().postAuthInProgress);
        QCOMPARE(_f->api.count("GET", "/auth/me"), 0);
    }

    void signInCallCarriesNoStaleSession()
    {
        // Left over from an expired session: the sign-in must neither refresh
        // it nor send its token along.
        _f->storeTokens(QStringLiteral("stale"), QStringLiteral("old-refresh"), -60);
        _f->auth.onJson("POST", "/auth/refresh", 401, Json::object());
        _f->serveLoginFor();
        _f->serveSession(SignInFixture::ownerSession());
        auto model = login();
        model->setEmail(QStringLiteral("u1@x.test"));
        model->setPassword(QStringLiteral("secret"));
        model->signInWithEmail();
        QTRY_VERIFY(!model->state().submission.isLoading());
        QCOMPARE(model->state().errorMessage, QString());
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), 0);
        QCOMPARE(_f->ui->events, QStringList());
    }

    // --- E-mail collection -----------------------------------------------------

    void emailIsCheckedOnlyWhenTheCodeIsAskedFor()
    {
        _f->auth.onJson("POST", "/oauth/verify-email", 200, Json { { "verificationKey", "vk-1" } });
        CollectEmailViewModel model(QStringLiteral("st"), _f->services(), _f->navigation());
        model.setEmail(QStringLiteral("a@example"));
        QVERIFY(!model.state().emailFieldError);
        model.sendCode();
        QCOMPARE(model.state().emailFieldError,
            std::optional<QString>(QStringLiteral("Please enter a valid email address")));
        QCOMPARE(_f->auth.count(), 0);
        QVERIFY(!model.state().codeSent);

        model.setEmail(QStringLiteral(" a@example.com "));
        QVERIFY(model.state().emailFieldError); // typing does not clear it
        model.sendCode();
        QVERIFY(!model.state().emailFieldError);
        QTRY_VERIFY(model.state().codeSent);
        const Json sent = _f->auth.lastRequest("POST", "/oauth/verify-email").json();
        QCOMPARE(json::toQString(sent["email"].get<std::string>()), QStringLiteral("a@example.com"));
        QCOMPARE(json::toQString(sent["stateKey"].get<std::string>()), QStringLiteral("st"));
        QCOMPARE(model.title(), QStringLiteral("Verify Your Email"));
    }

    void wrongCodeStaysOnTheCodeStepAndResendReplacesTheKey()
    {
        _f->auth.onSequence("POST", "/oauth/verify-email",
            { FakeReply::json(200, Json { { "verificationKey", "vk-1" } }),
                FakeReply::json(200, Json { { "verificationKey", "vk-2" } }) });
        _f->auth.onJson("POST", "/oauth/verify-otp", 400, Json { { "message", "bad code" } });
        CollectEmailViewModel model(QStringLiteral("st"), _f->services(), _f->navigation());
        model.setEmail(QStringLiteral("a@example.com"));
        model.sendCode();
        QTRY_VERIFY(model.state().codeSent);
        model.setCode(QStringLiteral("1234567"));
        QCOMPARE(model.state().code, QStringLiteral("123456"));
        model.submitCode();
        QTRY_VERIFY(!model.state().submission.isLoading());
        QCOMPARE(model.state().errorMessage, QStringLiteral("Invalid verification code. Please try again."));
        QVERIFY(model.state().codeSent);
        QVERIFY(!authState().isAuthenticated());

        model.changeEmail();
        QVERIFY(!model.state().codeSent);
        QVERIFY(model.state().code.isEmpty());
        QVERIFY(model.state().errorMessage.isEmpty());
        QCOMPARE(model.state().email, QStringLiteral("a@example.com"));
        model.sendCode();
        QTRY_VERIFY(model.state().codeSent);
        QCOMPARE(model.state().verificationKey, std::optional<QString>(QStringLiteral("vk-2")));
        model.setCode(QStringLiteral("654321"));
        model.verifyCode();
        QTRY_VERIFY(!model.state().submission.isLoading());
        const Json sent = _f->auth.lastRequest("POST", "/oauth/verify-otp").json();
        QCOMPARE(json::toQString(sent["verificationKey"].get<std::string>()), QStringLiteral("vk-2"));
        QCOMPARE(json::toQString(sent["otp"].get<std::string>()), QStringLiteral("654321"));
    }

    void backToLoginWaitsForTheRunningCall()
    {
        FakeResponder held;
        _f->auth.on(
            "POST", "/oauth/verify-email", [&held](const FakeRequest&, FakeResponder& r) { held = r; });
        CollectEmailViewModel model(QStringLiteral("st"), _f->services(), _f->navigation());
        model.setEmail(QStringLiteral("a@example.com"));
        model.sendCode();
        QVERIFY(_f->auth.waitForRequests("POST", "/oauth/verify-email", 1));
        model.backToLogin();
        QVERIFY(_f->went.isEmpty());
        held.json(429, Json::object());
        QTRY_VERIFY(!model.state().submission.isLoading());
        QCOMPARE(model.state().errorMessage,
            QStringLiteral("Too many attempts. Please wait a few minutes and try again."));
        model.backToLogin();
        QCOMPARE(_f->went, QStringList { QStringLiteral("/login") });
    }

    // --- Password reset by code --------------------------------------------------

    void resetChecksTheFormInOrderBeforeCalling_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank code") << "   "
                                    << ""
                                    << ""
                                    << "Please enter the OTP";
        QTest::newRow("no password") << "1234"
                                     << ""
                                     << ""
                                     << "Please enter a new password";
        QTest::newRow("seven characters") << "1234"
                                          << "1234567"
                                          << "1234567"
                                          << "Password must be at least 8 characters";
        QTest::newRow("confirmation differs") << "1234"
                                              << "12345678"
                                              << "12345678 "
                                              << "Passwords do not match";
    }
    void resetChecksTheFormInOrderBeforeCalling()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, expected);
        _f->auth.onJson("POST", "/auth/reset-password/request", 200, Json::object());
        ForgotPasswordViewModel model(_f->services());
        model.setEmail(QStringLiteral("u1@x.test"));
        model.requestCode();
        QTRY_COMPARE(model.step(), ForgotPasswordViewModel::Step::code);
        model.setCode(code);
        model.setNewPassword(password);
        model.setConfirmation(confirm);
        QVERIFY(!model.canReset());
        model.resetPassword();
        QCOMPARE(model.state().errorMessage, expected);
        QVERIFY(!model.state().submission.isLoading());
        QCOMPARE(_f->auth.count("POST", "/auth/reset-password/verify"), 0);
    }

    void resetOutcomes_data()
    {
        QTest::addColumn<int>("status"); // 0: the host is down
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected"); // empty: done
        QTest::newRow("accepted") << 200 << ""
                                  << "";
        QTest::newRow("wrong code with the server's text") << 400 << "Code expired"
                                                           << "Code expired";
        QTest::newRow("wrong code") << 400 << ""
                                    << "That code did not work. Please request a new one.";
        QTest::newRow("server down") << 0 << ""
                                     << "Couldn't reach us. Check your connection and try again.";
    }
    void resetOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        _f->auth.onJson("POST", "/auth/reset-password/request", 200, Json::object());
        ForgotPasswordViewModel model(_f->services());
        model.setEmail(QStringLiteral(" u1@x.test "));
        QVERIFY(model.canRequestCode());
        model.requestCode();
        QTRY_COMPARE(model.step(), ForgotPasswordViewModel::Step::code);
        QCOMPARE(model.successMessage(), QStringLiteral("OTP sent! Please check your email inbox."));
        if (status == 0)
            _f->auth.stop();
        else
            _f->auth.onJson("POST", "/auth/reset-password/verify", status,
                message.isEmpty() ? Json::object() : Json { { "message", json::toStd(message) } });
        model.setCode(QStringLiteral("4321"));
        model.setNewPassword(QStringLiteral("12345678"));
        model.setConfirmation(QStringLiteral("12345678"));
        QVERIFY(model.canReset());
        model.resetPassword();
        QVERIFY(!model.canReset());
        QTRY_VERIFY(!model.state().submission.isLoading());
        QCOMPARE(model.state().errorMessage, expected);
        QCOMPARE(model.step(),
            expected.isEmpty() ? ForgotPasswordViewModel::Step::done : ForgotPasswordViewModel::Step::code);
        if (expected.isEmpty())
            QVERIFY(model.successMessage().startsWith(
                QStringLiteral("Your password has been successfully reset!")));
    }

    // --- Password reset by link ----------------------------------------------------

    void linkResetOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected"); // empty: done
        QTest::newRow("accepted") << 200 << "";
        QTest::newRow("refused without a text")
            << 400 << "That reset link did not work. Please request a new one.";
    }
    void linkResetOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        _f->auth.onJson("POST", "/auth/reset-password/verify", status, Json::object());
        ResetPasswordViewModel model(QStringLiteral("u1@x.test"), QStringLiteral("tok-1"), _f->services());
        QCOMPARE(model.emailLine(), QStringLiteral("Email: u1@x.test"));
        model.setNewPassword(QStringLiteral(" 1234567 "));
        model.setConfirmation(QStringLiteral(" 1234567 "));
        model.resetPassword();
        QTRY_VERIFY(!model.state().submission.isLoading());
        QCOMPARE(model.state().errorMessage, expected);
        QCOMPARE(model.state().done, expected.isEmpty());
        const QByteArray body = _f->auth.lastRequest("POST", "/auth/reset-password/verify").body;
        QVERIFY(body.contains("tok-1"));
        QVERIFY(body.contains("\" 1234567 \""));
    }

    // --- Account deletion ------------------------------------------------------------

    void deletionNeedsTheEmailedCode()
    {
        signedIn();
        _f->auth.onSequence("POST", "/auth/delete-account/request",
            { FakeReply::json(500, Json::object()), FakeReply::json(200, Json::object()),
                FakeReply::json(200, Json::object()) });
        _f->auth.onJson("POST", "/oauth/apple/revoke", 500, Json::object());
        _f->auth.onSequence("POST", "/auth/delete-account/confirm",
            { FakeReply::json(400, Json::object()), FakeReply::json(200, Json::object()) });
        AccountDeletionViewModel model(_f->services());
        QVERIFY(model.codeSentText().contains(QStringLiteral("u1@x.test")));

        model.requestDeletion();
        QTRY_VERIFY(!model.state().submission.isLoading());
        QCOMPARE(model.state().errorMessage,
            QStringLiteral("Failed to send verification code. Please try again."));
        QVERIFY(!model.state().codeSent);

        model.requestDeletion();
        QVERIFY(model.state().errorMessage.isEmpty());
        QTRY_VERIFY(model.state().codeSent);
        model.setCode(QStringLiteral("111111"));
        model.goBack();
        QVERIFY(!model.state().codeSent);
        QVERIFY(model.state().code.isEmpty());
        model.requestDeletion();
        QTRY_VERIFY(model.state().codeSent);
        QCOMPARE(_f->auth.count("POST", "/auth/delete-account/request"), 3);

        model.setCode(QStringLiteral("222222"));
        model.confirmDeletion();
        QTRY_VERIFY(!model.state().submission.isLoading());
        QCOMPARE(model.state().errorMessage,
            QStringLiteral("Deletion failed. Please check the code and try again."));
        QVERIFY(model.state().codeSent);
        QVERIFY(authState().isAuthenticated());

        model.confirmDeletion();
        QTRY_VERIFY(!authState().isAuthenticated());
        QTRY_VERIFY(!model.state().submission.isLoading());
        QVERIFY(!_f->service->currentUser().has_value());
        QVERIFY(model.state().errorMessage.isEmpty());
        // The failed Apple revocation did not stop it; it went first each time.
        QCOMPARE(_f->auth.count("POST", "/oauth/apple/revoke"), 2);
        const QList<FakeRequest> calls = _f->auth.requests();
        int revoke = -1, confirm = -1;
        for (int i = 0; i < calls.size(); ++i) {
            if (calls[i].path == QLatin1String("/oauth/apple/revoke"))
                revoke = i;
            if (calls[i].path == QLatin1String("/auth/delete-account/confirm"))
                confirm = i;
        }
        QVERIFY(revoke >= 0 && revoke < confirm);
        QCOMPARE(json::toQString(_f->auth.lastRequest("POST", "/auth/delete-account/confirm")
                                     .json()["token"]
                                     .get<std::string>()),
            QStringLiteral("222222"));
        QVERIFY(_f->went.isEmpty());
    }

    void blankDeletionCodeMakesNoCall()
    {
        AccountDeletionViewModel model(_f->services());
        QVERIFY(model.codeSentText().contains(QStringLiteral("your email")));
        model.setCode(QStringLiteral("   "));
        model.confirmDeletion();
        QCOMPARE(model.state().errorMessage, QStringLiteral("Please enter the verification code"));
        QCOMPARE(_f->auth.count(), 0);
    }
};

VESK_TEST_MAIN(TstSignInViewModels)
#include "tst_sign_in_view_models.moc"
