#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <stdexcept>

class WidgetOrchestrator;

// The dashboard engine was not registered in time.
class WidgetOrchestratorUnavailable : public std::runtime_error {
public:
    explicit WidgetOrchestratorUnavailable(const QString& message);
    QString message() const { return _message; }
    QString printed() const { return QStringLiteral("WidgetOrchestratorUnavailable: ") + _message; }

private:
    QString _message;
};

// Reading the orchestrator before it was registered.
class WidgetOrchestratorNotInitialized : public std::runtime_error {
public:
    WidgetOrchestratorNotInitialized();
    static QString messageText();
};

// The registry through which pages and services reach shared core services
// created lazily, and the dashboard's WidgetOrchestrator once the deferred
// initialisation registered it.
class ServiceLocator : public QObject {
    Q_OBJECT
public:
    static ServiceLocator& instance();

    // Throws WidgetOrchestratorNotInitialized when none is registered.
    WidgetOrchestrator& widgetOrchestrator() const;
    bool hasWidgetOrchestrator() const { return _widgetOrchestrator != nullptr; }

    // Completes with the orchestrator as soon as it is registered; fails
    // with WidgetOrchestratorUnavailable after `timeoutMs` (30 s) per call.
    QCoro::Task<WidgetOrchestrator*> widgetOrchestratorAsync(int timeoutMs = 30000);

    // The first registration completes every waiter; later ones only
    // replace the stored instance.
    void setWidgetOrchestrator(WidgetOrchestrator* orchestrator);

    // A team switch calls this while it flushes team-bound caches; the
    // orchestrator and services are kept (the orchestrator resets itself).
    void resetForTeamSwitch();

    // Tests only.
    void resetForTesting();

Q_SIGNALS:
    void widgetOrchestratorRegistered();

private:
    ServiceLocator() = default;
    WidgetOrchestrator* _widgetOrchestrator = nullptr;
    bool _registrationCompleted = false;
};
