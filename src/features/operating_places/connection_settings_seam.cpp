#include "features/operating_places/connection_settings_seam.h"

QCoro::Task<> openConnectionSettingsPage(QWidget*, ConnectionSettingsTarget)
{
    co_return;
}
