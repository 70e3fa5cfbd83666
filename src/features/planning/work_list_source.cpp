#include "features/planning/work_list_source.h"

QString WorkRow::lookKey() const
{
    // Fields joined with a separator no text holds, each list marked by its
    // length so that ("a", "") and ("", "a") differ.
    const QChar gap(0x1f);
    QString key = id + gap + title + gap + status + gap + QString::number(int(statusTone)) + gap + description
        + gap + meta + gap + note + gap + QString::number(chips.size());
    for (const Chip& chip : chips)
        key += gap + chip.text + gap + QString::number(int(chip.tone));
    key += gap + QString::number(menu.size());
    for (PlanningAction action : menu)
        key += gap + QString::number(int(action));
    key += gap + QString::number(int(opens)) + QString::number(int(studio));
    return key;
}
