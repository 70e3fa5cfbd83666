#include "ui/style/zoom_provider.h"

#include "platform/hardware_keyboard.h"
#include "platform/preferences_store.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

ZoomProvider::ZoomProvider(QObject* parent)
    : QObject(parent)
{
    load();
    _keyHandler = HardwareKeyboard::instance().addHandler(
        this, [this](QKeyEvent* event) { return handleKey(*event); });
}

ZoomProvider::~ZoomProvider()
{
    HardwareKeyboard::instance().removeHandler(_keyHandler);
}

ZoomProvider& ZoomProvider::instance()
{
    static ZoomProvider* provider = new ZoomProvider;
    return *provider;
}

void ZoomProvider::zoomIn()
{
    set(_factor + step);
}
void ZoomProvider::zoomOut()
{
    set(_factor - step);
}
void ZoomProvider::reset()
{
    set(resetFactor);
}

void ZoomProvider::set(double factor)
{
    const double clamped = std::clamp(factor, minFactor, maxFactor);
    const double rounded = QString::number(clamped, 'f', 2).toDouble();
    if (rounded == _factor)
        return;
    _factor = rounded;
    Q_EMIT changed();
    PreferencesStore::instance().setDouble(QString::fromLatin1(storageKey), _factor);
}

void ZoomProvider::load()
{
    const auto stored = PreferencesStore::instance().getDouble(QString::fromLatin1(storageKey));
    if (!stored || std::isnan(*stored))
        return;
    const double clamped = std::clamp(*stored, minFactor, maxFactor);
    if (clamped == _factor)
        return;
    _factor = clamped;
    Q_EMIT changed();
}

bool ZoomProvider::handleKey(const QKeyEvent& event)
{
    // Auto-repeat arrives as key presses too; releases never act.
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    if (!(event.modifiers() & Qt::ControlModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        zoomIn();
        return true;
    case Qt::Key_Minus:
        zoomOut();
        return true;
    case Qt::Key_0:
        reset();
        return true;
    default:
        return false;
    }
}
