#include "ui/kit/screen_refresh.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

int screenRefreshMs(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    const qreal rate = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60;
    const qreal hertz = std::clamp<qreal>(rate, 30, 240);
    return int(std::ceil(1000 / hertz));
}
