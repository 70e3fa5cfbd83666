#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

// Wire data is held as ordered JSON: server maps keep their key order and
// integers stay apart from floating-point numbers (60 is not 60.0).
using Json = nlohmann::ordered_json;

namespace json {

inline QString toQString(const std::string& s)
{
    return QString::fromStdString(s);
}
inline std::string toStd(const QString& s)
{
    return s.toStdString();
}

// Parses text; a malformed document gives std::nullopt instead of throwing.
std::optional<Json> parse(const QByteArray& bytes);
std::optional<Json> parse(const QString& text);
QByteArray dump(const Json& value);

// The printed form of a value the way the wire shows it: strings without
// quotes, everything else as compact JSON.
QString printed(const Json& value);

// Thrown by the reading helpers when a key holds a value of the wrong JSON
// type. `what()` names the key and both types.
class TypeError : public std::runtime_error {
public:
    TypeError(const std::string& key, const char* expected, const Json& found);
    const std::string& key() const { return _key; }

private:
    std::string _key;
};

// The one reader every record uses: a missing key or null gives the
// fallback, a key of the wrong type throws TypeError.
class Reader {
public:
    explicit Reader(const Json& object);

    bool has(const char* key) const;
    const Json* raw(const char* key) const; // nullptr when missing or null

    QString string(const char* key, const QString& fallback = {}) const;
    std::optional<QString> optString(const char* key) const;
    bool boolean(const char* key, bool fallback = false) const;
    qint64 integer(const char* key, qint64 fallback = 0) const; // accepts integral doubles
    std::optional<qint64> optInteger(const char* key) const;
    double number(const char* key, double fallback = 0.0) const;
    std::optional<double> optNumber(const char* key) const;
    QStringList stringList(const char* key) const;
    Json object(const char* key) const; // empty object when missing
    Json array(const char* key) const; // empty array when missing

private:
    const Json& _object;
};

// Null-safe object access: a non-object value reads as an empty object.
const Json& asObject(const Json& value);

} // namespace json
