#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The three consent screens: what is read, what is never looked at, what
// the leader controls. "Turn it on" on the last one agrees; "Not now" on the
// first, or a dismissal on any, refuses.
struct DesktopContextConsentScreen {
    QString title;
    QString body; // screen one
    QStringList bullets; // screens two and three
    QString footnote; // screen two
};

class DesktopContextConsentFlow {
public:
    // One screen shown: true for its primary button, false for the other,
    // nothing when dismissed.
    using ShowScreen = std::function<QCoro::Task<std::optional<bool>>(
        const DesktopContextConsentScreen& screen, QString primary, QString secondary)>;

    static QList<DesktopContextConsentScreen> screens();
    static QString primaryLabel(int index); // "Next", "Next", "Turn it on"
    static QString secondaryLabel(int index); // "Not now", then "Back"

    // Runs the screens from the first; true exactly when the leader agreed.
    static QCoro::Task<bool> run(ShowScreen show);
    // The screens in the kit's confirmation dialog over `context`.
    static QCoro::Task<bool> showOver(QWidget* context);
};
