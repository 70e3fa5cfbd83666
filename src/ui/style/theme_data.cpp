#include "ui/style/theme_data.h"

ThemeData ThemeData::lightTheme()
{
    return ThemeData { false, VeskTokens::light() };
}

ThemeData ThemeData::darkTheme()
{
    return ThemeData { true, VeskTokens::dark() };
}
