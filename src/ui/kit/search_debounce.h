#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

// The one debounced search of list pages: every change of the typed text
// (re)starts a quiet period; when it ends, the trimmed text is compared
// with the search in force and applied only when it differs. The clear
// button applies the empty search at once. A load that starts while a
// search is pending takes the pending search first (`flush`), so a change
// typed just before a page choice, a filter or a refresh is never lost.
class SearchDebounce : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultDelayMs = 300;

    explicit SearchDebounce(QObject* parent = nullptr, int delayMs = kDefaultDelayMs);

    // The search in force, trimmed; empty when none.
    const QString& applied() const { return _applied; }
    // The search in force, or nothing when it is empty (what a request sends).
    std::optional<QString> query() const;
    bool isPending() const { return _timer.isActive(); }
    int delayMs() const { return _timer.interval(); }

    // Every change of the typed text.
    void setText(const QString& text);
    // The clear button (after it emptied the text): stops the wait and, when
    // a search was in force, applies the empty one at once.
    void clearNow();
    // Stops the wait; when the pending text differs from the search in
    // force, it becomes the search in force (without applied()) and true is
    // answered, so the caller loads for it.
    bool flush();
    // Stops the wait and forgets the pending text.
    void cancel();

Q_SIGNALS:
    // A new search is in force; load page 1 for it.
    void searchApplied(const QString& search);

private:
    void fire();

    QTimer _timer;
    QString _pending;
    QString _applied;
};
