#pragma once

#include "ui/style/app_theme.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;
class ShadowUnderlay;

// Options of CleanContainer.
struct CleanContainerOptions {
    std::optional<qreal> width; // fixed width; infinity: fill the row; none: from the layout
    std::optional<qreal> height; // fixed height; infinity: fill the column; none: from the child
    QMarginsF padding; // inner space around the child
    std::optional<QColor> backgroundColor;
    std::optional<QColor> borderColor;
    qreal borderRadius = 16;
};

// A box that shows one child on the theme's clean card decoration
// (AppTheme::cleanCardDecorationThemed): the given background, border colour
// and corner radius, or the decoration's defaults where none is given (the
// raised card colour, the theme's half-pixel border, radius 16), with the
// theme's soft card shadows (none on the dark theme). Repaints when the theme
// changes. Sizes and padding are logical pixels, scaled by the zoom in force.
class CleanContainer : public QWidget {
    Q_OBJECT
public:
    using Options = CleanContainerOptions;

    explicit CleanContainer(QWidget* child = nullptr, const Options& options = {}, QWidget* parent = nullptr);
    explicit CleanContainer(const Options& options, QWidget* parent = nullptr)
        : CleanContainer(nullptr, options, parent)
    { }

    QWidget* child() const { return _child; }
    // Replaces the child (the previous one is deleted).
    void setChild(QWidget* child);

    const Options& options() const { return _options; }
    void setOptions(const Options& options);

    // The decoration painted now.
    BoxDecoration decoration() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyGeometry();

    Options _options;
    QPointer<QWidget> _child;
    QVBoxLayout* _layout = nullptr;
    ShadowUnderlay* _underlay = nullptr;
};
