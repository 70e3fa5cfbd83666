#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class QWidget;

// Whether the window is in compact mode (a small always-on-top assistant
// window) and where to return from it. Nothing in the application enters
// compact mode yet; whatever does must keep the window on top, save the
// normal bounds under restoreBoundsKey (JSON: x, y, width, height,
// maximized) and then call markEntered() with the route to return to.
class CompactModeController : public QObject {
    Q_OBJECT
public:
    static inline const QString restoreBoundsKey = QStringLiteral("desktopContextCompactRestoreBounds");
    static constexpr int normalMinimumWidth = 400;
    static constexpr int normalMinimumHeight = 600;

    static CompactModeController& instance();

    bool isActive() const { return _active; }
    const std::optional<QString>& returnRoute() const { return _returnRoute; }

    void markEntered(std::optional<QString> returnRoute);

    // Leaves compact mode: nothing when it is not active. Otherwise ends the
    // window's always-on-top state, restores the minimum size and the saved
    // bounds, marks compact mode inactive, clears the saved route and, while
    // `context` is still there, goes to that route (else "/dashboard"); with
    // the context gone it navigates nowhere.
    QCoro::Task<> exit(QWidget* context);

    void resetForTesting();

Q_SIGNALS:
    void changed();

private:
    CompactModeController() = default;
    void restoreWindow(QWidget* window);

    bool _active = false;
    std::optional<QString> _returnRoute;
};
