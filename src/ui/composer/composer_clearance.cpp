#include "ui/composer/composer_clearance.h"

#include "navigation/router.h"
#include "ui/composer/composer_texts.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_policy.h"

#include <QVBoxLayout>

#include <algorithm>

ComposerClearance::ComposerClearance(
    QWidget* content, QWidget* parent, FloatingComposerMetrics* metrics, std::function<QString()> currentPath)
    : QWidget(parent)
    , _metrics(metrics ? metrics : &FloatingComposerMetrics::instance())
    , _currentPath(std::move(currentPath))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (content)
        box->addWidget(content);
    connect(_metrics, &FloatingComposerMetrics::heightChanged, this, &ComposerClearance::refresh);
    if (Router* router = appRouter())
        connect(router, &Router::locationChanged, this, &ComposerClearance::refresh);
    layout_breakpoint::followWidthClass(this, [this] { refresh(); });
    refresh();
}

void ComposerClearance::refresh()
{
    QString path;
    bool hasRouter = false;
    if (_currentPath) {
        path = _currentPath();
        hasRouter = true;
    } else if (Router* router = appRouter()) {
        path = router->currentLocation().section(QLatin1Char('?'), 0, 0);
        hasRouter = true;
    }
    const int clearance = composer_texts::clearanceFor(
        layout_breakpoint::isExpanded(this), hasRouter, policyForRoute(path), _metrics->height());
    if (clearance == _clearance)
        return;
    _clearance = clearance;
    layout()->setContentsMargins(0, 0, 0, _padsContent ? clearance : 0);
    Q_EMIT clearanceChanged(clearance);
}

void ComposerClearance::setPadsContent(bool pads)
{
    if (pads == _padsContent)
        return;
    _padsContent = pads;
    layout()->setContentsMargins(0, 0, 0, _padsContent ? std::max(0, _clearance) : 0);
}

void ComposerClearance::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}
