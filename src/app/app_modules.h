#pragma once

#include <QCoro/QCoroTask>

class WidgetOrchestrator;

// The dashboard's module registration, run once after the first frame:
// creates and initialises the one WidgetOrchestrator, hands it to the
// service locator, registers the 36 data providers, and links the engine to
// the rest of the application (the tiles' shape lookup, the focus notifier's
// scope and subjects, the acting team's session, and the account scope's end,
// which resets the orchestrator and the layout configuration in one step).
class AppModules {
public:
    // Once per process; concurrent callers share one run.
    static QCoro::Task<> initialize();
    static bool isInitialized();
    // Registers the providers with the locator's orchestrator; throws
    // WidgetOrchestratorNotInitialized when none is registered.
    static void registerWidgetProviders();

    // The buses listen to the dashboard's streams: a card a stream reports
    // as failed reaches the failed-card bus. Once per process (a later call
    // does nothing); the application root calls it when it is built.
    static void linkStreamNoticesToTheBuses();

    // Tests: forgets the run and the orchestrator (and its registrations).
    static void resetForTesting();
};
