#pragma once

#include "ui/style/app_theme.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// Paints the shadows of a widget's box decoration outside that widget. A
// widget cannot paint beyond its own rect, so the underlay is a sibling that
// sits directly under the target in the parent's stacking order, covers the
// target's geometry grown by the shadows' reach, follows its moves, resizes,
// visibility and destruction, and lets every mouse event through. It paints
// nothing where the target has no parent widget.
class ShadowUnderlay : public QWidget {
    Q_OBJECT
public:
    // `decoration` is asked on every paint for the target's current shadows
    // and radii (in the target's coordinates, box = target->rect()).
    ShadowUnderlay(QWidget* target, std::function<BoxDecoration()> decoration);

    // How far the given shadows reach beyond the box on each side.
    static QMargins reach(const QList<BoxShadow>& shadows);

    // Re-reads the decoration and moves or repaints as needed.
    void refresh();

    // Declares that the target paints its decoration's fill over its whole
    // rounded box. While that fill is opaque, only the ring the target leaves
    // visible (its sides' outside and the corners) is painted, instead of
    // blending the shadows under the whole card. Off by default.
    void setOpaqueTarget(bool opaque);
    bool opaqueTarget() const { return _opaqueTarget; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void attach(bool repaint);

    QPointer<QWidget> _target;
    std::function<BoxDecoration()> _decoration;
    QMargins _reach;
    bool _opaqueTarget = false;
};
