#include "features/updates/update_detail_seam.h"

QWidget* makeUpdateDetailPage(const SocialUpdate&)
{
    return nullptr;
}
