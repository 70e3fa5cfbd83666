#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The bar above the CSV grid: the name box (the current cell's reference),
// the row and column commands and a hint, which is the first thing to go on
// a narrow panel. Its height, the name box's width and the hint's face
// follow the zoom it sits under. Its buttons only ask; the grid acts.
class CsvGridToolbar : public QWidget {
    Q_OBJECT
public:
    explicit CsvGridToolbar(QWidget* parent);

    // "B3", or "" without a current cell (shown as a dash).
    void setCellRef(const QString& ref);
    QString nameBoxText() const;

Q_SIGNALS:
    void insertRowRequested();
    void duplicateRowRequested();
    void deleteRowsRequested();
    void insertColumnRequested();
    void renameColumnRequested();
    // -1 for left, 1 for right.
    void moveColumnRequested(int step);
    void deleteColumnRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showCellRef();

    QLabel* _nameBox;
    QLabel* _hint;
    QString _cellRef;
};
