#pragma once

#include "base/loadable.h"
#include "data/dashboard/dashboard_config.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QWidget>

#include <functional>

class CircularLoader;
class DashboardConfigViewModel;
class HandleReorderColumn;
class KitLabel;
class LoadFaces;
class PrimaryButton;
class TextActionButton;

// "Reorder widgets": every shown tile as a row, put into a new order by
// dragging and saved in one go. The draft is read from the configuration
// once, when the sheet opens. closeRequested(saved) asks the opener to close
// it; openCatalogRequested() follows a close when the empty sheet's "Edit
// widgets" is pressed.
class ReorderWidgetsSheet : public QWidget {
    Q_OBJECT
public:
    static QString emptyText();
    static QString loadFailedText();

    ReorderWidgetsSheet(
        DashboardConfigViewModel& config, QHash<QString, QString> titles, QWidget* parent = nullptr);

    // Where a failed save is shown; unset members: the kit's over the sheet.
    void setPresenter(FeaturePresenter presenter);

    QStringList draftOrder() const;
    QString titleFor(const QString& shapeId) const;
    bool isSaving() const { return _submission.isLoading(); }
    bool showsLoadFailure() const { return _draft.isEmpty() && _vmLoadFailed; }

    void moveRow(int oldPosition, int newPosition);
    void save();
    void cancel();
    void editWidgets();

    // What the sheet says instead of the rows (null while they show).
    KitLabel* message() const;
    PrimaryButton* saveButton() const { return _save; }
    PrimaryButton* editButton() const { return _edit; }

Q_SIGNALS:
    void closeRequested(bool saved);
    void openCatalogRequested();

private:
    QCoro::Task<> doSave(QStringList order);
    void render();

    DashboardConfigViewModel& _config;
    FeaturePresenter _presenter;
    QHash<QString, QString> _titles;
    QList<WidgetCustomization> _draft;
    // The new order's save.
    LoadOnly _submission;
    bool _vmLoadFailed = false;
    LoadFaces* _faces;
    HandleReorderColumn* _rows = nullptr;
    QWidget* _rowsBox;
    PrimaryButton* _edit;
    TextActionButton* _cancel;
    PrimaryButton* _save;
    CircularLoader* _spinner;
};

// Opens the reorder sheet over the window of `context`; true when a new
// order was saved. `openCatalog` runs after the empty sheet's "Edit widgets"
// closed it. A refused save is told through `presenter`.
QCoro::Task<bool> showReorderWidgetsSheet(const QWidget* context, DashboardConfigViewModel& config,
    QHash<QString, QString> titles, std::function<void()> openCatalog, FeaturePresenter presenter);
