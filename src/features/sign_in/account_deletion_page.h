#pragma once

#include "features/sign_in/sign_in_services.h"
#include "navigation/page_chrome.h"

#include <QWidget>

class AccountDeletionViewModel;
class CleanButton;
class ElegantTextField;
class KitLabel;
class RevealingNotice;
class TextActionButton;

// "/delete-account": the warning step and the code step of its view model.
// The shell's top bar shows the title "Delete Account" with its back
// button; every control is disabled while a call runs.
class AccountDeletionPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountDeletionPage(SignInServices services = {}, QWidget* parent = nullptr);
    ~AccountDeletionPage() override;

    AccountDeletionViewModel* viewModel() const { return _model; }

    // The error notice of the step in view; the code step's text.
    QString errorMessage() const;
    QString codeSentText() const;
    ElegantTextField* codeField() const { return _code; }
    CleanButton* deleteButton() const { return _delete; }
    CleanButton* confirmButton() const { return _confirm; }
    TextActionButton* goBackButton() const { return _goBack; }

private:
    void render();
    QWidget* buildWarningStep();
    QWidget* buildCodeStep();

    AccountDeletionViewModel* _model = nullptr;
    PageChromeRegistry::Handle _chrome;
    QWidget* _warningStep = nullptr;
    QWidget* _codeStep = nullptr;
    RevealingNotice* _warningError = nullptr;
    RevealingNotice* _codeError = nullptr;
    KitLabel* _sentText = nullptr;
    ElegantTextField* _code = nullptr;
    CleanButton* _delete = nullptr;
    CleanButton* _confirm = nullptr;
    TextActionButton* _goBack = nullptr;
};
