#pragma once

#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/overlay_entry.h"

#include <QColor>
#include <QEasingCurve>

#include <functional>
#include <optional>

struct SidePanelOptions {
    // The panel's width for a window width; none: 380 logical pixels.
    std::function<int(int windowWidth)> width;
    std::optional<QColor> barrierColor; // none: black at 26 %
    QString barrierLabel; // the barrier's accessible name
    bool barrierTapCloses = true; // Esc closes it either way
    int durationMs = 250;
    QEasingCurve::Type curve = QEasingCurve::OutCubic;
};

// A panel at the window's right edge, as high as the window, on the
// background colour with a soft shadow at its left, sliding in from beyond
// the edge by its own width.
class SidePanelEntry : public OverlayEntry {
    Q_OBJECT
public:
    SidePanelEntry(OverlayHost* host, SidePanelOptions options);

    void setContent(QWidget* content);
    QWidget* panel() const { return _holder; }

protected:
    void layoutContent() override;
    bool isOnSurface(const QPoint& pos) const override;
    void barrierTapped() override;
    void paintEvent(QPaintEvent* event) override;

private:
    SidePanelOptions _options;
    QWidget* _holder;
};

// Opens a side panel over the window of `context` with the content it
// builds; resolves as the other overlays do (nothing without a host).
template<typename T>
QCoro::Task<std::optional<T>> showElegantSidePanel(
    const QWidget* context, OverlayContent<T> content, SidePanelOptions options = SidePanelOptions())
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return std::nullopt;
    co_return co_await overlay_detail::present<T>(new SidePanelEntry(host, std::move(options)), content);
}
