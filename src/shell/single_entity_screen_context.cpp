#include "shell/single_entity_screen_context.h"

QString defaultScreenContextTitle(const QString& moduleId)
{
    QString noun = moduleId.section(QLatin1Char('.'), 0, 0);
    if (noun.endsWith(QLatin1Char('s')))
        noun.chop(1);
    return QStringLiteral("This ") + noun;
}
