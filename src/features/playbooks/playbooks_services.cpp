#include "features/playbooks/playbooks_services.h"

#include "base/async.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/content/playbook_book_view.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_session.h"

#include <QPointer>
#include <QWidget>

DioClient* PlaybooksServices::http() const
{
    return client ? client : &DioClient::instance();
}

QCoro::Task<std::any> PlaybooksServices::open(QString location, RouteExtra extra) const
{
    if (!push)
        co_return std::any();
    auto run = push;
    co_return co_await run(std::move(location), std::move(extra));
}

void PlaybooksServices::leave(std::any result) const
{
    if (pop)
        pop(std::move(result));
}

void PlaybooksServices::summonComposer(const QString& seed) const
{
    if (focusComposer)
        focusComposer(seed);
    else
        AppState::composerSession().focus(seed);
}

QCoro::Task<std::optional<Note>> PlaybooksServices::edit(Note note, NoteRepository* repository) const
{
    if (!editSheet)
        co_return std::nullopt;
    auto run = editSheet;
    co_return co_await run(std::move(note), repository);
}

PlaybooksServices PlaybooksServices::forPage(QWidget* page) const
{
    PlaybooksServices s = *this;
    s.presenter = presenter.orKitOver(page);
    const QPointer<QWidget> guard(page);
    if (!s.push) {
        s.push = [guard](QString location, RouteExtra extra) {
            return pushOn(routerFor(guard), std::move(location), std::move(extra));
        };
    }
    if (!s.pop) {
        s.pop = [guard](std::any result) {
            if (Router* router = routerFor(guard))
                router->pop(std::move(result));
        };
    }
    if (!s.editSheet) {
        s.editSheet = [guard](Note note, NoteRepository* repository) -> QCoro::Task<std::optional<Note>> {
            if (!guard)
                co_return std::nullopt;
            co_return co_await showPlaybookEditSheet(guard, std::move(note), repository);
        };
    }
    return s;
}
