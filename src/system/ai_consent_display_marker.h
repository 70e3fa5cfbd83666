#pragma once

#include <QString>

// Remembers, in the preferences store under "aiConsentScreenShown", that the
// AI-consent screen was shown and agreed to. Failures are logged, never
// passed on.
class AiConsentDisplayMarker {
public:
    static constexpr const char* preferenceKey = "aiConsentScreenShown";

    // Stores true under the key; the in-memory value is true from now on.
    static void markShown();
    // Reads the key once (start-up). A failure logs "[AiConsentDisplayMarker]
    // warm failed (failing closed): ..." and leaves the marker unset.
    static void warm();
    // What warm() read, or true after markShown().
    static bool wasShown();

    // Tests only: forget what was read.
    static void resetForTesting();
};
