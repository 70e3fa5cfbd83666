#include "shell/compact_mode_controller.h"

#include "base/debug_print.h"
#include "base/json.h"
#include "navigation/router.h"
#include "platform/preferences_store.h"

#include <QPointer>
#include <QWidget>

CompactModeController& CompactModeController::instance()
{
    static CompactModeController controller;
    return controller;
}

void CompactModeController::markEntered(std::optional<QString> returnRoute)
{
    _active = true;
    _returnRoute = std::move(returnRoute);
    Q_EMIT changed();
}

void CompactModeController::resetForTesting()
{
    _active = false;
    _returnRoute.reset();
}

void CompactModeController::restoreWindow(QWidget* window)
{
    window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    window->setMinimumSize(normalMinimumWidth, normalMinimumHeight);
    const auto saved = PreferencesStore::instance().getString(restoreBoundsKey);
    if (saved) {
        try {
            const Json bounds = json::parseOrThrow(saved->toUtf8());
            json::Reader reader(bounds);
            const QRect geometry(int(reader.number("x", 0)), int(reader.number("y", 0)),
                int(reader.number("width", normalMinimumWidth)),
                int(reader.number("height", normalMinimumHeight)));
            window->setGeometry(geometry);
            if (reader.boolean("maximized", false))
                window->showMaximized();
            else
                window->show();
            return;
        } catch (const std::exception& e) {
            debugPrint(QStringLiteral("[CompactModeController] bounds restore parse failed: ")
                + QString::fromUtf8(e.what()));
        }
    }
    window->show();
}

QCoro::Task<> CompactModeController::exit(QWidget* context)
{
    if (!_active)
        co_return;
    QPointer<QWidget> page(context);
    try {
        if (page && page->window())
            restoreWindow(page->window());
        _active = false;
        Q_EMIT changed();
        const QString target = _returnRoute.value_or(QStringLiteral("/dashboard"));
        _returnRoute.reset();
        // Without its context the exit navigates nowhere.
        if (page) {
            Router* router = routerFor(page);
            if (router)
                router->go(target);
        }
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[CompactModeController] exit() failed: ") + QString::fromUtf8(e.what()));
        _active = false;
        Q_EMIT changed();
    }
    co_return;
}
