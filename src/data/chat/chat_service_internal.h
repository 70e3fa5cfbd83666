#pragma once

// Small helpers shared by the chat service's source files.

#include "base/json.h"
#include "data/chat/chat_service.h"
#include "net/http_request.h"

#include <QHash>
#include <QTimer>

#include <QString>

#include <algorithm>
#include <optional>
#include <string_view>

namespace chat_detail {

using json::emptyObject;
using json::find;

// The object under `key`; an empty object when missing. Another type throws
// json::TypeError (the event is then skipped).
inline const Json& objectAt(const Json& object, const char* key)
{
    const Json* v = find(object, key);
    if (!v)
        return emptyObject();
    if (!v->is_object())
        throw json::TypeError(key, "object", *v);
    return *v;
}

using json::printedAt;

inline Json jtext(const QString& s)
{
    return Json(json::toStd(s));
}

QString nowIso();

// Whether UTF-8 text is plain ASCII (most stream tokens are): then it is
// also Latin-1 and is appended without a converted copy.
inline bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

inline void addHeader(HttpHeaders& headers, const char* name, const QByteArray& value)
{
    headers.append({ QByteArray(name), value });
}

// The installed entity refresh target (see ChatService::setEntityRefreshTarget).
ChatEntityRefreshTarget*& entityRefreshTargetSlot();

} // namespace chat_detail

// One result poll: fetches the conversation every `interval` for at most
// `maxDuration`, following broadcast progress messages.
struct ChatService::ResultPoll {
    QString conversationId;
    qint64 maxDurationMs = 300'000;
    qint64 startMs = 0;
    QHash<QString, QString> seen; // message id -> last content seen
    bool firstTick = true;
    bool tickInProgress = false;
    quint64 generation = 0;
    QTimer* timer = nullptr; // child of the service
};
