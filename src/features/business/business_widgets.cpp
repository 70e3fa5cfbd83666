#include "features/business/business_widgets.h"

#include "ui/kit/centered_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace business_ui {

QWidget* fill(QWidget* page, QWidget* child)
{
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
    return child;
}

KitLabel* label(const QString& text, const TextSpec& spec, const KitInk& colour, int maxLines)
{
    auto l = new KitLabel(text, spec, colour);
    if (maxLines > 0)
        l->setMaxLines(maxLines);
    return l;
}

KitInk toneInk(ElegantTone tone)
{
    return fixedInk(ElegantSurface::toneColour(tone).rgba());
}

QWidget* row(const QList<QWidget*>& widgets, bool equalWidths)
{
    auto w = new QWidget;
    auto layout = new QHBoxLayout(w);
    Zoom::setMargins(w, layout, 0, 0, 0, 0);
    Zoom::setSpacing(w, layout, 8);
    for (QWidget* child : widgets)
        layout->addWidget(child, equalWidths ? 1 : 0);
    return w;
}

QWidget* column(const QList<QWidget*>& widgets, int gap)
{
    auto w = new QWidget;
    auto layout = new QVBoxLayout(w);
    Zoom::setMargins(w, layout, 0, 0, 0, 0);
    Zoom::setSpacing(w, layout, gap);
    for (QWidget* child : widgets)
        layout->addWidget(child);
    return w;
}

} // namespace business_ui

BusinessStatTile::BusinessStatTile(const BusinessTile& tile, QWidget* parent)
    : ElegantCard(parent)
{
    const KitInk valueInk = tile.dim ? ink(&AppTheme::txtTertiary)
        : tile.tone                  ? business_ui::toneInk(*tile.tone)
                                     : ink(&AppTheme::txtPrimary);
    _value = business_ui::label(tile.value, TextSpec { 22, 700, 0.1, 1.3 }, valueInk, 1);
    auto layout = bodyLayout();
    layout->addWidget(_value);
    layout->addWidget(business_ui::label(tile.label, KitText::small, ink(&AppTheme::txtTertiary), 2));
    if (tile.delta)
        layout->addWidget(
            business_ui::label(*tile.delta, KitText::captionLight, ink(&AppTheme::txtTertiary, 0.75), 1));
    layout->addStretch(1);
}

QWidget* businessTilesRow(const QList<BusinessTile>& tiles)
{
    QList<QWidget*> cards;
    for (const BusinessTile& tile : tiles)
        cards << new BusinessStatTile(tile);
    return business_ui::row(cards, true);
}

BusinessNoticeCard::BusinessNoticeCard(const Content& content, QWidget* parent)
    : ElegantCard(parent)
{
    setAccentColour(content.accent);
    auto layout = bodyLayout();
    auto chip = new ElegantToneChip(content.chip, content.chipTone);
    auto headline = business_ui::label(content.headline, KitText::subtitle, ink(&AppTheme::txtPrimary), 2);
    auto header = business_ui::row({ chip, headline });
    static_cast<QHBoxLayout*>(header->layout())->setStretch(1, 1);
    layout->addWidget(header);
    layout->addWidget(business_ui::label(content.explanation, KitText::small, ink(&AppTheme::txtSecondary)));
    if (!content.button.isEmpty()) {
        auto button = new TextActionButton(content.button);
        connect(button, &TextActionButton::activated, this, &BusinessNoticeCard::activated);
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
}

BusinessPageFrame::BusinessPageFrame(QWidget* parent)
    : QWidget(parent)
{
    _stack = new QStackedLayout(this);
    _list = new CenteredListView;
    _list->setPadding(KitInsets::symmetric(16, 16));
    _stack->addWidget(_list);
    KitKeys::installRefreshKeys(this, [this] { emit reloadRequested(); });
}

void BusinessPageFrame::place(QWidget* widget, BusinessBody face)
{
    if (_current && _current != _list) {
        _stack->removeWidget(_current);
        _current->deleteLater();
    }
    _face = face;
    _current = widget;
    if (widget != _list)
        _stack->addWidget(widget);
    _stack->setCurrentWidget(widget);
}

void BusinessPageFrame::showSkeleton(int rows)
{
    QList<std::function<QWidget*()>> items;
    for (int i = 0; i < rows; ++i)
        items << [] { return static_cast<QWidget*>(new ElegantRowSkeleton(2)); };
    showContent(items);
    _face = BusinessBody::skeleton;
}

void BusinessPageFrame::showError(const QString& title, const QString& message)
{
    auto card = new ElegantCard;
    auto layout = card->bodyLayout();
    layout->addWidget(business_ui::label(QString(QChar(0x26A0)), KitText::heading,
                          business_ui::toneInk(ElegantTone::warning)),
        0, Qt::AlignHCenter);
    auto heading = business_ui::label(title, KitText::subtitle, ink(&AppTheme::txtPrimary));
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);
    auto text = business_ui::label(message, KitText::small, ink(&AppTheme::txtSecondary));
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
    auto retry = new PrimaryButton(QStringLiteral("Try again"));
    connect(retry, &PrimaryButton::activated, this, &BusinessPageFrame::reloadRequested);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    place(new CenteredOnDesktop(card, 1280), BusinessBody::error);
}

void BusinessPageFrame::showEmpty(const ElegantEmptyState::Content& content, const QString& action)
{
    PrimaryButton* button = nullptr;
    if (!action.isEmpty()) {
        button = new PrimaryButton(action);
        connect(button, &PrimaryButton::activated, this, &BusinessPageFrame::emptyActionRequested);
    }
    place(new CenteredOnDesktop(new ElegantEmptyState(content, button), 1280), BusinessBody::empty);
}

void BusinessPageFrame::showCentred(QWidget* widget)
{
    place(new CenteredOnDesktop(widget, 1280), BusinessBody::empty);
}

void BusinessPageFrame::showContent(const QList<std::function<QWidget*()>>& items)
{
    // Each item with the gap below it (the list has no spacing of its own).
    _list->setItems(int(items.size()), [items](int index) {
        auto holder = new QWidget;
        auto layout = new QVBoxLayout(holder);
        Zoom::setMargins(holder, layout, 0, 0, 0, 8);
        layout->addWidget(items[index]());
        return holder;
    });
    place(_list, BusinessBody::content);
}
