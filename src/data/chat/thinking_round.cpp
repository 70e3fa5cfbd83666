#include "data/chat/thinking_round.h"

#include <cmath>

ThinkingStep ThinkingStep::fromJson(const Json& json)
{
    const json::Reader r(json);
    ThinkingStep step;
    step.message = r.string("message");
    step.toolName = r.optString("toolName");
    step.icon = r.optString("icon");
    step.toolCallId = r.optString("toolCallId");
    step.argsDigest = r.optString("argsDigest");
    step.resultDigest = r.optString("resultDigest");
    step.status = r.optString("status");
    if (const Json* d = r.raw("durationMs"); d && d->is_number() && std::isfinite(d->get<double>()))
        step.durationMs = d->is_number_integer() ? d->get<qint64>() : std::llround(d->get<double>());
    if (const Json* sources = r.raw("progressSources"); sources && sources->is_array()) {
        for (const Json& source : *sources) {
            if (source.is_object())
                step.progressSources << source;
        }
    }
    (void)r.optString("type"); // must be text when present; not kept
    return step;
}
