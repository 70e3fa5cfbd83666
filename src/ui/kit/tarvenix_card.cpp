#include "ui/kit/tarvenix_card.h"

#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/shadow_underlay.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal cardRadius = 16;
constexpr qreal tarvenixPadding = 16;
QWidget* makeActionButton(const TarvenixCardAction& action)
{
    if (action.label.isEmpty() && action.icon != KitIcon::none) {
        auto* b = new ElegantIconButton(action.icon, action.label);
        b->setEnabled(bool(action.onPressed));
        QObject::connect(b, &ElegantIconButton::activated, b, [fn = action.onPressed] {
            if (fn)
                fn();
        });
        return b;
    }
    auto* b = new TextActionButton(action.label, nullptr, TextActionButtonStyles::accent);
    b->setIcon(action.icon);
    b->setEnabled(bool(action.onPressed));
    QObject::connect(b, &TextActionButton::activated, b, [fn = action.onPressed] {
        if (fn)
            fn();
    });
    return b;
}
} // namespace

TarvenixCard::TarvenixCard(const Content& content, QWidget* leading, QWidget* contentColumn, QWidget* parent)
    : KitWidget(parent)
    , _content(content)
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(
        px(tarvenixPadding), px(tarvenixPadding), px(tarvenixPadding), px(tarvenixPadding));
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(px(16));
    if (leading)
        head->addWidget(leading, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new KitLabel(content.title, TextSpec { 16, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary));
    title->setMaxLines(2);
    titles->addWidget(title);
    if (!content.subtitle.isEmpty()) {
        titles->addSpacing(px(4));
        auto* subtitle = new KitLabel(content.subtitle, KitText::smallLight, ink(&AppTheme::txtSecondary));
        subtitle->setMaxLines(1);
        titles->addWidget(subtitle);
    }
    head->addLayout(titles, 1);
    column->addLayout(head);
    if (!content.description.isEmpty()) {
        column->addSpacing(px(8));
        auto* description = new KitLabel(content.description, KitText::small, ink(&AppTheme::txtSecondary));
        description->setMaxLines(3);
        column->addWidget(description);
    }
    if (contentColumn) {
        column->addSpacing(px(8));
        column->addWidget(contentColumn);
    }
    if (!content.actions.isEmpty()) {
        column->addSpacing(px(16));
        auto* row = new QHBoxLayout;
        row->setSpacing(px(8));
        for (const auto& action : visibleActions())
            row->addWidget(makeActionButton(action));
        if (!hiddenActions().isEmpty()) {
            _overflow = new ElegantIconButton(
                KitIcon::ellipsis, QStringLiteral("More"), nullptr, ElegantIconButtonStyle { 36, 20 });
            connect(_overflow, &ElegantIconButton::activated, this, &TarvenixCard::openOverflowMenu);
            row->addWidget(_overflow);
        }
        row->addStretch(1);
        column->addLayout(row);
    }
    new ShadowUnderlay(this, [this] {
        return AppTheme::cleanCardDecorationThemed(
            this, { std::nullopt, std::nullopt, cardRadius * zoom(), std::nullopt });
    });
}

void TarvenixCard::setTappable(bool tappable)
{
    setClickable(tappable);
    if (!tappable)
        setFocusPolicy(Qt::NoFocus);
}

QList<TarvenixCardAction> TarvenixCard::visibleActions() const
{
    if (_content.actions.size() <= _content.maxVisibleActions)
        return _content.actions;
    return _content.actions.mid(0, 2);
}

QList<TarvenixCardAction> TarvenixCard::hiddenActions() const
{
    if (_content.actions.size() <= _content.maxVisibleActions)
        return {};
    return _content.actions.mid(2);
}

void TarvenixCard::openOverflowMenu()
{
    Q_EMIT overflowMenuRequested(_overflow);
    QList<ElegantPopupItem<int>> items;
    const auto hidden = hiddenActions();
    for (int i = 0; i < hidden.size(); ++i) {
        ElegantPopupItem<int> item;
        item.value = i;
        item.label = hidden[i].label;
        item.icon = hidden[i].icon;
        item.enabled = bool(hidden[i].onPressed);
        items.append(item);
    }
    QPointer<TarvenixCard> guard(this);
    showElegantPopup<int>(_overflow, items, [guard](const int& index) {
        if (guard)
            guard->runHiddenAction(index);
    });
}

void TarvenixCard::runHiddenAction(int index) const
{
    const auto hidden = hiddenActions();
    if (index >= 0 && index < hidden.size() && hidden[index].onPressed)
        hidden[index].onPressed();
}

void TarvenixCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration d = AppTheme::cleanCardDecorationThemed(
        this, { std::nullopt, std::nullopt, pxf(cardRadius), std::nullopt });
    d.shadows.clear();
    paintDecoration(p, rect(), d);
    if (isClickable())
        KitPaint::stateOverlay(p, this, KitPaint::roundedRect(rect(), pxf(cardRadius)), KitOverlay::soft);
    if (showsFocusRing())
        KitPaint::focusRing(p, this, rect(), pxf(cardRadius));
}
