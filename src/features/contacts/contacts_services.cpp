#include "features/contacts/contacts_services.h"

#include "base/url_utils.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "net/error_translator.h"

#include <QPointer>
#include <QWidget>

#include <stdexcept>

ContactService ContactsServices::contacts() const
{
    ContactService service(client ? client : &DioClient::instance());
    if (clearCache)
        service.setCacheClearer(clearCache);
    return service;
}

ContactListService ContactsServices::lists() const
{
    return ContactListService(client ? client : &DioClient::instance());
}

QDate ContactsServices::currentDate() const
{
    return today ? today() : QDate::currentDate();
}

QCoro::Task<std::optional<UnsavedChangesChoice>> ContactsServices::askUnsaved(
    QString title, QString message) const
{
    if (!unsavedChanges)
        co_return std::nullopt;
    auto ask = unsavedChanges;
    co_return co_await ask(std::move(title), std::move(message));
}

QCoro::Task<> ContactsServices::loading(QString message, std::function<QCoro::Task<>()> action) const
{
    if (withLoading) {
        auto run = withLoading;
        co_await run(std::move(message), std::move(action));
        co_return;
    }
    co_await action();
}

QCoro::Task<std::any> ContactsServices::open(QString location) const
{
    if (!push)
        co_return std::any();
    auto run = push;
    co_return co_await run(std::move(location));
}

void ContactsServices::replaceWith(const QString& location) const
{
    if (go)
        go(location);
}

void ContactsServices::leave(std::any result, const QString& fallback) const
{
    if (leavePage) {
        leavePage(std::move(result), fallback);
        return;
    }
    if (canPop && canPop() && pop)
        pop(std::move(result));
    else
        replaceWith(fallback);
}

ContactsServices ContactsServices::forPage(QWidget* page) const
{
    ContactsServices s = *this;
    s.presenter = presenter.orKitOver(page);
    const QPointer<QWidget> guard(page);
    if (!s.unsavedChanges) {
        s.unsavedChanges = [guard](QString title, QString message) {
            return showElegantUnsavedChanges(guard, message, title);
        };
    }
    if (!s.withLoading) {
        s.withLoading = [guard](QString message, std::function<QCoro::Task<>()> action) {
            return withElegantLoading<void>(guard, std::move(message), std::move(action));
        };
    }
    if (!s.leavePage && !s.go && !s.pop && !s.canPop) {
        s.leavePage = [guard](std::any result, QString fallback) {
            if (Router* router = routerFor(guard))
                router->backOr(fallback, std::move(result));
        };
    }
    if (!s.push) {
        s.push = [guard](QString location) { return pushOn(routerFor(guard), std::move(location)); };
    }
    if (!s.go) {
        s.go = [guard](QString location) {
            if (Router* router = routerFor(guard))
                router->go(location);
        };
    }
    if (!s.pop) {
        s.pop = [guard](std::any result) {
            if (Router* router = routerFor(guard))
                router->pop(std::move(result));
        };
    }
    if (!s.canPop) {
        s.canPop = [guard] {
            Router* router = routerFor(guard);
            return router && router->canPop();
        };
    }
    return s;
}

QString contactsFailureText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::invalid_argument& refused) {
        return QString::fromUtf8(refused.what());
    } catch (...) { }
    return friendlyErrorMessage(error);
}

QCoro::Task<bool> deleteAfterAsking(
    QPointer<QObject> owner, FeaturePresenter presenter, QString title, std::function<QCoro::Task<>()> remove)
{
    FeaturePresenter::Confirm question;
    question.title = title;
    question.body = QStringLiteral("This action cannot be undone.");
    question.confirmLabel = QStringLiteral("Delete");
    question.destructive = true;
    const std::optional<bool> answer = co_await presenter.ask(question);
    if (!owner || answer != true)
        co_return false;
    try {
        co_await remove();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (owner)
            presenter.error(QStringLiteral("Failed to delete"), friendlyErrorMessage(error));
        co_return false;
    }
    co_return bool(owner);
}

QString contactLocation(const QString& id)
{
    return QStringLiteral("/contacts/") + url_utils::pathSegment(id);
}

QString contactListLocation(const QString& id)
{
    return QStringLiteral("/contact-lists/") + url_utils::pathSegment(id);
}
