#include "ui/content/library_controller.h"

#include "base/async.h"
#include "net/error_translator.h"

LibraryControllerBase::LibraryControllerBase(QString errorText, QObject* parent)
    : QObject(parent)
    , _errorText(std::move(errorText))
{ }

void LibraryControllerBase::load(bool silent)
{
    runDetached(doLoad(silent));
}

QCoro::Task<> LibraryControllerBase::loadNow(bool silent)
{
    co_await doLoad(silent);
}

QCoro::Task<> LibraryControllerBase::doLoad(bool silent)
{
    const quint64 gen = ++_generation;
    if (!silent) {
        _loading = true;
        _error.reset();
        Q_EMIT changed();
    }
    QPointer<LibraryControllerBase> self(this);
    bool failed = false;
    try {
        co_await fetch(gen);
    } catch (...) {
        failed = true;
    }
    if (!self || gen != _generation)
        co_return;
    _loading = false;
    if (failed)
        _error = _errorText;
    else
        _error.reset();
    Q_EMIT changed();
}

QCoro::Task<bool> LibraryControllerBase::import(QString tag)
{
    if (_importing || _added.contains(tag) || alreadyImported(tag))
        co_return false;
    _importing = tag;
    Q_EMIT changed();
    QPointer<LibraryControllerBase> self(this);
    QString failure;
    try {
        co_await runImport(tag);
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!self)
        co_return failure.isEmpty();
    _importing.reset();
    if (failure.isEmpty())
        _added.insert(tag);
    Q_EMIT imported(tag, failure.isEmpty(), failure);
    Q_EMIT changed();
    co_return failure.isEmpty();
}
