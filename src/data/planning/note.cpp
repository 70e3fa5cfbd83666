#include "data/planning/note.h"

Note Note::fromJson(const Json& json)
{
    const json::Reader r(json);
    Note n;
    n.id = r.string("id");
    n.title = r.string("title");
    n.content = r.string("content");
    n.tags = r.stringList("tags");
    n.isPrivate = r.boolean("isPrivate");
    n.isPlaybook = r.boolean("isPlaybook");
    return n;
}

Json Note::toJson() const
{
    Json tagList = Json::array();
    for (const QString& t : tags)
        tagList.push_back(json::toStd(t));
    return Json { { "id", json::toStd(id) }, { "title", json::toStd(title) },
        { "content", json::toStd(content) }, { "tags", tagList }, { "isPrivate", isPrivate },
        { "isPlaybook", isPlaybook } };
}
