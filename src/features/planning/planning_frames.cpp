#include "features/planning/planning_frames.h"

#include <QVBoxLayout>

namespace planning_widgets {

void listPageFrame(
    QWidget* page, const QString& title, QWidget* content, std::optional<PageIntroContent> intro)
{
    AppScaffoldOptions options;
    options.showBack = true;
    options.introCard = std::move(intro);
    options.fullBleed = true;
    AppScaffold::fill(page, title, content, options);
}

} // namespace planning_widgets
