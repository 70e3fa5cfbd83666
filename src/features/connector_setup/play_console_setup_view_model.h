#pragma once

#include "base/json.h"
#include "base/view_model.h"
#include "features/connector_setup/api_key_setup_view_model.h"
#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/store_key_source.h"
#include "features/connector_setup/store_wizard_common.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

struct PlayConsoleSetupState {
    // 0 before we start, 1 create the service account, 2 credentials,
    // 3 validation, 4 confirm.
    int step = 0;
    StoreKeyState key;
    QString packageName;
    // The key's "client_email", set with the key by a load that passed.
    std::optional<QString> serviceAccountEmail;
    std::optional<QString> appName;
    bool confirmed = false;
    bool busy = false;
    std::optional<QString> callError;
    std::optional<QString> connectionId;
};

// The Google Play Console wizard: the service-account key and package name
// are checked by POST "/oauth/play-key-setup" and the app is tracked by POST
// "/oauth/play-provision", after which the page closes with true.
class PlayConsoleSetupViewModel : public StateViewModel<PlayConsoleSetupState> {
    Q_OBJECT
public:
    static constexpr int stepCount = 5;

    PlayConsoleSetupViewModel(
        ConnectorSetupServices services, StoreKeySource source, QObject* parent = nullptr);

    void setPackageName(const QString& text);
    void setConfirmed(bool confirmed);

    void go(int step);
    void back();
    bool canAdvanceFromForm() const;
    SetupBarStep bar() const;
    void primary();

    void pickKeyFile();
    void pasteKey();
    void clearKey();
    void validate();
    void submit();
    void provision();

    Json keySetupBody() const;
    Json provisionBody() const;

    // The key's "client_email" when `text` is a service-account key object
    // with a non-empty e-mail and a PEM private key; none otherwise.
    static std::optional<QString> serviceAccountEmailOf(const QString& text);
    static bool isPackageName(const QString& text);

    static const QString notShippedSentence;

private:
    QCoro::Task<> doSubmit();
    QCoro::Task<> doProvision();

    ConnectorSetupServices _services;
    StoreKeySource _source;
};
