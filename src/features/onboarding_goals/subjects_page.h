#pragma once

#include "features/onboarding_goals/connect_beat_services.h"

#include <QSet>
#include <QWidget>

class ElegantTextField;
class LoadFaces;
class OnboardingProgressStrip;
class QVBoxLayout;
class SubjectsBeatViewModel;

// "/onboarding/subjects": what the assistant should keep an eye on, the
// accounts to wire up for each, the leader's own items, Continue and skip.
class OnboardingSubjectsPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingSubjectsPage(ConnectBeatServices services = {}, QWidget* parent = nullptr);

    SubjectsBeatViewModel* model() const { return _model; }
    ElegantTextField* addField() const { return _addField; }
    void addTypedItem();

private:
    void render();

    ConnectBeatServices _services;
    SubjectsBeatViewModel* _model = nullptr;
    OnboardingProgressStrip* _strip = nullptr;
    // The skeleton and the load failure stand in for the suggestions, the
    // field and the footer until the suggestions are read.
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _contentColumn = nullptr;
    QWidget* _addBox = nullptr;
    ElegantTextField* _addField = nullptr;
    QVBoxLayout* _footerColumn = nullptr;
    // The cards drawn open last time, so a card just opened or shut swings
    // its chevron.
    QSet<QString> _drawn;
    QSet<QString> _drawnExpanded;
    QSet<QString> _drawnSelected;
};
