#pragma once

#include "data/core/subject.h"
#include "features/operating_places/branch_form_view_model.h"
#include "features/operating_places/constituency_picker_view_model.h"
#include "features/operating_places/operates_subjects_view_model.h"
#include "navigation/router_leave_check.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppScaffold;
class CleanButton;
class ElegantIconButton;
class ElegantTextField;
class KitLabel;
class QVBoxLayout;

// "/profile/operates-subjects": "What you run".
class OperatesSubjectsPage : public QWidget {
    Q_OBJECT
public:
    explicit OperatesSubjectsPage(OperatingPlacesServices services = {}, QWidget* parent = nullptr);

    OperatesSubjectsViewModel* viewModel() const { return _model; }
    // Built rows, for tests: the subject rows by subject id.
    QWidget* content() const { return _content; }

private:
    void render();
    QCoro::Task<std::optional<Subject>> pickConstituency();

    OperatingPlacesServices _services;
    OperatesSubjectsViewModel* _model = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _column = nullptr;
    ElegantIconButton* _reload = nullptr;
};

// The "Pick a constituency" dialog's face.
class ConstituencyPicker : public QWidget {
    Q_OBJECT
public:
    // `cancel` closes the picker without a place (its "Cancel" buttons).
    ConstituencyPicker(OperatingPlacesServices services, ConstituencyPickerViewModel::Close close,
        QWidget* parent = nullptr, std::function<void()> cancel = {});
    ConstituencyPickerViewModel* viewModel() const { return _model; }

private:
    void render();

    ConstituencyPickerViewModel* _model;
    KitLabel* _title;
    QWidget* _searchFace;
    QWidget* _customFace;
    QVBoxLayout* _results;
    ElegantTextField* _customName;
    CleanButton* _add;
    QList<QWidget*> _cancelButtons;
    QString _shownKey;
};

// "/profile/operates-subjects/add" and ".../:id/edit": the place form.
class BranchFormPage : public QWidget {
    Q_OBJECT
public:
    BranchFormPage(QString category, std::optional<Subject> subject, OperatingPlacesServices services = {},
        QWidget* parent = nullptr);
    ~BranchFormPage() override;

    BranchFormViewModel* viewModel() const { return _model; }
    ElegantTextField* nameField() const { return _name; }
    CleanButton* saveButton() const { return _save; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void leave(bool saved);

    OperatingPlacesServices _services;
    BranchFormViewModel* _model = nullptr;
    ElegantTextField* _name = nullptr;
    QWidget* _coverage = nullptr;
    QVBoxLayout* _coverageColumn = nullptr;
    KitLabel* _banner = nullptr;
    ElegantCard* _bannerCard = nullptr;
    CleanButton* _save = nullptr;
    RouterLeaveCheck _leaveCheck;
};
