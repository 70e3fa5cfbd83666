#pragma once

#include <QWidget>

// "/analytics/campaigns": where messaging campaign reporting will show; it
// loads nothing and says so.
class CampaignsAnalyticsPage : public QWidget {
    Q_OBJECT
public:
    explicit CampaignsAnalyticsPage(QWidget* parent = nullptr);
};
