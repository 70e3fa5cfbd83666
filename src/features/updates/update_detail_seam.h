#pragma once

#include <functional>

class QWidget;
struct SocialUpdate;

// The detail page of a tapped update, built with the item in hand by the
// builder the application installs (the page lives in another feature);
// null until then, and the feed then opens "/updates/<id>" instead.
QWidget* makeUpdateDetailPage(const SocialUpdate& update);
void setUpdateDetailPageBuilder(std::function<QWidget*(const SocialUpdate& update)> builder);
