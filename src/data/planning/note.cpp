#include "data/planning/note.h"

#include "data/core/format_utils.h"
#include "data/planning/planning_json.h"

PlaybookChapterMeta PlaybookChapterMeta::fromJson(const Json& json)
{
    PlaybookChapterMeta m;
    m.title = planning_json::textForm(json, "title");
    if (const Json* tokens = json::find(json, "approxTokens"); tokens && tokens->is_number())
        m.approxTokens = planning_json::truncated(json, "approxTokens");
    return m;
}

Note Note::fromJson(const Json& json)
{
    const json::Reader r(json);
    Note n;
    n.id = r.string("id");
    n.title = r.string("title");
    n.content = r.string("content");
    n.ownerId = r.string("ownerId");
    n.userId = r.string("userId");
    n.tags = r.stringList("tags");
    n.isPrivate = r.boolean("isPrivate");
    n.createdAt = r.requiredDateTime("createdAt");
    n.updatedAt = r.requiredDateTime("updatedAt");
    n.playbookTags = r.stringList("playbookTags");
    n.isPlaybook = planning_json::isTrue(json, "isPlaybook");
    if (const Json* chapters = r.raw("chapters"); chapters && chapters->is_array()) {
        QList<PlaybookChapterMeta> list;
        for (const Json& item : planning_json::objectsIn(chapters))
            list.append(PlaybookChapterMeta::fromJson(item));
        n.chapters = list;
    }
    return n;
}

Json Note::toJson() const
{
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["title"] = json::toStd(title);
    out["content"] = json::toStd(content);
    out["ownerId"] = json::toStd(ownerId);
    out["userId"] = json::toStd(userId);
    out["tags"] = planning_json::stringsJson(tags);
    out["isPrivate"] = isPrivate;
    out["createdAt"] = json::toStd(json::dateTimeText(createdAt));
    out["updatedAt"] = json::toStd(json::dateTimeText(updatedAt));
    out["playbookTags"] = planning_json::stringsJson(playbookTags);
    return out;
}

QString Note::contentPreview() const
{
    return previewOf(content);
}

QString Note::previewOf(const QString& text)
{
    return text.size() <= 100 ? text : text.left(100) + QStringLiteral("...");
}

QString Note::formattedCreatedAt(const QDateTime& now) const
{
    return formatRelativeTime(createdAt, now, RelativeTimeStyle::recent);
}
