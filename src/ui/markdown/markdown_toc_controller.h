#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The table of contents of a markdown document shown by a
// UnifiedMarkdownWidget: its first- to third-level headings, which one the
// reader is at, and a way to jump to one. The widget fills it; a contents
// rail reads it and calls jumpTo().
class MarkdownTocController : public QObject {
    Q_OBJECT
public:
    struct Entry {
        int level = 1;
        QString text;
        bool operator==(const Entry&) const = default;
    };

    explicit MarkdownTocController(QObject* parent = nullptr);

    QList<Entry> entries() const { return _entries; }
    // The heading at or above the top of the view; -1 before the first one.
    int currentIndex() const { return _current; }

    // Scrolls the document to the heading.
    void jumpTo(int index);
    // A long document is read in slices: lists every heading now.
    void requestAllEntries();

    // For the widget that shows the document.
    void setEntries(const QList<Entry>& entries);
    void setCurrentIndex(int index);

Q_SIGNALS:
    void entriesChanged();
    void currentIndexChanged(int index);
    void jumpRequested(int index);
    void allEntriesRequested();

private:
    QList<Entry> _entries;
    int _current = -1;
};
