#pragma once

#include "ui/kit/elegant_surface.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QScrollArea;

// One entry of an environment's rail.
struct EnvironmentRailItem {
    QString id;
    QString label;
    QString sublabel;
    ElegantTone tone = ElegantTone::neutral;
    std::optional<QString> badge; // shown instead of the dot
};

enum class EnvironmentViewMode { standard, wide };

// The layout of a page that watches one of several objects on a stage: a
// rail (or, on the mobile arrangement, a strip of chips from two items) to
// pick one, the stage with its footer, and the inspector. It owns no data
// and no selection: the page hands it everything and hears onSelect. The
// views it is given become its children.
struct ViewEnvironmentParts {
    QString title;
    QString subtitle;
    QWidget* stateChip = nullptr;
    QList<QWidget*> actions;
    QList<EnvironmentRailItem> railItems;
    std::optional<QString> selectedId;
    std::function<void(const QString& id)> onSelect;
    QWidget* stage = nullptr;
    QWidget* stageFooter = nullptr;
    QWidget* inspector = nullptr;
    EnvironmentViewMode viewMode = EnvironmentViewMode::standard;
    bool mobile = false;
};

class ViewEnvironmentScaffold : public QWidget {
    Q_OBJECT
public:
    explicit ViewEnvironmentScaffold(QWidget* parent = nullptr);

    // Lays the parts out afresh. The stage widget is re-parented, not
    // remade, so a stage handed again keeps what it loaded.
    void setParts(ViewEnvironmentParts parts);
    // The rail's (or chips') entries as shown: "id" or "id*" when selected.
    QStringList railEntries() const;
    bool showsRail() const { return _railShown; }
    // Taps an entry (what a click on it does).
    void tap(const QString& id) const;

private:
    ViewEnvironmentParts _parts;
    QWidget* _content = nullptr;
    bool _railShown = false;
};
