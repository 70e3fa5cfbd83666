#include "ui/content/list_controller.h"

#include "base/async.h"
#include "net/error_translator.h"
#include "ui/kit/setup_list_page.h"

ListControllerBase::ListControllerBase(QObject* parent)
    : QObject(parent)
{ }

void ListControllerBase::setSearchText(const QString& text)
{
    if (_search == text)
        return;
    _search = text;
    Q_EMIT changed();
}

void ListControllerBase::reload()
{
    runDetached(load());
}

QCoro::Task<> ListControllerBase::reloadNow()
{
    co_await load();
}

QCoro::Task<bool> ListControllerBase::runThenReload(std::function<QCoro::Task<bool>()> action)
{
    QPointer<ListControllerBase> self(this);
    auto task = action();
    const bool changedSomething = co_await std::move(task);
    if (!self)
        co_return changedSomething;
    if (changedSomething)
        co_await load();
    co_return changedSomething;
}

QString ListControllerBase::describe(std::exception_ptr error) const
{
    return _describe ? _describe(error) : friendlyErrorMessage(error);
}

namespace list_controller {

void render(SetupListPage* page, const ListControllerBase& controller, int count,
    std::function<QWidget*(int index)> builder)
{
    page->show(controller.loadState());
    page->setItems(count, std::move(builder));
}

void connectRefresh(SetupListPage* page, ListControllerBase* controller)
{
    QObject::connect(page, &SetupListPage::refreshRequested, controller, &ListControllerBase::reload);
}

} // namespace list_controller
