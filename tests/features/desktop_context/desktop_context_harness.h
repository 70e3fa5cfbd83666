#pragma once

#include "data/desktop_context/desktop_context_fakes.h"
#include "data/desktop_context/desktop_context_service.h"
#include "features/desktop_context/desktop_context_services.h"
#include "platform/memory_preferences_store.h"
#include "platform/preferences_store.h"
#include "recording_presenter.h"

// The engine on fakes, and the seam of the screen-awareness pieces over it.
namespace {

// An API that hands out a view of one FakeApi, so the view models may own
// their clients while the test keeps the record.
class SharedApi : public DesktopContextApi {
public:
    explicit SharedApi(FakeApi* api)
        : _api(api)
    { }
    QCoro::Task<IngestOutcome> postEvents(QString v, QList<DesktopContextEvent> e) override
    {
        return _api->postEvents(v, e);
    }
    QCoro::Task<DesktopContextSummary> getSummary() override { return _api->getSummary(); }
    QCoro::Task<DesktopContextSettings> getSettings() override { return _api->getSettings(); }
    QCoro::Task<DesktopContextSettings> putSettings(DesktopContextSettings s) override
    {
        return _api->putSettings(s);
    }
    QCoro::Task<qint64> deleteAll(bool include) override { return _api->deleteAll(include); }

private:
    FakeApi* _api;
};

struct Harness {
    FakeTimeline timeline;
    FakeApi server; // the view models' client
    FakeChannel* channel = nullptr;
    std::shared_ptr<MemoryBox> box = std::make_shared<MemoryBox>(QStringLiteral("desktop_context_buffer"));
    std::unique_ptr<DesktopContextService> engine;
    QString user = QStringLiteral("u1");
    int consentAsked = 0;
    bool consentAnswer = true;
    RecordingPresenter recorder;
    QStringList& toasts = recorder.shown;
    QStringList pushed;
    std::shared_ptr<MemoryPreferencesStore> prefs = std::make_shared<MemoryPreferencesStore>();

    Harness()
    {
        PreferencesStore::setInstance(prefs);
        DesktopContextService::Deps deps;
        auto ch = std::make_unique<FakeChannel>();
        channel = ch.get();
        deps.channel = std::move(ch);
        deps.api = std::make_unique<FakeApi>();
        std::shared_ptr<MemoryBox> b = box;
        deps.buffer = std::make_unique<DesktopContextBuffer>([b] { return b; });
        deps.runtime = timeline.runtime();
        deps.currentUserId = [this] { return user; };
        engine = std::make_unique<DesktopContextService>(std::move(deps));
    }

    DesktopContextServices services()
    {
        DesktopContextServices s;
        s.engine = [this] { return engine.get(); };
        s.makeApi = [this] { return std::make_unique<SharedApi>(&server); };
        s.currentUserId = [this] { return user; };
        s.askConsent = [this]() -> QCoro::Task<bool> {
            ++consentAsked;
            co_return consentAnswer;
        };
        s.push = [this](const QString& location) { pushed << location; };
        recorder.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return (toast.variant == ToastVariant::error ? QStringLiteral("error:") : QStringLiteral("ok:"))
                + toast.title + (toast.message.isEmpty() ? QString() : QStringLiteral("|") + toast.message);
        };
        s.presenter = recorder.presenter();
        return s;
    }
};

inline DesktopContextForegroundInfo window(const QString& app, const QString& id)
{
    DesktopContextForegroundInfo w;
    w.application = app;
    w.applicationId = id;
    w.windowTitle = QStringLiteral("t");
    return w;
}

} // namespace
