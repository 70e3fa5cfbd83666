#pragma once

#include "data/account/ai_consent_status.h"
#include "data/account/session_context.h"
#include "data/account/user.h"
#include "net/auth_outcome.h"
#include "platform/web_authenticator.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class DioClient;
class RequestCanceller;

// The one place that knows who is signed in: the signed-in User and their
// SessionContext in memory, the token pair in the secure store ("access_token",
// "refresh_token", "token_expires_at") and the user record in the preferences
// ("user_data"). Restores a signed-in user at start-up, signs in (e-mail and
// password, a provider's web sign-in, the e-mail verification of a temporary
// provider account), reads the session context and signs out.
//
// The HTTP client owns the token refresh; refreshTokens() delegates to it.
// initialize() installs this service as the client's session terminator, so
// that an expired session is ended through signOut().
//
// Everything runs on the UI thread. Secure-store failures never end the
// application: reads give nothing, the expiry test answers "expired",
// clearing goes on; only storeTokenPair() rethrows.
class AuthService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 defaultTokenLifetimeSeconds = 86'400;
    static constexpr std::chrono::seconds webSignInTimeout { 300 };
    static const QString userDataKey; // preferences: "user_data"
    static const QString userIdKey; // secure store: "user_id"
    static const QString
        resetMarkerKey; // preferences: the one-time secure-store reset is done (false while it runs)

    explicit AuthService(DioClient& client, QObject* parent = nullptr);
    ~AuthService() override;

    // The shared instance over the shared HTTP client, created on first use.
    static AuthService& instance();

    // Marks the one-time secure-store reset as under way, when it is not
    // done, at the start of the start-up: initialize() then finds its
    // marker written (or writing) instead of writing it and waiting for the
    // disk just before the first page.
    static void beginSecureStoreResetAhead();
    // Starts the removals of the reset begun ahead, once its marker is on
    // the disk, so that they run while the window comes up; initialize()
    // then waits for them instead of starting them. The start-up calls it
    // once its keychain probe has asked for its values, which the keyring
    // answers first.
    static void beginSecureStoreRemovalsAhead();

    const std::optional<User>& currentUser() const { return _currentUser; }
    const std::optional<SessionContext>& sessionContext() const { return _sessionContext; }
    // Forgets the held session context so that the next read is fresh (a
    // team switch does this before reading it again).
    void clearSessionContext();
    const std::optional<QString>& pendingSignInState() const { return _pendingSignInState; }
    bool isInitialized() const { return _initialized; }

    // The window of signInWithProvider(); none until the application installs it.
    void setWebAuthenticatorFactory(WebAuthenticatorFactory factory);
    // The same window serves the OAuth connections of outside accounts.
    const WebAuthenticatorFactory& webAuthenticatorFactory() const { return _webAuthenticatorFactory; }

    // --- Session -----------------------------------------------------------

    // Once per process (a later call does nothing): the one-time reset of
    // this application's secure-store entries, then the stored user is
    // restored (refreshing an expired token and reading the session context)
    // or, without one, an automatic sign-in with a stored token is tried.
    QCoro::Task<> initialize();
    // Signs in with the stored access token (GET "/user/profile"). A failed
    // profile read clears the tokens.
    QCoro::Task<bool> tryAutoLogin();
    // GET "/user/profile": the "user" object of the body, or the body itself.
    // Nothing for another status; transport failures and unreadable records
    // are thrown.
    QCoro::Task<std::optional<User>> fetchUserProfile();

    // Writes the three token entries, the expiry being now + `lifetimeSeconds`.
    // Rethrows a store failure.
    QCoro::Task<> storeTokenPair(QString accessToken, qint64 lifetimeSeconds, QString refreshToken);
    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();
    // Deletes the three token entries; failures are logged, not thrown.
    QCoro::Task<> clearTokens();
    // Whether the access token expires in less than 10 seconds (missing,
    // unreadable and failing stores count as expired).
    QCoro::Task<bool> isAccessTokenExpired();
    // The HTTP client's single-flight refresh.
    QCoro::Task<bool> refreshTokens();

    // GET "/auth/me" up to `maxRetries` times, 300 ms × attempt apart. A 401
    // or 403 clears the stored user, "lastLeaderId" and the focus choice and
    // stops at once. Without a stored access token no request is made. An
    // answer arriving once a sign-out began or the account scope ended
    // gives nothing and is not kept.
    QCoro::Task<std::optional<SessionContext>> fetchSessionContextWithRetry(int maxRetries = 3);
    QCoro::Task<std::optional<SessionContext>> fetchSessionContext();

    // Ends the sign-in: forgets the user and the session context, marks the
    // application signed out, tells the server (failures ignored), then
    // clears the stored user, "lastLeaderId", the focus choices and the
    // tokens, and ends the account scope (endAccountScope(): the data cache,
    // the session context cache, the acting team and everything features
    // keep for the account). Every end of a session (session expiry, account
    // deletion) comes here. Never fails.
    QCoro::Task<> signOut(QString reason);

    // Replaces the consent part of the held session context; nothing
    // without one.
    void applyAiConsent(const AiConsentStatus& consent);

    // --- Sign-in and account operations -----------------------------------

    // POST "/auth/login". Stores the user and the tokens; rethrows every
    // failure (HttpError, json::TypeError). `canceller` lets the page stop a
    // sign-in that hangs (HttpError of kind cancel).
    QCoro::Task<User> signInWithEmail(
        QString email, QString password, std::shared_ptr<RequestCanceller> canceller = {});
    // A provider's web sign-in. True when signed in, or when a temporary
    // account still needs an e-mail address (pendingSignInState() then holds
    // its state key). False for every other failure, a closed window and a
    // callback that does not carry the state this client sent. Throws
    // AccountNotProvisionedException and UserCanceledSignInException.
    QCoro::Task<bool> signInWithProvider(QString provider);
    QCoro::Task<AuthOutcome> initiateEmailVerification(QString email, QString stateKey);
    QCoro::Task<bool> verifyOTPAndCreateAccount(QString otp, QString stateKey, QString verificationKey);
    QCoro::Task<AuthOutcome> requestPasswordReset(QString email);
    QCoro::Task<AuthOutcome> resetPassword(QString email, QString newPassword, QString resetToken);
    QCoro::Task<bool> changePassword(QString currentPassword, QString newPassword);
    // Rethrow their failures.
    QCoro::Task<> requestAccountDeletion();
    QCoro::Task<> confirmAccountDeletion(QString code);
    // Failures are only logged.
    QCoro::Task<> revokeAppleToken();

    // The round trip's state (WebAuthenticator::makeState()).
    static QString makeState();

Q_SIGNALS:
    void currentUserChanged();
    void sessionContextChanged();

private:
    void setCurrentUser(std::optional<User> user);
    void setSessionContext(std::optional<SessionContext> context);
    QCoro::Task<> saveToStorage(User user);
    void clearStorage();
    QCoro::Task<bool> hasValidToken();
    // True when this call removed the application's entries from the
    // secure store.
    QCoro::Task<bool> resetSecureStoreOnce();
    void sayOnceTokensAreNotRemembered();
    void validateOrClearDelegationContext();
    QCoro::Task<AuthOutcome> postForOutcome(QString path, Json body, QString errorPrefix);

    DioClient& _client;
    std::optional<User> _currentUser;
    std::optional<SessionContext> _sessionContext;
    std::optional<QString> _pendingSignInState;
    bool _saidTokensNotRemembered = false;
    WebAuthenticatorFactory _webAuthenticatorFactory;
    bool _initialized = false;
    quint64 _signOuts = 0; // session reads begun before a sign-out are dropped
};
