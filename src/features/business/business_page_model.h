#pragma once

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "net/error_translator.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>
#include <variant>

// The load cycle every business page shares: loading (the skeleton) until
// the answer, then the data or the failure's friendly sentence; "Try again",
// a refresh and (where there is one) a filter change load again. An answer
// that a newer load overtook, or that comes after the page went, is dropped.
template<typename Data, typename Filter = std::monostate> struct BusinessPageState {
    Loadable<Data> load;
    Filter filter {};

    // The data of the last load that gave some; default-made before.
    const Data& data() const
    {
        static const Data none {};
        return load.value() ? *load.value() : none;
    }
    // Until the first answer and while a load runs.
    bool loading() const { return !load.isSettled(); }
    // The failure, said for the leader.
    std::optional<QString> error() const { return load.failure(); }
};

template<typename Data, typename Filter = std::monostate>
class BusinessPageModel : public StateViewModel<BusinessPageState<Data, Filter>> {
public:
    using Load = std::function<QCoro::Task<Data>(Filter filter)>;

    BusinessPageModel(Load load, QString whatFailed, Filter filter = {}, QObject* parent = nullptr)
        : StateViewModel<BusinessPageState<Data, Filter>>(parent)
        , _load(std::move(load))
        , _whatFailed(std::move(whatFailed))
    {
        this->_state.filter = std::move(filter);
    }

    void load() { runDetached(doLoad(LoadRun::marked)); }

    // Loads again, behind what the page shows, whenever a write elsewhere
    // changed a record of `kinds` (a contact renamed or deleted while
    // Customers is open).
    void reloadOn(std::initializer_list<ChangeKind> kinds)
    {
        ChangeFeed::current().subscribe(
            this, kinds, [this](const ChangeBatch&) { runDetached(doLoad(LoadRun::quiet)); });
    }

    // A different filter is kept and loaded; the same one does nothing.
    void setFilter(Filter filter)
    {
        if (filter == this->_state.filter)
            return;
        this->_state.filter = std::move(filter);
        load();
    }

private:
    QCoro::Task<> doLoad(LoadRun how)
    {
        QCoro::Task<Data> task = loaded(_load, this->_state.filter);
        const QString whatFailed = _whatFailed;
        const typename Loadable<Data>::Describe describe = [whatFailed](std::exception_ptr failure) {
            return translateError(failure, whatFailed).message;
        };
        const typename Loadable<Data>::Changed changed = this->changedCallback();
        co_await this->_state.load.run(this, std::move(task), describe, changed, how);
    }

    // The load's answer; a load that throws before its first wait fails
    // the same way as one that throws later.
    static QCoro::Task<Data> loaded(Load load, Filter filter)
    {
        auto task = load(std::move(filter));
        co_return co_await std::move(task);
    }

    Load _load;
    QString _whatFailed;
};
