#include "data/core/task_status.h"

#include <QStringList>

TaskStatusKind taskStatusKind(const QString& status)
{
    const QString s = status.toUpper();
    if (s == QLatin1String("PENDING"))
        return TaskStatusKind::pending;
    if (s == QLatin1String("IN_PROGRESS"))
        return TaskStatusKind::inProgress;
    if (s == QLatin1String("BLOCKED"))
        return TaskStatusKind::blocked;
    if (s == QLatin1String("COMPLETED") || s == QLatin1String("DONE"))
        return TaskStatusKind::done;
    if (s == QLatin1String("CANCELLED"))
        return TaskStatusKind::cancelled;
    return TaskStatusKind::other;
}

QString formatTaskStatus(const QString& status)
{
    switch (taskStatusKind(status)) {
    case TaskStatusKind::pending:
        return QStringLiteral("Not started");
    case TaskStatusKind::inProgress:
        return QStringLiteral("Working on it");
    case TaskStatusKind::blocked:
        return QStringLiteral("Stuck");
    case TaskStatusKind::done:
        return QStringLiteral("Done");
    case TaskStatusKind::cancelled:
        return QStringLiteral("Cancelled");
    case TaskStatusKind::other:
        break;
    }
    // Words are split at single blanks, so runs of "_" keep their blanks.
    QStringList words = QString(status).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}
