#include "data/pending_actions/pending_queue_scope.h"

#include "data/pending_actions/pending_action_fields.h"

QString PendingQueueScope::key() const
{
    return actionTypes.join(u',') + u'|' + excludeActionTypes.join(u',') + u'|' + status;
}

PendingQueuePage PendingQueuePage::fromBody(const Json& body)
{
    if (!pending_fields::isSuccessEnvelope(body))
        throw json::TypeError("status", "a success envelope", body);
    const Json* dataValue = json::find(body, "data");
    const Json& data = dataValue ? json::requireObject(*dataValue, "data") : json::emptyObject();
    PendingQueuePage page;
    page.items = pending_fields::objectsAt(data, "items");
    const Json& pagination = pending_fields::objectAt(data, "pagination");
    const json::Reader reader(pagination);
    const Json* pages = reader.raw("totalPages");
    if (pages && !(pages->is_number_integer() || pages->is_number_unsigned()))
        throw json::TypeError("totalPages", "an integer", *pages);
    page.totalPages = pages ? std::max<qint64>(1, pages->get<qint64>()) : 1;
    if (const Json* total = reader.raw("total"); total && total->is_number())
        page.total = static_cast<qint64>(total->get<double>());
    return page;
}
