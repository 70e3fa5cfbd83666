#pragma once

#include "data/artifacts/saga_review_data.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class ElegantCard;
class ElegantToneChip;
class KitLabel;
class QVBoxLayout;
class SagaReviewGridArtifact;
class SagaReviewRowTile;
class TextActionButton;

// The script of a call with its placeholders ("{{ first_name }}") in the
// accent colour, semi-bold.
class SagaReviewScriptView : public QWidget {
    Q_OBJECT
public:
    explicit SagaReviewScriptView(const QString& script, QWidget* parent = nullptr);
    // The script's pieces in order, each marked whether it is a placeholder.
    static QList<QPair<QString, bool>> pieces(const QString& script);
    QString html() const;

private:
    QString _script;
};

// "That's a big batch": sends the first few of a big section and holds
// the rest.
class SagaReviewCanaryBanner : public QWidget {
    Q_OBJECT
public:
    SagaReviewCanaryBanner(
        SagaReviewGridArtifact* artifact, int readyCount, QString unit, QWidget* parent = nullptr);
    void setReadyCount(int readyCount, const QString& unit);
    TextActionButton* button() const { return _button; }
    int count() const { return _count; }
    // Off when the acting member may not send.
    void setAllowed(bool allowed);

private:
    void send();
    void sync();

    QPointer<SagaReviewGridArtifact> _artifact;
    int _count = 0;
    QString _unit;
    bool _busy = false;
    bool _allowed = true;
    KitLabel* _text = nullptr;
    TextActionButton* _button = nullptr;
};

// One channel's block of the review: heading with its count, what the
// whole section says, the big-batch banner and the rows, one tile per post
// id (a tile follows its row when the order changes).
class SagaReviewSectionBlock : public QWidget {
    Q_OBJECT
public:
    static constexpr int canaryThreshold = 20;
    static constexpr int canarySize = 5;

    SagaReviewSectionBlock(SagaReviewGridArtifact* artifact, QWidget* parent = nullptr);
    void setSection(const SagaReviewSection& section, bool mayRelease);
    void syncSelection();

    QString heading() const;
    ElegantToneChip* countChip() const { return _chip; }
    SagaReviewCanaryBanner* banner() const { return _banner; }
    QWidget* headerCard() const { return _headerCard; }
    SagaReviewRowTile* tile(const QString& postId) const { return _tiles.value(postId); }
    QList<SagaReviewRowTile*> tiles() const;

private:
    void rebuildHeader(const SagaReviewHeader& header);

    QPointer<SagaReviewGridArtifact> _artifact;
    SagaReviewSection _section;
    bool _headerKnown = false;
    KitLabel* _title = nullptr;
    ElegantToneChip* _chip = nullptr;
    QVBoxLayout* _headerSlot = nullptr;
    QWidget* _headerCard = nullptr;
    SagaReviewCanaryBanner* _banner = nullptr;
    QVBoxLayout* _rows = nullptr;
    QHash<QString, SagaReviewRowTile*> _tiles;
    QStringList _order;
};
