#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/connections/connection_records.h"
#include "features/connector_setup/connector_setup_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class QWidget;

// One way a custom system lets the app in, as a card of the picker.
struct CustomAuthStyle {
    QString title;
    QString subtitle;
    bool available = false;
    // Builds the style's wizard; unset on a style that is not available.
    std::function<QWidget*()> makeWizard;
};

struct CustomConnectorPickerState {
    // The saved custom systems; a failed read shows none.
    Loadable<QList<OAuthConnection>> saved;
    QSet<QString> removing;
};

// The "Connect your own" picker: the access styles, the saved custom
// systems (provider "custom" with an id) and their removal.
class CustomConnectorPickerViewModel : public StateViewModel<CustomConnectorPickerState> {
    Q_OBJECT
public:
    explicit CustomConnectorPickerViewModel(ConnectorSetupServices services, QObject* parent = nullptr);

    static QList<CustomAuthStyle> styles();
    // A saved record's row label: its account id, else "Saved system".
    static QString rowLabel(const OAuthConnection& record);
    // The confirmation's body for a record.
    static QString removeBody(const OAuthConnection& record);

    const ConnectorSetupServices& services() const { return _services; }
    // The saved custom systems as read, less the ones removed since.
    QList<OAuthConnection> saved() const { return _state.saved.valueOr(); }

    // Loads the saved systems; the page runs it once when it opens.
    void load();
    // Asks, then removes the record's system.
    void confirmRemove(const OAuthConnection& record);
    // Pushes the wizard over `context`; a wizard closing with true closes
    // the picker with true.
    void openSetup(const QWidget* context, std::function<QWidget*()> makeWizard);

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doRemove(OAuthConnection record);
    QCoro::Task<> doOpenSetup(const QWidget* context, QWidget* wizard);

    ConnectorSetupServices _services;
    bool _loadStarted = false;
};
