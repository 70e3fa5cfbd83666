#include "features/onboarding/walker_decisions.h"

#include "net/http_error.h"

#include <stdexcept>

namespace walker {

std::optional<QString> handOverRoute(const WalkerCurrentSubstep& substep)
{
    switch (substep.kind) {
    case WalkerSubstepKind::research:
        return researchRoute;
    case WalkerSubstepKind::meta:
        return routeForBeat(substep.moduleId);
    case WalkerSubstepKind::module:
        return std::nullopt;
    }
    return std::nullopt;
}

ReadDecision afterRead(const WalkerState& state)
{
    if (!state.currentSubstep)
        return { NextStep::complete, completeRoute };
    if (!state.personaSet)
        return { NextStep::personaPick, personaPickRoute };
    if (const std::optional<QString> route = handOverRoute(*state.currentSubstep))
        return { NextStep::handOver, route };
    return { NextStep::show, std::nullopt };
}

ResolvedModule resolveModule(const WalkerCurrentSubstep& substep)
{
    ResolvedModule resolved { substep.answerType,
        substep.config.is_object() ? substep.config : Json::object() };
    const Json* inner = json::find(resolved.config, "config");
    if (inner && inner->is_object()) {
        const Json innerConfig = *inner;
        const Json* type = json::find(innerConfig, "answerType");
        if (type && type->is_string() && !type->get<std::string>().empty())
            resolved.answerType = json::toQString(type->get<std::string>());
        resolved.config = innerConfig;
    }
    return resolved;
}

RenderDecision renderFor(const WalkerCurrentSubstep& substep, bool reviewsPending)
{
    RenderDecision decision;
    if (reviewsPending) {
        decision.rendering = Rendering::categoryReview;
        decision.key = QStringLiteral("category-review-panel");
        return decision;
    }
    switch (substep.kind) {
    case WalkerSubstepKind::research:
        decision.rendering = Rendering::research;
        decision.key = QStringLiteral("research-") + substep.moduleId + QLatin1Char('-') + substep.substepId;
        decision.title = substep.title.value_or(QStringLiteral("Tell us about you"));
        return decision;
    case WalkerSubstepKind::meta:
        if (substep.moduleId == u"intro") {
            decision.rendering = Rendering::introExplainer;
            decision.key = QStringLiteral("intro-explainer");
            decision.title = substep.title.value_or(QStringLiteral("Introduction"));
            return decision;
        }
        if (routeForBeat(substep.moduleId)) {
            decision.rendering = Rendering::skeleton;
            decision.key = QStringLiteral("hand-over");
            return decision;
        }
        decision.rendering = Rendering::unknownBanner;
        decision.key = QStringLiteral("unknown-") + substep.moduleId + QLatin1Char('/') + substep.substepId;
        decision.debugLine = QStringLiteral("[OnboardingWalker] Unrouted meta substep \"") + substep.moduleId
            + QLatin1Char('/') + substep.substepId
            + QStringLiteral("\". The server is serving a beat this build has no page for. Add it to "
                             "_routeForOffloadSubstep + app_router.");
        return decision;
    case WalkerSubstepKind::module:
        break;
    }
    const ResolvedModule resolved = resolveModule(substep);
    try {
        const SubstepAnswerType type = substep_answer_type::fromWire(resolved.answerType);
        decision.rendering = Rendering::moduleCard;
        decision.descriptor
            = SubstepDescriptor { substep.moduleId, substep.substepId, type, resolved.config };
        if (type == SubstepAnswerType::text)
            decision.key = QStringLiteral("text-edit-") + substep.substepId;
        else
            decision.key = QStringLiteral("card-") + substep_answer_type::wireName(type) + QLatin1Char('-')
                + substep.moduleId + QLatin1Char('/') + substep.substepId;
    } catch (const std::invalid_argument&) {
        decision.rendering = Rendering::unknownBanner;
        decision.key = QStringLiteral("unknown-") + substep.moduleId + QLatin1Char('/') + substep.substepId;
        decision.debugLine = QStringLiteral("[OnboardingWalker] Unknown answerType \"") + resolved.answerType
            + QStringLiteral("\" (module=") + substep.moduleId + QStringLiteral(", substep=")
            + substep.substepId + QStringLiteral("). Add it to SubstepAnswerType + SubstepRendererRegistry.");
    }
    return decision;
}

QList<PendingCategoryReview> pendingCategoryReviews(const Json& reply)
{
    QList<PendingCategoryReview> reviews;
    const Json* inferences = reply.is_object() ? json::find(reply, "categoryInferences") : nullptr;
    if (!inferences || !inferences->is_array())
        return reviews;
    for (const Json& entry : *inferences) {
        if (!entry.is_object())
            continue;
        const Json* needs = json::find(entry, "needsConfirmation");
        if (!needs || !needs->is_boolean() || !needs->get<bool>())
            continue;
        try {
            if (std::optional<PendingCategoryReview> review = PendingCategoryReview::fromJson(entry))
                reviews << *review;
        } catch (const json::TypeError&) {
            // An entry that does not read is no review.
        }
    }
    return reviews;
}

std::optional<SkipNoticeText> skipNoticeFor(const WalkerCurrentSubstep& substep)
{
    if (substep.kind != WalkerSubstepKind::module)
        return std::nullopt;
    const ResolvedModule module = resolveModule(substep);
    const bool key = module.answerType == QLatin1String("api-key-paste");
    const bool file = module.answerType == QLatin1String("file-upload");
    if (!key && !file)
        return std::nullopt;
    const QString title = substep.title.value_or(QString()).trimmed();
    SkipNoticeText notice;
    notice.title = QStringLiteral("Skipped for now: ")
        + (title.isEmpty() ? (key ? QStringLiteral("your key") : QStringLiteral("your file")) : title);
    if (key) {
        const QString provider
            = json::lenientString(module.config, "providerLabel").value_or(QString()).trimmed();
        notice.message
            = (provider.isEmpty() ? QStringLiteral("Add the key")
                                  : QStringLiteral("Add your ") + provider + QStringLiteral(" key"))
            + QStringLiteral(" whenever you are ready in Setup, under Your Business.");
    } else {
        notice.message
            = QStringLiteral("Share the file in a chat whenever you are ready; it is kept in Documents.");
    }
    return notice;
}

QString commitFailureText(const std::exception_ptr& failure, const QString& fallback)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        const int status = error.status().value_or(0);
        const QString message = error.message();
        if ((status == 400 || status == 409 || status == 422) && !message.isEmpty())
            return message;
    } catch (...) { }
    return fallback;
}

} // namespace walker
