#pragma once

#include "features/tasks/tasks_services.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class ElegantTextField;
class QVBoxLayout;

// The task pickers' anchored popup: a title, a search field (for long
// lists) and one row per choice, the current one marked. It opens under its
// anchor (above it when there is no room below; centred on an anchor that
// is a whole page), filters on every
// keystroke, closes with a tapped row (Enter takes the first shown one) and
// with nothing on Esc, a click outside or the anchor going away. An empty
// title shows no heading; a width of 0 takes the usual one.
class TaskChoicePopup : public QFrame {
    Q_OBJECT
public:
    TaskChoicePopup(
        QWidget* anchor, QString title, QList<TaskChoice> choices, TaskChoiceSearch search, int width = 0);
    ~TaskChoicePopup() override;

    // Opens the popup at `anchor` and waits for the choice.
    static QCoro::Task<std::optional<QString>> choose(
        QWidget* anchor, QString title, QList<TaskChoice> choices, TaskChoiceSearch search, int width = 0);
    // The positions of the choices whose search text (else label) holds the
    // trimmed query (any case); all of them for a blank query.
    static QList<int> matching(const QList<TaskChoice>& choices, const QString& query);

    void setQuery(const QString& query);
    // The values of the rows shown, in order.
    QStringList shownValues() const;
    void pick(const QString& value);

Q_SIGNALS:
    void closedWith(const QString& value, bool chosen);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void finish(const QString& value, bool chosen);

    QPointer<QWidget> _anchor;
    QList<TaskChoice> _choices;
    QList<QWidget*> _rows;
    QWidget* _empty = nullptr;
    ElegantTextField* _search = nullptr;
    bool _finished = false;
};

// The popup at `anchor`, else at `fallback` once the anchor has gone (a
// tapped chip of the page, the page itself); none opens when both have gone.
TaskChoiceOpener taskChoicePopupAt(QWidget* anchor, QWidget* fallback = nullptr);
