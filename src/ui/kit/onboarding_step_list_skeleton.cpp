#include "ui/kit/onboarding_step_list_skeleton.h"

#include "ui/kit/shimmer_loader.h"
#include "ui/style/clean_container.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kStepRowGap = 12;
constexpr qreal kStepRowPadding = 16;

ShimmerLoader* stepBlock(QWidget* parent, qreal width, qreal height, qreal radius)
{
    auto* block = new ShimmerLoader(height, parent);
    block->setBlockWidth(width);
    block->setBorderRadius(radius);
    block->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return block;
}

QWidget* stepRowContent()
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(content, row, 0);
    row->addWidget(stepBlock(content, 40, 40, 6), 0, Qt::AlignVCenter);
    Zoom::addSpacing(content, row, 12);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(content, column, 4);
    column->addStretch(1);
    column->addWidget(stepBlock(content, 120, 16, 4), 0, Qt::AlignLeft);
    column->addWidget(stepBlock(content, 80, 12, 4), 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addLayout(column, 1);
    row->addWidget(stepBlock(content, 24, 24, 4), 0, Qt::AlignVCenter);
    return content;
}

} // namespace

OnboardingStepListSkeleton::OnboardingStepListSkeleton(int rows, QWidget* parent)
    : QWidget(parent)
{
    auto* list = new QVBoxLayout(this);
    list->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, list, kStepRowGap);
    for (int i = 0; i < qMax(0, rows); ++i) {
        CleanContainerOptions options;
        options.padding = QMarginsF(kStepRowPadding, kStepRowPadding, kStepRowPadding, kStepRowPadding);
        auto* card = new CleanContainer(stepRowContent(), options, this);
        list->addWidget(card);
        _rows << card;
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QList<ShimmerLoader*> OnboardingStepListSkeleton::blocksOf(int index) const
{
    const CleanContainer* card = row(index);
    if (!card || !card->child())
        return {};
    return card->child()->findChildren<ShimmerLoader*>(Qt::FindDirectChildrenOnly);
}
