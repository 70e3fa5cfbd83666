#include "features/message_templates/message_templates_module.h"

#include "features/message_templates/template_form_page.h"
#include "features/message_templates/template_library_page.h"
#include "features/message_templates/template_library_view_model.h"
#include "features/message_templates/voice_template_form_page.h"
#include "features/message_templates/whatsapp_template_form_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule messageTemplatesModule()
{
    FeatureModule module;
    module.name = QStringLiteral("message_templates");
    module.registerRoutes = [] {
        for (const TemplateLibrary* library : { &TemplateLibrary::whatsApp(), &TemplateLibrary::sms(),
                 &TemplateLibrary::email(), &TemplateLibrary::voice() }) {
            QString route = library->formRoute;
            route.chop(int(qstrlen("/edit")));
            RouteRegistry::setPage(route,
                [library](const RouteState&) -> QWidget* { return new TemplateLibraryPage(*library); });
        }
        RouteRegistry::setPage(QStringLiteral("/configurations/whatsapp-templates/edit"),
            [](const RouteState& state) -> QWidget* {
                const MessageTemplate* editing = state.extra.get<MessageTemplate>();
                return new WhatsAppTemplateFormPage(editing ? std::optional(*editing) : std::nullopt);
            });
        RouteRegistry::setPage(
            QStringLiteral("/configurations/sms-templates/edit"), [](const RouteState& state) -> QWidget* {
                const MessageTemplate* editing = state.extra.get<MessageTemplate>();
                return new TemplateFormPage(
                    TemplateFormViewModel::Kind::sms, editing ? std::optional(*editing) : std::nullopt);
            });
        RouteRegistry::setPage(
            QStringLiteral("/configurations/email-templates/edit"), [](const RouteState& state) -> QWidget* {
                const MessageTemplate* editing = state.extra.get<MessageTemplate>();
                return new TemplateFormPage(
                    TemplateFormViewModel::Kind::email, editing ? std::optional(*editing) : std::nullopt);
            });
        RouteRegistry::setPage(
            QStringLiteral("/configurations/voice-templates/edit"), [](const RouteState& state) -> QWidget* {
                const MessageTemplate* editing = state.extra.get<MessageTemplate>();
                return new VoiceTemplateFormPage(editing ? std::optional(*editing) : std::nullopt);
            });
    };
    return module;
}
