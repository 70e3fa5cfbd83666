#include "data/onboarding_lab/seed_reader.h"

namespace onboarding_lab {

LabTypeError::LabTypeError(QString key, const QString& expected)
    : std::runtime_error(QString(
        QStringLiteral("[SimulatedOnboardingSession] \"") + key + QStringLiteral("\": expected ") + expected)
                             .toStdString())
    , _key(std::move(key))
{ }

LabStateError::LabStateError(const QString& message)
    : std::logic_error(message.toStdString())
{ }

SeedReader::SeedReader(const Json& map, QString where)
    : _map(requireMap(map, where))
    , _where(std::move(where))
{ }

const Json& SeedReader::requireMap(const Json& value, const QString& where)
{
    if (!value.is_object())
        throw LabTypeError(where.isEmpty() ? QStringLiteral("(seed)") : where, QStringLiteral("a map"));
    return value;
}

QString SeedReader::keyPath(const char* key) const
{
    const QString name = QString::fromUtf8(key);
    return _where.isEmpty() ? name : _where + QLatin1Char('.') + name;
}

const Json* SeedReader::value(const char* key) const
{
    const auto found = _map.find(key);
    if (found == _map.end() || found->is_null())
        return nullptr;
    return &*found;
}

bool SeedReader::has(const char* key) const
{
    return value(key) != nullptr;
}

QString SeedReader::text(const char* key) const
{
    const std::optional<QString> found = optionalText(key);
    if (!found)
        throw LabTypeError(keyPath(key), QStringLiteral("a text"));
    return *found;
}

QString SeedReader::textOr(const char* key, const QString& fallback) const
{
    return optionalText(key).value_or(fallback);
}

std::optional<QString> SeedReader::optionalText(const char* key) const
{
    const Json* found = value(key);
    if (!found)
        return std::nullopt;
    if (!found->is_string())
        throw LabTypeError(keyPath(key), QStringLiteral("a text"));
    return json::toQString(found->get<std::string>());
}

std::optional<bool> SeedReader::optionalBool(const char* key) const
{
    const Json* found = value(key);
    if (!found)
        return std::nullopt;
    if (!found->is_boolean())
        throw LabTypeError(keyPath(key), QStringLiteral("a truth value"));
    return found->get<bool>();
}

bool SeedReader::boolOr(const char* key, bool fallback) const
{
    return optionalBool(key).value_or(fallback);
}

std::optional<qint64> SeedReader::optionalInteger(const char* key) const
{
    const Json* found = value(key);
    if (!found)
        return std::nullopt;
    if (found->is_number_integer())
        return found->get<qint64>();
    if (found->is_number())
        return static_cast<qint64>(found->get<double>()); // truncates toward zero
    throw LabTypeError(keyPath(key), QStringLiteral("a number"));
}

Json SeedReader::list(const char* key) const
{
    const Json* found = value(key);
    if (!found || !found->is_array())
        throw LabTypeError(keyPath(key), QStringLiteral("a list"));
    return *found;
}

Json SeedReader::listOr(const char* key) const
{
    return has(key) ? list(key) : Json::array();
}

Json SeedReader::texts(const char* key) const
{
    Json items = list(key);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is_string())
            throw LabTypeError(keyPath(key) + QStringLiteral("[%1]").arg(i), QStringLiteral("a text"));
    }
    return items;
}

Json SeedReader::textsOr(const char* key) const
{
    return has(key) ? texts(key) : Json::array();
}

Json SeedReader::map(const char* key) const
{
    const Json* found = value(key);
    if (!found || !found->is_object())
        throw LabTypeError(keyPath(key), QStringLiteral("a map"));
    return *found;
}

Json mapItemsOf(const Json& list)
{
    Json items = Json::array();
    if (!list.is_array())
        return items;
    for (const Json& item : list) {
        if (item.is_object())
            items.push_back(item);
    }
    return items;
}

} // namespace onboarding_lab
