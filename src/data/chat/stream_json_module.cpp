#include "data/chat/stream_json_module_api.h"

#include "base/json_object_builder.h"

#include <simdjson.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {

Json toJson(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        // A repeated key: the last value, first position.
        json::ObjectBuilder object;
        for (auto [key, value] : simdjson::dom::object(element))
            object.at(std::string(key)) = toJson(value);
        return object.take();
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

// The first value of each of `keys` in `object` (of a repeated key the
// first counts), in one pass; none where a key is absent.
template<std::size_t N>
std::array<std::optional<simdjson::dom::element>, N> fields(
    simdjson::dom::object object, const std::array<std::string_view, N>& keys)
{
    std::array<std::optional<simdjson::dom::element>, N> found;
    for (const simdjson::dom::key_value_pair field : object) {
        for (std::size_t i = 0; i < N; ++i) {
            if (!found[i] && field.key == keys[i]) {
                found[i] = field.value;
                break;
            }
        }
    }
    return found;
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

        const auto [type, metadataValue, textValue] = fields<3>(event, { "type", "metadata", "text" });
        // A top-level kind routes the event elsewhere before tokens are looked at.
        if (type && !type->is_null()) {
            std::string_view kind;
            if (type->get_string().get(kind))
                return std::nullopt;
            for (std::string_view routed :
                { "meta", "interrupt_created", "entity_changed", "stopped", "message", "interrupt" }) {
                if (kind == routed)
                    return std::nullopt;
            }
        }
        simdjson::dom::object metadata;
        if (!metadataValue || metadataValue->get_object().get(metadata))
            return std::nullopt;
        const auto [kindValue, synthesis, boundary, round]
            = fields<4>(metadata, { "type", "isSynthesis", "segmentBoundary", "roundIndex" });
        std::string_view kind;
        if (!kindValue || kindValue->get_string().get(kind))
            return std::nullopt;
        ChatStreamToken token;
        if (kind == "reasoning_token")
            token.reasoningToken = true;
        else if (kind != "llm_token")
            return std::nullopt;
        if (!textValue || textValue->get_string().get(token.text) || token.text.empty())
            return std::nullopt;

        auto flag = [](const std::optional<simdjson::dom::element>& value, bool& out) {
            if (!value || value->is_null())
                return true;
            return !value->get_bool().get(out);
        };
        if (!flag(synthesis, token.isSynthesis) || !flag(boundary, token.segmentBoundary))
            return std::nullopt; // a wrong type: the full reading reports it
        if (round && !round->is_null()) {
            if (round->is_int64())
                token.roundIndex = int64_t(*round);
            else if (round->is_uint64())
                token.roundIndex = qint64(uint64_t(*round));
            else if (round->is_double())
                token.roundIndex = std::llround(double(*round));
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
