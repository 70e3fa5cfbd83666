#include "ui/content/library_controller.h"

#include "base/async.h"
#include "net/error_translator.h"

LibraryControllerBase::LibraryControllerBase(QString errorText, QObject* parent)
    : QObject(parent)
    , _errorText(std::move(errorText))
{ }

void LibraryControllerBase::load(bool silent)
{
    runDetached(fetch(silent ? LoadRun::quiet : LoadRun::marked));
}

QCoro::Task<> LibraryControllerBase::loadNow(bool silent)
{
    co_await fetch(silent ? LoadRun::quiet : LoadRun::marked);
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
