#include "features/message_templates/whatsapp_template_form_page.h"

#include "features/message_templates/template_form_parts.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

using Kind = WhatsAppFormButton::Kind;

using template_form_parts::caption;
using template_form_parts::field;
using template_form_parts::label;
using template_form_parts::note;

// A card of the form, its body laid out top to bottom.
QVBoxLayout* card(QVBoxLayout* column, QWidget* page)
{
    auto* c = new ElegantCard(CardStyles::form);
    auto* inner = new QWidget;
    auto* box = new QVBoxLayout(inner);
    box->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(page, box, 10);
    c->setChild(inner);
    column->addWidget(c);
    return box;
}

KitIcon kindIcon(Kind kind)
{
    switch (kind) {
    case Kind::url:
        return KitIcon::externalLink;
    case Kind::phone:
        return KitIcon::phone;
    case Kind::quickReply:
        break;
    }
    return KitIcon::messageCircle;
}

void clearBox(QVBoxLayout* box)
{
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

WhatsAppTemplateFormPage::WhatsAppTemplateFormPage(
    std::optional<MessageTemplate> editing, MessageTemplatesServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new WhatsAppTemplateFormViewModel(std::move(editing), std::move(services), this))
{
    _vm->setPresenter(FeaturePresenter::kitOver(this));
    _vm->setOnClose(template_form_parts::popForm);
    const WhatsAppFormState& s = _vm->state();
    auto* body = new QWidget;
    QVBoxLayout* column = template_form_parts::formColumn(body);
    QPointer<WhatsAppTemplateFormPage> self(this);

    if (_vm->isApproved()) {
        _banner = QStringLiteral("Editing an approved template sends it back to WhatsApp for review.");
        auto* banner = new ElegantCard(CardStyles::hitl);
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(row, h, 10);
        h->addWidget(
            new KitIconView(KitIcon::alertTriangle, 18, ink(&AppTheme::txtPrimary)), 0, Qt::AlignTop);
        h->addWidget(note(_banner), 1);
        banner->setChild(row);
        column->addWidget(banner);
    }

    QVBoxLayout* nameCard = card(column, this);
    nameCard->addWidget(caption(QStringLiteral("Template name")));
    _name = field(QStringLiteral("Name"), QStringLiteral("order_confirmation"),
        QStringLiteral("Lowercase letters, numbers and underscores only. That's WhatsApp's rule."));
    if (!_vm->isEdit())
        _name->setFormatter(&WhatsAppTemplateFormViewModel::filterName);
    _name->setText(s.name);
    _name->setEnabled(!_vm->isEdit());
    _name->setReadOnly(_vm->isEdit());
    nameCard->addWidget(_name);

    QVBoxLayout* languageCard = card(column, this);
    languageCard->addWidget(caption(QStringLiteral("Language and category")));
    _language = template_form_parts::languageSelect(s.language, [self](const QString& code) {
        if (self)
            self->_vm->setLanguage(code);
    });
    _language->setEnabled(!_vm->isEdit());
    if (_vm->isEdit())
        _language->setToolTip(
            QStringLiteral("WhatsApp doesn't allow changing a template's language after it's created."));
    languageCard->addWidget(label(QStringLiteral("Language")));
    languageCard->addWidget(_language, 0, Qt::AlignLeft);
    // A stored category outside the two is listed as itself.
    QList<TypedElegantSelect<QString>::Option> categories { { QStringLiteral("MARKETING"),
                                                                QStringLiteral("Marketing") },
        { QStringLiteral("UTILITY"), QStringLiteral("Utility") } };
    if (s.category != QLatin1String("MARKETING") && s.category != QLatin1String("UTILITY"))
        categories.append({ s.category, s.category });
    _category = new TypedElegantSelect<QString>(categories, s.category, [self](const QString& code) {
        if (self)
            self->_vm->setCategory(code);
    });
    _category->setObjectName(QStringLiteral("category"));
    _category->setEnabled(!_vm->isApproved());
    if (_vm->isApproved())
        _category->setToolTip(
            QStringLiteral("WhatsApp doesn't allow changing an approved template's category."));
    languageCard->addWidget(label(QStringLiteral("Category")));
    languageCard->addWidget(_category, 0, Qt::AlignLeft);
    _categoryHelp = note(QString());
    languageCard->addWidget(_categoryHelp);

    QVBoxLayout* bodyCard = card(column, this);
    auto* bodyHead = new QHBoxLayout;
    bodyHead->addWidget(caption(QStringLiteral("Message body")), 1);
    auto* blank = new TextActionButton(QStringLiteral("Add a blank"));
    blank->setIcon(KitIcon::plus);
    bodyHead->addWidget(blank);
    bodyCard->addLayout(bodyHead);
    _body = field(QString(), QStringLiteral("Hello {{1}}, your order {{2}} is confirmed."));
    _body->setKeyboard(ElegantTextField::Keyboard::multiline);
    _body->setLines(3, 5);
    _body->setText(s.body);
    bodyCard->addWidget(_body);
    _examplesBox = new QVBoxLayout;
    _examplesBox->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, _examplesBox, 8);
    bodyCard->addLayout(_examplesBox);

    QVBoxLayout* headerCard = card(column, this);
    _headerSwitch = new ElegantSwitch(s.headerOn, QStringLiteral("Header (optional)"));
    headerCard->addWidget(_headerSwitch);
    _headerOff = note(QStringLiteral("A short title shown above the body"));
    headerCard->addWidget(_headerOff);
    _header = field(QStringLiteral("Header text"), QStringLiteral("Order update"));
    _header->setMaxLength(WhatsAppTemplateFormViewModel::headerLimit);
    _header->setText(s.header);
    headerCard->addWidget(_header);

    QVBoxLayout* footerCard = card(column, this);
    _footerSwitch = new ElegantSwitch(s.footerOn, QStringLiteral("Footer (optional)"));
    footerCard->addWidget(_footerSwitch);
    _footerOff = note(QStringLiteral("A short note shown below the body"));
    footerCard->addWidget(_footerOff);
    _footer = field(QStringLiteral("Footer text"), QStringLiteral("Reply STOP to unsubscribe"));
    _footer->setMaxLength(WhatsAppTemplateFormViewModel::headerLimit);
    _footer->setText(s.footer);
    footerCard->addWidget(_footer);

    QVBoxLayout* buttonsCard = card(column, this);
    auto* buttonsHead = new QHBoxLayout;
    buttonsHead->addWidget(caption(QStringLiteral("Buttons (optional)")), 1);
    _addButton = new TextActionButton(QStringLiteral("Add button"));
    _addButton->setIcon(KitIcon::plus);
    buttonsHead->addWidget(_addButton);
    buttonsCard->addLayout(buttonsHead);
    _buttonsBox = new QVBoxLayout;
    _buttonsBox->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, _buttonsBox, 10);
    buttonsCard->addLayout(_buttonsBox);

    _submit = template_form_parts::addSubmit(column, _vm->submitLabel());

    connect(_name, &ElegantTextField::textChanged, _vm, &WhatsAppTemplateFormViewModel::setName);
    connect(_body, &ElegantTextField::textChanged, _vm, &WhatsAppTemplateFormViewModel::setBody);
    connect(_header, &ElegantTextField::textChanged, _vm, &WhatsAppTemplateFormViewModel::setHeader);
    connect(_footer, &ElegantTextField::textChanged, _vm, &WhatsAppTemplateFormViewModel::setFooter);
    connect(_headerSwitch, &ElegantSwitch::toggled, _vm, &WhatsAppTemplateFormViewModel::setHeaderOn);
    connect(_footerSwitch, &ElegantSwitch::toggled, _vm, &WhatsAppTemplateFormViewModel::setFooterOn);
    connect(blank, &TextActionButton::activated, this, &WhatsAppTemplateFormPage::addBlank);
    connect(_addButton, &TextActionButton::activated, this, &WhatsAppTemplateFormPage::openAddButton);
    connect(_submit, &PrimaryButton::activated, _vm, &WhatsAppTemplateFormViewModel::submit);
    connect(_vm, &ViewModel::changed, this, &WhatsAppTemplateFormPage::render);

    template_form_parts::fillWithScaffold(this, _vm->title(), body);
    render();
}

