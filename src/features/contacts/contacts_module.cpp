#include "features/contacts/contacts_module.h"

#include "features/contacts/contacts_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule contactsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("contacts");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/contacts"), [](const RouteState&) -> QWidget* { return new ContactsPage; });
        RouteRegistry::setPage(QStringLiteral("/contacts/new"),
            [](const RouteState&) -> QWidget* { return new ContactEditorPage(QString()); });
        RouteRegistry::setPage(QStringLiteral("/contacts/:id"), [](const RouteState& state) -> QWidget* {
            return new ContactDetailPage(state.pathParameter(QStringLiteral("id")));
        });
        RouteRegistry::setPage(QStringLiteral("/contacts/:id/edit"), [](const RouteState& state) -> QWidget* {
            return new ContactEditorPage(state.pathParameter(QStringLiteral("id")));
        });
        RouteRegistry::setPage(QStringLiteral("/contact-lists/new"),
            [](const RouteState&) -> QWidget* { return new NewListPage; });
        RouteRegistry::setPage(QStringLiteral("/contact-lists/:id"), [](const RouteState& state) -> QWidget* {
            return new ContactListPage(state.pathParameter(QStringLiteral("id")));
        });
    };
    return module;
}
