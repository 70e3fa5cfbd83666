#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/sign_in/sign_in_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// What the account deletion page shows.
struct AccountDeletionPageState {
    QString code;
    // The code is being sent or the account deleted: the buttons wait.
    LoadOnly submission;
    QString errorMessage; // empty: none
    // The page is on its code step.
    bool codeSent = false;
};

// Deletes the signed-in user's account in two steps: "Delete My Account"
// has the server e-mail a code, "Confirm Deletion" sends it back and then
// signs the user out (the redirect rule shows "/login"; nothing here
// navigates). Nothing is deleted until the confirmation succeeds. Emits
// changed() after every change of state().
class AccountDeletionViewModel : public StateViewModel<AccountDeletionPageState> {
    Q_OBJECT
public:
    static constexpr int codeLength = 6;
    static const QString signOutReason; // "account_deletion"

    explicit AccountDeletionViewModel(SignInServices services, QObject* parent = nullptr);

    // The code step's text, naming the signed-in user's address (or "your
    // email" without one).
    QString codeSentText() const;

    void setCode(const QString& code);
    void requestDeletion();
    void confirmDeletion();
    // "Go Back": to the warning step, with the code and the error cleared.
    void goBack();

private:
    QCoro::Task<> doRequest();
    QCoro::Task<> doConfirm();
    void setLoading(bool loading);
    void setError(const QString& message);

    SignInServices _services;
};
