#pragma once

#include "base/json.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// A dashboard card that the server failed to compute.
struct WidgetFailure {
    static constexpr const char* defaultMessage
        = "This card could not load. Our engineers have been notified.";

    QString module;
    std::optional<QString> shapeId;
    std::optional<QString> title;
    QString message = QString::fromLatin1(defaultMessage);

    // "module", "shapeId", "title"; the message from "error", else "message"
    // (a present "error" wins even when blank); the default message when the
    // chosen value is missing, null or blank.
    static WidgetFailure fromJson(const Json& json);

    // The trimmed title; else the module id in words ("inbox_queue": "Inbox
    // Queue"); "A card" without either.
    QString displayName() const;
    // The shape id when present (even empty), else the module id.
    QString key() const { return shapeId.value_or(module); }
};

// The cards that failed to load, each delivered once per run of the
// application: a failure whose key was published before is dropped.
// published() reaches only the listeners connected at that moment.
class WidgetFailureBus : public QObject {
    Q_OBJECT
public:
    static WidgetFailureBus& instance();

    void publish(const WidgetFailure& failure);

    void resetForTesting() { _published.clear(); }

Q_SIGNALS:
    void published(const WidgetFailure& failure);

private:
    WidgetFailureBus() = default;
    QSet<QString> _published;
};
Q_DECLARE_METATYPE(WidgetFailure)
