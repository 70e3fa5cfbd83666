#pragma once

#include "data/dashboard/widget_cache_service.h"
#include "data/dashboard/widget_orchestrator.h"
#include "fake_host.h"
#include "net/net_fixture.h"
#include "platform/box_store.h"
#include "test_environment.h"

#include <QDir>
#include <QTemporaryDir>

// A client against a loopback host, a box store in a temporary folder and
// helpers for the dashboard's stream answers.
struct DashboardFixture {
    NetFixture net;
    QTemporaryDir boxes;

    bool start()
    {
        if (!net.start() || !boxes.isValid())
            return false;
        BoxStore::instance().reset();
        return true;
    }

    ~DashboardFixture()
    {
        BoxStore::instance().reset();
        WidgetCacheService::setClockForTesting({});
    }

    // Opens the store in the temporary folder, as start-up does.
    WidgetCacheService::StoreSetup storeSetup()
    {
        const QString folder = boxes.path();
        return [folder]() -> QCoro::Task<> {
            if (!BoxStore::instance().isInitialized())
                BoxStore::instance().init(folder);
            co_return;
        };
    }

    std::unique_ptr<WidgetOrchestrator> orchestrator()
    {
        return std::make_unique<WidgetOrchestrator>(net.client.get(), storeSetup());
    }

    static Json update(const std::string& module, const Json& data, const std::string& hash = "h1")
    {
        return Json { { "module", module }, { "data", data }, { "hash", hash },
            { "computedAt", "2026-01-05T09:00:00.000Z" } };
    }

    static QByteArray updateEvent(const std::string& module, const Json& data, const std::string& hash = "h1")
    {
        return FakeSse::event("module-update", update(module, data, hash));
    }

    static QByteArray complete() { return FakeSse::event("complete", Json::object()); }

    // Serves one stream body on "/dashboard/stream".
    void serveStream(const QByteArray& body)
    {
        net.api.onReply("GET", "/dashboard/stream", FakeReply::stream(200, { { body, 0 } }));
    }
};
