#include "features/onboarding/keyed_slot.h"

#include <QVBoxLayout>

KeyedSlot::KeyedSlot(QWidget* parent)
    : QWidget(parent)
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
}

QWidget* KeyedSlot::show(const QString& key, const std::function<QWidget*(QWidget* parent)>& make)
{
    if (_child && key == _key)
        return _child;
    clear();
    _key = key;
    _child = make(this);
    if (_child)
        _column->addWidget(_child);
    return _child;
}

void KeyedSlot::clear()
{
    if (_child) {
        _child->hide();
        _child->deleteLater();
    }
    _child = nullptr;
    _key.clear();
}
