#include "data/chat/chat_resume_event.h"

Json ChatResumeEvent::toJson() const
{
    Json out = Json::object();
    out["kind"] = json::toStd(toWire(_kind));
    out["proposalId"] = json::toStd(_proposalId);
    return out;
}

Json ConfirmProposalEventV1::toJson() const
{
    Json out = ChatResumeEvent::toJson();
    if (editedPayload) {
        Json list = Json::array();
        for (const Json& item : *editedPayload)
            list.push_back(item);
        out["editedPayload"] = std::move(list);
    }
    if (!droppedIndices.isEmpty()) {
        Json list = Json::array();
        for (qint64 i : droppedIndices)
            list.push_back(i);
        out["droppedIndices"] = std::move(list);
    }
    return out;
}

Json RefineProposalEventV1::toJson() const
{
    Json out = ChatResumeEvent::toJson();
    out["instructions"] = json::toStd(instructions);
    return out;
}

Json ConfirmPrerequisiteEventV1::toJson() const
{
    Json out = ChatResumeEvent::toJson();
    if (editedPayload)
        out["editedPayload"] = *editedPayload;
    return out;
}

Json AnswerQuestionEventV1::response() const
{
    Json out = Json::object();
    if (!selectedValues.isEmpty()) {
        Json list = Json::array();
        for (const QString& v : selectedValues)
            list.push_back(json::toStd(v));
        out["selectedValues"] = std::move(list);
    }
    if (freeText)
        out["freeText"] = json::toStd(*freeText);
    if (confirmed)
        out["confirmed"] = *confirmed;
    return out;
}

Json AnswerQuestionEventV1::toJson() const
{
    Json out = ChatResumeEvent::toJson();
    out["response"] = response();
    return out;
}

Json ReleaseBroadcastEventV1::toJson() const
{
    Json out = ChatResumeEvent::toJson();
    out["sagaId"] = json::toStd(sagaId);
    out["scope"] = "remainder";
    return out;
}

Json CancelBroadcastEventV1::toJson() const
{
    Json out = ChatResumeEvent::toJson();
    out["sagaId"] = json::toStd(sagaId);
    return out;
}
