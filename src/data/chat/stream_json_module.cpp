#include "data/chat/stream_json_module_api.h"

#include <simdjson.h>

#include <cmath>
#include <string>

namespace {

Json toJson(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        Json object = Json::object();
        for (auto [key, value] : simdjson::dom::object(element))
            object[std::string(key)] = toJson(value); // a repeated key: the last value, first position
        return object;
    }
    case Type::ARRAY: {
        Json array = Json::array();
        for (simdjson::dom::element value : simdjson::dom::array(element))
            array.push_back(toJson(value));
        return array;
    }
    case Type::STRING:
        return Json(std::string(std::string_view(element)));
    case Type::INT64:
        return Json(int64_t(element));
    case Type::UINT64:
        return Json(uint64_t(element));
    case Type::DOUBLE:
        return Json(double(element));
    case Type::BOOL:
        return Json(bool(element));
    case Type::NULL_VALUE:
        return Json(nullptr);
    }
    return Json(nullptr);
}

class SimdLineParser : public stream_json_module::LineParser {
public:
    Result parse(const char* begin, std::size_t length, std::size_t readable) override
    {
        // simdjson reads up to its padding past the text's end (what lies
        // there does not change the result): the bytes after the line in its
        // piece serve when there are enough of them.
        const char* text = begin;
        if (readable < length || readable - length < simdjson::SIMDJSON_PADDING) {
            _padded.assign(begin, length);
            _padded.resize(length + simdjson::SIMDJSON_PADDING, '\0');
            text = _padded.data();
        }
        const simdjson::error_code error = _parser.parse(text, length, false).get(_root);
        if (error == simdjson::UTF8_ERROR)
            return Result::invalidUtf8;
        return error ? Result::refused : Result::parsed;
    }

    bool isObject() const override { return _root.type() == simdjson::dom::element_type::OBJECT; }

    Json toJson() const override { return ::toJson(_root); }

    std::optional<ChatStreamToken> token() const override
    {
        simdjson::dom::object event;
        if (_root.get_object().get(event))
            return std::nullopt;

        // One pass over each object; of a repeated key the first counts.
        simdjson::dom::element type;
        simdjson::dom::element metadataValue;
        simdjson::dom::element textValue;
        bool hasType = false;
        bool hasMetadata = false;
        bool hasText = false;
        for (const simdjson::dom::key_value_pair field : event) {
            if (!hasType && field.key == "type")
                type = field.value, hasType = true;
            else if (!hasMetadata && field.key == "metadata")
                metadataValue = field.value, hasMetadata = true;
            else if (!hasText && field.key == "text")
                textValue = field.value, hasText = true;
        }
        // A top-level kind routes the event elsewhere before tokens are looked at.
        if (hasType && !type.is_null()) {
            std::string_view kind;
            if (type.get_string().get(kind))
                return std::nullopt;
            for (std::string_view routed :
                { "meta", "interrupt_created", "entity_changed", "stopped", "message", "interrupt" }) {
                if (kind == routed)
                    return std::nullopt;
            }
        }
        simdjson::dom::object metadata;
        if (!hasMetadata || metadataValue.get_object().get(metadata))
            return std::nullopt;
        simdjson::dom::element kindValue;
        simdjson::dom::element synthesis;
        simdjson::dom::element boundary;
        simdjson::dom::element round;
        bool hasKind = false;
        bool hasSynthesis = false;
        bool hasBoundary = false;
        bool hasRound = false;
        for (const simdjson::dom::key_value_pair field : metadata) {
            if (!hasKind && field.key == "type")
                kindValue = field.value, hasKind = true;
            else if (!hasSynthesis && field.key == "isSynthesis")
                synthesis = field.value, hasSynthesis = true;
            else if (!hasBoundary && field.key == "segmentBoundary")
                boundary = field.value, hasBoundary = true;
            else if (!hasRound && field.key == "roundIndex")
                round = field.value, hasRound = true;
        }
        std::string_view kind;
        if (!hasKind || kindValue.get_string().get(kind))
            return std::nullopt;
        ChatStreamToken token;
        if (kind == "reasoning_token")
            token.reasoningToken = true;
        else if (kind != "llm_token")
            return std::nullopt;
        if (!hasText || textValue.get_string().get(token.text) || token.text.empty())
            return std::nullopt;

        auto flag = [](bool present, simdjson::dom::element value, bool& out) {
            if (!present || value.is_null())
                return true;
            return !value.get_bool().get(out);
        };
        if (!flag(hasSynthesis, synthesis, token.isSynthesis)
            || !flag(hasBoundary, boundary, token.segmentBoundary))
            return std::nullopt; // a wrong type: the full reading reports it
        if (hasRound && !round.is_null()) {
            if (round.is_int64())
                token.roundIndex = int64_t(round);
            else if (round.is_uint64())
                token.roundIndex = qint64(uint64_t(round));
            else if (round.is_double())
                token.roundIndex = std::llround(double(round));
        }
        return token;
    }

private:
    simdjson::dom::parser _parser;
    std::string _padded; // the line, followed by the padding simdjson reads past its end
    simdjson::dom::element _root;
};

std::unique_ptr<stream_json_module::LineParser> create()
{
    return std::make_unique<SimdLineParser>();
}

} // namespace

extern "C" Q_DECL_EXPORT const stream_json_module::Api* vesk_stream_json_api()
{
    static const stream_json_module::Api api { &create };
    return &api;
}
