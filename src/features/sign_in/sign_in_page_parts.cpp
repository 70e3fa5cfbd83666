#include "features/sign_in/sign_in_page_parts.h"

#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/text_action_button.h"

#include <QVBoxLayout>

namespace SignInPageParts {

QVBoxLayout* stepColumn(QWidget* step)
{
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

void showText(ElegantTextField* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

CleanButton* tallButton(const QString& label, CleanButtonVariant variant, QWidget* parent)
{
    CleanButtonStyle tall = CleanButtonStyles::standard;
    tall.padding = KitInsets::symmetric(24, 15);
    auto* button = new CleanButton(label, variant, parent, tall);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QWidget* centredFooter(TextActionButton* link)
{
    auto* footer = new QWidget;
    auto* footerRow = new QVBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addWidget(link, 0, Qt::AlignHCenter);
    return footer;
}

} // namespace SignInPageParts
