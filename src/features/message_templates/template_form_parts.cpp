#include "features/message_templates/template_form_parts.h"

#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"

namespace template_form_parts {

KitLabel* caption(const QString& text)
{
    return new KitLabel(text, KitText::captionSemiBold, ink(&AppTheme::txtSecondary));
}

KitLabel* note(const QString& text)
{
    auto* l = new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary));
    l->setMaxLines(0);
    return l;
}

ElegantTextField* field(const QString& label, const QString& hint, const QString& help)
{
    auto* f = new ElegantTextField;
    f->setLabel(label);
    f->setHint(hint);
    if (!help.isEmpty())
        f->setHelperText(help);
    return f;
}

} // namespace template_form_parts
