#pragma once

#include "features/message_templates/template_form_view_model.h"

#include <QWidget>

class ElegantTextField;
class PrimaryButton;
class TextActionButton;
template<typename T> class TypedElegantSelect;

// The SMS and e-mail template forms ("/configurations/sms-templates/edit",
// "/configurations/email-templates/edit").
class TemplateFormPage : public QWidget {
    Q_OBJECT
public:
    TemplateFormPage(TemplateFormViewModel::Kind kind, std::optional<MessageTemplate> editing,
        MessageTemplatesServices services = {}, QWidget* parent = nullptr);

    TemplateFormViewModel* viewModel() const { return _vm; }
    ElegantTextField* nameField() const { return _name; }
    ElegantTextField* textField() const { return _text; }
    ElegantTextField* subjectField() const { return _subject; }
    TypedElegantSelect<QString>* languageSelect() const { return _language; }
    PrimaryButton* submitButton() const { return _submit; }
    void addBlank();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();

    TemplateFormViewModel* _vm;
    ElegantTextField* _name = nullptr;
    ElegantTextField* _text = nullptr;
    ElegantTextField* _subject = nullptr;
    ElegantTextField* _dlt = nullptr;
    ElegantTextField* _entity = nullptr;
    TypedElegantSelect<QString>* _language = nullptr;
    PrimaryButton* _submit = nullptr;
    bool _textHadFocus = false;
};
