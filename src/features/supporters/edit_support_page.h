#pragma once

#include "features/supporters/supporters_services.h"

#include <QList>
#include <QWidget>

class EditSupportViewModel;
class PrimaryButton;

// The edit page of one relation, pushed by "/my-leaders".
class EditSupportPage : public QWidget {
    Q_OBJECT
public:
    EditSupportPage(EditSupportTarget target, SupportersServices services = {}, QWidget* parent = nullptr);
    EditSupportViewModel* viewModel() const { return _vm; }

private:
    void render();

    EditSupportViewModel* _vm;
    QList<QWidget*> _levelRows;
    PrimaryButton* _save;
    PrimaryButton* _withdraw;
};
