#include "data/core/format_utils.h"

namespace format_utils {

namespace {

// n / unit with exactly one decimal, ties rounded up, in integer arithmetic
// so 1,250 reads 1.3 and not whatever a binary fraction of 1.25 rounds to.
// The remainder is rounded apart from the whole units so no n overflows.
QString oneDecimal(qint64 n, qint64 unit, QChar suffix)
{
    const qint64 tenths = n / unit * 10 + (n % unit * 10 + unit / 2) / unit;
    return QStringLiteral("%1.%2%3").arg(tenths / 10).arg(tenths % 10).arg(suffix);
}

} // namespace

QString formatCount(qint64 n)
{
    if (n >= 1'000'000)
        return oneDecimal(n, 1'000'000, QLatin1Char('M'));
    if (n >= 1'000)
        return oneDecimal(n, 1'000, QLatin1Char('K'));
    return QString::number(n);
}

} // namespace format_utils
