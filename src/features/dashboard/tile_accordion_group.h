#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class KitRevealBox;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

// One collapsible section of a tile: its header title, what it shows when
// open, the line its header shows while closed, and the header's colour.
struct TileSection {
    QString title;
    QWidget* body = nullptr; // taken over by the group
    std::optional<QString> summary;
    std::optional<QColor> tint;
};

namespace tile_accordion {

// Which sections are open after the group is handed `count` sections:
// the same count keeps every entry; otherwise old indexes keep theirs and
// new ones start closed, except the first of a group that had none.
QList<bool> resizeExpanded(const QList<bool>& expanded, int count);

// The free height placed under the first section so that the later
// sections' headers sit at the bottom.
int slackFor(int availableHeight, int columnHeight, int currentSlack);

} // namespace tile_accordion

// The narrow home's tile content as sections that open and close on their
// own: the first starts open, any number can be open at once, and the later
// headers sit at the bottom of the space the group is given.
class TileAccordionGroup : public QWidget {
    Q_OBJECT
public:
    explicit TileAccordionGroup(QWidget* parent = nullptr);

    void setSections(QList<TileSection> sections);
    // Room under the last section, in device pixels, that the sections can
    // be scrolled past: the part of the group the floating composer covers.
    void setBottomInset(int inset);
    int bottomInset() const { return _inset; }
    int sectionCount() const { return int(_sections.size()); }
    QList<bool> expanded() const { return _expanded; }
    int slack() const { return _slack; }
    static constexpr int foldMs = 220; // a section opens or shuts over this (ease-out cubic)

    // Flips one section, as a tap on its header does; its body slides open
    // or shut.
    void toggle(int index);
    // The header button of section `index` (tests and accessibility).
    QWidget* header(int index) const;
    QWidget* body(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Shown {
        QWidget* header = nullptr;
        QWidget* body = nullptr;
        KitRevealBox* reveal = nullptr; // holds the body
        QVariantAnimation* fold = nullptr;
    };
    void rebuild();
    // `animate`: the section whose body slides (-1: every body at once).
    void applyExpanded(int animate = -1);
    void updateSlack();

    QList<TileSection> _sections;
    QList<Shown> _shown;
    QList<bool> _expanded;
    int _slack = 0;
    int _inset = 0;
    QScrollArea* _scroll;
    QWidget* _column;
    QVBoxLayout* _layout;
    QWidget* _spacer = nullptr;
};
