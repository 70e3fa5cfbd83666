#include "ui/kit/elegant_select.h"

#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/overlays/elegant_popup.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

ElegantSelect::ElegantSelect(const QList<ElegantSelectOption>& options, QWidget* parent)
    : QWidget(parent)
    , _options(options)
    , _field(new ElegantDropdownButton({}, this, DropdownButtonStyles::select))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_field);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(_field, &ElegantDropdownButton::activated, this, &ElegantSelect::openMenu);
    refreshLabel();
}

void ElegantSelect::setOptions(const QList<ElegantSelectOption>& options)
{
    _options = options;
    refreshLabel();
}

void ElegantSelect::setCurrentValue(const QVariant& value)
{
    _value = value;
    refreshLabel();
}

void ElegantSelect::setPlaceholder(const QString& placeholder)
{
    _placeholder = placeholder;
    refreshLabel();
}

QString ElegantSelect::shownLabel() const
{
    for (const auto& o : _options)
        if (_value.isValid() && o.value == _value)
            return o.label;
    return _placeholder;
}

void ElegantSelect::refreshLabel()
{
    _field->setLabel(shownLabel());
    for (const auto& o : _options)
        if (_value.isValid() && o.value == _value) {
            _field->setIcon(o.icon);
            return;
        }
    _field->setIcon(KitIcon::none);
}

void ElegantSelect::openMenu()
{
    if (!isEnabled())
        return;
    Q_EMIT menuRequested();
    QList<ElegantPopupItem<QVariant>> items;
    for (const auto& o : std::as_const(_options)) {
        ElegantPopupItem<QVariant> item;
        item.value = o.value;
        item.label = o.label;
        item.icon = o.icon;
        item.selected = _value.isValid() && o.value == _value;
        items.append(item);
    }
    ElegantPopupOptions popup;
    popup.menuWidth = int(_menuWidth);
    QPointer<ElegantSelect> guard(this);
    showElegantPopup<QVariant>(
        _field, items,
        [guard](const QVariant& value) {
            if (guard)
                guard->choose(value);
        },
        popup);
}

void ElegantSelect::choose(const QVariant& value)
{
    if (!isEnabled())
        return;
    Q_EMIT valueChosen(value);
}
