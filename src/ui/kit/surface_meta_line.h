#pragma once

#include "ui/kit/kit_label.h"

// Meta texts of a tracking surface joined by "  ·  " in 12-pixel secondary
// text; texts that are blank are dropped, and with none left it is hidden.
class SurfaceMetaLine : public KitLabel {
    Q_OBJECT
public:
    explicit SurfaceMetaLine(const QStringList& meta, QWidget* parent = nullptr);
    static QString joined(const QStringList& meta);
    void setMeta(const QStringList& meta);
};
