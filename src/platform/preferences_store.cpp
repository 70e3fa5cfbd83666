#include "platform/preferences_store.h"

#include "platform/settings_preferences_store.h"

namespace {
std::shared_ptr<PreferencesStore>& preferencesSlot()
{
    static std::shared_ptr<PreferencesStore> store;
    return store;
}
} // namespace

PreferencesStore& PreferencesStore::instance()
{
    auto& store = preferencesSlot();
    if (!store)
        store = std::make_shared<SettingsPreferencesStore>();
    return *store;
}

void PreferencesStore::setInstance(std::shared_ptr<PreferencesStore> store)
{
    preferencesSlot() = std::move(store);
}
