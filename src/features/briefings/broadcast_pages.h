#pragma once

#include "features/briefings/briefings_parts.h"
#include "features/briefings/broadcast_view_models.h"
#include "shell/single_entity_screen_context.h"

#include <QCache>
#include <QFont>
#include <QPixmap>
#include <QWidget>

class ElegantListControls;
class LoadFaces;
class QVBoxLayout;

// "/broadcast/activity": "My Broadcasts", the runs by status, page by page.
class BroadcastActivityPage : public QWidget {
    Q_OBJECT
public:
    explicit BroadcastActivityPage(BriefingsServices services = {}, QWidget* parent = nullptr);
    BroadcastActivityViewModel* viewModel() const { return _viewModel; }
    briefings_parts::PaintedRowList* list() const { return _list; }
    ElegantListControls* filterBar() const { return _filters; }

private:
    void render();
    void renderFilters();
    void checkSpinnerRow();
    int rowHeight(int row, int width) const;
    void paintRow(QPainter& painter, const QRect& rect, int row, bool hovered) const;
    void paintCard(QPainter& painter, const QRect& rect, int row, bool hovered, const QString& when) const;
    // A run's card as last painted (not hovered), kept while its size, pixel
    // ratio, colours and time text stay the same; the list paints these
    // instead of drawing every card's text and icons on each scroll step.
    struct CardPicture {
        QPixmap pixmap;
        QString when;
        size_t stamp = 0;
    };
    size_t cardStamp(const QSize& size, qreal ratio) const;
    // The card's fonts, made again when the zoom changes.
    struct CardFonts {
        qreal zoom = -1;
        QFont badge, title, initial, name, chip, when;
    };
    const CardFonts& cardFonts() const;

    BroadcastActivityViewModel* _viewModel;
    LoadFaces* _faces;
    QVBoxLayout* _column;
    QVBoxLayout* _filterHost;
    ElegantListControls* _filters = nullptr;
    QString _shownFilter;
    briefings_parts::PaintedRowList* _list = nullptr;
    QList<broadcast_formats::RunSummary> _runs;
    mutable CardFonts _fonts;
    mutable QCache<int, CardPicture> _pictures { 24 * 1024 }; // cost in KB
};

// "/broadcast/saga/:sagaId": one run with every post.
class BroadcastRunPage : public QWidget, public SingleEntityScreenContext<Json> {
    Q_OBJECT
public:
    BroadcastRunPage(QString sagaId, std::optional<QString> conversationId, BriefingsServices services = {},
        QWidget* parent = nullptr);
    BroadcastRunViewModel* viewModel() const { return _viewModel; }

protected:
    QString moduleId() const override { return QStringLiteral("broadcasts.detail"); }
    QString contextTitle() const override { return QStringLiteral("This broadcast"); }
    const Json* entity() const override;
    Json serialize(const Json& run) const override
    {
        return BroadcastRunViewModel::serialize(_viewModel->sagaId(), run);
    }

private:
    void render();
    QWidget* header(const Json& run);
    QWidget* postCard(const broadcast_formats::RunPost& post, int number);

    BroadcastRunViewModel* _viewModel;
    LoadFaces* _faces;
    QVBoxLayout* _column;
    // What the faces were last given.
    std::optional<LoadState> _shownLoad;
    bool _shownEmpty = false;
};
