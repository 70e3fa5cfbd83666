#pragma once

#include "base/loadable.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>

class AuthService;
struct AuthOutcome;

// The texts the signed-out pages show for a failed call (and the one
// success text both password resets share). They are chosen by
// the kind of failure (status, time-out, network); a server's own text is
// shown only where it is its short "message" field, never its raw body.
namespace sign_in_errors {

inline const QString unreachable = QStringLiteral("Couldn't reach us. Check your connection and try again.");
inline const QString onOurSide
    = QStringLiteral("Something went wrong on our side. Please try again in a moment.");
inline const QString passwordResetDone
    = QStringLiteral("Your password has been successfully reset! You can now log in with your new password.");
inline const QString invalidCredentials
    = QStringLiteral("Invalid email or password. Please check your credentials and try again.");
// The server answered, but with something that is no sign-in answer (a page
// of HTML, broken text, a record of the wrong shape).
inline const QString unreadableAnswer
    = QStringLiteral("The server sent an answer we couldn't read. Please try again in a moment.");

// The e-mail sign-in's text for what signInWithEmail threw; none for a
// brand mismatch (the HTTP client shows its own dialog for that) and for a
// sign-in the user cancelled. A server that answered badly (a server error,
// an unreadable answer) is told apart from one that could not be reached.
std::optional<QString> emailSignInText(std::exception_ptr error);

// A failed code request (password reset or e-mail verification).
// `accountRows` adds the password reset's rows for 404 and 400.
QString codeRequestText(const AuthOutcome& outcome, bool accountRows);

// A failed password reset; `fallback` is said when the server gave no message.
QString resetText(const AuthOutcome& outcome, const QString& fallback);

// The shortest new password a reset takes.
inline constexpr int minNewPasswordLength = 8;
// What is wrong with a new password typed twice: none typed, too short or
// the two differ (checked in that order); none when it will do.
std::optional<QString> newPasswordText(const QString& password, const QString& confirmation);

// Sets `email`'s new password with the code or link token `secret`: none
// when it is set, else the text to show (`fallback` when the server gave no
// message, onOurSide when the call itself failed).
QCoro::Task<std::optional<QString>> resetPassword(
    AuthService& auth, QString email, QString password, QString secret, QString fallback);
// A reset's outcome on a page's state (its `done`, `errorMessage` and
// `submission`): done, or the failure's text; the submission has ended.
template<class State> void showResetOutcome(State& state, const std::optional<QString>& failure)
{
    if (!failure)
        state.done = true;
    state.errorMessage = failure.value_or(QString());
    state.submission.set({});
}

// Starts (marked loading, a new ticket) or ends a page's submission; gives
// whether that changed what the page shows.
bool setRunning(LoadOnly& submission, bool running);

} // namespace sign_in_errors
