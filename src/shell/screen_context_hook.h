#pragma once

#include "data/chat_payloads/screen_snapshot.h"
#include "workspace/active_screen_context.h"

#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

// What the page mixins below share: after the page's first frame they
// install a builder in the application-wide ActiveScreenContext for the path
// of the page's route, and the page's destruction removes it again. The
// builder runs only when a snapshot is asked for, so a snapshot always shows
// the page as it is at that moment.
//
// A page calls installScreenContext(this) from its constructor. A page
// destroyed before its first frame installs nothing.
class ScreenContextHook {
public:
    ScreenContextHook(const ScreenContextHook&) = delete;
    ScreenContextHook& operator=(const ScreenContextHook&) = delete;

    // The context the builder went to; null before the first frame.
    ActiveScreenContext* installedContext() const { return _context; }

    // The path of the route `page` was built for (query left out): the
    // page's own state on its router, else the current location of the
    // application's router; none without a router.
    static std::optional<QString> routePathOf(const QWidget* page);

protected:
    ScreenContextHook() = default;
    // Removes the builder when it is still this page's (a builder another
    // page installed since stays: that page is the one in view).
    virtual ~ScreenContextHook();

    // `context` null: the application-wide one.
    void installScreenContext(QWidget* page, ActiveScreenContext* context = nullptr);

    // The page's snapshot now, or none.
    virtual std::optional<ScreenSnapshot> currentScreenSnapshot() const = 0;

private:
    QPointer<ActiveScreenContext> _context;
    ScreenSnapshotBuilder _builder;
};
