#include "ui/kit/walkthrough_step.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal circleSize = 28;
constexpr qreal lineMargin = 6;
constexpr TextSpec numberSpec { 14, 600, 0, 1.2 };

class StepMarker : public KitWidget {
public:
    StepMarker(int number, bool last)
        : _number(number)
        , _last(last)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override { return { px(circleSize), px(circleSize) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal d = pxf(circleSize);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(accent, 0.12));
        p.drawEllipse(QRectF(0, 0, d, d));
        p.setFont(KitPaint::font(this, numberSpec));
        p.setPen(accent);
        p.drawText(QRectF(0, 0, d, d), Qt::AlignCenter, QString::number(_number));
        if (!_last) {
            const qreal top = d + pxf(lineMargin);
            const qreal bottom = height() - pxf(lineMargin);
            if (bottom > top)
                p.fillRect(QRectF(d / 2 - pxf(0.5), top, qMax<qreal>(1, pxf(1)), bottom - top),
                    AppTheme::bdrLight(this));
        }
    }

private:
    int _number;
    bool _last;
};

} // namespace

WalkthroughStep::WalkthroughStep(const Content& content, bool isLast, QWidget* codeBlock, QWidget* parent)
    : QWidget(parent)
    , _last(isLast)
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, isLast ? 0 : px(16));
    row->setSpacing(px(12));
    row->addWidget(new StepMarker(content.number, isLast));
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, px(4), 0, 0);
    column->addWidget(
        new KitLabel(content.title, TextSpec { 17, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary)));
    if (!content.subtitle.isEmpty()) {
        column->addSpacing(px(4));
        auto* sub = new KitLabel(
            content.subtitle, TextSpec { 11.5, 400, 0, 1.4, false, true }, fixedInk(AppTheme::accent));
        column->addWidget(sub);
    }
    column->addSpacing(px(4));
    column->addWidget(
        new KitLabel(content.body, TextSpec { 14, 300, 0.25, 1.4 }, ink(&AppTheme::txtSecondary)));
    if (!content.note.isEmpty()) {
        column->addSpacing(px(4));
        column->addWidget(
            new KitLabel(content.note, TextSpec { 12, 400, 0.2, 1.4, true }, ink(&AppTheme::txtSecondary)));
    }
    if (codeBlock) {
        column->addSpacing(px(12));
        column->addWidget(codeBlock);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
}
