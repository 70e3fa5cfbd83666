#pragma once

#include "features/connector_setup/cloud_connect_view_model.h"
#include "features/connector_setup/cloud_provider_definitions.h"
#include "features/connector_setup/connector_setup_services.h"

#include <QList>
#include <QString>
#include <QWidget>

class ElegantTextField;
class KitLabel;
class LoadFaces;
class PrimaryButton;
class QStackedWidget;
class QVBoxLayout;
class SetupProgressSegments;
class StoreLoadedKeyBox;
class TextActionButton;
class TrackingSurfaceTile;

// The cloud connect wizard of one provider, driven by its constant
// `CloudProviderSpec`: what to watch, the grant, the credentials and the
// verdicts. Four progress segments, one step shown at a time without a
// slide. Closes with true only from the done step's "Back to settings".
class CloudConnectPage : public QWidget {
    Q_OBJECT
public:
    explicit CloudConnectPage(
        CloudProviderSpec spec, ConnectorSetupServices services = {}, QWidget* parent = nullptr);

    const CloudProviderSpec& spec() const { return _spec; }
    CloudConnectViewModel* viewModel() const { return _model; }
    SetupProgressSegments* segments() const { return _segments; }
    QWidget* bottomBar() const { return _bar; }
    TextActionButton* backButton() const { return _back; }
    PrimaryButton* primaryButton() const { return _primary; }
    QList<ElegantTextField*> fields() const { return _fields; }
    QList<TrackingSurfaceTile*> tiles() const { return _tiles; }
    // The collapsed service-account key (the JSON field of Google Cloud).
    StoreLoadedKeyBox* collapsedKey() const { return _collapsedKey; }
    QWidget* busyBlock() const { return _busy; }
    QWidget* errorBox() const { return _errorBox; }
    KitLabel* errorText() const { return _errorText; }
    // The step shown (its scroll area), for tests that read texts.
    QWidget* currentStepView() const;
    QStringList values() const;

private:
    void buildCredentialsStep();
    void rebuildPick();
    void rebuildGrant();
    void rebuildDone();
    void fieldEdited();
    void render();

    CloudProviderSpec _spec;
    CloudConnectViewModel* _model = nullptr;
    SetupProgressSegments* _segments = nullptr;
    QStackedWidget* _steps = nullptr;
    // Each loading step's faces; the holders are their contents.
    LoadFaces* _pickFaces = nullptr;
    LoadFaces* _grantFaces = nullptr;
    QWidget* _pickHolder = nullptr;
    QWidget* _grantHolder = nullptr;
    QWidget* _credentials = nullptr;
    QWidget* _doneHolder = nullptr;
    QWidget* _bar = nullptr;
    TextActionButton* _back = nullptr;
    PrimaryButton* _primary = nullptr;
    QList<ElegantTextField*> _fields;
    QList<TrackingSurfaceTile*> _tiles;
    KitLabel* _pickHint = nullptr;
    StoreLoadedKeyBox* _collapsedKey = nullptr;
    QWidget* _busy = nullptr;
    QWidget* _errorBox = nullptr;
    KitLabel* _errorText = nullptr;
    QString _pickShown;
    QString _grantShown;
};

// The three providers' pages.
class AwsSetupPage : public CloudConnectPage {
    Q_OBJECT
public:
    explicit AwsSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);
};

class AzureSetupPage : public CloudConnectPage {
    Q_OBJECT
public:
    explicit AzureSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);
};

class GcpSetupPage : public CloudConnectPage {
    Q_OBJECT
public:
    explicit GcpSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);
};

// The "client_email" of a pasted service-account key; none when the text is
// not a JSON object with a non-empty e-mail.
std::optional<QString> cloudKeyClientEmail(const QString& text);
