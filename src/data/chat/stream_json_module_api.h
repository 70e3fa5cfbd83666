#pragma once

#include "base/json.h"
#include "data/chat/chat_stream_token.h"

#include <cstddef>
#include <memory>
#include <optional>

// The boundary to the stream JSON module (libvesk_stream_json), which alone
// links simdjson: the fast reading of a reply's event lines. It is loaded
// with the first reply, so start-up never maps it. Without it the reader
// parses every line with the reference parser, slower but the same events.
namespace stream_json_module {

// Reads one event line at a time and answers questions about the last one.
class LineParser {
public:
    virtual ~LineParser() = default;

    enum class Result {
        parsed,
        invalidUtf8,
        refused, // anything else: the reference parser decides
    };
    // Parses the JSON text [begin, begin + length); after `parsed` the
    // questions below are about it until the next call. `readable` (at
    // least `length`) is how many bytes from `begin` may be read: a line
    // followed by enough of the rest of its piece is read where it lies,
    // without a copy.
    virtual Result parse(const char* begin, std::size_t length, std::size_t readable) = 0;
    virtual bool isObject() const = 0;
    // The whole document.
    virtual Json toJson() const = 0;
    // The token fields, when the document is a token event whose fields all
    // have their expected types.
    virtual std::optional<ChatStreamToken> token() const = 0;
};

struct Api {
    std::unique_ptr<LineParser> (*create)();
};

using ApiFunction = const Api* (*)();
inline constexpr const char* apiSymbol = "vesk_stream_json_api";

// The table, loading the module on the first call (and keeping it loaded);
// null when it cannot be loaded (logged once).
const Api* api();

} // namespace stream_json_module
