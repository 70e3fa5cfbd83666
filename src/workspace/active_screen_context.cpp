#include "workspace/active_screen_context.h"

ActiveScreenContext::ActiveScreenContext(QObject* parent)
    : QObject(parent)
    , _notifier(this, [this] { Q_EMIT changed(); })
{ }

ActiveScreenContext::~ActiveScreenContext()
{
    _notifier.dispose();
    disconnect(_ownerWatch);
}

void ActiveScreenContext::setBuilder(
    ScreenSnapshotBuilder builder, std::optional<QString> route, const QObject* owner)
{
    if (!builder)
        route.reset();
    const bool unchanged = builder == _builder && route == _route;
    if (!unchanged || owner) {
        disconnect(_ownerWatch);
        _ownerWatch = {};
        if (builder && owner) {
            _ownerWatch = connect(owner, &QObject::destroyed, this, [this] {
                _ownerWatch = {};
                setBuilder(nullptr);
            });
        }
    }
    if (unchanged)
        return;
    _builder = std::move(builder);
    _route = std::move(route);
    _notifier.notify();
}

std::optional<ScreenSnapshot> ActiveScreenContext::snapshotForRoute(const QString& path) const
{
    if (!_builder || !*_builder)
        return std::nullopt;
    if (_route && *_route != path)
        return std::nullopt;
    return (*_builder)();
}

void ActiveScreenContext::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    _notifier.dispose();
    disconnect(this, &ActiveScreenContext::changed, nullptr, nullptr);
}
