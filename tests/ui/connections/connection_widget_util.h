#pragma once

#include "data/connections/connection_test_util.h"
#include "ui/connections/connect_requests.h"
#include "ui/kit/overlays/overlay_host.h"

#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

// The connection fixture with the connect widgets' requests installed over
// the OAuth connection service (as the application installs them).
class ConnectWidgetFixture : public ConnectionFixture {
public:
    ConnectWidgetFixture() { connect_requests::install(OAuthConnectRequests::service()); }
    ~ConnectWidgetFixture() { connect_requests::install({}); }
};

// What an awaited task resolved to, once it completed.
template<typename T> struct Watched {
    bool done = false;
    std::optional<T> value;
};

template<typename T> std::shared_ptr<Watched<T>> watchTask(QCoro::Task<T> task)
{
    auto watched = std::make_shared<Watched<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<Watched<T>> w) -> QCoro::Task<> {
        w->value = co_await t;
        w->done = true;
    }(std::move(task), watched);
    return watched;
}

// A shown window with an overlay host: the context of the sheets.
class SheetWindow : public QWidget {
public:
    explicit SheetWindow(int width = 900, int height = 760)
    {
        resize(width, height);
        show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(this);
    }
    OverlayHost* host() { return OverlayHost::of(this); }
};
