#pragma once

#include <QString>

// The English names of the months that dates are written with everywhere,
// whatever the system's locale.
namespace month_names {

// "Jan" to "Dec" for months 1 to 12; empty for any other number.
QString shortName(int month);
// "January" to "December" for months 1 to 12; empty for any other number.
QString longName(int month);

} // namespace month_names
