#pragma once

#include "config/routes/menu_sections.h"
#include "models/core/menu_counts.h"

#include <QObject>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The menu counts the shell's menus show as badges. The application (or the
// menu counts bus, once it exists) publishes them here; until then no badge
// is shown.
class MenuCountsHolder : public QObject {
    Q_OBJECT
public:
    static MenuCountsHolder& instance();
    const std::optional<MenuCounts>& counts() const { return _counts; }
    void setCounts(std::optional<MenuCounts> counts);
Q_SIGNALS:
    void changed();

private:
    std::optional<MenuCounts> _counts;
};

// The 280-pixel middle column of one menu table: the sections the acting
// member may see, with selection by the router's location, badges from the
// menu counts and area headers that link to their insight page.
class MenuListColumn : public QWidget {
    Q_OBJECT
public:
    using Sections = std::function<QList<MenuSection>()>;
    explicit MenuListColumn(Sections sections, QWidget* parent = nullptr);

    const QList<MenuSection>& shownSections() const { return _shown; }
    // The tile of an entry by its label (null when not shown).
    QWidget* tileFor(const QString& label) const;
    bool isTileSelected(const QString& label) const;
    void rebuild();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Sections _sections;
    QList<MenuSection> _shown;
    QWidget* _content = nullptr;
    QVBoxLayout* _list = nullptr;
};
