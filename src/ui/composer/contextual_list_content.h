#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What a list page reports of its list: the module's names and the items
// already turned into JSON maps, with the summary of the whole list.
struct ContextualListContent {
    QString source; // the snapshot's dotted source, e.g. "documents.list"
    QString moduleId;
    QString title;
    QString envelopeKey; // the items are listed under this key
    QList<Json> items;
    std::optional<QString> summary; // of the items; used when there is at least one
    std::optional<QString> emptySummary; // used when there is none

    // Fills `items` and `summary` from a page's own records.
    template<typename T>
    void setItems(const QList<T>& records, const std::function<Json(const T&)>& itemToJson,
        const std::function<std::optional<QString>(const QList<T>&)>& summarize)
    {
        items.clear();
        items.reserve(records.size());
        for (const T& record : records)
            items.append(itemToJson(record));
        summary = summarize && !records.isEmpty() ? summarize(records) : std::nullopt;
    }
};
