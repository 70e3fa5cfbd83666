#pragma once

#include "features/planning/planning_actions.h"

#include <QList>
#include <QObject>
#include <QString>

class ListControllerBase;

// The look of a status or lane chip, named without the kit's widgets.
enum class PlanningTone { neutral, info, success, warning, critical };

// One row of a work list as plain values: what the row shows and offers.
struct WorkRow {
    struct Chip {
        QString text;
        PlanningTone tone = PlanningTone::neutral;
        friend bool operator==(const Chip&, const Chip&) = default;
    };

    QString id; // the item's id; actions name the row by it
    QString title;
    QString status;
    PlanningTone statusTone = PlanningTone::neutral;
    QString description; // trimmed; empty: no line
    QString meta; // the small line under it; empty: no line
    QString note; // a warning under the meta line; empty: none
    QList<Chip> chips;
    QList<PlanningAction> menu; // "Manage" is disabled while empty
    bool opens = false; // the card opens the item
    bool studio = false; // "Open studio" stands before "Manage"

    friend bool operator==(const WorkRow&, const WorkRow&) = default;
    // Equal for two rows that look the same (the list keeps such a row's
    // widget across a reload).
    QString lookKey() const;
};

// What the shared work list page shows and drives: the list's load state
// and search (controller()), the rows matching the search and the actions
// on a row, named by its id.
class WorkListSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual ListControllerBase& controller() = 0;
    // The rows matching the search, in list order.
    virtual QList<WorkRow> rows() const = 0;
    // How many items the list holds, searched or not.
    virtual int itemCount() const = 0;
    // Whether the search bar stands above the list.
    virtual bool controlsShown() const = 0;
    virtual void actOn(const QString& id, PlanningAction action) = 0;
    // The card of a row whose `opens` is set was activated.
    virtual void openRow(const QString& id) { Q_UNUSED(id) }
    // "Open studio" on a row whose `studio` is set.
    virtual void openStudioFor(const QString& id) { Q_UNUSED(id) }
    // "Browse library", for a list that has one.
    virtual void openLibrary() { }
};

namespace work_list_source {

// The item with `id` among `items`, or nothing.
template<typename T> const T* find(const QList<T>& items, const QString& id)
{
    for (const T& item : items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

} // namespace work_list_source
