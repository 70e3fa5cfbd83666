#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

// The boundary between the application and the web sign-in module
// (libvesk_auth_webview), which alone links the web engine and is loaded
// only when a web sign-in starts. Only Qt types and virtual calls cross it,
// no exception and no global state of either side.

struct WebAuthRequest {
    QUrl address;
    QString callbackScheme;
    std::chrono::seconds timeout { 300 };
    QString dataFolder; // the browser's cookies and stored sign-in
    QString windowTitle;
};

// One window showing one flow. The module calls `done` exactly once: with
// the first address of the callback scheme the flow navigated to, or when
// the user closed the window, the time ran out, or the window could not be
// shown.
class WebAuthView {
public:
    enum class Ending { callback, cancelled, timedOut, failed };
    using Done = std::function<void(Ending ending, const QUrl& callback)>;

    virtual ~WebAuthView() = default;
    virtual void open(const WebAuthRequest& request, Done done) = 0;
};

// The module's one exported function: a new view, owned by the caller.
using CreateWebAuthViewFunction = WebAuthView* (*)();
inline constexpr const char* createWebAuthViewSymbol = "vesk_create_web_auth_view";
