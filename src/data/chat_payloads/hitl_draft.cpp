#include "data/chat_payloads/hitl_draft.h"

bool HitlDraft::isEmpty() const
{
    const bool noNote = !note || note->trimmed().isEmpty();
    const bool noEdits = !editedPayload || editedPayload->isEmpty();
    return noNote && noEdits;
}

Json HitlDraft::toJson() const
{
    Json out = Json::object();
    if (note) {
        const QString trimmed = note->trimmed();
        if (!trimmed.isEmpty())
            out["note"] = json::toStd(trimmed);
    }
    if (editedPayload && !editedPayload->isEmpty()) {
        Json list = Json::array();
        for (const Json& item : *editedPayload)
            list.push_back(item);
        out["editedPayload"] = std::move(list);
    }
    return out;
}

HitlDraft HitlDraft::fromJson(const Json& json)
{
    HitlDraft draft;
    if (!json.is_object())
        return draft;
    auto note = json.find("note");
    if (note != json.end() && note->is_string())
        draft.note = json::toQString(note->get<std::string>());
    auto edited = json.find("editedPayload");
    if (edited != json.end() && edited->is_array())
        draft.editedPayload = QList<Json>(edited->begin(), edited->end());
    return draft;
}
