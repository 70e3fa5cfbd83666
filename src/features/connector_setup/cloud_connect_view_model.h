#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/connections/cloud_connector_service.h"
#include "features/connector_setup/api_key_setup_view_model.h"
#include "features/connector_setup/connector_setup_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

// The result of a cloud key setup that the server answered with success.
struct CloudConnectOutcome {
    QList<CloudSurfaceVerdict> verdicts;
    QStringList failedSurfaces;
};

// A failed cloud key setup, with the sentence to show.
class CloudConnectException : public std::runtime_error {
public:
    explicit CloudConnectException(const QString& message)
        : std::runtime_error(message.toStdString())
        , _message(message)
    { }
    const QString& message() const { return _message; }

private:
    QString _message;
};

struct CloudConnectState {
    // 0 pick, 1 grant, 2 credentials, 3 done.
    int step = 0;
    // What can be watched, in the server's order.
    Loadable<QList<CloudTrackingSurface>> catalog;
    // The ticked keys in the order they were ticked.
    QStringList selected;
    // The grant for the selection; a change of the selection forgets it
    // and drops an answer still on its way.
    Loadable<CloudGrantRecipe> recipe;
    // The selection key the shown recipe was requested for.
    QString recipeKey;
    // The connect on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    std::optional<QString> submitError;
    std::optional<CloudConnectOutcome> outcome;

    const QList<CloudTrackingSurface>& surfaces() const { return catalog.valueOrEmpty(); }
    // Loading until the first answer, and while the catalogue loads again.
    bool loadingCatalog() const { return !catalog.isSettled(); }
};

// The four-step cloud connect wizard: what to watch, the grant the server
// builds for exactly that choice, the provider's credentials and the
// verdict per surface. Knows no provider: `canSubmit` and `submit` come from
// the provider's page.
class CloudConnectViewModel : public StateViewModel<CloudConnectState> {
    Q_OBJECT
public:
    static constexpr int stepCount = 4;
    using Submit = std::function<QCoro::Task<CloudConnectOutcome>(QStringList surfaces)>;

    CloudConnectViewModel(QString provider, std::function<bool()> canSubmit, Submit submit,
        ConnectorSetupServices services, QObject* parent = nullptr);

    // The ticked keys sorted and joined with ",".
    static QString selectionKey(const QStringList& selected);
    // "Checked hourly", "Checked every 2 hours", "Checked every 15 minutes".
    static QString cadenceText(qint64 minutes);

    void loadCatalog();
    void loadRecipe();
    void go(int step);
    void back();
    void toggle(const QString& key);
    void submit();
    void primary();
    // "Back to settings" on the done step.
    void finish();
    // Call when the typed credentials changed (the bar follows canSubmit).
    void credentialsChanged();

    SetupBarStep bar() const;
    // The recipe to show: only one requested for the current selection.
    const CloudGrantRecipe* currentRecipe() const;
    // The label of a verdict's surface: the first catalogue surface of that
    // key, else the key itself.
    QString labelFor(const QString& surface) const;
    bool canSubmit() const;

private:
    QCoro::Task<> doLoadCatalog();
    QCoro::Task<> doLoadRecipe();
    QCoro::Task<> doSubmit();
    void forgetRecipe();

    QString _provider;
    std::function<bool()> _canSubmit;
    Submit _submit;
    ConnectorSetupServices _services;
};
