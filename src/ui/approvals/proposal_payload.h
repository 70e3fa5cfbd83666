#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

struct Message;

namespace proposal_payload {

// The map entries of the message's metadata "payload": every map element of
// a list, or the payload itself when it is a map; nothing otherwise.
QList<Json> entries(const Message& message);
// The key of an interrupt: its interrupt id, else its message id.
QString interruptKey(const Message& message);
// A text member, when it is text.
std::optional<QString> text(const Json& object, const char* key);

} // namespace proposal_payload
