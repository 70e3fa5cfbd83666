#include "features/settings/settings_parts.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace settings_parts {

namespace {

QWidget* iconTile(KitIcon icon)
{
    auto* view = new KitIconView(icon, 20, fixedInk(AppTheme::accent));
    Zoom::setFixedSize(view, 36, 36);
    return view;
}

} // namespace

SettingsRow::SettingsRow(KitIcon icon, const QString& title, const QString& subtitle,
    std::function<void()> onTap, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , _onTap(std::move(onTap))
{
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(inner, row, 12);
    row->addWidget(iconTile(icon), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    Zoom::setSpacing(inner, texts, 2);
    _title = new KitLabel(title, KitText::subtitle);
    _subtitle = new KitLabel(subtitle, KitText::small, ink(&AppTheme::txtSecondary));
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    _trailingSlot = new QWidget;
    auto* slot = new QHBoxLayout(_trailingSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_trailingSlot, 0, Qt::AlignVCenter);
    _card = new ElegantCard(inner, CardStyles::standard, this);
    _card->setTappable(true);
    connect(_card, &ElegantCard::activated, this, &SettingsRow::tap);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_card);
    setTrailing(trailing);
}

void SettingsRow::setSubtitle(const QString& subtitle)
{
    _subtitle->setText(subtitle);
}

void SettingsRow::setTrailing(QWidget* trailing)
{
    QLayout* slot = _trailingSlot->layout();
    while (QLayoutItem* item = slot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    slot->addWidget(
        trailing ? trailing : new KitIconView(KitIcon::chevronRight, 18, ink(&AppTheme::txtTertiary)));
}

QString SettingsRow::title() const
{
    return _title->text();
}

QString SettingsRow::subtitle() const
{
    return _subtitle->text();
}

void SettingsRow::tap()
{
    if (_onTap)
        _onTap();
}

QWidget* narrowColumn(const QList<QWidget*>& rows)
{
    auto* band = new QWidget;
    auto* outer = new QHBoxLayout(band);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    Zoom::setMaximumWidth(column, 600);
    auto* list = new QVBoxLayout(column);
    Zoom::setMargins(column, list, 16, 16, 16, 16);
    Zoom::setSpacing(column, list, 12);
    for (QWidget* row : rows)
        list->addWidget(row);
    list->addStretch(1);
    outer->addStretch(1);
    outer->addWidget(column, 100);
    outer->addStretch(1);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return band;
}

} // namespace settings_parts
