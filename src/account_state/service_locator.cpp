#include "account_state/service_locator.h"

#include "base/debug_print.h"

#include <QCoro/QCoroSignal>
#include <QTimer>

WidgetOrchestratorUnavailable::WidgetOrchestratorUnavailable(const QString& message)
    : std::runtime_error("WidgetOrchestratorUnavailable: " + message.toStdString())
    , _message(message)
{ }

WidgetOrchestratorNotInitialized::WidgetOrchestratorNotInitialized()
    : std::runtime_error(messageText().toStdString())
{ }

QString WidgetOrchestratorNotInitialized::messageText()
{
    return QStringLiteral("WidgetOrchestrator not initialized. Call AppModules.initialize() first.");
}

ServiceLocator& ServiceLocator::instance()
{
    static ServiceLocator* locator = new ServiceLocator;
    return *locator;
}

WidgetOrchestrator& ServiceLocator::widgetOrchestrator() const
{
    if (!_widgetOrchestrator)
        throw WidgetOrchestratorNotInitialized();
    return *_widgetOrchestrator;
}

QCoro::Task<WidgetOrchestrator*> ServiceLocator::widgetOrchestratorAsync(int timeoutMs)
{
    if (_widgetOrchestrator)
        co_return _widgetOrchestrator;
    if (!_registrationCompleted) {
        // Waits on the registration signal with this call's own deadline.
        co_await qCoro(
            this, &ServiceLocator::widgetOrchestratorRegistered, std::chrono::milliseconds(timeoutMs));
    }
    if (!_widgetOrchestrator)
        throw WidgetOrchestratorUnavailable(
            QStringLiteral("WidgetOrchestrator was not registered within 30s \u2014 AppModules.initialize() "
                           "failed or never ran."));
    co_return _widgetOrchestrator;
}

void ServiceLocator::setWidgetOrchestrator(WidgetOrchestrator* orchestrator)
{
    _widgetOrchestrator = orchestrator;
    if (!_registrationCompleted && orchestrator) {
        _registrationCompleted = true;
        Q_EMIT widgetOrchestratorRegistered();
    }
}

void ServiceLocator::resetForTeamSwitch()
{
    debugPrint(QStringLiteral("[ServiceLocator] Reset for team switch"));
}

void ServiceLocator::resetForTesting()
{
    _widgetOrchestrator = nullptr;
    _registrationCompleted = false;
}
