#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/overlays/overlay_entry.h"

#include <QList>
#include <QString>

#include <functional>

// One entry of the narrow navigation rail.
struct MobileRailItem {
    QString label;
    QString iconAsset; // an SVG file ("assets/icons/x.svg"); empty: the glyph
    KitIcon glyph = KitIcon::none;
    std::function<void()> action;
};

// The narrow navigation rail: a 96-pixel column of large icon tiles that
// slides in from the left or right edge over a scrim (black at 32 %), in
// 220 ms (ease-out cubic; back out with ease-in cubic). A tile, or "More",
// closes the rail and then runs its action; a tap on the scrim only closes
// it. It lives in the window's overlay layer and is not counted as a modal.
class MobileRailPanel : public OverlayEntry {
    Q_OBJECT
public:
    static constexpr int panelWidth = 96;
    static constexpr int slideMs = 220;

    MobileRailPanel(OverlayHost* host, bool leftEdge, const QList<MobileRailItem>& items,
        std::function<void()> onMore, const QList<MobileRailItem>& secondaryItems);

    bool isLeftEdge() const { return _leftEdge; }
    QWidget* panel() const { return _panel; }
    QRect panelGeometry() const;
    // The tile of `label` ("More" included); null when absent.
    QWidget* tileFor(const QString& label) const;
    // Plays the slide back, removes the rail, then runs `followUp` (when
    // given). A second call does nothing.
    void close(std::function<void()> followUp = {});

protected:
    void layoutContent() override;
    bool isOnSurface(const QPoint& pos) const override;
    void barrierTapped() override { close(); }

private:
    bool _leftEdge;
    QWidget* _panel = nullptr;
    QHash<QString, QWidget*> _tiles;
};

// Shows the rail over the window of `context`; returns at once (the panel,
// or null without a window).
MobileRailPanel* showMobileRail(QWidget* context, bool leftEdge, const QList<MobileRailItem>& items,
    std::function<void()> onMore, const QList<MobileRailItem>& secondaryItems = {});
