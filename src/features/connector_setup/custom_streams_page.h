#pragma once

#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/custom_streams_view_model.h"
#include "ui/connections/connector_connect_flow.h"

#include <QWidget>

#include <functional>

class SetupListPage;

// "What I am watching": the data streams of one custom system connection,
// each opening its connection settings page. Returns no result.
class CustomSystemStreamsPage : public QWidget {
    Q_OBJECT
public:
    // Opens the settings page of a stream; unset: pushes the connect flow's
    // connection settings page over this page.
    using OpenSettings = std::function<void(const ConnectionSettingsPageArgs& args)>;

    CustomSystemStreamsPage(QString connectionId, QString title, ConnectorSetupServices services = {},
        OpenSettings openSettings = {}, QWidget* parent = nullptr);

    CustomStreamsViewModel* viewModel() const { return _model; }
    SetupListPage* listPage() const { return _list; }
    // The settings page's arguments for stream row `index`.
    ConnectionSettingsPageArgs argsFor(int index) const;
    void openStream(int index);

private:
    QWidget* buildRow(int index);
    QWidget* buildEmpty();
    void render();

    QString _title;
    CustomStreamsViewModel* _model = nullptr;
    SetupListPage* _list = nullptr;
    OpenSettings _openSettings;
};

// Pushes the streams page of `connectionId` over `context`.
void openCustomSystemStreamsPage(QWidget* context, const QString& connectionId, const QString& title);
