#pragma once

#include "base/link_classification.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// What the chat cards ask the application to do. The cards never navigate
// or launch by themselves: in-app locations are rebuilt from a classified
// (kind, id) or are fixed list pages, and leave as routeRequested(); outside
// links open only for http, https and mailto, through the launcher.
//
// The application root connects routeRequested() to its router once (the
// link handler's route check decides whether the table has the page) and
// studioProjectRequested() to the studio.
class ChatCardIntents : public QObject {
    Q_OBJECT
public:
    using ExternalLauncher = std::function<bool(const QUrl& url)>;

    static ChatCardIntents& instance();

    // Default: QDesktopServices::openUrl.
    void setExternalLauncher(ExternalLauncher launcher);

    // Opens `url` outside the application when its scheme is http, https or
    // mailto and the launcher takes it; false otherwise (nothing happens).
    bool openExternal(const QUrl& url);
    // The page of a record (task, goal, ...), rebuilt from its kind and id
    // with the id as one encoded path segment; false for non-entity kinds
    // or an empty id.
    bool openEntity(LinkKind kind, const QString& id);
    // A fixed list page ("/goals", "/projects", ...).
    void openPage(const QString& location);
    void openStudioProject(const QString& projectId);

    // "/tasks/<id>" for an entity kind; empty for other kinds or an empty id.
    static QString entityRoute(LinkKind kind, const QString& id);

Q_SIGNALS:
    void routeRequested(const QString& location);
    void studioProjectRequested(const QString& projectId);
    // After every openExternal(), whether or not it opened.
    void externalRequested(const QUrl& url, bool opened);

private:
    ChatCardIntents() = default;
    ExternalLauncher _launcher;
};
