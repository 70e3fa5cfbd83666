#include "data/onboarding/walker_side_calls.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/onboarding/onboarding_errors.h"
#include "data/onboarding/walker_client.h"
#include "logging/log_redaction.h"

namespace {

std::optional<QString> nonBlank(std::optional<QString> text)
{
    if (text && text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

template<typename T> QList<T> sideListOf(const json::Reader& r, const char* key)
{
    QList<T> out;
    const QList<Json> objects = r.objectList(key);
    for (qsizetype i = 0; i < objects.size(); ++i)
        out.append(json::within(
            std::string(key) + "[" + std::to_string(i) + "]", [&] { return T::fromJson(objects.at(i)); }));
    return out;
}

const Json& sideObjectOf(const OnboardingAnswer& answer, const QString& prefix)
{
    if (!answer.hasObjectBody())
        throw OnboardingStateError(prefix, answer);
    return answer.body;
}

// A soft failure's line, the error's text masked like every logged text.
void logSoftFailure(const QString& prefix, const std::exception_ptr& error)
{
    debugPrint(prefix + redactSensitive(describeException(error)));
}

} // namespace

std::optional<QString> PersonaConnectionEntry::atLeastOneOfGroup() const
{
    if (!requirementObject)
        return std::nullopt;
    return json::lenientString(*requirementObject, "atLeastOneOf");
}

PersonaConnectionEntry PersonaConnectionEntry::fromJson(const Json& object)
{
    const json::Reader r(object);
    PersonaConnectionEntry e;
    e.provider = r.string("provider");
    e.recommended = r.boolean("recommended");
    e.rationale = r.optString("rationale");
    if (const Json* requirement = r.raw("requirement")) {
        if (requirement->is_string())
            e.requirementText = json::toQString(requirement->get<std::string>());
        else if (requirement->is_object())
            e.requirementObject = *requirement;
    }
    e.displayName = nonBlank(r.optString("displayName"));
    return e;
}

ConditionalConnectionGap ConditionalConnectionGap::fromJson(const Json& object)
{
    const json::Reader r(object);
    ConditionalConnectionGap g;
    g.provider = r.string("provider");
    g.achievementTypes = r.textList("achievementTypes");
    g.rationale = r.string("rationale");
    g.mode = r.string("mode", QStringLiteral("native"));
    g.category = r.optString("category");
    g.satisfyGroup = r.optString("satisfyGroup");
    g.requested = r.boolean("requested");
    g.displayName = nonBlank(r.optString("displayName"));
    return g;
}

LinkedInCompanyOption LinkedInCompanyOption::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("slug"), r.string("displayName"), r.boolean("isCompany"), r.optString("logoUrl") };
}

LinkedInCompanyAnchor LinkedInCompanyAnchor::fromJson(const Json& object)
{
    const json::Reader r(object);
    LinkedInCompanyAnchor a;
    a.needsSelection = r.boolean("needsSelection");
    a.options = sideListOf<LinkedInCompanyOption>(r, "options");
    a.target = r.optString("target");
    return a;
}

IngestionConnectorStatus IngestionConnectorStatus::fromJson(const Json& object)
{
    const json::Reader r(object);
    IngestionConnectorStatus s;
    s.connector = r.string("connector");
    s.state = r.string("state", QStringLiteral("not_started"));
    s.label = r.string("label");
    (void)r.optNumber("count"); // checked, not kept
    return s;
}

IdentityHintHandle IdentityHintHandle::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("platform"), r.string("handle") };
}

IdentityHint IdentityHint::fromJson(const Json& object)
{
    const json::Reader r(object);
    IdentityHint h;
    h.name = r.optString("name");
    h.handles = sideListOf<IdentityHintHandle>(r, "handles");
    h.website = r.optString("website");
    h.roleLabel = r.optString("roleLabel");
    return h;
}

ResearchSubstepEntry ResearchSubstepEntry::fromJson(const Json& object)
{
    const json::Reader r(object);
    ResearchSubstepEntry e;
    e.id = r.requiredString("id");
    e.title = r.string("title");
    e.description = r.optString("description");
    (void)r.optBoolean("isOptional"); // checked, not kept
    return e;
}

