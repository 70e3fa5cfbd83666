#include "features/updates/update_detail_seam.h"

namespace {
std::function<QWidget*(const SocialUpdate&)>& updateDetailBuilder()
{
    static std::function<QWidget*(const SocialUpdate&)> builder;
    return builder;
}
} // namespace

QWidget* makeUpdateDetailPage(const SocialUpdate& update)
{
    const std::function<QWidget*(const SocialUpdate&)>& builder = updateDetailBuilder();
    return builder ? builder(update) : nullptr;
}

void setUpdateDetailPageBuilder(std::function<QWidget*(const SocialUpdate& update)> builder)
{
    updateDetailBuilder() = std::move(builder);
}
