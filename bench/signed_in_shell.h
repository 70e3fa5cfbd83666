#pragma once

#include "account_state/auth_state.h"
#include "app/app_http_ui.h"
#include "app/app_root.h"
#include "app/app_window.h"
#include "auth/auth_service.h"
#include "base/async.h"
#include "bench_loop.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "platform/desktop_window_manager.h"
#include "stand_in/stand_in_session.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/scroll_bar_style.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

namespace bench {

// The real window and shell, signed in as the owner, as a person meets them
// after signing in: the benchmarks that walk or watch the whole client start
// from here.
struct SignedInShell {
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<MyApp> root;
    Router* router = nullptr;

    // Closes the shell and the window and lets go of what they installed.
    void close()
    {
        root.reset();
        window.reset();
        OverlayHost::setApplicationHost(nullptr);
        WindowManager::setInstance(nullptr);
        router = nullptr;
    }
};

// Signs the owner in against `session`'s stand-in (started, in this process)
// and opens the shell in a 1280×800 window once its deferred start-up has
// finished, under the application's own style and tooltips as its start-up
// sets them (the base style's scroll bars draw arrows the client never
// shows, and keep a picture of them for every palette). Without a router (it
// says why on stderr) when it could not.
// Starts `session`'s stand-in in this process, its console lines going to
// `console` (nowhere when empty); false, said on stderr, when it could not
// listen.
inline bool startStandIn(StandInSession& session, std::function<void(const QString&)> console = {})
{
    StandInBackend::Options options;
    options.console = console ? std::move(console) : [](const QString&) {};
    session.backend = std::make_unique<StandInBackend>(options);
    if (session.start())
        return true;
    std::fprintf(stderr, "the stand-in backend could not listen\n");
    return false;
}

inline SignedInShell openSignedInShell(StandInSession& session)
{
    QApplication::setStyle(new ScrollBarStyle);
    KitTooltip::installForToolTips();
    KitAccessibility::install();

    // The update checks of the window's activations ask the stand-in too.
    qputenv("NUVORO_UPDATE_MANIFEST_URL",
        (session.backend->baseUrl(StandInBackend::Host::api).toString()
            + QStringLiteral("/nuvoro/latest.json"))
            .toUtf8());

    SignedInShell shell;
    shell.window = std::make_unique<AppWindow>();
    OverlayHost::setApplicationHost(OverlayHost::install(shell.window.get()));
    DioClient::instance().setUi(std::make_shared<AppHttpClientUi>());
    WindowManager::setInstance(std::make_shared<DesktopWindowManager>(shell.window.get()));

    try {
        runTask(AuthService::instance().initialize());
        const QString email = QStringLiteral("owner@vesk.local");
        const QString password = StandInAccounts::defaultPassword;
        runTask(AuthService::instance().signInWithEmail(email, password));
        runTask(AuthService::instance().fetchSessionContext());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sign-in against the stand-in failed: %s\n", e.what());
        return shell;
    }
    authState().setAuthenticated(AuthService::instance().currentUser().has_value());

    shell.window->resize(1280, 800);
    shell.window->show();
    shell.root = std::make_unique<MyApp>(shell.window.get());
    bool deferred = false;
    QObject::connect(
        shell.root.get(), &MyApp::deferredInitializationFinished, [&deferred] { deferred = true; });
    if (!settleUntil([&] { return deferred; }, 20'000, 50))
        std::fprintf(stderr, "the deferred initialisation did not finish\n");
    shell.router = appRouter();
    if (!shell.router)
        std::fprintf(stderr, "no router\n");
    return shell;
}

} // namespace bench
