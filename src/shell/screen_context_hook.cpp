#include "shell/screen_context_hook.h"

#include "base/after_frame.h"
#include "navigation/router.h"
#include "workspace/app_state.h"

#include <QWidget>

ScreenContextHook::~ScreenContextHook()
{
    if (_context && _builder && _context->builder() == _builder)
        _context->setBuilder(nullptr);
}

std::optional<QString> ScreenContextHook::routePathOf(const QWidget* page)
{
    if (Router* router = Router::of(page)) {
        if (auto state = router->stateOf(page))
            return state->path;
        return router->currentState().path;
    }
    if (Router* router = appRouter())
        return router->currentState().path;
    return std::nullopt;
}

void ScreenContextHook::installScreenContext(QWidget* page, ActiveScreenContext* context)
{
    QPointer<ActiveScreenContext> target(context);
    const bool useApplication = !context;
    afterFrame(page, [this, page, target, useApplication] {
        ActiveScreenContext* chosen = useApplication ? &AppState::activeScreenContext() : target.data();
        if (!chosen || chosen->isDisposed())
            return;
        _context = chosen;
        _builder = makeScreenSnapshotBuilder([this] { return currentScreenSnapshot(); });
        _context->setBuilder(_builder, routePathOf(page));
    });
}
