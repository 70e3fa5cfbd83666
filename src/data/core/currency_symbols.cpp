#include "data/core/currency_symbols.h"

#include <array>
#include <utility>

namespace currency {

std::optional<QString> knownSymbol(const QString& code)
{
    static const std::array<std::pair<const char*, const char*>, 16> symbols { {
        { "USD", "$" },
        { "CAD", "C$" },
        { "AUD", "A$" },
        { "EUR", "\u20AC" },
        { "GBP", "\u00A3" },
        { "INR", "\u20B9" },
        { "JPY", "\u00A5" },
        { "CNY", "\u00A5" },
        { "KRW", "\u20A9" },
        { "BRL", "R$" },
        { "MXN", "$" },
        { "CHF", "CHF" },
        { "SGD", "S$" },
        { "HKD", "HK$" },
        { "AED", "\u062F.\u0625" },
        { "SAR", "\uFDFC" },
    } };
    const QString upper = code.toUpper();
    for (const auto& [iso, symbol] : symbols) {
        if (upper == QLatin1String(iso))
            return QString::fromUtf8(symbol);
    }
    return std::nullopt;
}

} // namespace currency

QString currencySymbol(const QString& code)
{
    return currency::knownSymbol(code).value_or(code.toUpper());
}
