#pragma once

#include "base/view_model.h"

#include <QtGlobal>

// The one load shape of the report pages: a state with `loading` and
// `error`, a `silent` reload that keeps what is shown, and a load number
// that drops an answer an newer load has overtaken (or one for a page that
// is gone: the coroutine checks its QPointer first).
template<class State> class PageLoadViewModel : public StateViewModel<State> {
public:
    using StateViewModel<State>::StateViewModel;
    quint64 loadNumber() const { return _load; }

protected:
    // Starts load number n: shows the loading state unless silent, clears
    // the error.
    quint64 beginLoad(bool silent)
    {
        ++_load;
        if (!silent)
            this->_state.loading = true;
        this->_state.error = {};
        Q_EMIT this->changed();
        return _load;
    }
    bool isCurrent(quint64 load) const { return load == _load; }

private:
    quint64 _load = 0;
};
