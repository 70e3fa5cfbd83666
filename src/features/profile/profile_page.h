#pragma once

#include "features/profile/profile_services.h"

#include <QPointer>
#include <QWidget>

class ProfileHubViewModel;
class QVBoxLayout;
class AppScaffold;
class KitLabel;

// "/profile", the Personalize hub: the profile card, what the assistant
// knows, the sources to track, the content prompts, the rules and the
// competitors. Every row opens the page that edits it.
class ProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePage(ProfileServices services = {}, QWidget* parent = nullptr);
    ~ProfilePage() override;

    ProfileHubViewModel* viewModel() const { return _model; }
    bool isExpandedLayout() const { return _expanded; }
    // The widgets tests look at (null when not shown).
    KitLabel* researchPreviewLabel() const { return _researchPreview; }
    QWidget* content() const { return _content; }
    QWidget* competitorsSlot() const { return _competitors; }

    // The Add Tracker dialog; a chosen type opens its form.
    void openAddTracker();
    // The back step of a lone hub asks "Exit App".
    void back();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QWidget* buildContent();
    QWidget* buildProfileCard();
    QWidget* buildResearch(int limit, int lineCap);
    QWidget* buildTrackers();
    QWidget* buildPrompts();
    QWidget* buildDecisions();
    QWidget* buildSkeleton();
    QWidget* buildError();

    ProfileServices _services;
    ProfileHubViewModel* _model;
    AppScaffold* _scaffold = nullptr;
    QVBoxLayout* _column = nullptr;
    QPointer<QWidget> _content;
    QPointer<QWidget> _competitors;
    KitLabel* _researchPreview = nullptr;
    bool _expanded = false;
    bool _rendered = false;
};
