#include "features/message_templates/template_form_page.h"

#include "features/message_templates/template_form_parts.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

using template_form_parts::caption;
using template_form_parts::field;
using template_form_parts::note;

} // namespace

TemplateFormPage::TemplateFormPage(TemplateFormViewModel::Kind kind, std::optional<MessageTemplate> editing,
    MessageTemplatesServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new TemplateFormViewModel(kind, std::move(editing), std::move(services), this))
{
    _vm->setPresenter(FeaturePresenter::kitOver(this));
    _vm->setOnClose(template_form_parts::popForm);
    const bool sms = kind == TemplateFormViewModel::Kind::sms;
    const TemplateFormState& s = _vm->state();
    auto* body = new QWidget;
    QVBoxLayout* column = template_form_parts::formColumn(body);

    column->addWidget(caption(QStringLiteral("Template details")));
    _name = field(QStringLiteral("Template name"),
        sms ? QStringLiteral("e.g. order-confirmation") : QStringLiteral("e.g. welcome-new-customer"));
    _name->setText(s.name);
    _name->setEnabled(!_vm->isEdit());
    _name->setReadOnly(_vm->isEdit());
    column->addWidget(_name);
    QPointer<TemplateFormPage> self(this);
    _language = template_form_parts::languageSelect(s.language, [self](const QString& code) {
        if (self)
            self->_vm->setLanguage(code);
    });
    _language->setEnabled(!_vm->isEdit());
    column->addWidget(template_form_parts::label(QStringLiteral("Language")));
    column->addWidget(_language, 0, Qt::AlignLeft);

    column->addWidget(caption(sms ? QStringLiteral("Message") : QStringLiteral("Email content")));
    column->addWidget(note(QStringLiteral("Use {{1}}, {{2}} etc. for personalised blanks.")));
    if (!sms) {
        _subject = field(QStringLiteral("Subject"), QStringLiteral("e.g. Your order {{1}} is on its way"));
        _subject->setText(s.subject);
        column->addWidget(_subject);
    }
    _text = sms
        ? field(QStringLiteral("Message text"), QStringLiteral("Hi {{1}}, your order {{2}} is confirmed."),
            QStringLiteral("Each SMS is about 160 characters. Longer messages split across multiple parts."))
        : field(QStringLiteral("Body"), QStringLiteral("Hi {{1}}, your order is ready."));
    _text->setLines(sms ? 3 : 4, sms ? 5 : 8);
    _text->setText(s.text);
    column->addWidget(_text);
    if (QWidget* editor = _text->editor())
        editor->installEventFilter(this);
    auto* blank = new TextActionButton(QStringLiteral("Add a blank"));
    blank->setIcon(KitIcon::plus);
    column->addWidget(blank, 0, Qt::AlignLeft);

    if (sms) {
        column->addWidget(caption(QStringLiteral("DLT registration")));
        column->addWidget(note(QStringLiteral(
            "Required by TRAI to send SMS in India. You can save without these and add them later.")));
        _dlt = field(QStringLiteral("DLT template ID"), QStringLiteral("e.g. 1234567890123456789"),
            QStringLiteral("From your DLT registration. SMS in India cannot go out without it."));
        _dlt->setKeyboard(ElegantTextField::Keyboard::number);
        _dlt->setText(s.dltTemplateId);
        _entity = field(QStringLiteral("Principal entity ID (optional)"), QStringLiteral("e.g. 1234567890"),
            QStringLiteral("Your TRAI-registered entity ID, if required by your telco."));
        _entity->setKeyboard(ElegantTextField::Keyboard::number);
        _entity->setText(s.principleEntityId);
        column->addWidget(_dlt);
        column->addWidget(_entity);
    }
    _submit = template_form_parts::addSubmit(column, _vm->submitLabel());

    connect(_name, &ElegantTextField::textChanged, _vm, &TemplateFormViewModel::setName);
    connect(_text, &ElegantTextField::textChanged, _vm, &TemplateFormViewModel::setText);
    if (_subject)
        connect(_subject, &ElegantTextField::textChanged, _vm, &TemplateFormViewModel::setSubject);
    if (_dlt)
        connect(_dlt, &ElegantTextField::textChanged, _vm, &TemplateFormViewModel::setDltTemplateId);
    if (_entity)
        connect(_entity, &ElegantTextField::textChanged, _vm, &TemplateFormViewModel::setPrincipleEntityId);
    connect(blank, &TextActionButton::activated, this, &TemplateFormPage::addBlank);
    connect(_submit, &PrimaryButton::activated, _vm, &TemplateFormViewModel::submit);
    connect(_vm, &ViewModel::changed, this, &TemplateFormPage::render);

    template_form_parts::fillWithScaffold(this, _vm->title(), body);
    render();
}

bool TemplateFormPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && _text && watched == _text->editor())
        _textHadFocus = true;
    return QWidget::eventFilter(watched, event);
}

void TemplateFormPage::addBlank()
{
    int start = -1;
    int end = -1;
    QWidget* editor = _text->editor();
    if (auto* multi = qobject_cast<QPlainTextEdit*>(editor)) {
        start = multi->textCursor().selectionStart();
        end = multi->textCursor().selectionEnd();
    } else if (auto* single = qobject_cast<QLineEdit*>(editor)) {
        start = single->hasSelectedText() ? single->selectionStart() : single->cursorPosition();
        end = single->hasSelectedText() ? single->selectionEnd() : single->cursorPosition();
    }
    const int cursor = _vm->addBlank(start, end, _textHadFocus);
    _text->setText(_vm->state().text);
    if (auto* multi = qobject_cast<QPlainTextEdit*>(editor)) {
        QTextCursor c = multi->textCursor();
        c.setPosition(qMin(cursor, int(multi->toPlainText().size())));
        multi->setTextCursor(c);
    } else if (auto* single = qobject_cast<QLineEdit*>(editor)) {
        single->setCursorPosition(cursor);
    }
}

void TemplateFormPage::render()
{
    const TemplateFormState& s = _vm->state();
    _language->setValue(s.language);
    _name->setErrorText(s.fieldErrors.value(QStringLiteral("name")));
    _text->setErrorText(s.fieldErrors.value(QStringLiteral("text")));
    if (_subject)
        _subject->setErrorText(s.fieldErrors.value(QStringLiteral("subject")));
    _submit->setText(s.submitting() ? QStringLiteral("Saving\u2026") : _vm->submitLabel());
    _submit->setEnabled(!s.submitting());
}
