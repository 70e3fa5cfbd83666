#pragma once

#include "features/sign_in/sign_in_services.h"
#include "navigation/page_chrome.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class AuthNotice;
class CleanButton;
class ElegantTextField;
class KitLabel;
class TextActionButton;

// "/delete-account": a warning step that has the server e-mail a
// confirmation code, then a code step that confirms the deletion and signs
// the user out (the redirect rule then shows "/login"; the page does not
// navigate). Nothing is deleted until the confirmation succeeds. The shell's
// top bar shows the title "Delete Account" with its back button.
class AccountDeletionPage : public QWidget {
    Q_OBJECT
public:
    static const QString signOutReason; // "account_deletion"

    explicit AccountDeletionPage(SignInServices services = {}, QWidget* parent = nullptr);
    ~AccountDeletionPage() override;

    bool isCodeStep() const { return _codeSent; }
    bool isLoading() const { return _loading; }
    QString errorMessage() const;
    QString codeSentText() const;
    ElegantTextField* codeField() const { return _code; }
    CleanButton* deleteButton() const { return _delete; }
    CleanButton* confirmButton() const { return _confirm; }
    TextActionButton* goBackButton() const { return _goBack; }

    void requestDeletion();
    void confirmDeletion();
    void goBack();

private:
    QCoro::Task<> doRequest();
    QCoro::Task<> doConfirm();
    void refresh();
    QWidget* buildWarningStep();
    QWidget* buildCodeStep();

    SignInServices _services;
    PageChromeRegistry::Handle _chrome;
    QWidget* _warningStep = nullptr;
    QWidget* _codeStep = nullptr;
    AuthNotice* _warningError = nullptr;
    AuthNotice* _codeError = nullptr;
    KitLabel* _sentText = nullptr;
    ElegantTextField* _code = nullptr;
    CleanButton* _delete = nullptr;
    CleanButton* _confirm = nullptr;
    TextActionButton* _goBack = nullptr;
    bool _loading = false;
    bool _codeSent = false;
};
