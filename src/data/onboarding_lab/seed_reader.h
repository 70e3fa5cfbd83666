#pragma once

#include "base/json.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace onboarding_lab {

// A value of a lab seed or of a body the rehearsal reads was missing or of
// another kind. `key()` names it, with the path of maps and lists leading to
// it ("goals[2].title").
class LabTypeError : public std::runtime_error {
public:
    LabTypeError(QString key, const QString& expected);
    const QString& key() const { return _key; }

private:
    QString _key;
};

// A request the rehearsal cannot serve from its state (an unknown plan sheet,
// tracking section or decision group).
class LabStateError : public std::logic_error {
public:
    explicit LabStateError(const QString& message);
};

// Typed reading of one string-keyed map of a seed. Missing keys and null
// values take the default; a value of another kind throws LabTypeError
// naming the key, whether the key is required or not.
class SeedReader {
public:
    // `where` is the path of the map itself ("" for the seed). The reader
    // refers to `map`, which must outlive it.
    SeedReader(const Json& map, QString where = {});

    // The map a value must be; throws when `value` is not a map.
    static const Json& requireMap(const Json& value, const QString& where);

    bool has(const char* key) const;
    QString keyPath(const char* key) const;

    QString text(const char* key) const;
    QString textOr(const char* key, const QString& fallback) const;
    std::optional<QString> optionalText(const char* key) const;
    bool boolOr(const char* key, bool fallback) const;
    std::optional<bool> optionalBool(const char* key) const;
    // A number truncated toward zero.
    std::optional<qint64> optionalInteger(const char* key) const;
    // A list (required) / a list, empty when missing.
    Json list(const char* key) const;
    Json listOr(const char* key) const;
    // A list of texts, every item checked.
    Json texts(const char* key) const;
    Json textsOr(const char* key) const;
    Json map(const char* key) const;

private:
    const Json* value(const char* key) const;
    const Json& _map;
    QString _where;
};

// The map items of a list, each copied; other items skipped.
Json mapItemsOf(const Json& list);

} // namespace onboarding_lab
