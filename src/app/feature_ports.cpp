#include "app/feature_ports.h"

#include "data/chat/chat_service.h"
#include "features/briefings/update_pages.h"
#include "features/chat/chat_services.h"
#include "features/chat/chat_view.h"
#include "features/chat/conversation_page.h"
#include "features/competitors/competitors_pages.h"
#include "features/dashboard/dashboard_chat_port.h"
#include "features/dashboard/dashboard_module.h"
#include "features/home/home_module.h"
#include "features/onboarding/onboarding_pages.h"
#include "features/profile/profile_services.h"
#include "features/settings/ai_consent_page_factory.h"
#include "features/updates/update_detail_seam.h"
#include "ui/composer/interaction_preset.h"

#include <QPointer>

namespace {

QCoro::Task<std::optional<QString>> readFirstMessage(QString conversationId, QObject* context)
{
    // A chat engine of its own, only to read the first message.
    ChatServices chat;
    QPointer<ChatService> service = chat.newChatService(context);
    co_await service->initializeConversation(conversationId);
    std::optional<QString> first;
    if (service && !service->messages().isEmpty())
        first = service->messages().first().content;
    if (service)
        service->dispose();
    co_return first;
}

} // namespace

void installFeaturePorts()
{
    unified_home::setConversationPageBuilder([](const RouteState& state) -> QWidget* {
        return new ConversationPage(ConversationPage::Inputs::fromRoute(state));
    });
    unified_home::setNarrowPageBuilder(&buildNarrowUnifiedHomePage);

    DashboardChatPort chat;
    chat.chatSurface
        = [](const QString& conversationId, const QList<InteractionPreset>& presets) -> QWidget* {
        ChatViewInputs inputs;
        inputs.conversationId = conversationId;
        for (const InteractionPreset& preset : presets)
            inputs.presets << ChatPreset { preset.id, preset.label, preset.prompt };
        return new ChatView(std::move(inputs));
    };
    chat.firstMessage = &readFirstMessage;
    chat.addWidgetChat = [](const AddWidgetChatOptions& options) -> QWidget* {
        ChatViewInputs inputs;
        for (const AddWidgetPreset& preset : options.presets)
            inputs.presets << ChatPreset { preset.id, preset.label, preset.message };
        return new ChatView(std::move(inputs));
    };
    dashboard_chat_port::install(std::move(chat));

    // "/settings/ai-and-your-data" shows the onboarding's AI consent page
    // read-only; the updates feed pushes the update in hand.
    setReadOnlyAiConsentPageBuilder([]() -> QWidget* { return new AiConsentPage(false, false); });
    setUpdateDetailPageBuilder(
        [](const SocialUpdate& update) -> QWidget* { return new UpdateDetailPage(update); });

    // The Personalize hub embeds the competitors section and has it reload
    // on a refresh.
    setProfileCompetitorsBuilder([] {
        auto* section = new CompetitorsSection;
        QPointer<CompetitorsSection> guard(section);
        return ProfileCompetitorsSlot { section, [guard] {
                                           if (guard)
                                               guard->reload();
                                       } };
    });
}
