#pragma once

#include "features/message_templates/template_form_view_model.h"

#include <QWidget>

class ElegantTextField;
class PrimaryButton;
class QVBoxLayout;
class TextActionButton;
template<typename T> class TypedElegantSelect;

// "/configurations/voice-templates/edit": who calls, the questions asked and
// the details mentioned on every call.
class VoiceTemplateFormPage : public QWidget {
    Q_OBJECT
public:
    VoiceTemplateFormPage(std::optional<MessageTemplate> editing, MessageTemplatesServices services = {},
        QWidget* parent = nullptr);

    TemplateFormViewModel* viewModel() const { return _vm; }
    int questionRows() const { return _questionCount; }
    TypedElegantSelect<QString>* languageSelect() const { return _language; }

private:
    void renderRows();
    void render();

    TemplateFormViewModel* _vm;
    ElegantTextField* _name = nullptr;
    TypedElegantSelect<QString>* _language = nullptr;
    PrimaryButton* _submit = nullptr;
    QVBoxLayout* _questions = nullptr;
    QVBoxLayout* _details = nullptr;
    QWidget* _questionBlock = nullptr;
    QWidget* _detailBlock = nullptr;
    int _questionCount = 0;
    int _detailCount = 0;
};
