#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// One child widget under a key: remade when the key changes, kept (with
// whatever the leader typed or picked in it) while the key stays.
class KeyedSlot : public QWidget {
    Q_OBJECT
public:
    explicit KeyedSlot(QWidget* parent = nullptr);

    // Shows the child of `key`, making it with `make` (given this slot as
    // parent) when the key differs from the one shown.
    QWidget* show(const QString& key, const std::function<QWidget*(QWidget* parent)>& make);
    void clear();
    QString key() const { return _key; }
    QWidget* child() const { return _child; }

private:
    QVBoxLayout* _column;
    QString _key;
    QWidget* _child = nullptr;
};
