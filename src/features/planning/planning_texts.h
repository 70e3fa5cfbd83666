#pragma once

#include "data/planning/planning_client.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <exception>

// Small texts the planning pages share.
namespace planning_texts {

// `name` in double quotes, as the questions and toasts name an item.
inline QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

// What a failed load says: the server's or the client's sentence, else a
// general one.
inline QString loadFailure(const std::exception_ptr& error)
{
    const QString text = shownFailureText(error);
    return text.isEmpty() ? QStringLiteral("Something went wrong.") : text;
}

// How many times each label occurs, in the order the labels first occur:
// "2 Active, 1 Paused".
inline QString countsLine(const QStringList& labels)
{
    QStringList order;
    QHash<QString, int> counts;
    for (const QString& label : labels) {
        if (!counts.contains(label))
            order << label;
        ++counts[label];
    }
    QStringList parts;
    for (const QString& label : order)
        parts << QString::number(counts.value(label)) + u' ' + label;
    return parts.join(QStringLiteral(", "));
}

} // namespace planning_texts
