#include "ui/social/post_insights_seam.h"

std::function<void(QWidget* from, PostInsightsRequest request)> postInsightsOpener()
{
    return {};
}
