#include "features/onboarding_discovery/research_chapters.h"

#include "base/async.h"
#include "net/error_translator.h"

#include <QPointer>

ResearchChapters::ResearchChapters(OnboardingWalkerApi api, QObject* parent)
    : QObject(parent)
    , _api(std::move(api))
{ }

void ResearchChapters::configure(const Json& config)
{
    const Json* operates = config.is_object() ? json::find(config, "operatesCandidates") : nullptr;
    Json operatesObject = Json::object();
    const bool showsOperates = operates && (operates->is_object() || operates->is_array());
    if (operates && operates->is_object())
        operatesObject = *operates;
    else if (operates && operates->is_array())
        operatesObject = Json { { "locations", *operates } };
    const FootprintConfig footprint = FootprintConfig::fromJson(operatesObject);
    const Json* list = config.is_object() ? json::find(config, "competitorProposals") : nullptr;
    const bool showsCompetitors = list && list->is_array();
    QList<CompetitorProposalEntry> proposals;
    if (showsCompetitors)
        proposals = CompetitorProposalEntry::listFromConfig(config);

    _showsOperates = showsOperates;
    _rows.reset(footprint.locations, footprint.maxLocations);
    _description = footprint.description;
    _single = footprint.startsSingle();
    _singleConfirmed = false;
    _operatesApproved = false;
    _operatesSaving = false;
    _operatesError.reset();
    _showsCompetitors = showsCompetitors;
    _proposals = std::move(proposals);
    _selected = OrderedIdSet<QString>(competitors::idsOf(_proposals));
    _competitorsApproved = false;
    _competitorsSaving = false;
    _competitorsError.reset();
    Q_EMIT changed();
}

bool ResearchChapters::operatesReady() const
{
    if (!_showsOperates)
        return true;
    if (_single)
        return _singleConfirmed;
    return _rows.hasAnyName();
}

void ResearchChapters::expandToList()
{
    _single = false;
    Q_EMIT changed();
}

void ResearchChapters::confirmSingle()
{
    _singleConfirmed = true;
    _operatesApproved = true;
    Q_EMIT changed();
}

void ResearchChapters::approveOperates()
{
    _operatesApproved = true;
    Q_EMIT changed();
}

void ResearchChapters::reopenOperates()
{
    _operatesApproved = false;
    _singleConfirmed = false;
    _operatesError.reset();
    Q_EMIT changed();
}

QCoro::Task<bool> ResearchChapters::commitOperates()
{
    QPointer<ResearchChapters> guard(this);
    _operatesSaving = true;
    _operatesError.reset();
    Q_EMIT changed();
    const Json outputs
        = _singleConfirmed ? Json { { "skipped", true } } : Json { { "locations", _rows.locations() } };
    const OnboardingWalkerApi api = _api;
    const QString module = QStringLiteral("footprint");
    const QString substep = QStringLiteral("locations");
    try {
        co_await api.commitSubstep(outputs, module, substep);
    } catch (...) {
        const QString text = friendlyErrorMessage(std::current_exception());
        if (!guard)
            co_return false;
        _operatesSaving = false;
        _operatesError = text;
        _operatesApproved = false;
        Q_EMIT changed();
        co_return false;
    }
    if (!guard)
        co_return false;
    _operatesSaving = false;
    _operatesApproved = true;
    Q_EMIT changed();
    co_return true;
}

void ResearchChapters::toggleCompetitor(const QString& id)
{
    _selected.toggle(id);
    Q_EMIT changed();
}

void ResearchChapters::approveCompetitors()
{
    _competitorsApproved = true;
    Q_EMIT changed();
}

void ResearchChapters::reopenCompetitors()
{
    _competitorsApproved = false;
    _competitorsError.reset();
    Q_EMIT changed();
}

bool ResearchChapters::competitorsHaveIssue() const
{
    return _competitorsError
        || std::any_of(_outcomes.cbegin(), _outcomes.cend(),
            [](const CompetitorOutcomeEntry& o) { return !o.isClean(); });
}

QCoro::Task<bool> ResearchChapters::commitCompetitors()
{
    QPointer<ResearchChapters> guard(this);
    _competitorsSaving = true;
    _competitorsError.reset();
    Q_EMIT changed();
    const Json outputs = _proposals.isEmpty() ? Json { { "skipped", true } }
                                              : competitors::commitOutputs(_selected, _proposals);
    const OnboardingWalkerApi api = _api;
    const QString module = QStringLiteral("competitors");
    const QString substep = QStringLiteral("confirm");
    QList<CompetitorOutcomeEntry> outcomes;
    try {
        const Json reply = co_await api.commitSubstep(outputs, module, substep);
        outcomes = CompetitorOutcomeEntry::listFromReply(reply);
    } catch (...) {
        const QString text = friendlyErrorMessage(std::current_exception());
        if (!guard)
            co_return false;
        _competitorsSaving = false;
        _competitorsError = text;
        _competitorsApproved = false;
        Q_EMIT changed();
        co_return false;
    }
    if (!guard)
        co_return false;
    const bool unclean = !competitors::noticesFor(outcomes).isEmpty();
    _competitorsSaving = false;
    _outcomes = std::move(outcomes);
    _competitorsApproved = !unclean;
    bool leave = true;
    if (unclean && !_outcomeWarningGiven) {
        _outcomeWarningGiven = true;
        leave = false;
    }
    Q_EMIT changed();
    co_return leave;
}
