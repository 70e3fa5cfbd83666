#include "platform/preferences_store.h"

#include "platform/settings_preferences_store.h"

namespace {
std::shared_ptr<PreferencesStore>& slot()
{
    static std::shared_ptr<PreferencesStore> store;
    return store;
}
} // namespace

PreferencesStore& PreferencesStore::instance()
{
    auto& store = slot();
    if (!store)
        store = std::make_shared<SettingsPreferencesStore>();
    return *store;
}

void PreferencesStore::setInstance(std::shared_ptr<PreferencesStore> store)
{
    slot() = std::move(store);
}
