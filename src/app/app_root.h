#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

class AppWindow;
class Router;

// The root of the application: it provides the application-wide notifiers,
// builds the application frame into the main window, follows the lifecycle
// and runs the deferred initialisation once after the first frame.
class MyApp : public QObject {
    Q_OBJECT
public:
    // `beforeFirstPage` runs once, after the root's own set-up and just
    // before the router builds the first page (what that page needs and is
    // made ahead elsewhere is waited for there).
    explicit MyApp(AppWindow* window, QObject* parent = nullptr, std::function<void()> beforeFirstPage = {});
    ~MyApp() override;

    // Builds the frame again (theme or size change); the deferred
    // initialisation is scheduled only by the first build of the process.
    void build();

    // Reads the two tokens' presence and logs it (never the values).
    static QCoro::Task<> probeKeychainOnResume();

Q_SIGNALS:
    void deferredInitializationFinished();

private:
    void createRouter();
    void onLifecycleChanged(const QString& stateName);
    QCoro::Task<> runDeferredInitialization();

    QPointer<AppWindow> _window;
    QPointer<Router> _router;
    std::function<void()> _beforeFirstPage;
};
