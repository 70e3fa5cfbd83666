#pragma once

#include "features/message_templates/whatsapp_template_form_view_model.h"

#include <QWidget>

class ElegantSwitch;
class ElegantTextField;
class PrimaryButton;
class QVBoxLayout;
class TextActionButton;
template<typename T> class TypedElegantSelect;

// "/configurations/whatsapp-templates/edit": a WhatsApp template written
// and sent for WhatsApp's review, or changed and sent back.
class WhatsAppTemplateFormPage : public QWidget {
    Q_OBJECT
public:
    explicit WhatsAppTemplateFormPage(std::optional<MessageTemplate> editing,
        MessageTemplatesServices services = {}, QWidget* parent = nullptr);

    WhatsAppTemplateFormViewModel* viewModel() const { return _vm; }
    ElegantTextField* nameField() const { return _name; }
    ElegantTextField* bodyField() const { return _body; }
    QList<ElegantTextField*> exampleFields() const { return _examples; }
    TextActionButton* addButtonControl() const { return _addButton; }
    TypedElegantSelect<QString>* languageSelect() const { return _language; }
    TypedElegantSelect<QString>* categorySelect() const { return _category; }
    PrimaryButton* submitButton() const { return _submit; }
    QString bannerText() const { return _banner; }
    void addBlank();
    void openAddButton();

private:
    void render();
    void rebuildExamples();
    void rebuildButtons();

    WhatsAppTemplateFormViewModel* _vm;
    ElegantTextField* _name = nullptr;
    ElegantTextField* _body = nullptr;
    ElegantTextField* _header = nullptr;
    ElegantTextField* _footer = nullptr;
    ElegantSwitch* _headerSwitch = nullptr;
    ElegantSwitch* _footerSwitch = nullptr;
    QWidget* _headerOff = nullptr;
    QWidget* _footerOff = nullptr;
    TypedElegantSelect<QString>* _language = nullptr;
    TypedElegantSelect<QString>* _category = nullptr;
    QWidget* _categoryHelp = nullptr;
    TextActionButton* _addButton = nullptr;
    QVBoxLayout* _examplesBox = nullptr;
    QVBoxLayout* _buttonsBox = nullptr;
    QList<ElegantTextField*> _examples;
    QList<qint64> _shownBlanks;
    QList<WhatsAppFormButton::Kind> _shownKinds;
    QStringList _shownButtonErrors;
    PrimaryButton* _submit = nullptr;
    QString _banner;
};
