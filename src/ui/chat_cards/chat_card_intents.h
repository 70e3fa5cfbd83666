#pragma once

#include "base/link_classification.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// What the chat cards ask the application to do. The cards never navigate
// or launch by themselves: in-app locations are rebuilt from a classified
// (kind, id) or are fixed list pages, and leave as routeRequested(); outside
// links open only for http, https and mailto, through the launcher.
//
// The application root connects routeRequested() to its router once (the
// link handler's route check decides whether the table has the page); the
// conversation feature installs the studio opener.
class ChatCardIntents : public QObject {
    Q_OBJECT
public:
    using ExternalLauncher = std::function<bool(const QUrl& url)>;
    // Opens a story project's manuscript in the studio (or its fallback
    // page); `context` is the tapped widget, null once it has gone.
    using StudioOpener = std::function<QCoro::Task<>(QString projectId, QPointer<const QWidget> context)>;

    static ChatCardIntents& instance();

    // Default: QDesktopServices::openUrl.
    void setExternalLauncher(ExternalLauncher launcher);
    // Unset: a story project link leads to "/projects".
    void setStudioOpener(StudioOpener opener);

    // Opens `url` outside the application when its scheme is http, https or
    // mailto and the launcher takes it; false otherwise (nothing happens).
    bool openExternal(const QUrl& url);
    // The page of a record (task, goal, ...), rebuilt from its kind and id
    // with the id as one encoded path segment; false for non-entity kinds
    // or an empty id.
    bool openEntity(LinkKind kind, const QString& id);
    // A fixed list page ("/goals", "/projects", ...).
    void openPage(const QString& location);
    // A story project's studio: "/projects" at once without an id, else
    // the studio opener; completes when the opener is done.
    QCoro::Task<> openStudioProject(QString projectId, QPointer<const QWidget> context = {});

    // "/tasks/<id>" for an entity kind; empty for other kinds or an empty id.
    static QString entityRoute(LinkKind kind, const QString& id);

Q_SIGNALS:
    void routeRequested(const QString& location);
    // After every openExternal(), whether or not it opened.
    void externalRequested(const QUrl& url, bool opened);

private:
    ChatCardIntents() = default;
    ExternalLauncher _launcher;
    StudioOpener _studioOpener;
};
