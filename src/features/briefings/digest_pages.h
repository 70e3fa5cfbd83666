#pragma once

#include "features/briefings/briefings_parts.h"
#include "features/briefings/digest_view_models.h"
#include "shell/single_entity_screen_context.h"

#include <QHash>
#include <QStaticText>
#include <QWidget>

class KitLabel;
class LoadFaces;
class QVBoxLayout;
class UnifiedMarkdownWidget;

// The narration card: the play button, the two lines and the slider. A
// position report repaints only the slider and the time line.
class NarrationCard : public QWidget {
    Q_OBJECT
public:
    explicit NarrationCard(DigestDetailViewModel* viewModel, QWidget* parent = nullptr);
    QWidget* button() const { return _button; }
    QWidget* slider() const { return _slider; }
    KitLabel* firstLine() const { return _first; }
    KitLabel* secondLine() const { return _second; }

    // Brings the button and the lines in line with the view model.
    void render();
    // The position moved: the slider and the time text only.
    void renderPosition();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DigestDetailViewModel* _viewModel;
    QWidget* _button;
    QWidget* _spinner;
    QWidget* _slider;
    KitLabel* _first;
    KitLabel* _second;
};

// "/digest/latest" and "/digest/:id": one brief with its narration.
class DigestDetailPage : public QWidget, public SingleEntityScreenContext<Digest> {
    Q_OBJECT
public:
    explicit DigestDetailPage(
        std::optional<QString> id, BriefingsServices services = {}, QWidget* parent = nullptr);
    ~DigestDetailPage() override;
    DigestDetailViewModel* viewModel() const { return _viewModel; }
    AppScaffold* frame() const { return _frame; }
    NarrationCard* narration() const { return _narration; }
    UnifiedMarkdownWidget* brief() const { return _brief; }

protected:
    QString moduleId() const override { return QStringLiteral("digests.detail"); }
    QString contextTitle() const override { return QStringLiteral("This digest"); }
    const Digest* entity() const override;
    Json serialize(const Digest& digest) const override { return DigestDetailViewModel::serialize(digest); }

private:
    void render();

    DigestDetailViewModel* _viewModel;
    AppScaffold* _frame;
    LoadFaces* _faces;
    QVBoxLayout* _column;
    // What the faces were last given.
    std::optional<LoadState> _shownLoad;
    bool _shownEmpty = false;
    NarrationCard* _narration = nullptr;
    UnifiedMarkdownWidget* _brief = nullptr;
};

// "/digests": "Your Digests", the briefs by day.
class DigestsListPage : public QWidget {
    Q_OBJECT
public:
    explicit DigestsListPage(BriefingsServices services = {}, QWidget* parent = nullptr);
    DigestsListViewModel* viewModel() const { return _viewModel; }
    briefings_parts::PaintedRowList* list() const { return _list; }

private:
    void render();
    int rowHeight(int row, int width) const;
    void paintRow(QPainter& painter, const QRect& rect, int row, bool hovered) const;

    DigestsListViewModel* _viewModel;
    LoadFaces* _faces;
    QVBoxLayout* _column;
    briefings_parts::PaintedRowList* _list = nullptr;
    QWidget* _shown = nullptr;
    QList<DigestListRow> _rows;
    struct PreviewCache {
        int width = -1;
        QString id;
        QStaticText text;
    };
    mutable QHash<int, PreviewCache> _previews;
};
