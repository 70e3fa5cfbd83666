#pragma once

#include <QPointer>
#include <QWidget>

class QTableView;
class QTabBar;
class QLabel;
class QVBoxLayout;
class XlsxBuffer;

// A workbook in the panel: one sheet at a time as a read-only grid (display
// sorting, moving, resizing and hiding columns change the view only) and a
// strip of sheet tabs under it. The tab picked becomes the workbook's active
// sheet; a viewer made for a workbook that has one shows it.
class XlsxViewer : public QWidget {
    Q_OBJECT
public:
    explicit XlsxViewer(XlsxBuffer* buffer, QWidget* parent = nullptr);

    const QString& activeSheet() const { return _activeSheet; }
    void showSheet(const QString& name);
    QTableView* grid() const { return _grid; }
    QTabBar* tabs() const { return _tabs; }
    // The truncation note shown above a sheet the reader cut short.
    QString noteText() const;

private:
    void buildGrid();

    QPointer<XlsxBuffer> _buffer;
    QString _activeSheet;
    QVBoxLayout* _layout;
    QTableView* _grid = nullptr;
    QTabBar* _tabs = nullptr;
    QLabel* _note = nullptr;
};
