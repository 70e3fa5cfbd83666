#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class PreferencesStore;

// Step id to the id of the option chosen for it, in the order the steps
// were first answered: setting a step already answered replaces its option
// in place, a new step goes to the end.
class VerticalSelections {
public:
    void insert(const QString& stepId, const QString& optionId);
    void remove(const QString& stepId);
    std::optional<QString> value(const QString& stepId) const;
    bool contains(const QString& stepId) const { return value(stepId).has_value(); }
    qsizetype size() const { return _entries.size(); }
    bool isEmpty() const { return _entries.isEmpty(); }
    QStringList keys() const;
    const QList<std::pair<QString, QString>>& entries() const { return _entries; }
    // Equal when they hold the same entries in the same order.
    bool operator==(const VerticalSelections&) const = default;

private:
    QList<std::pair<QString, QString>> _entries;
};

// The vertical (line of work) the leader chose in the industry onboarding
// and the option picked at each of its steps; kept on the device.
struct VerticalOnboardingState {
    std::optional<QString> verticalId;
    VerticalSelections selections; // step id -> option id, in answering order
    std::optional<QDateTime> completedAt; // local time

    // {"verticalId", "selections", "completedAt"}; absent values as null,
    // the time as local ISO-8601 text; the selections in their order.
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
