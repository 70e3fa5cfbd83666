#pragma once

#include <QList>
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

    // The keep flags of an interrupt's table (all true at first).
    static std::shared_ptr<QList<bool>> keepFlagsFor(const QString& interruptKey, qsizetype rows);
    static QList<qint64> droppedOf(const QList<bool>& keepFlags);

private:
    void rebuildRows();

    QList<BatchProposalRow> _rows;
    std::shared_ptr<QList<bool>> _keep;
    QWidget* _rowsBox;
};
