#pragma once

#include <QElapsedTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

// The middle of `values` (the upper of the two middle ones of an even
// count); 0 for none.
template<typename Values> double median(Values values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The times of one figure's rounds, in milliseconds.
struct Samples {
    std::vector<double> ms;

    void add(double value) { ms.push_back(value); }
    double median() const { return bench::median(ms); }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    // "<what>, median" and "<what>, worst" against the same target.
    void report(const char* what, double target) const
    {
        bench::report((std::string(what) + ", median").c_str(), median(), "ms", target);
        bench::report((std::string(what) + ", worst").c_str(), worst(), "ms", target);
    }
};

// How long `f` takes, in milliseconds.
template<typename F> double timedMs(F&& f)
{
    QElapsedTimer clock;
    clock.start();
    f();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The times of `runs` runs of `f`.
template<typename F> Samples timedRuns(int runs, F&& f)
{
    Samples samples;
    for (int i = 0; i < runs; ++i)
        samples.add(timedMs(f));
    return samples;
}

// "<what>, median" and "<what>, worst" of `samples` against `target`.
inline void report(const char* what, const Samples& samples, double target)
{
    samples.report(what, target);
}

// Processor time used so far, in milliseconds: by the calling thread (a
// figure's own work, without the waits for a processor of a loaded machine),
// and by the whole process.
inline double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
inline double processCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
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
