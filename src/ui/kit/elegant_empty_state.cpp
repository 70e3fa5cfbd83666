#include "ui/kit/elegant_empty_state.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

namespace {
constexpr TextSpec emptyTitleSpec { 18, 600, 0.2, 1.4 };
constexpr qreal pictureSize = 36;
constexpr qreal pictureGap = 16;
constexpr qreal bodyGap = 8;
constexpr qreal actionGap = 16;
} // namespace

ElegantEmptyState::ElegantEmptyState(const Content& content, QWidget* action, QWidget* parent)
    : QWidget(parent)
    , _card(new ElegantCard(CardStyles::flat, this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_card);
    outer->addStretch(1);
    _card->setPadding(KitInsets::all(24));

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    if (!content.svgAsset.isEmpty() || content.icon != KitIcon::none) {
        auto* picture = new KitIconView(content.icon, pictureSize, ink(&AppTheme::txtTertiary));
        picture->setSvg(content.svgAsset);
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        layout->addSpacing(px(pictureGap));
    }
    auto* title = new KitLabel(content.title, emptyTitleSpec, ink(&AppTheme::txtPrimary));
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    const bool hasBody = !content.body.isEmpty();
    if (hasBody || action)
        layout->addSpacing(px(hasBody ? bodyGap : actionGap));
    if (hasBody) {
        auto* body = new KitLabel(content.body, KitText::body, ink(&AppTheme::txtSecondary));
        body->setAlignment(Qt::AlignHCenter);
        layout->addWidget(body);
        layout->addSpacing(px(actionGap));
    }
    if (action)
        layout->addWidget(action, 0, Qt::AlignHCenter);
    _card->setChild(column);
}
