#include "base/startup_tuning.h"

#include <QtGlobal>

bool StartupTuning::enabled()
{
    bool isNumber = false;
    const int value = qEnvironmentVariableIntValue("VESK_STARTUP_TUNING", &isNumber);
    return !isNumber || value != 0;
}
