#pragma once

#include "features/profile/profile_services.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class LoadFaces;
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
    // The face on show: the skeleton, the error or the content's host.
    QWidget* content() const;
    QWidget* competitorsSlot() const { return _competitors; }

    // The Add Tracker dialog; a chosen type opens its form.
    void openAddTracker();
    // A back request from the system (not the frame's back arrow): pops, and
    // on a lone hub asks "Exit App".
    void back();

private:
    void render();
    void followWidth();
    QWidget* buildContent();
    QWidget* buildProfileCard();
    QWidget* buildResearch(int limit, int lineCap);
    QWidget* buildTrackers();
    QWidget* buildPrompts();
    QWidget* buildDecisions();
    QWidget* buildSkeleton();

    ProfileServices _services;
    ProfileHubViewModel* _model;
    AppScaffold* _scaffold = nullptr;
    QVBoxLayout* _column = nullptr;
    LoadFaces* _faces = nullptr;
    QWidget* _contentHost = nullptr;
    QVBoxLayout* _contentLayout = nullptr;
    // The content built last, in its host.
    QPointer<QWidget> _content;
    // The layout form the loading face was built for.
    std::optional<bool> _skeletonExpanded;
    QPointer<QWidget> _competitors;
    KitLabel* _researchPreview = nullptr;
    bool _expanded = false;
    bool _rendered = false;
};
