#include "features/tasks/tasks_services.h"

#include "auth/permission_utils.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "platform/preferences_store.h"
#include "ui/kit/overlays/elegant_picker.h"

#include <QDesktopServices>
#include <QPointer>
#include <QWidget>

TaskService TasksServices::tasks() const
{
    return TaskService(http());
}

TeamService TasksServices::team() const
{
    return TeamService(http());
}

DioClient* TasksServices::http() const
{
    return client ? client : &DioClient::instance();
}

QCoro::Task<std::any> TasksServices::push(QString location) const
{
    if (pushForResult)
        co_return co_await pushForResult(location);
    Router* router = appRouter();
    if (!router)
        co_return std::any();
    co_return co_await router->push(location);
}

void TasksServices::close(std::any result, const QString& fallback) const
{
    if (closeWith) {
        closeWith(std::move(result), fallback);
        return;
    }
    Router* router = appRouter();
    if (!router)
        return;
    if (router->canPop())
        router->pop(std::move(result));
    else
        router->go(fallback);
}

bool TasksServices::openOutside(const QUrl& address) const
{
    return openExternal ? openExternal(address) : QDesktopServices::openUrl(address);
}

bool TasksServices::permitted(const QString& key) const
{
    return hasPermission ? hasPermission(key) : PermissionUtils::hasPermission(key);
}

TaskClock TasksServices::now() const
{
    return clock ? clock() : TaskClock::system();
}

std::optional<QString> TasksServices::preference(const QString& key) const
{
    if (readPreference)
        return readPreference(key);
    return PreferencesStore::instance().getString(key);
}

void TasksServices::storePreference(const QString& key, const QString& value) const
{
    if (writePreference)
        writePreference(key, value);
    else
        PreferencesStore::instance().setString(key, value);
}

QCoro::Task<std::optional<QString>> TasksServices::pick(
    QWidget* page, QString title, QList<TaskChoice> choices) const
{
    if (chooseFromList)
        co_return co_await chooseFromList(page, title, choices);
    QList<ElegantPickerItem<QString>> items;
    QString current;
    for (const TaskChoice& choice : choices) {
        items << ElegantPickerItem<QString> { choice.value, choice.label };
        if (choice.current)
            current = choice.value;
    }
    const std::optional<PickerResult<QString>> chosen
        = co_await showElegantPicker<QString>(page, current, items, title);
    if (!chosen)
        co_return std::nullopt;
    co_return chosen->value;
}

QCoro::Task<DueDateAnswer> TasksServices::pickDueDate(QWidget* page, DueDateDialog dialog) const
{
    if (chooseDueDate)
        co_return co_await chooseDueDate(page, dialog);
    auto cleared = std::make_shared<bool>(false);
    std::function<void()> onClear;
    if (dialog.offersClear)
        onClear = [cleared] { *cleared = true; };
    const std::optional<QDate> day
        = co_await showElegantDatePicker(page, dialog.first, dialog.initial, dialog.last, onClear);
    if (*cleared)
        co_return DueDateAnswer { DueDateAnswer::Kind::cleared, QDate() };
    if (!day)
        co_return DueDateAnswer {};
    co_return DueDateAnswer { DueDateAnswer::Kind::picked, *day };
}
