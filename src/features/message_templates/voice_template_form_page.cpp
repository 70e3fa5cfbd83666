#include "features/message_templates/voice_template_form_page.h"

#include "features/message_templates/template_form_parts.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using template_form_parts::caption;
using template_form_parts::note;

ElegantTextField* voiceField(const QString& label, const QString& hint, const QString& text)
{
    auto* f = new ElegantTextField;
    f->setLabel(label);
    f->setHint(hint);
    f->setText(text);
    return f;
}

} // namespace

VoiceTemplateFormPage::VoiceTemplateFormPage(
    std::optional<MessageTemplate> editing, MessageTemplatesServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new TemplateFormViewModel(
          TemplateFormViewModel::Kind::voice, std::move(editing), std::move(services), this))
{
    _vm->setPresenter(FeaturePresenter::kitOver(this));
    _vm->setOnClose(template_form_parts::popForm);
    const TemplateFormState& s = _vm->state();
    QPointer<VoiceTemplateFormPage> self(this);
    auto* body = new QWidget;
    QVBoxLayout* column = template_form_parts::formColumn(body);

    column->addWidget(caption(QStringLiteral("Template details")));
    _name = voiceField(QStringLiteral("Template name"), QStringLiteral("e.g. appointment-reminder"), s.name);
    _name->setEnabled(!_vm->isEdit());
    _name->setReadOnly(_vm->isEdit());
    column->addWidget(_name);
    _language = template_form_parts::languageSelect(s.language, [self](const QString& code) {
        if (self)
            self->_vm->setLanguage(code);
    });
    _language->setEnabled(!_vm->isEdit());
    column->addWidget(template_form_parts::label(QStringLiteral("Language")));
    column->addWidget(_language, 0, Qt::AlignLeft);

    column->addWidget(caption(QStringLiteral("Who is calling")));
    column->addWidget(note(QStringLiteral("Describes the caller so the AI sounds right for your business.")));
    auto* persona = voiceField(QStringLiteral("Who the caller is"),
        QStringLiteral("Friendly clinic receptionist confirming tomorrow's appointments"), s.persona);
    persona->setHelperText(
        QStringLiteral("This shapes how the AI introduces itself and speaks on the call."));
    persona->setLines(2, 3);
    column->addWidget(persona);
    connect(persona, &ElegantTextField::textChanged, _vm, &TemplateFormViewModel::setPersona);

    column->addWidget(caption(QStringLiteral("Questions to ask")));
    column->addWidget(note(QStringLiteral("The AI works through these questions during the call.")));
    auto* questionHost = new QWidget;
    _questions = new QVBoxLayout(questionHost);
    _questions->setContentsMargins(0, 0, 0, 0);
    column->addWidget(questionHost);
    auto* addQuestion = new TextActionButton(QStringLiteral("Add a question"));
    addQuestion->setIcon(KitIcon::plus);
    column->addWidget(addQuestion, 0, Qt::AlignLeft);
    connect(addQuestion, &TextActionButton::activated, this, [self] {
        if (self) {
            self->_vm->addQuestion();
            self->renderRows();
        }
    });

    column->addWidget(caption(QStringLiteral("Details to include on every call (optional)")));
    column->addWidget(
        note(QStringLiteral("Standard details the AI can mention, like your business name or hours.")));
    auto* detailHost = new QWidget;
    _details = new QVBoxLayout(detailHost);
    _details->setContentsMargins(0, 0, 0, 0);
    column->addWidget(detailHost);
    auto* addDetail = new TextActionButton(QStringLiteral("Add a detail"));
    addDetail->setIcon(KitIcon::plus);
    column->addWidget(addDetail, 0, Qt::AlignLeft);
    connect(addDetail, &TextActionButton::activated, this, [self] {
        if (self) {
            self->_vm->addDetail();
            self->renderRows();
        }
    });

    _submit = template_form_parts::addSubmit(column, _vm->submitLabel());
    connect(_name, &ElegantTextField::textChanged, _vm, &TemplateFormViewModel::setName);
    connect(_submit, &PrimaryButton::activated, _vm, &TemplateFormViewModel::submit);
    connect(_vm, &ViewModel::changed, this, &VoiceTemplateFormPage::render);

    template_form_parts::fillWithScaffold(this, _vm->title(), body);
    renderRows();
    render();
}

// The question and detail rows are made again when rows are added or
// removed; typing only updates the view model.
void VoiceTemplateFormPage::renderRows()
{
    QPointer<VoiceTemplateFormPage> self(this);
    for (QWidget* old : { _questionBlock, _detailBlock }) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    const TemplateFormState& s = _vm->state();
    _questionBlock = new QWidget;
    auto* q = new QVBoxLayout(_questionBlock);
    q->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_questionBlock, q, 8);
    for (int i = 0; i < s.questions.size(); ++i) {
        auto* row = new QHBoxLayout;
        auto* field = voiceField(QStringLiteral("Question %1").arg(i + 1),
            QStringLiteral("e.g. Can you confirm your appointment is still on?"), s.questions.at(i));
        connect(field, &ElegantTextField::textChanged, this, [self, i](const QString& text) {
            if (self)
                self->_vm->setQuestion(i, text);
        });
        row->addWidget(field, 1);
        if (s.questions.size() >= 2) {
            auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove question"));
            connect(remove, &ElegantIconButton::activated, this, [self, i] {
                if (self) {
                    self->_vm->removeQuestion(i);
                    self->renderRows();
                }
            });
            row->addWidget(remove, 0, Qt::AlignVCenter);
        }
        q->addLayout(row);
    }
    _questions->addWidget(_questionBlock);
    _questionCount = int(s.questions.size());

    _detailBlock = new QWidget;
    auto* d = new QVBoxLayout(_detailBlock);
    d->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_detailBlock, d, 8);
    for (int i = 0; i < s.details.size(); ++i) {
        auto* row = new QHBoxLayout;
        auto* label = voiceField(
            QStringLiteral("Label"), QStringLiteral("e.g. business name"), s.details.at(i).first);
        auto* value = voiceField(
            QStringLiteral("Value"), QStringLiteral("e.g. City Dental Clinic"), s.details.at(i).second);
        const QPointer<ElegantTextField> labelRef(label);
        const QPointer<ElegantTextField> valueRef(value);
        auto push = [self, i, labelRef, valueRef] {
            if (self && labelRef && valueRef)
                self->_vm->setDetail(i, labelRef->text(), valueRef->text());
        };
        connect(label, &ElegantTextField::textChanged, this, push);
        connect(value, &ElegantTextField::textChanged, this, push);
        auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove detail"));
        connect(remove, &ElegantIconButton::activated, this, [self, i] {
            if (self) {
                self->_vm->removeDetail(i);
                self->renderRows();
            }
        });
        row->addWidget(label, 1);
        row->addWidget(value, 1);
        row->addWidget(remove, 0, Qt::AlignVCenter);
        d->addLayout(row);
    }
    _details->addWidget(_detailBlock);
    _detailCount = int(s.details.size());
}

void VoiceTemplateFormPage::render()
{
    const TemplateFormState& s = _vm->state();
    _language->setValue(s.language);
    _name->setErrorText(s.fieldErrors.value(QStringLiteral("name")));
    _submit->setText(s.submitting() ? QStringLiteral("Saving\u2026") : _vm->submitLabel());
    _submit->setEnabled(!s.submitting());
}
