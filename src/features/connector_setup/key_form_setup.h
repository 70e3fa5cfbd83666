#pragma once

#include "base/json.h"
#include "base/view_model.h"
#include "features/connector_setup/api_key_connector_definition.h"
#include "features/connector_setup/api_key_setup_view_model.h"
#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/key_setup_errors.h"
#include "net/microservice_host.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class KeyFormSetupPage;
class KeyFormSetupViewModel;
class QWidget;

// How a field of a key form takes its text.
enum class KeyFormInput { plain, url, email, secret, phone, number };

// One labelled field of a key form.
struct KeyFormField {
    // The member of the request body that carries the field's text.
    QString bodyKey;
    QString label;
    QString hint;
    KeyFormInput input = KeyFormInput::plain;
    // A small line between the label and the field.
    QString labelNote;
    // A small line under the field.
    QString fieldNote;
    // Shown under the field while its trimmed text is not empty and fails
    // the check.
    QString invalidNote;
    // The field's check on the text as typed; unset: always passes.
    std::function<bool(const QString& text)> valid;
    // False: sent exactly as typed.
    bool trimmed = true;
};

// A choice of fixed values on the form (the Mailgun region).
struct KeyFormChoice {
    QString bodyKey;
    QString label;
    // {label, value} in the order shown.
    QList<std::pair<QString, QString>> options;
    QString initial;
    // The choice stands after the field with this index.
    int afterField = 0;
};

// The constant description of a key-setup wizard: an optional instructions
// step, the form, a done step; one POST of the form's trimmed strings.
struct KeyFormSpec {
    QString title;
    // False: the form is the first step (two steps in all).
    bool hasInstructions = true;
    QString instructionsTitle;
    QString instructionsLead;
    QList<ApiKeySetupStep> steps;
    QString instructionsNote;

    QString formTitle;
    QString formLead;
    QList<KeyFormField> fields;
    std::optional<KeyFormChoice> choice;
    // The security note under the fields (on pages without instructions).
    QString formNote;
    QString busyText;

    MicroserviceHost host = MicroserviceHost::auth;
    QString path;
    // The body's members in the order they are sent (fields' and choice's keys).
    QStringList bodyOrder;
    KeySetupErrorTable errors;
    // The failure text of a refused reply without a message.
    QString fallbackFailure;
    QString saveLabel = QStringLiteral("Test and save");
    QString savingLabel = QStringLiteral("Checking…");
    // True: a back action closes the page with whether the save succeeded
    // (the page does not leave by the router's own back).
    bool resultOnBack = false;

    // The done step, built once the save succeeded (the reply is in the
    // view model's state); unset: the centred done step with doneTitle and
    // doneBody.
    std::function<QWidget*(KeyFormSetupPage& page)> buildDone;
    QString doneTitle;
    QString doneBody;
};

struct KeyFormSetupState {
    int step = 0;
    bool busy = false;
    std::optional<QString> error;
    // One text per field, in the form's field order.
    QStringList values;
    QString choice;
    // A save succeeded.
    bool connected = false;
    // The accepted reply of the save.
    Json reply;
};

// The steps, checks and save of one key-setup wizard, driven by its constant definition.
class KeyFormSetupViewModel : public StateViewModel<KeyFormSetupState> {
    Q_OBJECT
public:
    KeyFormSetupViewModel(KeyFormSpec spec, ConnectorSetupServices services, QObject* parent = nullptr);

    const KeyFormSpec& spec() const { return _spec; }
    const ConnectorSetupServices& services() const { return _services; }
    int stepCount() const { return _spec.hasInstructions ? 3 : 2; }
    int formStep() const { return _spec.hasInstructions ? 1 : 0; }
    int doneStep() const { return stepCount() - 1; }

    void setValue(int field, const QString& text);
    void setChoice(const QString& value);
    // The field's text, trimmed unless the field is sent as typed.
    QString sentValue(int field) const;
    bool fieldValid(int field) const;
    // Whether the field shows its invalid note now.
    bool showsInvalidNote(int field) const;

    // Moves to `step`; out of range: ignored.
    void go(int step);
    void back();
    bool canSubmit() const;
    SetupBarStep bar() const;
    void primary();
    void submit();
    // "Back to settings": closes the page with true.
    void finish();
    // A back action on a page that reports its result on back: closes it
    // with whether a save succeeded.
    void leave();

    Json requestBody() const;

private:
    QCoro::Task<> doSubmit();

    KeyFormSpec _spec;
    ConnectorSetupServices _services;
};

// The site-address rule: trimmed, it holds a "." and no blank.
bool keyFormAddressValid(const QString& text);
// At least `count` characters once trimmed.
bool keyFormAtLeast(const QString& text, int count);
