#pragma once

#include "data/chat_payloads/screen_snapshot.h"
#include "workspace/frame_safe_notifier.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Builds the snapshot of the page in view at the moment it is asked for, or
// none (a record page whose record has not loaded yet). Recognised by the
// object: a page keeps the one it installed.
using ScreenSnapshotBuilder = std::shared_ptr<const std::function<std::optional<ScreenSnapshot>()>>;

inline ScreenSnapshotBuilder makeScreenSnapshotBuilder(std::function<std::optional<ScreenSnapshot>()> build)
{
    return std::make_shared<const std::function<std::optional<ScreenSnapshot>()>>(std::move(build));
}

// Which page's snapshot goes with the first turn of a conversation started
// from the shell's composer: the builder installed by the page in view,
// with the route it belongs to. One instance for the application; the last
// page to install a builder wins.
//
// changed() follows every change, never inside a frame (pages install their
// builders while they are built): a change during a frame is announced
// once after it. Nothing is announced after dispose(). User-interface
// thread only.
class ActiveScreenContext : public QObject {
    Q_OBJECT
public:
    explicit ActiveScreenContext(QObject* parent = nullptr);
    ~ActiveScreenContext() override;

    const ScreenSnapshotBuilder& builder() const { return _builder; }
    // None answers for every route; always none without a builder.
    const std::optional<QString>& route() const { return _route; }
    bool isDisposed() const { return _disposed; }

    // Installs `builder` for `route` (none: any route); a null builder
    // removes whatever is installed. Nothing happens for the builder and
    // route already installed. When `owner` is given, the builder is
    // removed once the owner is destroyed, so it is never called into a
    // page that is gone.
    void setBuilder(ScreenSnapshotBuilder builder, std::optional<QString> route = std::nullopt,
        const QObject* owner = nullptr);

    // The installed builder's snapshot for the route path `path`: none
    // without a builder, when the builder belongs to another route
    // (compared exactly), or when the builder has none to give.
    std::optional<ScreenSnapshot> snapshotForRoute(const QString& path) const;

    // No more announcements; listeners are disconnected.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    FrameSafeNotifier _notifier;
    ScreenSnapshotBuilder _builder;
    std::optional<QString> _route;
    QMetaObject::Connection _ownerWatch;
    bool _disposed = false;
};
