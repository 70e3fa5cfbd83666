#include "auth/web_auth_window.h"

#include "auth/web_auth_view.h"
#include "base/debug_print.h"
#include "base/loadable_module.h"
#include "config/brand_config.h"
#include "net/shared_flight.h"
#include "platform/web_view_surface.h"
#include "system/windows_auth_webview_reset.h"

#include <stdexcept>

namespace {

struct Outcome {
    WebAuthView::Ending ending = WebAuthView::Ending::failed;
    QUrl callback;
};

// Loads the module once per process and keeps it loaded.
CreateWebAuthViewFunction loadModule()
{
    static CreateWebAuthViewFunction create = nullptr;
    if (create)
        return create;
    web_view_surface::prepareBeforeModuleLoad();
    QStringList errors;
    create = reinterpret_cast<CreateWebAuthViewFunction>(
        loadable_module::resolve(WebAuthWindow::moduleCandidates(), createWebAuthViewSymbol, &errors));
    if (create)
        return create;
    throw std::runtime_error(
        "the web sign-in module could not be loaded: " + errors.join(QStringLiteral("; ")).toStdString());
}

} // namespace

WebAuthWindow::WebAuthWindow() = default;

WebAuthWindow::~WebAuthWindow() = default;

WebAuthenticatorFactory WebAuthWindow::factory()
{
    return [] { return std::unique_ptr<WebAuthenticator>(new WebAuthWindow()); };
}

QStringList WebAuthWindow::moduleCandidates()
{
    return loadable_module::candidates(QStringLiteral("libvesk_auth_webview.so"), VESK_AUTH_WEBVIEW_MODULE);
}

QCoro::Task<QUrl> WebAuthWindow::authenticate(
    QUrl address, QString callbackScheme, std::chrono::seconds timeout)
{
    if (_used)
        throw std::runtime_error("A web sign-in window runs one flow; make a new one");
    _used = true;
    const CreateWebAuthViewFunction create = loadModule();
    _view.reset(create());
    if (!_view)
        throw std::runtime_error("the web sign-in window could not be created");

    WebAuthRequest request;
    request.address = std::move(address);
    request.callbackScheme = std::move(callbackScheme);
    request.timeout = timeout;
    request.dataFolder = WindowsAuthWebviewReset::dataFolder();
    request.windowTitle = BrandConfig::appName();

    // Completed from inside the web view's own handlers; the flight resumes
    // this coroutine on a later turn, after those handlers have returned, so
    // the view may then be deleted.
    auto result = std::make_shared<SharedFlight<Outcome>>();
    _view->open(request, [result](WebAuthView::Ending ending, const QUrl& callback) {
        result->complete(Outcome { ending, callback });
    });
    const Outcome outcome = co_await result->wait();
    switch (outcome.ending) {
    case WebAuthView::Ending::callback:
        debugPrint(QStringLiteral("[WebAuthWindow] Sign-in flow returned to the application"));
        co_return outcome.callback;
    case WebAuthView::Ending::cancelled:
        throw WebAuthCancelled();
    case WebAuthView::Ending::timedOut:
        throw WebAuthTimedOut();
    case WebAuthView::Ending::failed:
        break;
    }
    throw std::runtime_error("the web sign-in window could not be shown");
}