void WhatsAppTemplateFormPage::addBlank()
{
    int start = -1;
    int end = -1;
    if (auto* multi = qobject_cast<QPlainTextEdit*>(_body->editor()); multi && multi->hasFocus()) {
        start = multi->textCursor().selectionStart();
        end = multi->textCursor().selectionEnd();
    }
    const int cursor = _vm->addBlank(start, end);
    _body->setText(_vm->state().body);
    if (auto* multi = qobject_cast<QPlainTextEdit*>(_body->editor())) {
        QTextCursor c = multi->textCursor();
        c.setPosition(qMin(cursor, int(multi->toPlainText().size())));
        multi->setTextCursor(c);
    }
}

void WhatsAppTemplateFormPage::openAddButton()
{
    if (_vm->state().buttons.size() >= WhatsAppTemplateFormViewModel::maxButtons)
        return;
    QList<ElegantPopupItem<int>> items;
    for (Kind kind : { Kind::quickReply, Kind::url, Kind::phone }) {
        ElegantPopupItem<int> item;
        item.value = int(kind);
        item.label = WhatsAppFormButton::kindLabel(kind);
        item.icon = kindIcon(kind);
        items << item;
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    QPointer<WhatsAppTemplateFormPage> self(this);
    showElegantPopup<int>(
        _addButton, items,
        [self](const int& kind) {
            if (self)
                self->_vm->addButton(Kind(kind));
        },
        options);
}

void WhatsAppTemplateFormPage::rebuildExamples()
{
    const QList<qint64> blanks = _vm->state().examples.keys();
    if (blanks == _shownBlanks)
        return;
    _shownBlanks = blanks;
    clearBox(_examplesBox);
    _examples.clear();
    if (blanks.isEmpty())
        return;
    _examplesBox->addWidget(
        note(QStringLiteral("Example values for each blank (WhatsApp needs these to review your template)")));
    for (qint64 blank : blanks) {
        auto* f = field(QStringLiteral("Blank {{%1}} example").arg(blank), QStringLiteral("e.g. John"));
        f->setText(_vm->state().examples.value(blank));
        connect(f, &ElegantTextField::textChanged, _vm,
            [vm = _vm, blank](const QString& text) { vm->setExample(blank, text); });
        _examplesBox->addWidget(f);
        _examples << f;
    }
}

void WhatsAppTemplateFormPage::rebuildButtons()
{
    const QList<WhatsAppFormButton>& buttons = _vm->state().buttons;
    QList<Kind> kinds;
    for (const WhatsAppFormButton& b : buttons)
        kinds << b.kind;
    QStringList errors;
    for (auto it = _vm->state().fieldErrors.cbegin(); it != _vm->state().fieldErrors.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("button")))
            errors << it.key();
    }
    if (kinds == _shownKinds && errors == _shownButtonErrors && _buttonsBox->count() > 0)
        return;
    _shownKinds = kinds;
    _shownButtonErrors = errors;
    clearBox(_buttonsBox);
    if (buttons.isEmpty()) {
        _buttonsBox->addWidget(note(QStringLiteral("No buttons added yet. Up to 3 buttons total.")));
        return;
    }
    QPointer<WhatsAppTemplateFormPage> self(this);
    for (int i = 0; i < buttons.size(); ++i) {
        const WhatsAppFormButton& b = buttons.at(i);
        auto* c = new ElegantCard(CardStyles::standard);
        auto* inner = new QWidget;
        auto* box = new QVBoxLayout(inner);
        box->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(inner, box, 8);
        auto* head = new QHBoxLayout;
        head->addWidget(new KitIconView(kindIcon(b.kind), 16, ink(&AppTheme::txtSecondary)));
        head->addWidget(caption(WhatsAppFormButton::kindLabel(b.kind)), 1);
        auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove button"));
        connect(remove, &ElegantIconButton::activated, this, [self, i] {
            if (self)
                self->_vm->removeButton(i);
        });
        head->addWidget(remove);
        box->addLayout(head);
        const QString prefix = QStringLiteral("button%1.").arg(i);
        const QMap<QString, QString>& errors = _vm->state().fieldErrors;
        auto bind = [&](ElegantTextField* f, const QString& value, const QString& errorKey,
                        QString WhatsAppFormButton::*member) {
            f->setText(value);
            f->setErrorText(errors.value(prefix + errorKey));
            connect(f, &ElegantTextField::textChanged, this, [self, i, member](const QString& text) {
                if (!self || i >= self->_vm->state().buttons.size())
                    return;
                WhatsAppFormButton changed = self->_vm->state().buttons.at(i);
                changed.*member = text;
                self->_vm->setButton(i, changed);
            });
            box->addWidget(f);
        };
        auto* label = field(QStringLiteral("Button label"),
            b.kind == Kind::quickReply ? QStringLiteral("e.g. Yes") : QStringLiteral("e.g. Track order"));
        label->setMaxLength(WhatsAppTemplateFormViewModel::buttonLabelLimit);
        bind(label, b.label, QStringLiteral("label"), &WhatsAppFormButton::label);
        if (b.kind == Kind::url) {
            auto* url = field(QStringLiteral("URL"), QStringLiteral("https://example.com/orders/{{1}}"));
            url->setKeyboard(ElegantTextField::Keyboard::url);
            bind(url, b.url, QStringLiteral("url"), &WhatsAppFormButton::url);
            auto* example = field(QStringLiteral("Example URL (for WhatsApp review)"),
                QStringLiteral("https://example.com/orders/12345"));
            example->setKeyboard(ElegantTextField::Keyboard::url);
            bind(example, b.exampleUrl, QStringLiteral("exampleUrl"), &WhatsAppFormButton::exampleUrl);
        } else if (b.kind == Kind::phone) {
            auto* phone = field(QStringLiteral("Phone number"), QStringLiteral("+91XXXXXXXXXX"));
            phone->setKeyboard(ElegantTextField::Keyboard::phone);
            bind(phone, b.phoneNumber, QStringLiteral("phone"), &WhatsAppFormButton::phoneNumber);
        }
        c->setChild(inner);
        _buttonsBox->addWidget(c);
    }
}

void WhatsAppTemplateFormPage::render()
{
    const WhatsAppFormState& s = _vm->state();
    _language->setValue(s.language);
    _category->setValue(s.category);
    static_cast<KitLabel*>(_categoryHelp)->setText(_vm->categoryHelper());
    _name->setErrorText(s.fieldErrors.value(QStringLiteral("name")));
    _body->setErrorText(s.fieldErrors.value(QStringLiteral("body")));
    _headerSwitch->setValue(s.headerOn);
    _headerOff->setVisible(!s.headerOn);
    _header->setVisible(s.headerOn);
    _footerSwitch->setValue(s.footerOn);
    _footerOff->setVisible(!s.footerOn);
    _footer->setVisible(s.footerOn);
    _addButton->setVisible(s.buttons.size() < WhatsAppTemplateFormViewModel::maxButtons);
    rebuildExamples();
    rebuildButtons();
    _submit->setText(s.submitting() ? QStringLiteral("Submitting\u2026") : _vm->submitLabel());
    _submit->setEnabled(!s.submitting());
}
