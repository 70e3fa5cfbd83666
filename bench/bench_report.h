#pragma once

#include <cstdio>

// One line per figure: the figure, its target beside it and whether it met
// the target. Benchmarks always exit 0; the verdict is for the reader.
namespace bench {

enum class Better { lower, higher };

inline bool met(double value, double target, Better better)
{
    return better == Better::lower ? value <= target : value >= target;
}

// "<what>: <value> <unit> (target <= <target> <unit>): met" (or "NOT met").
inline bool report(const char* what, double value, const char* unit, double target,
    Better better = Better::lower, int decimals = 2)
{
    const bool ok = met(value, target, better);
    std::printf("%s: %.*f %s (target %s %.*f %s): %s\n", what, decimals, value, unit,
        better == Better::lower ? "<=" : ">=", decimals, target, unit, ok ? "met" : "NOT met");
    std::fflush(stdout);
    return ok;
}

// The targets the benchmarks hold the client to.
namespace targets {
inline constexpr double coldStartMs = 300; // start to the sign-in page's first painted frame
inline constexpr double idleMemoryMiB = 100; // signed in, idle on the dashboard
inline constexpr double idleMemorySignedOutMiB = 80; // idle on the sign-in page
inline constexpr double startupRatioToBareWindow = 3; // start to the sign-in page against a bare Qt window
inline constexpr double startupSharedObjects = 90; // mapped at the sign-in page's first frame
inline constexpr double frameMs = 16.7; // one frame at 60 Hz
inline constexpr double overlayOpenMs = 100;
inline constexpr double pageSwitchMs = 100;
inline constexpr double idleCpuPercent = 1;
inline constexpr double markdownFirstScreenMs = 100;
inline constexpr double streamMBps = 100;
inline constexpr double openConversationMs = 50;
} // namespace targets

} // namespace bench
