#include "base/json.h"

#include <cmath>

namespace json {

namespace {
const Json& emptyObject()
{
    static const Json empty = Json::object();
    return empty;
}
} // namespace

std::optional<Json> parse(const QByteArray& bytes)
{
    Json value = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<Json> parse(const QString& text)
{
    return parse(text.toUtf8());
}

QByteArray dump(const Json& value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString printed(const Json& value)
{
    if (value.is_string())
        return toQString(value.get<std::string>());
    if (value.is_null())
        return QStringLiteral("null");
    return QString::fromUtf8(dump(value));
}

TypeError::TypeError(const std::string& key, const char* expected, const Json& found)
    : std::runtime_error("key \"" + key + "\": expected " + expected + ", found " + found.type_name())
    , _key(key)
{ }

const Json& asObject(const Json& value)
{
    return value.is_object() ? value : emptyObject();
}

Reader::Reader(const Json& object)
    : _object(asObject(object))
{ }

bool Reader::has(const char* key) const
{
    return raw(key) != nullptr;
}

const Json* Reader::raw(const char* key) const
{
    auto it = _object.find(key);
    if (it == _object.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString Reader::string(const char* key, const QString& fallback) const
{
    return optString(key).value_or(fallback);
}

std::optional<QString> Reader::optString(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw TypeError(key, "string", *v);
    return toQString(v->get<std::string>());
}

bool Reader::boolean(const char* key, bool fallback) const
{
    const Json* v = raw(key);
    if (!v)
        return fallback;
    if (!v->is_boolean())
        throw TypeError(key, "boolean", *v);
    return v->get<bool>();
}

qint64 Reader::integer(const char* key, qint64 fallback) const
{
    return optInteger(key).value_or(fallback);
}

std::optional<qint64> Reader::optInteger(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (std::isfinite(d) && std::floor(d) == d)
            return static_cast<qint64>(d);
    }
    throw TypeError(key, "integer", *v);
}

double Reader::number(const char* key, double fallback) const
{
    return optNumber(key).value_or(fallback);
}

std::optional<double> Reader::optNumber(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        throw TypeError(key, "number", *v);
    return v->get<double>();
}

QStringList Reader::stringList(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return {};
    if (!v->is_array())
        throw TypeError(key, "array", *v);
    QStringList out;
    out.reserve(int(v->size()));
    for (const Json& item : *v) {
        if (!item.is_string())
            throw TypeError(key, "array of strings", item);
        out << toQString(item.get<std::string>());
    }
    return out;
}

Json Reader::object(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return Json::object();
    if (!v->is_object())
        throw TypeError(key, "object", *v);
    return *v;
}

Json Reader::array(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return Json::array();
    if (!v->is_array())
        throw TypeError(key, "array", *v);
    return *v;
}

} // namespace json
