#include "ui/markdown/markdown_toc_controller.h"

MarkdownTocController::MarkdownTocController(QObject* parent)
    : QObject(parent)
{ }

void MarkdownTocController::jumpTo(int index)
{
    if (index < 0 || index >= _entries.size())
        return;
    Q_EMIT jumpRequested(index);
}

void MarkdownTocController::requestAllEntries()
{
    Q_EMIT allEntriesRequested();
}

void MarkdownTocController::setEntries(const QList<Entry>& entries)
{
    if (entries == _entries)
        return;
    _entries = entries;
    if (_current >= _entries.size())
        setCurrentIndex(int(_entries.size()) - 1);
    Q_EMIT entriesChanged();
}

void MarkdownTocController::setCurrentIndex(int index)
{
    index = qBound(-1, index, int(_entries.size()) - 1);
    if (index == _current)
        return;
    _current = index;
    Q_EMIT currentIndexChanged(index);
}
