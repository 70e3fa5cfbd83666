#pragma once

#include "ui/artifact_panel/csv_grid_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The CSV grid's dialogs, shown over `context`'s window. Each answers only
// once confirmed; the filter and column dialogs only while `context` lives.

// Asks for a column's new name, starting from `current` (selected).
void askCsvColumnName(
    QWidget* context, const QString& current, std::function<void(std::optional<QString>)> done);

// Asks for a filter condition: the column (every column among the choices),
// its kind and its value, starting from `current`.
void askCsvFilter(QWidget* context, const QStringList& headers, const CsvColumnFilter& current,
    std::function<void(const CsvColumnFilter&)> chosen);

// Asks which columns to show, the `shown` ones ticked; the answer may be
// empty.
void askCsvVisibleColumns(QWidget* context, const QStringList& headers, const QList<int>& shown,
    std::function<void(const QList<int>&)> chosen);
