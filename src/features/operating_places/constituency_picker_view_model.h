#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/core/subject.h"
#include "data/dashboard/scope_service.h"
#include "features/operating_places/operating_places_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct ConstituencyPickerState {
    QString country = QStringLiteral("IN");
    std::optional<QString> state; // as last submitted, trimmed; none when blank
    std::optional<QString> level;
    QString searchText;
    // The newest search; the results of the last one that answered stay
    // while it runs, and a failed one (only logged) leaves them.
    LoadOnly search;
    QList<CanonicalConstituency> results;
    bool customMode = false; // "Add a constituency" by name
    QString customName;
    bool adding = false;

    bool searching() const { return search.isLoading(); }
};

// The "Pick a constituency" dialog: the catalogue searched at once on every
// change (no pause), an entry added by its canonical id, or a custom one by
// name.
class ConstituencyPickerViewModel : public StateViewModel<ConstituencyPickerState> {
    Q_OBJECT
public:
    // Closes the dialog with the added subject.
    using Close = std::function<void(const Subject& added)>;

    ConstituencyPickerViewModel(OperatingPlacesServices services, Close close, QObject* parent = nullptr);

    // "name" then "state · district · level" (the ones not empty).
    static QString resultDetail(const CanonicalConstituency& entry);

    void open(); // the first search
    void setSearchText(const QString& text); // searches
    void submitState(const QString& text); // searches
    void submitLevel(const QString& text); // searches
    void chooseCountry(const QString& code); // clears state and level, searches
    void pick(const CanonicalConstituency& entry);
    void setCustomMode(bool on);
    void setCustomName(const QString& name);
    void addCustom();
    bool canAddCustom() const { return !_state.adding && !_state.customName.trimmed().isEmpty(); }

private:
    void runSearch();
    QCoro::Task<> doSearch(LoadState::Ticket ticket, QString country, std::optional<QString> state,
        std::optional<QString> level, std::optional<QString> q);
    QCoro::Task<> doAdd(
        std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name);

    OperatingPlacesServices _services;
    Close _close;
};
