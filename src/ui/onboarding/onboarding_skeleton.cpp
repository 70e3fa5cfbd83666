#include "ui/onboarding/onboarding_skeleton.h"

#include "ui/kit/shimmer_loader.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

ShimmerLoader* bar(QWidget* parent, std::optional<qreal> width, qreal height, qreal radius)
{
    auto* block = new ShimmerLoader(height, parent);
    block->setBlockWidth(width);
    block->setBorderRadius(radius);
    return block;
}

// The step card's surface.
class SkeletonCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::bdrLight(this), 1));
        painter.setBrush(AppTheme::bgCard(this));
        const qreal radius = ZoomScope::px(this, 12);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
};

} // namespace

OnboardingSkeleton::OnboardingSkeleton(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("onboarding-skeleton"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 20, 20, 20, 20);
    column->setSpacing(0);
    column->addWidget(bar(this, 200, 28, 4), 0, Qt::AlignLeft);
    Zoom::addSpacing(this, column, 8);
    column->addWidget(bar(this, 280, 16, 4), 0, Qt::AlignLeft);
    Zoom::addSpacing(this, column, 24);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(bar(this, 120, 14, 4));
    progressRow->addStretch(1);
    progressRow->addWidget(bar(this, 40, 14, 4));
    column->addLayout(progressRow);
    Zoom::addSpacing(this, column, 8);
    column->addWidget(bar(this, std::nullopt, 6, 4));
    Zoom::addSpacing(this, column, 16);
    auto* chips = new QHBoxLayout;
    Zoom::setSpacing(this, chips, 8);
    for (int i = 0; i < chipCount; ++i) {
        ShimmerLoader* chip = bar(this, chipWidth(i), 36, 8);
        chip->setFixedWidth(ZoomScope::px(this, chipWidth(i)));
        _chips << chip;
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    Zoom::addSpacing(this, column, 24);

    auto* card = new SkeletonCard(this);
    auto* cardColumn = new QVBoxLayout(card);
    Zoom::setMargins(card, cardColumn, 20, 20, 20, 20);
    cardColumn->setSpacing(0);
    auto* head = new QHBoxLayout;
    ShimmerLoader* square = bar(card, 48, 48, 8);
    square->setFixedWidth(ZoomScope::px(this, 48));
    head->addWidget(square);
    Zoom::setSpacing(card, head, 12);
    auto* stacked = new QVBoxLayout;
    stacked->setSpacing(ZoomScope::px(this, 4));
    stacked->addWidget(bar(card, 150, 20, 4), 0, Qt::AlignLeft);
    stacked->addWidget(bar(card, 100, 14, 4), 0, Qt::AlignLeft);
    head->addLayout(stacked);
    head->addStretch(1);
    cardColumn->addLayout(head);
    Zoom::addSpacing(card, cardColumn, 16);
    cardColumn->addWidget(bar(card, std::nullopt, 14, 4));
    Zoom::addSpacing(card, cardColumn, 8);
    _windowBar = bar(card, 0, 14, 4);
    cardColumn->addWidget(_windowBar, 0, Qt::AlignLeft);
    Zoom::addSpacing(card, cardColumn, 24);
    cardColumn->addWidget(bar(card, 140, 14, 4), 0, Qt::AlignLeft);
    Zoom::addSpacing(card, cardColumn, 8);
    cardColumn->addWidget(bar(card, std::nullopt, 120, 8));
    Zoom::addSpacing(card, cardColumn, 16);
    cardColumn->addWidget(bar(card, std::nullopt, 48, 6));
    column->addWidget(card);
    column->addStretch(1);
}

QWidget* OnboardingSkeleton::loadingFace()
{
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::addSpacing(face, column, 24);
    column->addWidget(new OnboardingSkeleton(face));
    column->addStretch(1);
    return face;
}

void OnboardingSkeleton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWidget* top = window();
    if (top != _window) {
        if (_window)
            _window->removeEventFilter(this);
        _window = top;
        top->installEventFilter(this);
    }
    followWindow();
}

bool OnboardingSkeleton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _window && event->type() == QEvent::Resize)
        followWindow();
    return QWidget::eventFilter(watched, event);
}

void OnboardingSkeleton::followWindow()
{
    const QWidget* top = window();
    const qreal logical = top->width() / ZoomScope::factorAt(this);
    _windowBar->setBlockWidth(logical * 0.7);
    _windowBar->setFixedWidth(
        qMax(0, qMin(ZoomScope::px(this, logical * 0.7), _windowBar->parentWidget()->width())));
}
