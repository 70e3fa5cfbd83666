#include "shell/brand_footer.h"

#include "system/app_version.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"

#include <QVBoxLayout>

BrandFooter::BrandFooter(QWidget* parent)
    : QWidget(parent)
    , _label(new KitLabel({}, TextSpec { 10, 300, 0.4, 1.4 }, ink(&AppTheme::txtTertiary, 0.6), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(_label);
    refresh();
}

QString BrandFooter::text() const
{
    return _label->text();
}

void BrandFooter::refresh()
{
    const QString version = AppVersion::displayString();
    _label->setText(version);
    KitLayouts::setShown(this, !version.isEmpty());
}
