#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Makes a column (or row) of controls one stop of the Tab chain: Tab lands on
// one member (the one focused last, else the preferred one, else the first
// that is shown and enabled), the arrow keys move between the shown, enabled
// members and wrap round (Up and Left back, Down and Right on; Home and End
// to the ends), and a member reached so shows the focus ring as after Tab.
// Enter and Space stay with the members.
class RovingFocusGroup : public QObject {
    Q_OBJECT
public:
    explicit RovingFocusGroup(QObject* parent = nullptr);

    // The member Tab lands on before any member was focused (null: the first).
    void setPreferred(std::function<QWidget*()> preferred);
    void add(QWidget* member);
    // Forgets every member and the one focused last (the owner rebuilds them).
    void clear();
    // In the order added, the hidden ones included.
    QList<QWidget*> members() const;
    QWidget* tabStop() const;
    // The member focused last (null when none was, or it went), and the same
    // set by the owner: a rebuilt member standing for an old one.
    QWidget* lastFocused() const { return _lastFocused; }
    void setLastFocused(QWidget* member);
    // Gives the Tab stop to tabStop() alone; call when the preferred member changed.
    void sync();

Q_SIGNALS:
    // A member took the focus, by any means.
    void memberFocused(QWidget* member);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> reachable() const;

    QList<QPointer<QWidget>> _members;
    QPointer<QWidget> _lastFocused;
    std::function<QWidget*()> _preferred;
};
