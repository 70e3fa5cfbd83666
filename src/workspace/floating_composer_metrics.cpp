#include "workspace/floating_composer_metrics.h"

#include <cmath>

FloatingComposerMetrics::FloatingComposerMetrics(QObject* parent)
    : QObject(parent)
{ }

FloatingComposerMetrics& FloatingComposerMetrics::instance()
{
    static FloatingComposerMetrics* metrics = new FloatingComposerMetrics;
    return *metrics;
}

void FloatingComposerMetrics::setHeight(double height)
{
    // Written so that not-a-number on either side counts as a change.
    if (std::abs(height - _height) < threshold)
        return;
    _height = height;
    Q_EMIT heightChanged(_height);
}
