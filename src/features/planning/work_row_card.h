#pragma once

#include "features/planning/work_list_source.h"

#include <QWidget>

#include <functional>

class ElegantCard;
class ElegantIconButton;

// One row of the work list page: its card (title, status chip, "Open
// studio", "Manage"), the description, the meta line, the warning note and
// the lane chips, with the gap below it. The row is built once from its
// values; the list keeps it while the values stay the same.
class WorkRowCard : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const QString& id, PlanningAction action)> act;
        std::function<void(const QString& id)> open;
        std::function<void(const QString& id)> openStudio;
    };

    WorkRowCard(WorkRow row, Handlers handlers, QWidget* context, QWidget* parent = nullptr);

    const WorkRow& row() const { return _row; }
    ElegantCard* card() const { return _card; }
    ElegantIconButton* manageButton() const { return _manage; }

private:
    WorkRow _row;
    Handlers _handlers;
    ElegantCard* _card;
    ElegantIconButton* _manage;
};
