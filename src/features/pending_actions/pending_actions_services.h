#pragma once

#include "data/pending_actions/pending_action_wording.h"
#include "data/pending_actions/pending_actions_client.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DioClient;
class QWidget;

// The pending-action feature's seam. A default-constructed value uses the
// application's client, router, URL launcher, clipboard, composer session
// and acting-team context; tests replace single members.
struct PendingActionsServices {
    DioClient* client = nullptr; // null: the shared client
    FeaturePresenter presenter; // unset members: set by the page (kitOver)
    // Opens an in-app location on top of the current page.
    std::function<void(const QString& location)> push;
    // Opens an address outside the app; false when it could not.
    std::function<bool(const QUrl& address)> openExternal;
    // The signed-in user decides for this workspace: they have a workspace of
    // their own and act for nobody else.
    std::function<bool()> isLeader;
    // Where downloads go; none when it cannot be found.
    std::function<std::optional<QString>()> downloadFolder;
    // Downloads one address to a file; throws on failure.
    std::function<QCoro::Task<>(QUrl address, QString filePath)> download;
    std::function<void(QString text)> copyText;
    // Puts the seed into the application-wide composer and focuses it.
    std::function<void(QString seed)> seedComposer;

    PendingActionsClient api() const;
    void open(const QString& location) const;
    // Only https and the app schemes the platforms are known by; anything
    // else is refused and logged.
    bool openOutside(const QUrl& address) const;
    bool leader() const;
    std::optional<QString> downloads() const;
    QCoro::Task<> fetchTo(QUrl address, QString filePath) const;
    void copy(const QString& text) const;
    void seed(const QString& text) const;
};

namespace pending_links {
// Whether a server-chosen address may be opened outside the app: https, or
// one of the known app schemes of the channels (twitter, instagram, fb,
// linkedin, youtube, whatsapp, tiktok, mailto).
bool isOpenableOutside(const QUrl& address);
// Whether a server-chosen in-app route may be opened: settings and
// connection pages only, with no scheme or host.
bool isAllowedInAppRoute(const QString& route);
// A file name from a server value: its last path segment, separators and
// control characters removed; empty when nothing is left.
QString safeFileName(const QString& name);
// `name` in `folder`, with " (2)", " (3)"... before the extension when a
// file of that name exists.
QString uniquePath(const QString& folder, const QString& name);
} // namespace pending_links
