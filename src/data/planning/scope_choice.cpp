#include "data/planning/scope_choice.h"

#include "data/planning/scope_tags.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace {

using scope_choice::ScopeMode;
using scope_tags::VocabularyEntry;

const QLatin1String kMessaging("pipeline:messaging");
const QLatin1String kEngagement("pipeline:engagement");
const QLatin1String kProvider("provider:");
const QLatin1String kSubject("subject:");
constexpr int kAllChannels = 3;
constexpr int kAllPlatforms = 4;

struct ScopeChoiceLayerTag {
    QStringView pipeline;
    bool keep = false; // layer3, else layer2
};

// A lower-cased "<pipeline>.layer2" or "<pipeline>.layer3", the pipeline of
// a-z, 0-9, '_' and '-'; a single line break at the end is let through, as
// it always was.
std::optional<ScopeChoiceLayerTag> scopeChoiceLayerTag(QStringView lower)
{
    if (lower.endsWith(u'\n'))
        lower.chop(1);
    constexpr qsizetype suffixSize = 7; // ".layer3"
    if (lower.size() <= suffixSize)
        return std::nullopt;
    const QStringView suffix = lower.last(suffixSize);
    ScopeChoiceLayerTag out;
    if (suffix == u".layer3")
        out.keep = true;
    else if (suffix != u".layer2")
        return std::nullopt;
    out.pipeline = lower.first(lower.size() - suffixSize);
    for (const QChar ch : out.pipeline) {
        const char16_t c = ch.unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-'))
            return std::nullopt;
    }
    return out;
}

bool inVocabulary(const QList<VocabularyEntry>& list, QStringView slug)
{
    for (const VocabularyEntry& entry : list) {
        if (entry.slug == slug)
            return true;
    }
    return false;
}

QString displayName(const QList<VocabularyEntry>& list, QStringView slug)
{
    for (const VocabularyEntry& entry : list) {
        if (entry.slug == slug)
            return entry.displayName;
    }
    return slug.toString();
}

void addOnce(QStringList& set, QStringView value)
{
    if (!set.contains(value))
        set << value.toString();
}

QStringList names(const QList<VocabularyEntry>& list, const QStringList& slugs, const QString& suffix = {})
{
    QStringList out;
    for (const QString& slug : slugs)
        out << displayName(list, slug) + suffix;
    return out;
}

QString peopleOrTopics(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 person or topic")
                      : QString::number(count) + QStringLiteral(" people or topics");
}

} // namespace

