#include "ui/style/clean_container.h"

#include "ui/style/shadow_underlay.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

CleanContainer::CleanContainer(QWidget* child, const Options& options, QWidget* parent)
    : QWidget(parent)
    , _options(options)
    , _layout(new QVBoxLayout(this))
{
    _layout->setSpacing(0);
    _underlay = new ShadowUnderlay(this, [this] { return decoration(); });
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] { update(); });
    setChild(child);
    applyGeometry();
}

void CleanContainer::setChild(QWidget* child)
{
    if (_child == child)
        return;
    if (_child) {
        _layout->removeWidget(_child);
        delete _child.data();
    }
    _child = child;
    if (child)
        _layout->addWidget(child);
}

void CleanContainer::setOptions(const Options& options)
{
    _options = options;
    applyGeometry();
    _underlay->refresh();
    update();
}

BoxDecoration CleanContainer::decoration() const
{
    AppTheme::CardOptions card;
    card.backgroundColor = _options.backgroundColor;
    card.borderColor = _options.borderColor;
    card.borderRadius = _options.borderRadius * ZoomScope::factorAt(this);
    return AppTheme::cleanCardDecorationThemed(this, card);
}

void CleanContainer::applyGeometry()
{
    const qreal zoom = ZoomScope::factorAt(this);
    auto scaled = [zoom](qreal v) { return int(std::lround(v * zoom)); };
    const QMarginsF& p = _options.padding;
    _layout->setContentsMargins(scaled(p.left()), scaled(p.top()), scaled(p.right()), scaled(p.bottom()));

    QSizePolicy policy = sizePolicy();
    if (_options.width && std::isfinite(*_options.width)) {
        setFixedWidth(scaled(*_options.width));
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        // An infinite width asks to fill the row.
        policy.setHorizontalPolicy(_options.width ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    }
    if (_options.height && std::isfinite(*_options.height)) {
        setFixedHeight(scaled(*_options.height));
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        policy.setVerticalPolicy(_options.height ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    }
    setSizePolicy(policy);
}

bool CleanContainer::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType()) {
        applyGeometry();
        _underlay->refresh();
        update();
        return true;
    }
    if (event->type() == QEvent::ParentChange)
        _underlay->refresh();
    return QWidget::event(event);
}

void CleanContainer::paintEvent(QPaintEvent*)
{
    BoxDecoration d = decoration();
    // The shadows are the underlay's; here only fill and border.
    d.shadows.clear();
    QPainter painter(this);
    paintDecoration(painter, QRectF(rect()), d);
}
