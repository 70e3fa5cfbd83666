#pragma once

#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_surface.h"

class ElegantCard;

// How a centred dialog is sized: as wide as `maxWidth` allows within the
// window less `inset` on each side (or only as wide as its content when
// `shrinkWrap` is set), as tall as its content up to `maxHeight` (0: no bound
// but the window's) and centred.
struct DialogFrame {
    int maxWidth = 420;
    int inset = 20;
    int maxHeight = 0;
    bool shrinkWrap = false;
};

// Pure geometry of the centred dialogs.
namespace dialog_geometry {
QRect card(const QSize& area, const DialogFrame& frame, int contentWidth, int heightForWidth);
}

// A dialog in its overlay host: a surface centred over a dimmed barrier,
// fading in and out.
class DialogEntry : public OverlayEntry {
    Q_OBJECT
public:
    DialogEntry(OverlayHost* host, OverlaySurface* surface, const DialogFrame& frame);

    // The standard face of the kit's dialogs: an ElegantCard with the lifted
    // elevation, 20 px padding and 6 px corners; put the column in its body.
    static OverlaySurface* elegantCardSurface(ElegantCard** card);

    OverlaySurface* surface() const { return _surface; }
    QRect cardGeometry() const { return _surface->cardGeometry(); }

protected:
    void layoutContent() override;
    bool isOnSurface(const QPoint& pos) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OverlaySurface* _surface;
    DialogFrame _frame;
    OverlayTransitionEffect* _effect;
};
