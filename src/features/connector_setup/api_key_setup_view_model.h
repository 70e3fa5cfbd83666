#pragma once

#include "base/json.h"
#include "base/view_model.h"
#include "features/connector_setup/api_key_connector_definition.h"
#include "features/connector_setup/connector_setup_services.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// What the wizard frame's bottom bar shows for one step.
struct SetupBarStep {
    // False on the done step: no bar.
    bool shown = true;
    bool backShown = false;
    bool backEnabled = false;
    QString label;
    bool busy = false;
    bool enabled = false;
};

struct ApiKeySetupState {
    // 0 instructions, 1 enter key, 2 done.
    int step = 0;
    bool busy = false;
    std::optional<QString> error;
    QString key;
    // The second field's text, when the connector asks for one.
    QString config;
};

// The three-step API-key wizard: instructions, the key, done. Saves with
// POST "/user-connections" on the general API host.
class ApiKeySetupViewModel : public StateViewModel<ApiKeySetupState> {
    Q_OBJECT
public:
    static constexpr int stepCount = 3;

    ApiKeySetupViewModel(
        ApiKeyConnectorSpec spec, ConnectorSetupServices services, QObject* parent = nullptr);

    const ApiKeyConnectorSpec& spec() const { return _spec; }

    void setKey(const QString& key);
    void setConfig(const QString& value);

    // Moves to `step`; an index outside 0..2 is ignored.
    void go(int step);
    void back();
    bool canSubmit() const;
    SetupBarStep bar() const;
    // The primary button's action on the current step.
    void primary();
    void submit();
    // "Back to settings": closes the page with true.
    void finish();

    // The request body, keys in the order the server documents.
    Json requestBody() const;

private:
    QCoro::Task<> doSubmit();

    ApiKeyConnectorSpec _spec;
    ConnectorSetupServices _services;
};
