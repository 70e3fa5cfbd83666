#include "features/message_templates/template_form_parts.h"

#include "data/message_templates/message_template.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"

namespace template_form_parts {

KitLabel* caption(const QString& text)
{
    return new KitLabel(text, KitText::captionSemiBold, ink(&AppTheme::txtSecondary));
}

KitLabel* label(const QString& text)
{
    return new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary));
}

KitLabel* note(const QString& text)
{
    auto* l = new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary));
    l->setMaxLines(0);
    return l;
}

TypedElegantSelect<QString>* languageSelect(const QString& code, std::function<void(const QString&)> onChosen)
{
    QList<TypedElegantSelect<QString>::Option> options;
    bool listed = false;
    for (const TemplateLanguage& language : templateLanguages()) {
        options.append({ language.code, language.name, KitIcon::globe });
        listed = listed || language.code == code;
    }
    if (!listed && !code.isEmpty())
        options.append({ code, code, KitIcon::globe });
    auto* select = new TypedElegantSelect<QString>(options, code, std::move(onChosen));
    select->setObjectName(QStringLiteral("language"));
    return select;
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
