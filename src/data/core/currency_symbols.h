#pragma once

#include <QString>

#include <optional>

// The symbol money figures are written with, by ISO 4217 code.
namespace currency {

// The symbol of `code` in any letter case, or nothing when the table does
// not know the code.
std::optional<QString> knownSymbol(const QString& code);

} // namespace currency

// The symbol of `code` in any letter case; a code the table does not know
// comes back upper-cased ("nok" gives "NOK", "" gives "").
QString currencySymbol(const QString& code);
