#include "system/ai_consent_display_marker.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "platform/preferences_store.h"

#include <exception>

namespace {
bool& shown()
{
    static bool value = false;
    return value;
}
} // namespace

void AiConsentDisplayMarker::markShown()
{
    shown() = true;
    try {
        PreferencesStore::instance().setBool(QLatin1String(preferenceKey), true);
    } catch (...) {
        debugPrint(QStringLiteral("[AiConsentDisplayMarker] persist failed (non-fatal): ")
            + describeException(std::current_exception()));
    }
}

void AiConsentDisplayMarker::warm()
{
    try {
        shown() = PreferencesStore::instance().getBool(QLatin1String(preferenceKey)).value_or(false);
    } catch (...) {
        shown() = false;
        debugPrint(QStringLiteral("[AiConsentDisplayMarker] warm failed (failing closed): ")
            + describeException(std::current_exception()));
    }
}

bool AiConsentDisplayMarker::wasShown()
{
    return shown();
}

void AiConsentDisplayMarker::resetForTesting()
{
    shown() = false;
}
