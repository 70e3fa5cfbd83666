#pragma once

#include "features/ads/ad_detail_view_model.h"

#include <QWidget>

class AppScaffold;
class KitLineChart;
class KitLabel;
class LoadFaces;
class QVBoxLayout;

// The campaign's audiences with their ads, from the scope's ads data.
class AdSetsSection : public QWidget {
    Q_OBJECT
public:
    explicit AdSetsSection(AdDetailViewModel* model, QWidget* parent = nullptr);
    // The ad set rows open now.
    const QSet<QString>& expanded() const { return _expanded; }
    void toggle(const QString& adSetId);
    void render();

private:
    AdDetailViewModel* _model;
    QVBoxLayout* _column;
    QSet<QString> _expanded;
    QString _shownKey;
};

// "Daily trend": the platform's impressions per day in the window.
class DailyTrendCard : public QWidget {
    Q_OBJECT
public:
    explicit DailyTrendCard(AdDetailViewModel* model, QWidget* parent = nullptr);
    KitLineChart* chart() const { return _chart; }
    KitLabel* emptyLabel() const { return _empty; }
    void render();

private:
    AdDetailViewModel* _model;
    KitLineChart* _chart;
    KitLabel* _empty;
};

// "/ads/:platform/:campaignId": one campaign's figures, reading, trend and
// audiences.
class AdDetailPage : public QWidget {
    Q_OBJECT
public:
    AdDetailPage(QString platform, QString campaignId, std::optional<AdCampaignMetrics> handedOver,
        AdsServices services = {}, QWidget* parent = nullptr);

    AdDetailViewModel* viewModel() const { return _model; }
    QString title() const;
    QWidget* body() const { return _body; }
    DailyTrendCard* trendCard() const { return _trend; }
    AdSetsSection* adSets() const { return _adSets; }

private:
    void render();

    AdDetailViewModel* _model;
    AppScaffold* _scaffold = nullptr;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _stack = nullptr; // the faces' content
    QWidget* _body = nullptr; // the campaign in it
    AdDetailViewModel::Shows _shown = AdDetailViewModel::Shows::loading;
    bool _built = false;
    DailyTrendCard* _trend = nullptr;
    AdSetsSection* _adSets = nullptr;
};
