#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

// One compact row of a batch: a proposal the leader keeps or drops.
struct BatchProposalRow {
    QString title;
    std::optional<QString> tag;
    std::optional<QString> subtitle;
    QStringList detailItems;
    // Platform names; those without a logo are left out of the row.
    QStringList platforms {};
};

// The 14-pixel logos of the platforms that have one, 6 pixels apart in the
// secondary text colour; no space at all when none has a logo.
class PlatformMarks : public QWidget {
    Q_OBJECT
public:
    explicit PlatformMarks(const QStringList& platforms, QWidget* parent = nullptr);
    QStringList shownPlatforms() const { return _shown; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList _shown;
};

// The keep-or-drop table of the batching kinds. Its keep flags are shared
// with the kind's controller state and remembered per interrupt for the
// session, so they survive the approval card being made afresh.
class BatchProposalTable : public QWidget {
    Q_OBJECT
public:
    BatchProposalTable(const QString& title, QList<BatchProposalRow> rows,
        std::shared_ptr<QList<bool>> keepFlags, QWidget* parent);

    QList<qint64> droppedIndices() const;
    bool allDropped() const;
    void toggleKeep(qsizetype position);
    // A row with detail lines opens below itself to show them.
    void toggleExpanded(qsizetype position);
    bool isExpanded(qsizetype position) const { return _expanded.contains(position); }

    // The keep flags of an interrupt's table (all true at first).
    static std::shared_ptr<QList<bool>> keepFlagsFor(const QString& interruptKey, qsizetype rows);
    static QList<qint64> droppedOf(const QList<bool>& keepFlags);

private:
    void rebuildRows();

    QList<BatchProposalRow> _rows;
    std::shared_ptr<QList<bool>> _keep;
    QSet<qsizetype> _expanded;
    QWidget* _rowsBox;
};
