#include "data/planning/vertical_onboarding_state.h"

#include "platform/preferences_store.h"

void VerticalSelections::insert(const QString& stepId, const QString& optionId)
{
    for (auto& [step, option] : _entries) {
        if (step == stepId) {
            option = optionId;
            return;
        }
    }
    _entries.append({ stepId, optionId });
}

void VerticalSelections::remove(const QString& stepId)
{
    _entries.removeIf([&stepId](const std::pair<QString, QString>& entry) { return entry.first == stepId; });
}

std::optional<QString> VerticalSelections::value(const QString& stepId) const
{
    for (const auto& [step, option] : _entries) {
        if (step == stepId)
            return option;
    }
    return std::nullopt;
}

QStringList VerticalSelections::keys() const
{
    QStringList out;
    for (const auto& entry : _entries)
        out << entry.first;
    return out;
}

const QString VerticalOnboardingService::storageKey = QStringLiteral("vertical_onboarding_state");

Json VerticalOnboardingState::toJson() const
{
    Json picks = Json::object();
    for (const auto& [step, option] : selections.entries())
        picks[json::toStd(step)] = json::toStd(option);
    Json out = Json::object();
    out["verticalId"] = json::orNull(verticalId);
    out["selections"] = picks;
    out["completedAt"]
        = completedAt ? Json(json::toStd(json::dateTimeText(completedAt->toLocalTime()))) : Json();
    return out;
}

VerticalOnboardingState VerticalOnboardingState::fromJson(const Json& json)
{
    const json::Reader r(json);
    VerticalOnboardingState s;
    s.verticalId = r.optString("verticalId");
    if (const Json* picks = r.raw("selections"); picks && picks->is_object()) {
        for (auto it = picks->begin(); it != picks->end(); ++it) {
            if (it->is_string())
                s.selections.insert(json::toQString(it.key()), json::toQString(it->get<std::string>()));
        }
    }
    s.completedAt = r.lenientDateTime("completedAt");
    return s;
}

VerticalOnboardingService::VerticalOnboardingService(PreferencesStore* store)
    : _store(store)
{ }

PreferencesStore& VerticalOnboardingService::store() const
{
    return _store ? *_store : PreferencesStore::instance();
}

VerticalOnboardingState VerticalOnboardingService::loadState() const
{
    const std::optional<QString> stored = store().getString(storageKey);
    if (!stored)
        return {};
    const std::optional<Json> parsed = json::parse(*stored);
    if (!parsed || !parsed->is_object())
        return {};
    try {
        return VerticalOnboardingState::fromJson(*parsed);
    } catch (const std::exception&) {
        return {};
    }
}

void VerticalOnboardingService::saveState(const VerticalOnboardingState& state) const
{
    store().setString(storageKey, QString::fromUtf8(json::dump(state.toJson())));
}

void VerticalOnboardingService::resetState() const
{
    store().remove(storageKey);
}
