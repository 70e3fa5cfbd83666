#include "ui/onboarding/location_list.h"

#include <cmath>

namespace {
// A whole number within int's range, else the fallback (8.5 keeps it).
int wholeNumberOr(const Json* value, int fallback)
{
    if (!value)
        return fallback;
    if (value->is_number_integer()) {
        const qint64 n = value->get<qint64>();
        return n >= 0 && n <= 1000 ? int(n) : fallback;
    }
    if (value->is_number_float()) {
        const double n = value->get<double>();
        if (std::isfinite(n) && std::floor(n) == n && n >= 0 && n <= 1000)
            return int(n);
    }
    return fallback;
}
} // namespace

FootprintConfig FootprintConfig::fromJson(const Json& footprintConfig)
{
    FootprintConfig config;
    if (!footprintConfig.is_object())
        return config;
    const json::Reader reader(footprintConfig);
    config.maxLocations = wholeNumberOr(reader.raw("maxLocations"), 8);
    config.description = reader.string("description");
    config.prefilled = reader.boolean("prefilled");
    config.singleLocationLikely = reader.boolean("singleLocationLikely");
    for (const Json& location : reader.lenientObjectList("locations")) {
        const json::Reader row(location);
        config.locations << OperatesLocationRow { row.string("name"), row.boolean("isHq") };
    }
    return config;
}

LocationListModel::LocationListModel(int maxLocations)
{
    reset({}, maxLocations);
}

void LocationListModel::reset(QList<OperatesLocationRow> rows, int maxLocations)
{
    _rows = std::move(rows);
    _max = maxLocations;
    if (_rows.isEmpty())
        _rows << OperatesLocationRow {};
}

bool LocationListModel::hasAnyName() const
{
    return std::any_of(
        _rows.cbegin(), _rows.cend(), [](const OperatesLocationRow& row) { return row.hasName(); });
}

bool LocationListModel::addRow()
{
    if (!canAdd())
        return false;
    _rows << OperatesLocationRow {};
    return true;
}

bool LocationListModel::removeRow(int index)
{
    if (!canRemove() || index < 0 || index >= _rows.size())
        return false;
    _rows.removeAt(index);
    return true;
}

void LocationListModel::setName(int index, const QString& name)
{
    if (index >= 0 && index < _rows.size())
        _rows[index].name = name;
}

void LocationListModel::toggleHq(int index)
{
    if (index < 0 || index >= _rows.size())
        return;
    const bool wasHq = _rows.at(index).isHq;
    for (OperatesLocationRow& row : _rows)
        row.isHq = false;
    if (!wasHq)
        _rows[index].isHq = true;
}

Json LocationListModel::locations() const
{
    Json list = Json::array();
    for (const OperatesLocationRow& row : _rows) {
        if (!row.hasName())
            continue;
        Json location { { "name", json::toStd(row.name.trimmed()) } };
        if (row.isHq)
            location["isHq"] = true;
        list.push_back(location);
    }
    return list;
}

QString LocationListModel::hintFor(int index)
{
    return index == 0 ? QStringLiteral("Main location name") : QStringLiteral("Location name");
}
