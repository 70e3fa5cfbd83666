#include "features/sign_in/sign_in_form_parts.h"

#include "ui/kit/elegant_text_field.h"

#include <QVBoxLayout>

namespace sign_in_form {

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

} // namespace sign_in_form
