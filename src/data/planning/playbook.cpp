#include "data/planning/playbook.h"

#include "data/planning/planning_json.h"

#include <array>

namespace {

struct ScopeWords {
    const char* wire;
    const char* label;
};

constexpr std::array<ScopeWords, 8> kScopes { {
    { "playbook:business", "Business preference" },
    { "playbook:permanent", "Permanent rule" },
    { "playbook:temporary", "Temporary rule" },
    { "playbook:brand-voice", "Brand voice" },
    { "playbook:preferences", "Preferences" },
    { "playbook:relationships", "Relationships" },
    { "playbook:operations", "Operations" },
    { "playbook:custom", "Custom" },
} };

const char* const kResolutions[] = { "keep-new", "keep-old", "keep-both" };

struct KeyLabel {
    const char* key;
    const char* label;
};

constexpr std::array<KeyLabel, 13> kPlatforms { {
    { "linkedin", "LinkedIn" },
    { "instagram", "Instagram" },
    { "twitter", "Twitter" },
    { "x", "X" },
    { "facebook", "Facebook" },
    { "youtube", "YouTube" },
    { "reddit", "Reddit" },
    { "tiktok", "TikTok" },
    { "threads", "Threads" },
    { "whatsapp", "WhatsApp" },
    { "pinterest", "Pinterest" },
    { "snapchat", "Snapchat" },
    { "news", "News" },
} };

constexpr std::array<KeyLabel, 5> kLinesOfWork { {
    { "growth", "Growth" },
    { "restaurant", "Restaurant" },
    { "retail", "Retail" },
    { "poultry", "Poultry" },
    { "politics", "Politics" },
} };

template<std::size_t N> const KeyLabel* findKey(const std::array<KeyLabel, N>& table, const QString& key)
{
    for (const KeyLabel& entry : table) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

std::optional<QDateTime> playbookDate(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    if (!v || !v->is_string() || v->get<std::string>().empty())
        return std::nullopt;
    return json::parseDateTime(json::toQString(v->get<std::string>()));
}

bool hasPlaybookTag(const QStringList& tags)
{
    for (const QString& t : tags) {
        if (t.startsWith(QLatin1String("playbook:")))
            return true;
    }
    return false;
}

void putNonEmpty(Json& out, const char* key, const std::optional<QString>& value)
{
    if (value && !value->isEmpty())
        out[key] = json::toStd(*value);
}

std::optional<QList<PlaybookChapterMeta>> chapterList(const Json* value)
{
    if (!value || !value->is_array())
        return std::nullopt;
    QList<PlaybookChapterMeta> list;
    for (const Json& item : planning_json::objectsIn(value))
        list.append(PlaybookChapterMeta::fromJson(item));
    return list;
}

} // namespace

namespace playbook_enums {

PlaybookScope scopeFromWire(const std::optional<QString>& text)
{
    if (text) {
        for (std::size_t i = 0; i < kScopes.size(); ++i) {
            if (*text == QLatin1String(kScopes[i].wire))
                return PlaybookScope(i);
        }
    }
    return PlaybookScope::business;
}

QString wire(PlaybookScope scope)
{
    return QString::fromLatin1(kScopes[std::size_t(scope)].wire);
}

QString label(PlaybookScope scope, const std::optional<QString>& customTag)
{
    if (scope == PlaybookScope::custom && customTag && !customTag->isEmpty())
        return QStringLiteral("Custom: ") + *customTag;
    return QString::fromLatin1(kScopes[std::size_t(scope)].label);
}

PlaybookProposalDisposition dispositionFromWire(const std::optional<QString>& text)
{
    if (text == QStringLiteral("merge-into-existing"))
        return PlaybookProposalDisposition::mergeIntoExisting;
    if (text == QStringLiteral("conflicts-with-existing"))
        return PlaybookProposalDisposition::conflictsWithExisting;
    return PlaybookProposalDisposition::create;
}

QString wire(PlaybookConflictResolution resolution)
{
    return QString::fromLatin1(kResolutions[int(resolution)]);
}

} // namespace playbook_enums

PlaybookValidity PlaybookValidity::fromJson(const Json& json)
{
    return PlaybookValidity { playbookDate(json, "from"), playbookDate(json, "until") };
}

Json PlaybookValidity::toJson() const
{
    Json out = Json::object();
    if (from)
        out["from"] = json::toStd(json::dateTimeText(*from));
    if (until)
        out["until"] = json::toStd(json::dateTimeText(*until));
    return out;
}

PlaybookConflict PlaybookConflict::fromJson(const Json& json)
{
    using planning_json::textForm;
    return PlaybookConflict { textForm(json, "noteId"), textForm(json, "content"), textForm(json, "reason") };
}

Json PlaybookConflict::toJson() const
{
    return Json { { "noteId", json::toStd(noteId) }, { "content", json::toStd(content) },
        { "reason", json::toStd(reason) } };
}

PlaybookSpec PlaybookSpec::fromJson(const Json& json)
{
    const json::Reader r(json);
    PlaybookSpec s;
    s.content = planning_json::textForm(json, "content");
    s.scope = playbook_enums::scopeFromWire(planning_json::optTextForm(json, "scope"));
    s.subjectId = r.optString("subjectId");
    if (const Json* validity = r.raw("validity"); validity && validity->is_object())
        s.validity = PlaybookValidity::fromJson(*validity);
    s.customTag = r.optString("customTag");
    s.updatesNoteId = r.optString("updatesNoteId");
    s.mergesIntoNoteId = r.optString("mergesIntoNoteId");
    return s;
}

Json PlaybookSpec::toJson() const
{
    Json out = Json::object();
    out["content"] = json::toStd(content);
    out["scope"] = json::toStd(playbook_enums::wire(scope));
    putNonEmpty(out, "subjectId", subjectId);
    if (validity)
        out["validity"] = validity->toJson();
    putNonEmpty(out, "customTag", customTag);
    putNonEmpty(out, "updatesNoteId", updatesNoteId);
    putNonEmpty(out, "mergesIntoNoteId", mergesIntoNoteId);
    return out;
}

PlaybookSpec PlaybookSpec::copyWith(const PlaybookSpecChanges& changes) const
{
    PlaybookSpec copy = *this;
    copy.content = changes.content.value_or(content);
    copy.scope = changes.scope.value_or(scope);
    return copy;
}

PlaybookLibraryEntry PlaybookLibraryEntry::fromJson(const Json& json)
{
    using planning_json::textForm;
    PlaybookLibraryEntry e { textForm(json, "tag"), textForm(json, "title"), textForm(json, "summary"),
        textForm(json, "vertical"), planning_json::isTrue(json, "imported"), std::nullopt };
    if (const Json* count = json::find(json, "chapterCount"); count && count->is_number())
        e.chapterCount = planning_json::truncated(json, "chapterCount");
    return e;
}

PlaybookLibraryEntry PlaybookLibraryEntry::copyWith() const
{
    PlaybookLibraryEntry copy = *this;
    copy.imported = true;
    return copy;
}

LibraryPlaybookDetail LibraryPlaybookDetail::fromJson(const Json& json)
{
    return LibraryPlaybookDetail { planning_json::optTextForm(json, "tag"),
        planning_json::textForm(json, "title"), planning_json::textForm(json, "content"),
        chapterList(json::find(json, "chapters")) };
}

PlaybookImportResult PlaybookImportResult::fromJson(const Json& json)
{
    return PlaybookImportResult { planning_json::optTextForm(json, "noteId"),
        planning_json::isTrue(json, "created") };
}

PlaybookNoteEntry PlaybookNoteEntry::fromJson(const Json& json)
{
    PlaybookNoteEntry e;
    e.note = Note::fromJson(json);
    if (const Json* subject = json::find(json, "subjectId");
        subject && subject->is_string() && !subject->get<std::string>().empty())
        e.subjectId = json::toQString(subject->get<std::string>());
    if (const Json* metadata = json::find(json, "metadata"); metadata && metadata->is_object()) {
        e.subjectName = planning_json::trimmedOrNone(json::lenientString(*metadata, "subjectName"));
        if (const Json* validity = json::find(*metadata, "validity"); validity && validity->is_object()) {
            e.validFrom = playbookDate(*validity, "from");
            e.validUntil = playbookDate(*validity, "until");
        }
    }
    return e;
}

bool PlaybookNoteEntry::isPlaybookEntry() const
{
    return note.isPlaybook || hasPlaybookTag(note.tags);
}

QString PlaybookNoteEntry::originLabel() const
{
    return hasPlaybookTag(note.tags) ? QStringLiteral("Yours") : QStringLiteral("Imported");
}

bool PlaybookNoteEntry::isTemporary() const
{
    return note.tags.contains(QStringLiteral("playbook:temporary"));
}

QStringList PlaybookNoteEntry::platforms() const
{
    QStringList out;
    for (const QString& tag : note.playbookTags) {
        if (!findKey(kPlatforms, tag))
            continue;
        const QString key = tag == QLatin1String("x") ? QStringLiteral("twitter") : tag;
        if (!out.contains(key))
            out << key;
    }
    return out;
}

std::optional<QString> PlaybookNoteEntry::lineOfWorkCategory() const
{
    for (const QString& tag : note.playbookTags) {
        if (findKey(kLinesOfWork, tag))
            return tag;
    }
    return std::nullopt;
}

QString PlaybookNoteEntry::platformLabel(const QString& key)
{
    if (const KeyLabel* entry = findKey(kPlatforms, key))
        return QString::fromLatin1(entry->label);
    return key.left(1).toUpper() + key.mid(1);
}

QString PlaybookNoteEntry::categoryLabel(const QString& key)
{
    if (const KeyLabel* entry = findKey(kLinesOfWork, key))
        return QString::fromLatin1(entry->label);
    return QStringLiteral("General");
}
