#pragma once

#include <QtGlobal>

// The number of the signed-in account's current scope: 1 for the first scope
// of the process, one more each time a scope ends (sign-out, team switch).
// AccountScope moves it on and is the only one that does; the stores below
// the account state (the data cache, the dashboard engine) read it to drop an
// answer that arrives after the scope it was asked for ended.
// User-interface thread only.
namespace scope_generation {

quint64 current();
inline bool isCurrent(quint64 generation)
{
    return generation == current();
}
// Moves to the next scope; gives the new number.
quint64 advance();

} // namespace scope_generation
