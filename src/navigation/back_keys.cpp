#include "navigation/back_keys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

BackKeys::BackKeys(QWidget* page, std::function<void()> back, std::function<bool()> offered)
    : QObject(page)
    , _back(std::move(back))
    , _offered(std::move(offered))
{ }

void BackKeys::install(QWidget* page, std::function<void()> back, std::function<bool()> offered)
{
    page->installEventFilter(new BackKeys(page, std::move(back), std::move(offered)));
}

bool BackKeys::eventFilter(QObject* watched, QEvent* event)
{
    bool isBack = false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        isBack = (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier)
            || key->key() == Qt::Key_Back;
    } else if (event->type() == QEvent::MouseButtonPress) {
        isBack = static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
    }
    if (!isBack || (_offered && !_offered()))
        return QObject::eventFilter(watched, event);
    if (_back)
        _back();
    return true;
}
