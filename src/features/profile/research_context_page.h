#pragma once

#include "features/profile/profile_services.h"

#include <QWidget>

class ElegantIconButton;
class LeaveGuard;
class QPlainTextEdit;
class QVBoxLayout;
class ResearchContextViewModel;

// "About You": the research context in one editor, the gaps research left
// above it. Leaving with changes asks first; "Save" leaves only once the
// text is stored.
class ResearchContextPage : public QWidget {
    Q_OBJECT
public:
    explicit ResearchContextPage(
        const QString& researchContext = {}, ProfileServices services = {}, QWidget* parent = nullptr);
    ~ResearchContextPage() override;

    ResearchContextViewModel* viewModel() const { return _model; }
    LeaveGuard* leaveGuard() const { return _guard; }
    QPlainTextEdit* editor() const { return _editor; }
    ElegantIconButton* saveButton() const { return _save; }
    QWidget* gapsSection() const { return _gaps; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();

    ProfileServices _services;
    ResearchContextViewModel* _model;
    LeaveGuard* _guard = nullptr;
    QPlainTextEdit* _editor = nullptr;
    ElegantIconButton* _save = nullptr;
    QWidget* _skeleton = nullptr;
    QWidget* _gaps = nullptr;
    QVBoxLayout* _gapsColumn = nullptr;
    bool _gapsBuilt = false;
};

// The route's page: reads the profile, then shows ResearchContextPage with
// the text it read.
class ResearchContextRoutePage : public QWidget {
    Q_OBJECT
public:
    explicit ResearchContextRoutePage(ProfileServices services = {}, QWidget* parent = nullptr);
    ResearchContextPage* page() const { return _page; }

private:
    ResearchContextPage* _page = nullptr;
};
