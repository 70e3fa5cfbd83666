#pragma once

#include "features/sign_in/sign_in_services.h"

#include <QWidget>

class AuthLayout;
class CleanButton;
class CollectEmailViewModel;
class ElegantTextField;
class QStackedWidget;
class RevealingNotice;
class TextActionButton;

// "/collect-email?state=...": the e-mail step and the code step of its view
// model, in the signed-out frame. The card's title and subtitle follow the
// step; every control is disabled while a call runs.
class CollectEmailPage : public QWidget {
    Q_OBJECT
public:
    explicit CollectEmailPage(QString stateKey, SignInServices services = {}, QWidget* parent = nullptr);

    CollectEmailViewModel* viewModel() const { return _model; }

    // The error notice of the step in view.
    QString errorMessage() const;
    QString title() const;
    QString subtitle() const;
    ElegantTextField* emailField() const { return _email; }
    ElegantTextField* codeField() const { return _code; }
    CleanButton* sendButton() const { return _send; }
    CleanButton* verifyButton() const { return _verify; }
    TextActionButton* changeEmailLink() const { return _change; }
    TextActionButton* backLink() const { return _back; }

private:
    void render();

    CollectEmailViewModel* _model = nullptr;
    AuthLayout* _layout = nullptr;
    QStackedWidget* _steps = nullptr;
    QWidget* _emailStep = nullptr;
    QWidget* _codeStep = nullptr;
    ElegantTextField* _email = nullptr;
    ElegantTextField* _code = nullptr;
    RevealingNotice* _emailError = nullptr;
    RevealingNotice* _codeError = nullptr;
    CleanButton* _send = nullptr;
    CleanButton* _verify = nullptr;
    TextActionButton* _change = nullptr;
    TextActionButton* _back = nullptr;
};
