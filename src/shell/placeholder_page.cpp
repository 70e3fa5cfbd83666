#include "shell/placeholder_page.h"

#include "shell/app_scaffold.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

namespace {
constexpr qreal kPlaceholderIcon = 100;
constexpr int kPlaceholderGap = 20;
} // namespace

PlaceholderPage::PlaceholderPage(const QString& title, KitIcon icon, QWidget* parent)
    : QWidget(parent)
    , _title(title)
    , _icon(icon)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->addStretch(1);
    column->addWidget(
        new KitIconView(icon, kPlaceholderIcon, ink(&AppTheme::txtSecondary), body), 0, Qt::AlignHCenter);
    Zoom::addSpacing(body, column, kPlaceholderGap);
    auto* heading = new KitLabel(title, KitText::heading, ink(&AppTheme::txtPrimary), body);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    column->addStretch(1);

    _scaffold = AppScaffold::fill(this, title, body, {});
}
