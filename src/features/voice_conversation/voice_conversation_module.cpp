#include "features/voice_conversation/voice_conversation_module.h"

#include "base/async.h"
#include "features/voice_conversation/voice_conversation_page.h"
#include "navigation/router.h"
#include "ui/content/calendar_event_card.h"

FeatureModule voiceConversationModule()
{
    FeatureModule module;
    module.name = QStringLiteral("voice_conversation");
    module.registerRoutes = [] {
        // The one "open the voice page" the calendar card's quick actions call:
        // the page is pushed on the navigator, it has no route.
        CalendarEventCard::setVoiceOpener([](const QString&, const QString&) {
            Router* router = appRouter();
            if (!router)
                return;
            QWidget* page = new VoiceConversationPage;
            runDetached(
                [](Router* r, QWidget* w) -> QCoro::Task<> { co_await r->pushPage(w); }(router, page));
        });
    };
    return module;
}
