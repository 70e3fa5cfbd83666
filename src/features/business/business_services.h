#pragma once

#include "data/business/business_wording.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DioClient;
class ScopeContextViewModel;

// The business pages' seam. A default value uses the application's client,
// router, URL launcher, clock, focused subject and acting-member
// permissions; tests replace single members.
struct BusinessServices {
    DioClient* client = nullptr; // null: the shared client
    FeaturePresenter presenter; // unset members: the kit's over the page
    // Opens an in-app location on top of the current page; unset: the router.
    std::function<void(const QString& location)> push;
    // Leaves the current page when the router can go back; false when it
    // cannot. Unset: the router.
    std::function<bool()> goBack;
    // Opens an address outside the app; false when it could not. Unset: the desktop.
    std::function<bool(const QUrl& address)> openExternal;
    business::Clock clock; // unset: the system clock
    ScopeContextViewModel* scope = nullptr; // null: the application's
    // Whether the acting member holds a permission; unset: PermissionUtils.
    std::function<bool(const QString& key)> hasPermission;

    DioClient* http() const;
    QDateTime now() const;
    void open(const QString& location) const;
    // open(), completing once the page opened has left (at once with the
    // push stand-in), so the page under it can show what was done there.
    QCoro::Task<> openUntilBack(QString location) const;
    bool back() const;
    // Only http and https addresses with a host are handed on; anything else
    // opens nothing and gives false.
    bool openOutside(const QString& address) const;
    ScopeContextViewModel& scopeContext() const;
    bool may(const QString& key) const;
};

namespace business_links {
// Whether a server-given address may open outside the app: http or https
// with a host.
bool isOpenableWebLink(const QUrl& address);
} // namespace business_links
