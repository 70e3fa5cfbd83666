#pragma once

#include <QList>

// A set that remembers the order its members were added in: toggling a
// member off and on again moves it to the end. The onboarding pick lists
// keep their ticks in one.
template<typename T> class OrderedIdSet {
public:
    OrderedIdSet() = default;
    explicit OrderedIdSet(QList<T> members)
    {
        for (const T& member : members)
            insert(member);
    }

    bool contains(const T& member) const { return _members.contains(member); }
    bool isEmpty() const { return _members.isEmpty(); }
    qsizetype size() const { return _members.size(); }
    void insert(const T& member)
    {
        if (!_members.contains(member))
            _members.append(member);
    }
    void remove(const T& member) { _members.removeAll(member); }
    // Off when in, else on (last in order).
    void toggle(const T& member)
    {
        if (contains(member))
            remove(member);
        else
            _members.append(member);
    }
    void clear() { _members.clear(); }
    // The members in the order they were picked.
    const QList<T>& inPickOrder() const { return _members; }

    struct Split {
        QList<T> confirmed; // pick order
        QList<T> deselected; // list order
    };
    // The picked members in pick order, and the members of `listOrder` that
    // are not picked, in list order.
    Split split(const QList<T>& listOrder) const
    {
        Split out;
        out.confirmed = _members;
        for (const T& member : listOrder) {
            if (!contains(member))
                out.deselected.append(member);
        }
        return out;
    }

private:
    QList<T> _members;
};
