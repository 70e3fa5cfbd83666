#include "ui/onboarding/plan_cadence_chip.h"

#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>

PlanCadenceChip::PlanCadenceChip(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<PlanCadenceChip> self(this);
    _chip = new ElegantToneChip(QString(), ElegantTone::neutral, false, this);
    _chip->setTappable(true);
    connect(_chip, &ElegantToneChip::activated, this, [self] {
        if (self)
            self->openMenu();
    });
    _chip->setObjectName(QStringLiteral("cadence"));
    layout->addWidget(_chip);
    _asItHappens = new KitLabel(QStringLiteral("as it happens"), KitText::small, ink(&AppTheme::txtTertiary));
    layout->addWidget(_asItHappens);
    setCadence({}, 0);
}

void PlanCadenceChip::setCadence(const QList<PlanCadenceOption>& options, std::optional<qint64> minutes)
{
    _options = options;
    _minutes = minutes;
    const std::optional<QString> label = planCadenceLabel(options, minutes);
    _chip->setText(label.value_or(QString()));
    _chip->setVisible(label.has_value());
    _asItHappens->setVisible(!label.has_value());
}

QString PlanCadenceChip::text() const
{
    return planCadenceLabel(_options, _minutes).value_or(_asItHappens->text());
}

void PlanCadenceChip::openMenu()
{
    if (_options.isEmpty())
        return;
    QList<ElegantPopupItem<qint64>> items;
    for (const PlanCadenceOption& option : _options) {
        ElegantPopupItem<qint64> item;
        item.value = option.minutes;
        item.label = option.label;
        item.icon = KitIcon::alarmClock;
        item.selected = option.minutes == _minutes;
        items << item;
    }
    ElegantPopupOptions options;
    options.menuWidth = 200;
    QPointer<PlanCadenceChip> self(this);
    showElegantPopup<qint64>(
        _chip, items,
        [self](const qint64& minutes) {
            if (self)
                Q_EMIT self->chosen(minutes);
        },
        options);
}
