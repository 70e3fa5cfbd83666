#pragma once

#include "features/desktop_context/desktop_context_chip_view_model.h"

#include <QWidget>

// The screen-awareness status: a dot in the rail (icon form, with the
// rail's tooltip) or a dot and a caption (label form, the compact strip). A click
// opens the chip's menu. Hidden while the engine is unavailable, which is
// always the case in this build.
class DesktopContextStatusChip : public QWidget {
    Q_OBJECT
public:
    explicit DesktopContextStatusChip(
        bool compact, DesktopContextServices services = {}, QWidget* parent = nullptr);

    DesktopContextChipViewModel* viewModel() const { return _vm; }
    bool isCompact() const { return _compact; }
    QColor dotColour() const;
    // The rail's tooltip beside the icon form ("" in the label form).
    QString tooltipMessage() const;
    QSize sizeHint() const override;

    // Opens the menu next to the chip.
    void openMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void render();

    bool _compact;
    bool _hovered = false;
    class RightTooltip* _tooltip = nullptr;
    DesktopContextChipViewModel* _vm;
};
