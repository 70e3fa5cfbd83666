#pragma once

#include "navigation/menu_sections.h"

#include <QObject>
#include <QWidget>

#include <functional>

class QPainter;
class QScrollArea;
class QVBoxLayout;
class RovingFocusGroup;

// The entries the acting team member may see: filterByPermission with the
// team permissions (everything when not acting for a team).
QList<MenuSection> filterMenuSectionsByPermission(const QList<MenuSection>& sections);

// A menu entry's badge: the count in 12-pixel medium text in the secondary
// text colour, padded 6 by 1, on the card colour with a hairline border.
class MenuCountChip : public QWidget {
    Q_OBJECT
public:
    explicit MenuCountChip(qint64 count, QWidget* parent = nullptr);
    qint64 count() const { return _count; }
    QSize sizeHint() const override;
    // The chip's size for `count`, and the chip drawn into `rect` (for tiles
    // that paint their row themselves); `theme` gives the colours.
    static QSizeF sizeFor(qint64 count, const QWidget* theme);
    static void paint(QPainter& painter, const QRectF& rect, qint64 count, const QWidget* theme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 _count;
};

// The 280-pixel middle column of one menu table: the sections the acting
// member may see, with selection by the router's location, badges from the
// menu counts bus (loaded when the column is made, unless it already is) and
// area headers that link to their insight page and carry the area freshness
// bus's "new data" dot (the column listens to that bus while it exists).
//
// From the keyboard the column is one stop of the Tab chain: Tab lands on the
// entry last used (at first the selected one), the arrow keys move between
// its entries and tappable headers (Home and End to the ends), Enter and
// Space open.
class MenuListColumn : public QWidget {
    Q_OBJECT
public:
    using Sections = std::function<QList<MenuSection>()>;
    explicit MenuListColumn(Sections sections, QWidget* parent = nullptr);

    const QList<MenuSection>& shownSections() const { return _shown; }
    // The tile of an entry by its label (null when not shown).
    QWidget* tileFor(const QString& label) const;
    bool isTileSelected(const QString& label) const;
    // A section's header by its title, and whether it shows the "new data" dot.
    QWidget* headerFor(const QString& title) const;
    bool headerShowsNewData(const QString& title) const;
    // The badge an entry shows (0: none).
    qint64 badgeFor(const QString& label) const;
    void rebuild();
    // Moves the highlight to the router's location without rebuilding the rows.
    void followLocation();

    static constexpr int columnWidth = 280;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* selectedTile() const;

    Sections _sections;
    QList<MenuSection> _shown;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _list = nullptr;
    RovingFocusGroup* _focus = nullptr;
};

// The middle column of the setup mode.
class SetupMenuColumn : public MenuListColumn {
    Q_OBJECT
public:
    explicit SetupMenuColumn(QWidget* parent = nullptr);
};
