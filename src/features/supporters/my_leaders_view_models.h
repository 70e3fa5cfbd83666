#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/supporters/supporters_services.h"

#include <optional>

struct MyLeadersState {
    Loadable<QList<Json>> leaders; // the server's objects, in order
};

// "/my-leaders": the leaders the user supports; Edit opens the edit page
// and the list reloads when it closes with true or "withdrawn".
class MyLeadersViewModel : public StateViewModel<MyLeadersState> {
    Q_OBJECT
public:
    explicit MyLeadersViewModel(SupportersServices services, QObject* parent = nullptr);

    void load();
    void edit(const Json& leader);
    void scanQrCode();
    // The edit page's values of one leader; none unless the leader's "id"
    // and "name", "relationshipId" and "category" are texts.
    static std::optional<EditSupportTarget> targetOf(const Json& leader);

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doEdit(EditSupportTarget target);

    SupportersServices _services;
};

struct EditSupportState {
    SupportLevel level = SupportLevel::regular;
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool withdrawing = false;

    friend bool operator==(const EditSupportState&, const EditSupportState&) = default;
};

// The edit page of one relation: the level and the withdrawal. The
// relation is addressed by the leader's id.
class EditSupportViewModel : public StateViewModel<EditSupportState> {
    Q_OBJECT
public:
    EditSupportViewModel(EditSupportTarget target, SupportersServices services, QObject* parent = nullptr);

    const EditSupportTarget& target() const { return _target; }
    void choose(SupportLevel level);
    void save();
    void withdraw();

private:
    QCoro::Task<> doSave();
    QCoro::Task<> doWithdraw();

    EditSupportTarget _target;
    SupportersServices _services;
};
