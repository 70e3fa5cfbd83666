#include "base/month_names.h"

#include <QLocale>

namespace month_names {

QString shortName(int month)
{
    return QLocale::c().monthName(month, QLocale::ShortFormat);
}

QString longName(int month)
{
    return QLocale::c().monthName(month, QLocale::LongFormat);
}

} // namespace month_names
