#pragma once

#include "data/connections/connection_settings_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// What the connection settings page is opened with for one stream.
struct ConnectionSettingsTarget {
    QString title;
    std::optional<QString> connectionId;
    QString provider;
    QString product;
    bool connected = true;
    bool firstTime = false;
};

// Opens the connection settings page ("wizard:connection-settings") over
// `page` and completes when it is closed; at once when no settings page is
// registered with the connect flow.
QCoro::Task<> openConnectionSettingsPage(QWidget* page, ConnectionSettingsTarget target);
