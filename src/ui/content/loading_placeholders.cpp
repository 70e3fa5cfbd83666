#include "ui/content/loading_placeholders.h"

#include "ui/kit/shimmer_loader.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr CardStyle kSkeletonCard { KitInsets::all(16), 6, ElegantElevation::standard };
constexpr int kSpinnerPeriodMs = 1000;

ShimmerLoader* bar(qreal height, std::optional<qreal> width)
{
    auto block = new ShimmerLoader(height);
    block->setBorderRadius(4);
    block->setBlockWidth(width);
    return block;
}

qreal windowWidth(const QWidget* widget)
{
    const QWidget* w = widget ? widget->window() : nullptr;
    return w && w->width() > 0 ? w->width() : 800;
}
} // namespace

ShimmerListItem::ShimmerListItem(int lineCount, QWidget* parent)
    : ElegantCard(kSkeletonCard, parent)
    , _lines(qMax(0, lineCount))
{
    Zoom::setContentsMargins(this, 16, 8, 16, 8);
    auto row = new QWidget;
    auto h = new QHBoxLayout(row);
    Zoom::setMargins(this, h, {});
    Zoom::setSpacing(this, h, 12);
    auto avatar = new ShimmerLoader(48);
    avatar->setShape(ShimmerLoader::Shape::circle);
    avatar->setBlockWidth(48);
    h->addWidget(avatar, 0, Qt::AlignTop);
    auto column = new QVBoxLayout;
    column->setSpacing(0);
    const qreal width = windowWidth(parent);
    column->addWidget(bar(20, width * barFraction(0)));
    Zoom::addSpacing(this, column, 8);
    for (int i = 0; i < _lines; ++i) {
        column->addWidget(bar(14, width * barFraction(i + 1)));
        if (i + 1 < _lines)
            Zoom::addSpacing(this, column, 6);
    }
    h->addLayout(column, 1);
    setChild(row);
}

qreal ShimmerListItem::barFraction(int bar) const
{
    if (bar == 0)
        return 0.6;
    return bar == _lines ? 0.4 : 0.7;
}

TrackerItemSkeleton::TrackerItemSkeleton(QWidget* parent)
    : ElegantCard(kSkeletonCard, parent)
{
    Zoom::setContentsMargins(this, 16, 6, 16, 6);
    auto row = new QWidget;
    auto h = new QHBoxLayout(row);
    Zoom::setMargins(this, h, {});
    Zoom::setSpacing(this, h, 16);
    auto avatar = new ShimmerLoader(40);
    avatar->setShape(ShimmerLoader::Shape::circle);
    avatar->setBlockWidth(40);
    h->addWidget(avatar, 0, Qt::AlignTop);
    auto column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(bar(16, std::nullopt));
    Zoom::addSpacing(this, column, 8);
    column->addWidget(bar(14, 120));
    Zoom::addSpacing(this, column, 8);
    column->addWidget(bar(12, std::nullopt));
    Zoom::addSpacing(this, column, 6);
    column->addWidget(bar(12, windowWidth(parent) * 0.6));
    h->addLayout(column, 1);
    setChild(row);
}

LoadingIndicator::LoadingIndicator(QWidget* parent)
    : KitWidget(parent)
    , _tick(new QTimer(this))
{
    _tick->setInterval(33);
    connect(_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void LoadingIndicator::paint(QPainter& p, const QRectF& box, const QWidget* context)
{
    const qreal stroke = 3;
    const QRectF ring = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AppTheme::withAlpha(QColor(AppTheme::spinnerTrack), 0.10), stroke));
    p.drawEllipse(ring);
    const qreal t = double(QDateTime::currentMSecsSinceEpoch() % kSpinnerPeriodMs) / kSpinnerPeriodMs;
    QPen arc(QColor(AppTheme::primary), stroke);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    p.drawArc(ring, int(-t * 360 * 16) + 90 * 16, -100 * 16);
    p.restore();
    Q_UNUSED(context);
}

QSize LoadingIndicator::sizeHint() const
{
    return { px(32), px(32) };
}

void LoadingIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int side = qMin(width(), height());
    paint(p, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), this);
}

void LoadingIndicator::showEvent(QShowEvent* event)
{
    KitWidget::showEvent(event);
    _tick->start();
}

void LoadingIndicator::hideEvent(QHideEvent* event)
{
    KitWidget::hideEvent(event);
    _tick->stop();
}

PaginationLoadingIndicator::PaginationLoadingIndicator(QWidget* parent)
    : QWidget(parent)
{
    auto layout = new QHBoxLayout(this);
    Zoom::setMargins(this, layout, 16, 16, 16, 16);
    layout->addWidget(new LoadingIndicator, 0, Qt::AlignCenter);
    Zoom::setFixedHeight(this, kHeight);
}
