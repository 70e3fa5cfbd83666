#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

class PreferencesStore;

// The vertical (line of work) the leader chose in the industry onboarding
// and the option picked at each of its steps; kept on the device.
struct VerticalOnboardingState {
    std::optional<QString> verticalId;
    QMap<QString, QString> selections; // step id -> option id
    std::optional<QDateTime> completedAt; // local time

    // {"verticalId", "selections", "completedAt"}; absent values as null,
    // the time as local ISO-8601 text.
    Json toJson() const;
    // "selections" keeps its text members only; a "completedAt" that is no
    // date gives none. A wrong-typed "verticalId" throws json::TypeError.
    static VerticalOnboardingState fromJson(const Json& json);
    bool isEmpty() const { return !verticalId && selections.isEmpty() && !completedAt; }
    bool operator==(const VerticalOnboardingState&) const = default;
};

// Loads, saves and removes the state under "vertical_onboarding_state" in
// the preferences store. Holds nothing but the store.
class VerticalOnboardingService {
public:
    static const QString storageKey; // "vertical_onboarding_state"

    // `store` defaults to the application's preferences store.
    explicit VerticalOnboardingService(PreferencesStore* store = nullptr);

    // The stored state; the empty state for nothing or anything unreadable.
    VerticalOnboardingState loadState() const;
    void saveState(const VerticalOnboardingState& state) const;
    void resetState() const;

private:
    PreferencesStore& store() const;
    PreferencesStore* _store;
};
