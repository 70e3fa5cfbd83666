#include "ui/onboarding/onboarding_text.h"

namespace onboarding {
QString capitalizeFirst(const QString& text)
{
    if (text.isEmpty())
        return text;
    return QString(text.at(0).toUpper()) + text.mid(1);
}
} // namespace onboarding
