#pragma once

#include "features/contact/contact_form_view_model.h"

#include <QWidget>

class AuthNotice;
class CleanButton;
class ElegantTextField;
class QBoxLayout;

// The contact form's widgets over its view model: e-mail (required), name,
// phone and message, the error box, "SEND VIA", then "WhatsApp" and
// "Submit" (stacked when the form is narrower than 340 px).
class ContactFormContent : public QWidget {
    Q_OBJECT
public:
    static constexpr int stackedBelow = 340;

    ContactFormContent(
        ContactServices services, ContactFormViewModel::Effects effects, QWidget* parent = nullptr);

    ContactFormViewModel* viewModel() const { return _model; }
    ElegantTextField* emailField() const { return _email; }
    ElegantTextField* nameField() const { return _name; }
    ElegantTextField* phoneField() const { return _phone; }
    ElegantTextField* messageField() const { return _message; }
    CleanButton* submitButton() const { return _submit; }
    CleanButton* whatsAppButton() const { return _whatsApp; }
    AuthNotice* errorBox() const { return _error; }
    bool buttonsStacked() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    ContactFormViewModel* _model;
    ElegantTextField* _email;
    ElegantTextField* _name;
    ElegantTextField* _phone;
    ElegantTextField* _message;
    AuthNotice* _error;
    CleanButton* _whatsApp;
    CleanButton* _submit;
    QBoxLayout* _buttons;
};
