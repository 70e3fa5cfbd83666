#include "features/supporters/support_url_entry_page.h"

#include "features/supporters/support_link_view_models.h"
#include "features/supporters/supporters_widgets.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"

#include <QVBoxLayout>

SupportUrlEntryPage::SupportUrlEntryPage(SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    using namespace supporters_widgets;
    _vm = new SupportEntryViewModel(services.forPage(this), this);
    auto* body = new QWidget;
    body->setMaximumWidth(px(this, 520));
    QVBoxLayout* layout = column(body, px(this, 14), px(this, 16));
    layout->addWidget(label(QStringLiteral("Paste the link they sent you."), KitText::heading));
    layout->addWidget(
        secondary(QStringLiteral("The person you want to support shared a link with you. Paste it here "
                                 "and we will take you to their page.")));
    auto* fieldBox = new QWidget;
    QVBoxLayout* fb = column(fieldBox, px(this, 8));
    auto* field = new ElegantTextField;
    field->setLabel(QStringLiteral("Support link"));
    field->setHint(QStringLiteral("vesk.app/support/…"));
    field->setHelperText(QStringLiteral("Paste the link they sent you."));
    field->setKeyboard(ElegantTextField::Keyboard::url);
    field->setAutofocus(true);
    fb->addWidget(field);
    _error = label(QString(), KitText::small, ink(&AppTheme::warningClr));
    fb->addWidget(_error);
    layout->addWidget(card(fieldBox));
    _continue = new PrimaryButton(QStringLiteral("Continue"));
    _continue->setFillWidth(true);
    layout->addWidget(_continue);
    layout->addStretch();
    fill(this, rootFrame(this, QStringLiteral("Support someone"), body));
    connect(field, &ElegantTextField::textChanged, _vm, &SupportEntryViewModel::setText);
    connect(field, &ElegantTextField::submitted, _vm, &SupportEntryViewModel::resolve);
    connect(_continue, &PrimaryButton::activated, _vm, &SupportEntryViewModel::resolve);
    connect(_vm, &ViewModel::changed, this, &SupportUrlEntryPage::render);
    render();
}

void SupportUrlEntryPage::render()
{
    const SupportEntryState& s = _vm->state();
    _error->setVisible(s.error.has_value());
    _error->setText(s.error.value_or(QString()));
    _continue->setText(s.resolving ? QStringLiteral("Looking up…") : QStringLiteral("Continue"));
    _continue->setEnabled(!s.resolving);
}
