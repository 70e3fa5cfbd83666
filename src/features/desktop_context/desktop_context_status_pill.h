#pragma once

#include "features/desktop_context/desktop_context_services.h"

#include <QWidget>

class DesktopContextStatusChip;

// The desktop shell's floating status pill: the chip in its label form in a
// fully rounded card-coloured container (12 by 6 of padding, a soft shadow).
// Hidden, like the chip, while the engine is unavailable.
class DesktopContextStatusPill : public QWidget {
    Q_OBJECT
public:
    static constexpr int shadowMargin = 10; // room for the shadow's blur and offset

    explicit DesktopContextStatusPill(DesktopContextServices services = {}, QWidget* parent = nullptr);

    DesktopContextStatusChip* chip() const { return _chip; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    DesktopContextStatusChip* _chip;
};
