#include "features/message_templates/message_templates_module.h"

#include "features/message_templates/template_library_page.h"
#include "features/message_templates/template_library_view_model.h"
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
    };
    return module;
}
