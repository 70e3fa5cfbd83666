#pragma once

#include "base/loadable.h"
#include "data/artifacts/saga_review_data.h"
#include "ui/kit/kit_widget.h"

#include <QPointer>
#include <QWidget>

class ElegantIconButton;
class ElegantTextField;
class ElegantToneChip;
class KitAnimation;
class KitLabel;
class QHBoxLayout;
class QVBoxLayout;
class SagaReviewGridArtifact;
class TextActionButton;

// The small check box of a review row.
class SagaReviewRowCheckbox : public KitWidget {
    Q_OBJECT
public:
    // Its looks change over `changeMs`.
    explicit SagaReviewRowCheckbox(QWidget* parent = nullptr, int changeMs = 120);
    void setState(bool selected, bool disabled);
    bool isSelected() const { return _selected; }
    bool isInert() const { return _disabled; }
    // 0 the empty box .. 1 filled with its check mark, as shown now.
    qreal fillShown() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void toggled();

protected:
    void clicked() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool _selected = false;
    bool _disabled = true;
    int _changeMs;
    KitAnimation* _fill = nullptr;
    KitAnimation* _usable = nullptr;
};

// One drafted item of a broadcast review: recipient, summary, what blocks
// it, its status and outcome, and (opened) the full draft with its
// personalisation values, "Hold this one" and "Save changes".
//
// A tile stands for one post id: the review hands it each newer copy of
// that row (setRow), and it keeps whether it is open and saving across
// them. Values typed and not saved live in the artifact's draft for the
// post, so a refresh shows them instead of the server's.
class SagaReviewRowTile : public QWidget {
    Q_OBJECT
public:
    SagaReviewRowTile(SagaReviewGridArtifact* artifact, const SagaReviewRow& row, QWidget* parent = nullptr);

    const QString& postId() const { return _row.postId; }
    void setRow(const SagaReviewRow& row, bool striped);
    // The artifact's selection changed.
    void syncSelection();

    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded);
    bool isSaving() const { return _submission.isLoading(); }
    // Test access to the parts.
    SagaReviewRowCheckbox* checkbox() const { return _checkbox; }
    ElegantTextField* field(const QString& name) const;
    TextActionButton* holdButton() const { return _hold; }
    TextActionButton* saveButton() const { return _save; }
    ElegantToneChip* statusChip() const { return _chip; }
    QStringList shownTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildSummary();
    void rebuildDetail();
    void syncFields();
    void hold();
    void saveVariables();

    QPointer<SagaReviewGridArtifact> _artifact;
    SagaReviewRow _row;
    bool _striped = false;
    bool _expanded = false;
    // The save on its way.
    LoadOnly _submission;
    QStringList _fieldNames;

    SagaReviewRowCheckbox* _checkbox = nullptr;
    QVBoxLayout* _summary = nullptr;
    ElegantToneChip* _chip = nullptr;
    ElegantIconButton* _toggle = nullptr;
    QWidget* _detail = nullptr;
    QVBoxLayout* _detailLayout = nullptr;
    QList<ElegantTextField*> _fields;
    TextActionButton* _hold = nullptr;
    TextActionButton* _save = nullptr;
};
