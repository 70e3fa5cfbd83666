#include "ui/onboarding/assisted_category_icon.h"

namespace onboarding {
KitIcon assistedCategoryIcon(const QString& category)
{
    if (category == u"erp")
        return KitIcon::settings;
    if (category == u"crm")
        return KitIcon::users;
    if (category == u"pos")
        return KitIcon::barChart;
    if (category == u"camera_iot")
        return KitIcon::camera;
    return KitIcon::globe;
}
} // namespace onboarding
