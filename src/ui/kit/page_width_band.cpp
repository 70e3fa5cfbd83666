#include "ui/kit/page_width_band.h"

#include "ui/kit/centered_on_desktop.h"

namespace {
QWidget* band(QWidget* child)
{
    auto* holder = new QWidget;
    auto* layout = new KitCenteredLayout(PageWidthBand::maxWidth, 0, false, holder);
    layout->setWidget(child);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return holder;
}
} // namespace

PageWidthBand::PageWidthBand(QWidget* child, QWidget* parent)
    : ScrollGutters(band(child), parent)
{ }
