#pragma once

#include "base/json.h"
#include "base/view_model.h"
#include "features/connector_setup/api_key_setup_view_model.h"
#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/store_key_source.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class DioClient;

// The key a store wizard holds: the whole file's text (never shown), the
// label of the loaded-key box and the message of the last failed load.
struct StoreKeyState {
    QString text;
    std::optional<QString> label;
    std::optional<QString> error;

    bool operator==(const StoreKeyState&) const = default;
};

// A failed store call: the text to show (the server's sentence or the
// failure's own text, without its first "Exception: "; never the request)
// and the HTTP status when a reply arrived.
struct StoreCallFailure {
    QString text;
    std::optional<int> status;
};

// One store call's result: the reply body (null when it was no JSON object)
// or the failure.
struct StoreCallResult {
    Json reply;
    std::optional<StoreCallFailure> failure;
};

namespace store_wizard {

inline constexpr const char* pemBegin = "-----BEGIN PRIVATE KEY-----";
inline constexpr const char* pemEnd = "-----END PRIVATE KEY-----";
inline constexpr const char* pastedLabel = "Pasted from clipboard";

// Bytes read as UTF-8 with malformed sequences replaced, trimmed.
QString decodeKeyBytes(const QByteArray& bytes);

// POSTs `body` to `path` on the authentication host. Never throws.
QCoro::Task<StoreCallResult> post(DioClient* client, QString path, Json body);

// The failure text of a thrown failure (see StoreCallFailure).
StoreCallFailure failureOf(const std::exception& failure);

// A route the server has not shipped: decided by the reply's status (404 or
// 501), never by digits in a text that can hold typed values.
bool isNotShipped(const StoreCallFailure& failure);

// The text of a reply member as the server sent it ("error"), none when
// missing or null.
std::optional<QString> memberText(const Json& reply, const char* key);

} // namespace store_wizard

// What both store wizards hold beside their own fields.
struct StoreWizardState {
    // 0 before we start, 1 the console's instructions, 2 credentials,
    // 3 validation, 4 the store's last step (apps, or the confirmation).
    int step = 0;
    StoreKeyState key;
    bool busy = false;
    // The last failed key-setup or provisioning call's sentence.
    std::optional<QString> callError;
    // From the key-setup reply.
    std::optional<QString> connectionId;
};

// A store's key loaders: the file dialog's extensions and title, and what
// is said when the clipboard's text or the file is not one of its keys.
struct StoreKeyTexts {
    QStringList extensions;
    QString dialogTitle;
    QString clipboardRefused;
    QString fileRefused;
};

// A store's two calls on the authentication host: the key check with the
// failure text of a refusal without an "error", and the provisioning; and
// the sentence for a key-setup route the server has not shipped.
struct StoreCallTexts {
    QString keySetupPath;
    QString refusedFallback;
    QString provisionPath;
    QString notShipped;
};

// The five-step skeleton of the two store wizards: the step rules, the
// bar of steps 0 to 3, the key from a file or the clipboard, the key-setup
// call run from the validation step, and the provisioning call after which
// the page closes with true. A store gives its texts, its key check, its
// bodies, what it reads of a passed key check and its last step's bar.
class StoreWizardViewModel : public ViewModel {
    Q_OBJECT
public:
    static constexpr int stepCount = 5;

    const StoreWizardState& wizardState() const { return wizard(); }

    // Moves to `step`; outside 0..4: ignored.
    void go(int step);
    // One step back; never from the validation step, whose own buttons lead.
    void back();
    SetupBarStep bar() const;
    void primary();

    void pickKeyFile();
    void pasteKey();
    void clearKey();
    // "Validate": shows the validation step, then checks the key once that
    // step had its chance to be drawn.
    void validate();
    // "Validate and continue": checks the key at once.
    void submit();
    void provision();

    virtual bool canAdvanceFromForm() const = 0;
    virtual Json keySetupBody() const = 0;
    virtual Json provisionBody() const = 0;

protected:
    StoreWizardViewModel(ConnectorSetupServices services, StoreKeySource source, StoreKeyTexts keyTexts,
        StoreCallTexts callTexts, QObject* parent);

    virtual StoreWizardState& wizard() = 0;
    virtual const StoreWizardState& wizard() const = 0;
    // Keeps what the wizard needs of a loaded key's text when it is one of
    // this store's keys; false (and nothing kept) otherwise.
    virtual bool acceptKey(const QString& text) = 0;
    // Forgets what acceptKey() kept: a load starts, or the key is cleared.
    virtual void forgetKeyDetails() { }
    // Takes what the store reads of a key-setup reply whose "ok" is true.
    // Throws on a member of the wrong kind, having changed nothing.
    virtual void takeKeySetupReply(const json::Reader& reply) = 0;
    // A store's own sentence for a failed key-setup call that reached a
    // shipped route; none shows the failure's own text.
    virtual std::optional<QString> keySetupFailureSentence(const StoreCallFailure& failure) const;
    // The label, enabling and busy mark of the last step's button.
    virtual void lastStepBar(SetupBarStep& bar) const = 0;
    // The store's own condition for the provisioning call.
    virtual bool readyToProvision() const = 0;

    // Sets a field of the state and says changed() when the value differs.
    template<class T, class V> void set(T& field, V&& value)
    {
        if (field == value)
            return;
        field = std::forward<V>(value);
        Q_EMIT changed();
    }

private:
    void loadKey(const QString& text, const QString& label, const QString& refused);
    QCoro::Task<> doSubmit();
    QCoro::Task<> doProvision();

    ConnectorSetupServices _services;
    StoreKeySource _source;
    StoreKeyTexts _keyTexts;
    StoreCallTexts _callTexts;
};
