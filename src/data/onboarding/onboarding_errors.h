#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <span>
#include <stdexcept>

class HttpError;
struct OnboardingAnswer;

// How the onboarding clients fail. Callers test only for the typed refusals
// below and treat everything else as a general failure:
//  - HttpError (src/net) passes through unchanged: connection failures,
//    time-outs and every status an operation does not list;
//  - json::TypeError is the format error: a reply value of the wrong kind,
//    with the path of the value ("areas[1].rows[0].state") and both kinds;
//  - OnboardingStateError: a reply of an unexpected shape ("Unexpected ...");
//  - OnboardingError: a general failure with a fixed text ("Unexpected
//    response from rules-plan.").

// A general failure of an onboarding call, with a fixed text.
class OnboardingError : public std::runtime_error {
public:
    explicit OnboardingError(const QString& text);
};

// A reply whose shape the call cannot read. The text names the call and the
// shape only ("Unexpected GET /onboarding/linkedin/companies shape: a list"),
// never the body, so that it may be shown; the body goes to the debug output
// as a redacted excerpt when the error is made.
class OnboardingStateError : public OnboardingError {
public:
    // `prefix` is the fixed text up to and including ": ".
    OnboardingStateError(const QString& prefix, const OnboardingAnswer& answer);
    OnboardingStateError(const QString& prefix, const Json& body);

private:
    explicit OnboardingStateError(const QString& text, bool);
};

// The shape of a reply body as a state error names it: "an object", "a list",
// "a text", "a number", "a flag", "nothing".
QString shapeOf(const Json& body);

// A request the server refused with a status the operation lists. Every
// typed exception of the onboarding clients is one of these.
class OnboardingRefusal : public std::exception {
public:
    const char* what() const noexcept override { return _what.c_str(); }

protected:
    explicit OnboardingRefusal(const QString& text);

private:
    std::string _what;
};

// A refusal carrying a message meant for the leader (the error body's
// message, else the exception's default text).
class OnboardingMessageRefusal : public OnboardingRefusal {
public:
    const QString& message() const { return _message; }

protected:
    // The exception's text is `name` + ": " + message.
    OnboardingMessageRefusal(const char* name, QString message);

private:
    QString _message;
};

// Where the message of a refusal is taken from the error reply.
enum class MessageAt {
    top, // the body's "message"
    dataFirst, // the body's "data"."message", then the body's "message"
};

// The message of an error reply: the body's `message` text when the body is
// an object and it is a text (see MessageAt); nothing otherwise (no reply, a
// body that is no object, a message of another kind).
std::optional<QString> errorMessage(const HttpError& error, MessageAt at = MessageAt::top);
QString errorMessage(const HttpError& error, const QString& fallback, MessageAt at = MessageAt::top);

// One line of an operation's table from status to exception. `make` builds the
// exception from the error, or gives nothing when the error passes on as it
// came (a 423 without the code that marks it).
struct StatusRule {
    int status;
    std::exception_ptr (*make)(const HttpError& error);
};
using StatusTable = std::span<const StatusRule>;

// Throws the typed exception that `table` gives for `failure`, else `failure`
// itself: only an HttpError carrying a reply whose status is listed turns
// into a typed exception.
[[noreturn]] void rethrowRefusal(const std::exception_ptr& failure, StatusTable table);

// Makers for the tables.
template<typename E> std::exception_ptr refusal(const HttpError&)
{
    return std::make_exception_ptr(E());
}
template<typename E> std::exception_ptr refusalWithMessage(const HttpError& error)
{
    return std::make_exception_ptr(E(errorMessage(error, E::defaultMessage())));
}

// --- The typed refusals of the area cards.

class CardsConflictException : public OnboardingRefusal {
public:
    CardsConflictException();
};
class StillResearchingException : public OnboardingRefusal {
public:
    StillResearchingException();
};

// --- The typed refusals of the plan clients.

class WatchPlanConflictException : public OnboardingRefusal {
public:
    WatchPlanConflictException();
};
class WatchPlanValidationException : public OnboardingMessageRefusal {
public:
    explicit WatchPlanValidationException(QString message = defaultMessage());
    static QString defaultMessage();
};
class TrackingPlanWarmingException : public OnboardingRefusal {
public:
    TrackingPlanWarmingException();
};
class TrackingPlanConflictException : public OnboardingRefusal {
public:
    TrackingPlanConflictException();
};
// The message has no default: without one the text ends after ": ".
class RulesPlanNoGoalsException : public OnboardingMessageRefusal {
public:
    explicit RulesPlanNoGoalsException(std::optional<QString> message = std::nullopt);
    bool hasMessage() const { return _hasMessage; }

private:
    bool _hasMessage;
};
class RulesPlanValidationException : public OnboardingMessageRefusal {
public:
    explicit RulesPlanValidationException(QString message = defaultMessage());
    static QString defaultMessage();
};
class RulesPlanConflictException : public OnboardingRefusal {
public:
    RulesPlanConflictException();
};
class DecisionsPlanConflictException : public OnboardingRefusal {
public:
    DecisionsPlanConflictException();
};
class ConnectionPlanNoGoalsException : public OnboardingRefusal {
public:
    ConnectionPlanNoGoalsException();
};
class PlanSheetsNoGoalsException : public OnboardingRefusal {
public:
    PlanSheetsNoGoalsException();
};
class PlanSheetAlreadyApprovedException : public OnboardingRefusal {
public:
    PlanSheetAlreadyApprovedException();
};
class PlanSheetValidationException : public OnboardingMessageRefusal {
public:
    explicit PlanSheetValidationException(QString message = defaultMessage());
    static QString defaultMessage();
};
class ReviewPlanAlreadyActivatedException : public OnboardingRefusal {
public:
    ReviewPlanAlreadyActivatedException();
};
class ReviewPlanBlockersException : public OnboardingRefusal {
public:
    explicit ReviewPlanBlockersException(QStringList blockers);
    const QStringList& blockers() const { return _blockers; }

private:
    QStringList _blockers;
};
// Without a text of its own: what() gives the class name.
class ReviewPlanInvalidCronException : public OnboardingRefusal {
public:
    explicit ReviewPlanInvalidCronException(QString message = defaultMessage());
    static QString defaultMessage();
    const QString& message() const { return _message; }

private:
    QString _message;
};
class ReviewPlanGoalNotFoundException : public OnboardingRefusal {
public:
    ReviewPlanGoalNotFoundException();
};
class RowPatchConflictException : public OnboardingRefusal {
public:
    RowPatchConflictException();
};
class RowPatchUnprocessableException : public OnboardingMessageRefusal {
public:
    explicit RowPatchUnprocessableException(QString message = defaultMessage());
    static QString defaultMessage();
};
class BrandKitAckValidationException : public OnboardingMessageRefusal {
public:
    explicit BrandKitAckValidationException(QString message = defaultMessage());
    static QString defaultMessage();
};