namespace scope_choice {

QStringList chipLabels(const QStringList& tags)
{
    bool messaging = false;
    bool engagement = false;
    bool everything = false;
    QStringList channels;
    QStringList platforms;
    QStringList vendors;
    QStringList kept;
    QStringList filtered;
    int subjects = 0;
    QStringList leftovers;
    for (const QString& tag : tags) {
        const QString lower = tag.toLower();
        if (lower == kMessaging) {
            messaging = true;
        } else if (lower == kEngagement) {
            engagement = true;
        } else if (lower.startsWith(kProvider)) {
            const QStringView slug = QStringView(lower).sliced(kProvider.size());
            if (inVocabulary(scope_tags::messageChannels(), slug))
                addOnce(channels, slug);
            else if (inVocabulary(scope_tags::replyPlatforms(), slug))
                addOnce(platforms, slug);
            else if (inVocabulary(scope_tags::businessVendors(), slug))
                addOnce(vendors, slug);
            else
                leftovers << tag;
        } else if (lower.startsWith(kSubject)) {
            ++subjects;
        } else if (const std::optional<ScopeChoiceLayerTag> layer = scopeChoiceLayerTag(lower)) {
            const QStringView pipeline = layer->pipeline;
            if (pipeline == u"content")
                everything = true;
            else if (!scope_tags::trackingPipelines().contains(pipeline))
                leftovers << tag;
            else if (!layer->keep)
                addOnce(filtered, pipeline);
            else
                addOnce(kept, pipeline);
        } else {
            leftovers << tag;
        }
    }

    QStringList out;
    if (messaging) {
        out << (channels.isEmpty() || channels.size() >= kAllChannels
                ? QStringLiteral("Every message channel")
                : names(scope_tags::messageChannels(), channels).join(QStringLiteral(" + ")));
    }
    if (engagement) {
        out << (platforms.isEmpty() || platforms.size() >= kAllPlatforms
                ? QStringLiteral("Every platform I reply on")
                : names(scope_tags::replyPlatforms(), platforms).join(QStringLiteral(" + ")));
    }
    if (everything)
        out << QStringLiteral("Everything I watch");
    for (const QString& pipeline : kept)
        out << scope_tags::pipelineDisplayName(pipeline);
    for (const QString& pipeline : filtered)
        out << scope_tags::pipelineDisplayName(pipeline) + QStringLiteral(" (filtered out)");
    out << names(scope_tags::businessVendors(), vendors);
    if (subjects > 0)
        out << peopleOrTopics(subjects);
    for (const QString& tag : leftovers)
        out << scope_tags::humanizeScopeTag(tag);
    if (out.isEmpty())
        out << QStringLiteral("Everywhere");
    return out;
}

bool sameTagSet(const QStringList& a, const QStringList& b)
{
    const QSet<QString> left(a.begin(), a.end());
    const QSet<QString> right(b.begin(), b.end());
    return left == right;
}

ScopeChoice ScopeChoice::read(const QStringList& tags)
{
    ScopeChoice c;
    c._opened = tags;
    if (tags.isEmpty())
        return c;
    bool marks[6] = {};
    bool sawLayer3 = false;
    bool sawLayer2 = false;
    const auto mark = [&marks](ScopeMode m) { marks[static_cast<int>(m)] = true; };
    for (const QString& tag : tags) {
        const QString lower = tag.toLower();
        if (lower == kMessaging) {
            mark(ScopeMode::messaging);
        } else if (lower == kEngagement) {
            mark(ScopeMode::engagement);
        } else if (lower.startsWith(kProvider)) {
            const QStringView slug = QStringView(lower).sliced(kProvider.size());
            if (inVocabulary(scope_tags::messageChannels(), slug)) {
                addOnce(c._messagingChannels, slug);
                mark(ScopeMode::messaging);
            } else if (inVocabulary(scope_tags::replyPlatforms(), slug)) {
                addOnce(c._engagementPlatforms, slug);
                mark(ScopeMode::engagement);
            } else if (inVocabulary(scope_tags::businessVendors(), slug)) {
                addOnce(c._businessVendors, slug);
                mark(ScopeMode::business);
            } else {
                c._unknownTags << tag;
            }
        } else if (lower.startsWith(kSubject)) {
            addOnce(c._subjectIds, QStringView(tag).sliced(kSubject.size()));
            mark(ScopeMode::subject);
        } else if (const std::optional<ScopeChoiceLayerTag> layer = scopeChoiceLayerTag(lower)) {
            const QStringView pipeline = layer->pipeline;
            if (pipeline == u"content")
                c._trackingEverything = true;
            else if (scope_tags::trackingPipelines().contains(pipeline))
                addOnce(c._trackingPipelines, pipeline);
            else {
                c._unknownTags << tag;
                continue;
            }
            (layer->keep ? sawLayer3 : sawLayer2) = true;
            c._openedTrackingTags << tag;
            mark(ScopeMode::tracking);
        } else {
            c._unknownTags << tag;
        }
    }
    if (sawLayer2 || sawLayer3)
        c._trackingKeep = sawLayer3 || !sawLayer2;
    for (int i = 0; i < 6; ++i)
        c._initial[i] = marks[i];
    for (ScopeMode m : { ScopeMode::messaging, ScopeMode::engagement, ScopeMode::tracking,
             ScopeMode::business, ScopeMode::subject }) {
        if (marks[static_cast<int>(m)]) {
            c._mode = m;
            break;
        }
    }
    if (c._mode == ScopeMode::messaging && c._messagingChannels.isEmpty()) {
        for (const VocabularyEntry& entry : scope_tags::messageChannels())
            c._messagingChannels << entry.slug;
    }
    if (c._mode == ScopeMode::engagement && c._engagementPlatforms.isEmpty()) {
        for (const VocabularyEntry& entry : scope_tags::replyPlatforms())
            c._engagementPlatforms << entry.slug;
    }
    c._openedTracking = c.trackingState();
    return c;
}

bool ScopeChoice::initiallyHad(ScopeMode category) const
{
    return _initial[static_cast<int>(category)];
}

QStringList* ScopeChoice::selection(ScopeMode category)
{
    return const_cast<QStringList*>(std::as_const(*this).selection(category));
}

const QStringList* ScopeChoice::selection(ScopeMode category) const
{
    switch (category) {
    case ScopeMode::messaging:
        return &_messagingChannels;
    case ScopeMode::engagement:
        return &_engagementPlatforms;
    case ScopeMode::tracking:
        return &_trackingPipelines;
    case ScopeMode::business:
        return &_businessVendors;
    case ScopeMode::subject:
        return &_subjectIds;
    case ScopeMode::everywhere:
        break;
    }
    return nullptr;
}

void ScopeChoice::toggle(ScopeMode category, const QString& value)
{
    QStringList* set = selection(category);
    if (!set)
        return;
    if (set->contains(value))
        set->removeAll(value);
    else
        set->append(value);
}

bool ScopeChoice::isSelected(ScopeMode category, const QString& value) const
{
    const QStringList* set = selection(category);
    return set && set->contains(value);
}

void ScopeChoice::setTrackingEverything(bool on)
{
    _trackingEverything = on;
    if (on)
        _trackingPipelines.clear();
}

bool ScopeChoice::canSave() const
{
    switch (_mode) {
    case ScopeMode::everywhere:
        return true;
    case ScopeMode::messaging:
        return !_messagingChannels.isEmpty();
    case ScopeMode::engagement:
        return !_engagementPlatforms.isEmpty();
    case ScopeMode::tracking:
        return _trackingEverything || !_trackingPipelines.isEmpty();
    case ScopeMode::business:
        return !_businessVendors.isEmpty();
    case ScopeMode::subject:
        return !_subjectIds.isEmpty();
    }
    return false;
}

QStringList ScopeChoice::tags() const
{
    static const QString messagingTag = kMessaging;
    static const QString engagementTag = kEngagement;
    QStringList out;
    out.reserve(1 + std::max(_opened.size(), _unknownTags.size() + 4));
    switch (_mode) {
    case ScopeMode::everywhere:
        break;
    case ScopeMode::messaging:
        out << messagingTag;
        if (_messagingChannels.size() < kAllChannels) {
            for (const QString& slug : _messagingChannels)
                out << kProvider + slug;
        }
        break;
    case ScopeMode::engagement:
        out << engagementTag;
        if (_engagementPlatforms.size() < kAllPlatforms) {
            for (const QString& slug : _engagementPlatforms)
                out << kProvider + slug;
        }
        break;
    case ScopeMode::tracking: {
        if (!_openedTrackingTags.isEmpty() && trackingState() == _openedTracking) {
            out << _openedTrackingTags;
            break;
        }
        const QString layer = _trackingKeep ? QStringLiteral("layer3") : QStringLiteral("layer2");
        if (_trackingEverything) {
            out << QStringLiteral("content.") + layer;
        } else {
            for (const QString& pipeline : _trackingPipelines)
                out << pipeline + u'.' + layer;
        }
        break;
    }
    case ScopeMode::business:
        for (const QString& slug : _businessVendors)
            out << kProvider + slug;
        break;
    case ScopeMode::subject:
        for (const QString& id : _subjectIds)
            out << kSubject + id;
        break;
    }
    out << _unknownTags;
    return out;
}

QStringList ScopeChoice::droppedCategoryLabels() const
{
    QStringList out;
    const auto dropped = [this](ScopeMode m) { return initiallyHad(m) && _mode != m; };
    if (dropped(ScopeMode::messaging)) {
        if (_messagingChannels.isEmpty() || _messagingChannels.size() >= kAllChannels)
            out << QStringLiteral("All message channels");
        else
            out << names(scope_tags::messageChannels(), _messagingChannels, QStringLiteral(" messages"));
    }
    if (dropped(ScopeMode::engagement)) {
        if (_engagementPlatforms.isEmpty() || _engagementPlatforms.size() >= kAllPlatforms)
            out << QStringLiteral("Every platform I reply on");
        else
            out << names(scope_tags::replyPlatforms(), _engagementPlatforms, QStringLiteral(" replies"));
    }
    if (dropped(ScopeMode::tracking)) {
        if (_trackingEverything) {
            out << QStringLiteral("Everything I watch");
        } else {
            for (const QString& pipeline : _trackingPipelines)
                out << scope_tags::pipelineDisplayName(pipeline);
        }
    }
    if (dropped(ScopeMode::business))
        out << names(scope_tags::businessVendors(), _businessVendors);
    if (dropped(ScopeMode::subject))
        out << peopleOrTopics(_subjectIds.size());
    return out;
}

QString ScopeChoice::droppedWarning() const
{
    const QStringList labels = droppedCategoryLabels();
    if (labels.isEmpty())
        return {};
    return QStringLiteral("Saving will remove: ") + labels.join(QStringLiteral(", ")) + u'.';
}

std::optional<QStringList> ScopeChoice::submit() const
{
    if (!canSave())
        return std::nullopt;
    QStringList next = tags();
    if (sameTagSet(next, _opened))
        return std::nullopt;
    return next;
}

} // namespace scope_choice
