#include "data/chat_payloads/chat_interrupt_resolution_kind.h"

namespace chat_interrupt_resolution_kind {

std::optional<ChatInterruptResolutionKind> ofMetadata(const Json& metadata)
{
    if (!metadata.is_object())
        return std::nullopt;
    auto it = metadata.find("resolutionKind");
    if (it == metadata.end() || !it->is_string())
        return std::nullopt;
    return fromWire<ChatInterruptResolutionKind>(json::toQString(it->get<std::string>()));
}

} // namespace chat_interrupt_resolution_kind
