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
    Result parse(const char* begin, std::size_t length) override
    {
        _padded.assign(begin, length);
        _padded.resize(length + simdjson::SIMDJSON_PADDING, '\0');
        const simdjson::error_code error = _parser.parse(_padded.data(), length, false).get(_root);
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

        // A top-level kind routes the event elsewhere before tokens are looked at.
        simdjson::dom::element type;
        if (!event["type"].get(type) && !type.is_null()) {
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
        if (event["metadata"].get_object().get(metadata))
            return std::nullopt;
        std::string_view kind;
        if (metadata["type"].get_string().get(kind))
            return std::nullopt;
        ChatStreamToken token;
        if (kind == "reasoning_token")
            token.reasoningToken = true;
        else if (kind != "llm_token")
            return std::nullopt;
        if (event["text"].get_string().get(token.text) || token.text.empty())
            return std::nullopt;

        auto flag = [&](const char* key, bool& out) {
            simdjson::dom::element value;
            if (metadata[key].get(value) || value.is_null())
                return true;
            return !value.get_bool().get(out);
        };
        if (!flag("isSynthesis", token.isSynthesis) || !flag("segmentBoundary", token.segmentBoundary))
            return std::nullopt; // a wrong type: the full reading reports it
        simdjson::dom::element round;
        if (!metadata["roundIndex"].get(round) && !round.is_null()) {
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
