#pragma once

class QWidget;
struct SocialUpdate;

// The detail page of a tapped update, built with the item in hand; null
// while that page is not available here, and the feed then opens
// "/updates/<id>" instead.
QWidget* makeUpdateDetailPage(const SocialUpdate& update);
