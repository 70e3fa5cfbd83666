#pragma once

#include "features/profile/profile_services.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class BrandKitEditorModel;
class BrandKitViewModel;
class CleanButton;
class LeaveGuard;
class SetupListPage;

// The form of one open kit card: every edit goes into its model at once;
// files upload as they are picked, one at a time, through the repository.
class BrandKitEditor : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> save; // none: no saving
        std::function<void()> cancel;
        std::function<void()> changed; // the model changed (dirtiness, files)
        // Picks files for a slot (its extensions); empty: nothing chosen.
        std::function<QStringList(const QStringList& extensions, bool many)> pick;
    };

    BrandKitEditor(BrandKitEditorModel* model, ProfileServices services, bool canEdit, Hooks hooks,
        QWidget* parent = nullptr);

    CleanButton* saveButton() const { return _save; }
    // Uploads `path` into a slot ("logo", ...) or, for "font", appends it.
    QCoro::Task<> upload(QString slot, QStringList paths);

private:
    BrandKitEditorModel* _model;
    ProfileServices _services;
    bool _canEdit;
    Hooks _hooks;
    CleanButton* _save = nullptr;
};

// "/profile/brand-kit": the leader's kits, each card opening in place into
// its editor; leaving with unsaved cards asks first and leaves after "Save"
// only when every card saved.
class BrandKitPage : public QWidget {
    Q_OBJECT
public:
    explicit BrandKitPage(
        ProfileServices services = {}, std::function<bool()> canManage = {}, QWidget* parent = nullptr);

    BrandKitViewModel* viewModel() const { return _model; }
    LeaveGuard* leaveGuard() const { return _guard; }
    SetupListPage* listPage() const { return _list; }

private:
    void render();
    QWidget* kitCard(int index);
    QWidget* newKitCard();

    ProfileServices _services;
    BrandKitViewModel* _model;
    LeaveGuard* _guard = nullptr;
    SetupListPage* _list = nullptr;
};
