#pragma once

#include <QObject>

#include <functional>
#include <utility>

// The base of a page's view model: it says changed() after every change of
// its state, which the page reads to bring its widgets up to date.
class ViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();

protected:
    // The function a load hands every change of its state to (the `changed`
    // of Loadable<T>::run()): it says changed(), after `first` when given,
    // which brings the rest of the view model in line with the load.
    std::function<void()> changedCallback(std::function<void()> first = {})
    {
        if (!first)
            return [this] { Q_EMIT changed(); };
        return [this, first = std::move(first)] {
            first();
            Q_EMIT changed();
        };
    }
};

// A view model whose state is one plain struct, read by the page through
// state() and changed only by the view model itself.
template<class State> class StateViewModel : public ViewModel {
public:
    using ViewModel::ViewModel;

    const State& state() const { return _state; }

protected:
    // Sets one member of the state and says changed() when the value differs.
    template<class T, class V> bool update(T State::*field, V&& value)
    {
        if (_state.*field == value)
            return false;
        _state.*field = std::forward<V>(value);
        Q_EMIT changed();
        return true;
    }

    State _state;
};
