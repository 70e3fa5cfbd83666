#include "features/message_templates/template_form_parts.h"

#include "data/message_templates/message_template.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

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

void popForm()
{
    if (Router* router = appRouter()) {
        if (router->canPop())
            router->pop();
    }
}

QVBoxLayout* formColumn(QWidget* body)
{
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 24, 16, 24, 96);
    Zoom::setSpacing(body, column, 12);
    return column;
}

PrimaryButton* addSubmit(QVBoxLayout* column, const QString& label)
{
    auto* submit = new PrimaryButton(label);
    submit->setFillWidth(true);
    column->addWidget(submit);
    column->addStretch(1);
    return submit;
}

void fillWithScaffold(QWidget* page, const QString& title, QWidget* body)
{
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    AppScaffold::fill(page, title, body, options);
}

} // namespace template_form_parts
