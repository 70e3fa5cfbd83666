#include "features/desktop_context/desktop_context_engine.h"

#include "auth/auth_service.h"
#include "data/desktop_context/desktop_context_native_channel.h"
#include "data/desktop_context/desktop_context_service.h"
#include "net/dio_client.h"

DesktopContextService& desktopContextEngine()
{
    static DesktopContextService* engine = [] {
        DesktopContextBuffer::deleteLegacyCopies();
        DesktopContextService::Deps deps;
        // The desktop's host, loaded when the switched-on engine first asks it.
        deps.channel = std::make_unique<NativeDesktopContextChannel>();
        deps.api = std::make_unique<DioDesktopContextApi>(&DioClient::instance());
        deps.ensureValidToken
            = []() -> QCoro::Task<bool> { co_return co_await DioClient::instance().ensureValidToken(); };
        deps.currentUserId = [] {
            const auto& context = AuthService::instance().sessionContext();
            return context ? context->userId : QString();
        };
        auto* service = new DesktopContextService(std::move(deps));
        DesktopContextService::setInstance(service);
        return service;
    }();
    return *engine;
}
