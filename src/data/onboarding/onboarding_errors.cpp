#include "data/onboarding/onboarding_errors.h"

#include "base/debug_print.h"
#include "data/onboarding/onboarding_transport.h"
#include "logging/log_redaction.h"
#include "net/http_error.h"

OnboardingError::OnboardingError(const QString& text)
    : std::runtime_error(text.toStdString())
{ }

QString shapeOf(const Json& body)
{
    if (body.is_object())
        return QStringLiteral("an object");
    if (body.is_array())
        return QStringLiteral("a list");
    if (body.is_string())
        return QStringLiteral("a text");
    if (body.is_number())
        return QStringLiteral("a number");
    if (body.is_boolean())
        return QStringLiteral("a flag");
    return QStringLiteral("nothing");
}

OnboardingStateError::OnboardingStateError(const QString& text, bool)
    : OnboardingError(text)
{ }

OnboardingStateError::OnboardingStateError(const QString& prefix, const OnboardingAnswer& answer)
    : OnboardingStateError(prefix + shapeOf(answer.body), true)
{
    debugPrint(prefix + redactedExcerpt(answer.raw));
}

OnboardingStateError::OnboardingStateError(const QString& prefix, const Json& body)
    : OnboardingStateError(prefix + shapeOf(body), true)
{
    debugPrint(prefix + redactedExcerpt(json::dump(body)));
}

OnboardingRefusal::OnboardingRefusal(const QString& text)
    : _what(text.toStdString())
{ }

OnboardingMessageRefusal::OnboardingMessageRefusal(const char* name, QString message)
    : OnboardingRefusal(QLatin1String(name) + QStringLiteral(": ") + message)
    , _message(std::move(message))
{ }

namespace {
std::optional<QString> textAt(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (value && value->is_string())
        return json::toQString(value->get<std::string>());
    return std::nullopt;
}
} // namespace

std::optional<QString> errorMessage(const HttpError& error, MessageAt at)
{
    const Json& body = error.body();
    if (!body.is_object())
        return std::nullopt;
    if (at == MessageAt::dataFirst) {
        if (const Json* data = json::find(body, "data"); data && data->is_object()) {
            if (std::optional<QString> inner = textAt(*data, "message"))
                return inner;
        }
    }
    return textAt(body, "message");
}

QString errorMessage(const HttpError& error, const QString& fallback, MessageAt at)
{
    return errorMessage(error, at).value_or(fallback);
}

void rethrowRefusal(const std::exception_ptr& failure, StatusTable table)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        const std::optional<int> status = error.response() ? error.status() : std::nullopt;
        for (const StatusRule& rule : table) {
            if (!status || rule.status != *status)
                continue;
            if (std::exception_ptr typed = rule.make(error))
                std::rethrow_exception(typed);
            break;
        }
        throw;
    }
}

CardsConflictException::CardsConflictException()
    : OnboardingRefusal(QStringLiteral("CardsConflictException: already committed"))
{ }
StillResearchingException::StillResearchingException()
    : OnboardingRefusal(QStringLiteral("StillResearchingException: research still outstanding"))
{ }

WatchPlanConflictException::WatchPlanConflictException()
    : OnboardingRefusal(QStringLiteral("WatchPlanConflictException: already activated"))
{ }
WatchPlanValidationException::WatchPlanValidationException(QString message)
    : OnboardingMessageRefusal("WatchPlanValidationException", std::move(message))
{ }
QString WatchPlanValidationException::defaultMessage()
{
    return QStringLiteral("Validation error");
}
TrackingPlanWarmingException::TrackingPlanWarmingException()
    : OnboardingRefusal(QStringLiteral("TrackingPlanWarmingException: pool still warming"))
{ }
TrackingPlanConflictException::TrackingPlanConflictException()
    : OnboardingRefusal(QStringLiteral("TrackingPlanConflictException: already committed"))
{ }
RulesPlanNoGoalsException::RulesPlanNoGoalsException(std::optional<QString> message)
    : OnboardingMessageRefusal("RulesPlanNoGoalsException", message.value_or(QString()))
    , _hasMessage(message.has_value())
{ }
RulesPlanValidationException::RulesPlanValidationException(QString message)
    : OnboardingMessageRefusal("RulesPlanValidationException", std::move(message))
{ }
QString RulesPlanValidationException::defaultMessage()
{
    return QStringLiteral("Validation error");
}
RulesPlanConflictException::RulesPlanConflictException()
    : OnboardingRefusal(QStringLiteral("RulesPlanConflictException: already committed"))
{ }
DecisionsPlanConflictException::DecisionsPlanConflictException()
    : OnboardingRefusal(QStringLiteral("DecisionsPlanConflictException: already committed"))
{ }
ConnectionPlanNoGoalsException::ConnectionPlanNoGoalsException()
    : OnboardingRefusal(QStringLiteral("ConnectionPlanNoGoalsException: no committed goals"))
{ }
PlanSheetsNoGoalsException::PlanSheetsNoGoalsException()
    : OnboardingRefusal(QStringLiteral("PlanSheetsNoGoalsException: no committed goals"))
{ }
PlanSheetAlreadyApprovedException::PlanSheetAlreadyApprovedException()
    : OnboardingRefusal(QStringLiteral("PlanSheetAlreadyApprovedException"))
{ }
PlanSheetValidationException::PlanSheetValidationException(QString message)
    : OnboardingMessageRefusal("PlanSheetValidationException", std::move(message))
{ }
QString PlanSheetValidationException::defaultMessage()
{
    return QStringLiteral("That change did not go through.");
}
ReviewPlanAlreadyActivatedException::ReviewPlanAlreadyActivatedException()
    : OnboardingRefusal(QStringLiteral("ReviewPlanAlreadyActivatedException: already activated"))
{ }
ReviewPlanBlockersException::ReviewPlanBlockersException(QStringList blockers)
    : OnboardingRefusal(QStringLiteral("ReviewPlanBlockersException: ") + blockers.join(QStringLiteral("; ")))
    , _blockers(std::move(blockers))
{ }
ReviewPlanInvalidCronException::ReviewPlanInvalidCronException(QString message)
    : OnboardingRefusal(QStringLiteral("ReviewPlanInvalidCronException"))
    , _message(std::move(message))
{ }
QString ReviewPlanInvalidCronException::defaultMessage()
{
    return QStringLiteral("Invalid cron expression.");
}
ReviewPlanGoalNotFoundException::ReviewPlanGoalNotFoundException()
    : OnboardingRefusal(QStringLiteral("ReviewPlanGoalNotFoundException"))
{ }
RowPatchConflictException::RowPatchConflictException()
    : OnboardingRefusal(QStringLiteral("RowPatchConflictException: sheet already approved"))
{ }
RowPatchUnprocessableException::RowPatchUnprocessableException(QString message)
    : OnboardingMessageRefusal("RowPatchUnprocessableException", std::move(message))
{ }
QString RowPatchUnprocessableException::defaultMessage()
{
    return QStringLiteral("That change could not be applied. Try rephrasing.");
}
BrandKitAckValidationException::BrandKitAckValidationException(QString message)
    : OnboardingMessageRefusal("BrandKitAckValidationException", std::move(message))
{ }
QString BrandKitAckValidationException::defaultMessage()
{
    return QStringLiteral("That did not go through.");
}