AchievementProposalEntry AchievementProposalEntry::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("title"), r.string("type"), r.unitReal("confidence"), r.string("rationale") };
}

QCoro::Task<QList<PersonaConnectionEntry>> OnboardingWalkerApi::listPersonaConnections(
    QString professionType) const
{
    auto call = _transport->get(QStringLiteral("/onboarding/persona-connections"),
        { { QStringLiteral("professionType"), professionType } });
    const OnboardingAnswer answer = co_await std::move(call);
    const json::Reader r(
        sideObjectOf(answer, QStringLiteral("Unexpected GET /onboarding/persona-connections shape: ")));
    co_return sideListOf<PersonaConnectionEntry>(r, "connections");
}

QCoro::Task<LinkedInCompanyAnchor> OnboardingWalkerApi::getLinkedInCompanies() const
{
    auto call = _transport->get(QStringLiteral("/onboarding/linkedin/companies"));
    const OnboardingAnswer answer = co_await std::move(call);
    co_return LinkedInCompanyAnchor::fromJson(
        sideObjectOf(answer, QStringLiteral("Unexpected GET /onboarding/linkedin/companies shape: ")));
}

QCoro::Task<> OnboardingWalkerApi::selectLinkedInCompany(QString slug) const
{
    auto call = _transport->post(
        QStringLiteral("/onboarding/linkedin/select-company"), Json { { "slug", json::toStd(slug) } });
    co_await std::move(call);
}

QCoro::Task<> OnboardingWalkerApi::triggerScrape() const
{
    std::exception_ptr failure;
    try {
        auto call = _transport->post(QStringLiteral("/onboarding/scrape/trigger"));
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logSoftFailure(
            QStringLiteral("[OnboardingWalkerApi] triggerScrape failed (fire-and-forget): "), failure);
}

QCoro::Task<> OnboardingWalkerApi::requestAssistedConnect(QString category) const
{
    auto call = _transport->post(
        QStringLiteral("/onboarding/assisted-connect"), Json { { "category", json::toStd(category) } });
    co_await std::move(call);
}

QCoro::Task<QList<IngestionConnectorStatus>> OnboardingWalkerApi::getIngestionStatus() const
{
    QList<IngestionConnectorStatus> statuses;
    try {
        auto call = _transport->get(QStringLiteral("/onboarding/ingestion-status"));
        const OnboardingAnswer answer = co_await std::move(call);
        if (answer.hasObjectBody())
            statuses = sideListOf<IngestionConnectorStatus>(json::Reader(answer.body), "connectors");
    } catch (...) {
        statuses.clear();
    }
    co_return statuses;
}

QCoro::Task<std::optional<IdentityHint>> OnboardingWalkerApi::getIdentityHint() const
{
    std::optional<IdentityHint> hint;
    try {
        auto call = _transport->get(QStringLiteral("/onboarding/identity-hint"));
        const OnboardingAnswer answer = co_await std::move(call);
        if (answer.hasObjectBody()) {
            const Json data = json::Reader(answer.body).object("data");
            IdentityHint read = json::within("data", [&] { return IdentityHint::fromJson(data); });
            if (!read.isEmpty())
                hint = std::move(read);
        }
    } catch (...) {
        hint.reset();
    }
    co_return hint;
}

QCoro::Task<QList<ResearchSubstepEntry>> OnboardingWalkerApi::listResearchSubsteps(
    QString professionType) const
{
    auto call = _transport->get(QStringLiteral("/onboarding/config/substeps/research"),
        { { QStringLiteral("professionType"), professionType } });
    const OnboardingAnswer answer = co_await std::move(call);
    const json::Reader r(
        sideObjectOf(answer, QStringLiteral("Unexpected GET /onboarding/config/substeps/research shape: ")));
    co_return sideListOf<ResearchSubstepEntry>(r, "substeps");
}

QCoro::Task<bool> OnboardingWalkerApi::patchResearchContextIdentity(QString context) const
{
    std::exception_ptr failure;
    try {
        auto call = _transport->patch(QStringLiteral("/onboarding/research-context/identity"),
            Json { { "context", json::toStd(context) } });
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return true;
    logSoftFailure(QStringLiteral("[OnboardingWalkerApi] patchResearchContextIdentity soft-fail: "), failure);
    co_return false;
}
