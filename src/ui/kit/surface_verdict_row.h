#pragma once

#include <QWidget>

enum class SurfaceVerdictStatus { passed, failed };

// One verdict of a set-up check: an 18-pixel success (accent) or failure
// (error red) icon, 10 pixels, the label (16-pixel semi-bold) and an
// optional detail line in secondary text; 12 pixels below it.
class SurfaceVerdictRow : public QWidget {
    Q_OBJECT
public:
    SurfaceVerdictRow(const QString& label, SurfaceVerdictStatus status, const QString& detail = {},
        QWidget* parent = nullptr);
    SurfaceVerdictStatus status() const { return _status; }
    class KitIconView* icon() const { return _icon; }

private:
    SurfaceVerdictStatus _status;
    class KitIconView* _icon;
};
