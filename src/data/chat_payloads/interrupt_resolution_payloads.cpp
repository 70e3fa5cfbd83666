#include "data/chat_payloads/interrupt_resolution_payloads.h"

#include "data/chat_records/payload_reader.h"

QuestionCardResolutionPayload QuestionCardResolutionPayload::fromJson(const Json& json)
{
    const PayloadReader r(json);
    QuestionCardResolutionPayload p;
    p.selectedValues = r.texts("selectedValues");
    p.freeText = r.text("freeText");
    p.confirmed = r.truth("confirmed");
    return p;
}

Json QuestionCardResolutionPayload::toJson() const
{
    PayloadWriter w;
    if (!selectedValues.isEmpty())
        w.put("selectedValues", selectedValues);
    return w.putIfSet("freeText", freeText).putIfSet("confirmed", confirmed).take();
}

StrategyDraftResolutionPayload StrategyDraftResolutionPayload::fromJson(const Json& json)
{
    return StrategyDraftResolutionPayload { PayloadReader(json).text("refinementNote") };
}

Json StrategyDraftResolutionPayload::toJson() const
{
    return PayloadWriter().putIfSet("refinementNote", refinementNote).take();
}
