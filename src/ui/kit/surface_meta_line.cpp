#include "ui/kit/surface_meta_line.h"

#include "ui/kit/kit_layouts.h"

SurfaceMetaLine::SurfaceMetaLine(const QStringList& meta, QWidget* parent)
    : KitLabel({}, TextSpec { 12, 400, 0.2, 1.4 }, ink(&AppTheme::txtSecondary), parent)
{
    setMeta(meta);
}

QString SurfaceMetaLine::joined(const QStringList& meta)
{
    QStringList kept;
    for (const QString& m : meta)
        if (!m.trimmed().isEmpty())
            kept.append(m);
    return kept.join(QStringLiteral("  \u00B7  "));
}

void SurfaceMetaLine::setMeta(const QStringList& meta)
{
    const QString text = joined(meta);
    setText(text);
    KitLayouts::setShown(this, !text.isEmpty());
}
