#pragma once

#include "base/async.h"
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
    Data data {};
    bool loading = true;
    std::optional<QString> error; // the failure, said for the leader
    Filter filter {};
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

    void load() { runDetached(doLoad(++_generation)); }

    // A different filter is kept and loaded; the same one does nothing.
    void setFilter(Filter filter)
    {
        if (filter == this->_state.filter)
            return;
        this->_state.filter = std::move(filter);
        load();
    }

private:
    QCoro::Task<> doLoad(quint64 generation)
    {
        QPointer<ViewModel> self(this);
        this->_state.loading = true;
        this->_state.error.reset();
        Q_EMIT this->changed();
        const Filter filter = this->_state.filter;
        std::optional<Data> data;
        std::exception_ptr failure;
        try {
            auto task = _load(filter);
            data = co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || generation != _generation)
            co_return;
        if (data)
            this->_state.data = std::move(*data);
        else
            this->_state.error = translateError(failure, _whatFailed).message;
        this->_state.loading = false;
        Q_EMIT this->changed();
    }

    Load _load;
    QString _whatFailed;
    quint64 _generation = 0;
};
