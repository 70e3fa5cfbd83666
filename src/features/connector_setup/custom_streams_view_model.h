#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "features/connector_setup/connector_setup_services.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct CustomStreamsState {
    // The connection's stream rows, raw, in the server's order.
    Loadable<QList<Json>> streams;
};

// What a custom system feeds: the stream rows of one connection, each with
// its label and health line.
class CustomStreamsViewModel : public StateViewModel<CustomStreamsState> {
    Q_OBJECT
public:
    CustomStreamsViewModel(QString connectionId, ConnectorSetupServices services, QObject* parent = nullptr);

    const QString& connectionId() const { return _connectionId; }
    // Starts a load; the task completes when it has ended (the pull to
    // refresh waits for it).
    QCoro::Task<> load();
    void reload();
    // The loaded stream rows; none before a load gave them.
    const QList<Json>& streams() const;

    // The first non-blank of "meaningLabel", "nodeLabel" and "schemaTag",
    // trimmed; "Records" when none is.
    static QString labelFor(const Json& row);
    // "Checked every 15 min · Last checked 2h ago"; none without a cadence
    // above 0 and without a readable last read.
    static std::optional<QString> healthLine(const Json& row, const QDateTime& now);
    static std::optional<QString> schemaTagOf(const Json& row);

private:
    QString _connectionId;
    ConnectorSetupServices _services;
};
