#include "data/planning/rule_filters.h"

#include "data/planning/scope_tags.h"

namespace rule_filters {

const QList<ScopeFilter>& scopeFilters()
{
    static const QList<ScopeFilter> list = [] {
        QList<ScopeFilter> out;
        out << ScopeFilter { {}, QStringLiteral("All places"), {}, {} };
        for (const scope_tags::VocabularyEntry& channel : scope_tags::messageChannels()) {
            const QString slug = channel.slug;
            out << ScopeFilter { QStringLiteral("msg:") + slug, channel.displayName,
                QStringLiteral("Messages"), [slug](const QStringList& tags) {
                    return scope_tags::decisionMatchesMessagingChannel(tags, slug);
                } };
        }
        for (const scope_tags::VocabularyEntry& platform : scope_tags::replyPlatforms()) {
            const QString slug = platform.slug;
            out << ScopeFilter { QStringLiteral("engage:") + slug, platform.displayName,
                QStringLiteral("Comments & replies"), [slug](const QStringList& tags) {
                    return scope_tags::decisionMatchesEngagementPlatform(tags, slug);
                } };
        }
        for (const QString& pipeline : scope_tags::trackingPipelines()) {
            out << ScopeFilter { QStringLiteral("watch:") + pipeline,
                scope_tags::pipelineDisplayName(pipeline), QStringLiteral("Watching"),
                [pipeline](const QStringList& tags) {
                    return scope_tags::decisionMatchesTrackingPipeline(tags, pipeline);
                } };
        }
        out << ScopeFilter { QStringLiteral("watch:everything"), QStringLiteral("Everything I watch"),
            QStringLiteral("Watching"), &scope_tags::decisionMatchesTrackingEverything };
        out << ScopeFilter { QStringLiteral("business"), QStringLiteral("Business tools"),
            QStringLiteral("Anything else"), [](const QStringList& tags) {
                return scope_tags::decisionMatchesBusinessTools(tags, scope_tags::businessVendorSlugs());
            } };
        out << ScopeFilter { QStringLiteral("subject"), QStringLiteral("A person or topic"),
            QStringLiteral("Anything else"), &scope_tags::decisionMatchesPersonOrTopic };
        out << ScopeFilter { QStringLiteral("everywhere"), QStringLiteral("Everywhere"),
            QStringLiteral("Anything else"), &scope_tags::decisionMatchesEverywhere };
        return out;
    }();
    return list;
}

const ScopeFilter* findScopeFilter(const QString& key)
{
    for (const ScopeFilter& option : scopeFilters()) {
        if (!option.key.isEmpty() && option.key == key)
            return &option;
    }
    return nullptr;
}

QString scopeLabel(const std::optional<QString>& key)
{
    const ScopeFilter* option = key ? findScopeFilter(*key) : nullptr;
    return option ? option->label : QStringLiteral("All places");
}

const QList<StatusOption>& statusOptions()
{
    static const QList<StatusOption> list { { std::nullopt, QStringLiteral("All") },
        { QStringLiteral("ACTIVE"), QStringLiteral("Active") },
        { QStringLiteral("PAUSED"), QStringLiteral("Paused") },
        { QStringLiteral("ARCHIVED"), QStringLiteral("Archived") } };
    return list;
}

QString statusFilterLabel(const std::optional<QString>& value)
{
    for (const StatusOption& option : statusOptions()) {
        if (option.value == value)
            return option.label;
    }
    return QStringLiteral("All");
}

QString autoSendLabel(bool on)
{
    return on ? QStringLiteral("Can send on their own") : QStringLiteral("All rules");
}

namespace {

bool matchesWith(const Decision& rule, const QString& search, const ScopeFilter* option, bool autoSendOnly)
{
    if (!search.isEmpty() && !rule.condition.contains(search, Qt::CaseInsensitive))
        return false;
    if (option && option->test && !option->test(rule.boundTo))
        return false;
    if (autoSendOnly && !scope_tags::decisionCanSendOnItsOwn(rule.actions))
        return false;
    return true;
}

const ScopeFilter* optionOf(const Filters& filters)
{
    return filters.scopeKey ? findScopeFilter(*filters.scopeKey) : nullptr;
}

} // namespace

bool matches(const Decision& rule, const Filters& filters)
{
    return matchesWith(rule, filters.search.trimmed(), optionOf(filters), filters.autoSendOnly);
}

QList<Decision> filter(const QList<Decision>& rules, const Filters& filters)
{
    // The search is trimmed and the place option looked up once for the list.
    const QString search = filters.search.trimmed();
    const ScopeFilter* option = optionOf(filters);
    QList<Decision> out;
    for (const Decision& rule : rules) {
        if (matchesWith(rule, search, option, filters.autoSendOnly))
            out << rule;
    }
    return out;
}

} // namespace rule_filters
