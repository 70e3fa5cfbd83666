#pragma once

#include "base/loadable.h"
#include "data/insights/audit_report.h"
#include "navigation/menu_sections.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

struct MenuCounts;
class QScrollArea;
class QVBoxLayout;

// What the command centre asks of the rest of the application; every entry
// left unset takes the application's own (menus filtered by the acting
// member's rights, the audit and analytics services, the router...).
struct CCCServices {
    std::function<QList<MenuSection>()> notificationsSections;
    std::function<QList<MenuSection>()> commandCenterSections;
    std::function<QList<MenuSection>()> settingsSections;
    std::function<QCoro::Task<QSet<QString>>()> connectedPlatforms;
    std::function<QCoro::Task<std::optional<AuditReport>>()> latestAudit;
    std::function<bool()> isTeamMember;
    std::function<bool(const QString& key)> hasPermission;
    // "Acting on behalf of <name>", or none.
    std::function<std::optional<QString>()> actingForName;
    std::function<void(const QString& location)> push;
    std::function<void(const QString& location)> go;
    std::function<QString()> homeRoute;
    FeaturePresenter presenter; // unset members: the kit's over the page
    std::function<QCoro::Task<>()> signOut; // the reason "user_manual_ccc"
    std::function<QCoro::Task<>()> resetOnboarding;
    std::function<void(QWidget* context)> copyDiagnostics;
};

namespace ccc {

// One row of the "RIGHT NOW" card.
struct RightNowRow {
    qint64 count = 0;
    QString label; // the count and its suffix
    QString iconAsset;
    std::optional<QRgb> dot;
    QString route;
};
// The counts above 0, in the card's fixed order.
QList<RightNowRow> rightNowRows(const MenuCounts& counts);

struct PlatformRow {
    QString label;
    QString iconAsset;
    QString route;
    bool connected = false;
};
QList<PlatformRow> platformRows(const QSet<QString>& connected);

// The list's bottom padding: the composer's height plus 40, or 160 without one.
int bottomPadding(double composerHeight);

// "assets/icons/<name>.svg"
QString iconAsset(const QString& name);
// The outline glyph that stands for an asset the build does not ship.
KitIcon glyphFor(const QString& asset);

} // namespace ccc

// "Your Command & Control Center": everything that needs the leader now, the
// application's menus as cards with live counts and "new" markers,
// analytics by platform, the latest audit and the account actions. The
// back arrow is the window's Back (to the page the Center was opened from,
// home when nothing is under it); on narrow windows a fast swipe to the
// right goes home.
class CCCPage : public QWidget {
    Q_OBJECT
public:
    explicit CCCPage(CCCServices services = {}, QWidget* parent = nullptr);
    ~CCCPage() override;

    static const QString title; // "Your Command & Control Center"

    // The cards' titles in order (tests).
    QStringList cardTitles() const;
    QWidget* card(const QString& title) const;
    bool auditLoading() const { return !_audit.isSettled(); }
    const QSet<QString>& connectedPlatforms() const { return _connected; }
    int listBottomPadding() const;

    void goHome();
    QCoro::Task<> logout();
    QCoro::Task<> restartOnboarding();
    void openAnalyticsRow(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void scheduleRebuild();
    QWidget* buildSection(const MenuSection& section, bool ownHandler);
    QWidget* buildAnalytics();
    QWidget* buildAudit();
    QWidget* buildAccount(const std::optional<MenuSection>& accountSection);
    void openMenuItem(const MenuItem& item, bool ownHandler);
    QCoro::Task<> loadPlatforms();
    QCoro::Task<> loadAudit();

    CCCServices _services;
    QSet<QString> _connected;
    // The latest audit, none before the first; a failed load shows as none.
    Loadable<std::optional<AuditReport>> _audit;
    QScrollArea* _scroll = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    QList<QPair<QString, QWidget*>> _cards;
    bool _rebuildPending = false;
    QPointF _pressPos;
    qint64 _pressTime = 0;
};
