#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

// One editable location: its name and the head-office mark.
struct OperatesLocationRow {
    QString name;
    bool isHq = false;

    bool hasName() const { return !name.trimmed().isEmpty(); }
};

// What the research configuration or the footprint beat gives for the
// leader's locations ("footprintConfig"). Strict for the texts and flags; a
// "maxLocations" that is not a whole number keeps 8, a "locations" that is
// not a list gives none.
struct FootprintConfig {
    int maxLocations = 8;
    QString description;
    QList<OperatesLocationRow> locations;
    bool prefilled = false;
    bool singleLocationLikely = false;

    static FootprintConfig fromJson(const Json& footprintConfig);
    // Research thinks there is one place and the rows are not the leader's.
    bool startsSingle() const { return singleLocationLikely && (prefilled || locations.isEmpty()); }
};

// The editable rows of the footprint beat and the research page's operates
// chapter (their texts differ; the rules are these). There is always at
// least one row and at most one head office.
class LocationListModel {
public:
    explicit LocationListModel(int maxLocations = 8);

    // The given rows, or one empty row when there are none.
    void reset(QList<OperatesLocationRow> rows, int maxLocations);

    const QList<OperatesLocationRow>& rows() const { return _rows; }
    int maxLocations() const { return _max; }
    bool canAdd() const { return _rows.size() < _max; }
    bool canRemove() const { return _rows.size() > 1; }
    // Some row has a name.
    bool hasAnyName() const;

    bool addRow();
    bool removeRow(int index);
    void setName(int index, const QString& name);
    // Row `index` takes the mark, unless it had it: then no row has it.
    void toggleHq(int index);

    // The named rows in order, {"name": trimmed} plus "isHq": true on the
    // head office only.
    Json locations() const;

    // The field hint of row `index`: "Main location name" first, then
    // "Location name".
    static QString hintFor(int index);

private:
    QList<OperatesLocationRow> _rows;
    int _max = 8;
};
