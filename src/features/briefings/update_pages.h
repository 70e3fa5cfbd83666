#pragma once

#include "data/insights/social_update.h"
#include "features/briefings/briefings_parts.h"
#include "features/briefings/briefings_services.h"
#include "features/briefings/update_view_models.h"
#include "shell/single_entity_screen_context.h"

#include <QWidget>

class AppScaffold;
class LoadFaces;
class QVBoxLayout;

// "How this developed": the story timeline of an update.
class StoryTimelineSection : public QWidget {
    Q_OBJECT
public:
    StoryTimelineSection(const SocialUpdate& update, BriefingsServices services, QWidget* parent = nullptr);
    StoryTimelineViewModel* viewModel() const { return _viewModel; }

private:
    void render();

    StoryTimelineViewModel* _viewModel;
    QVBoxLayout* _column;
    // What the list was built from, so a row's own change keeps the rows.
    QString _shownKey;
    QHash<QString, KitLabel*> _rowBodies;
};

// The view of an update in hand: who posted it, what the assistant makes of
// it and would do next, how the story developed, what was said, the source
// and engagement, and the off-target feedback. The updates feed pushes it
// with a tapped item; it registers no screen context of its own.
class UpdateDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit UpdateDetailPage(
        SocialUpdate update, BriefingsServices services = {}, QWidget* parent = nullptr);
    const SocialUpdate& update() const { return _update; }
    const BriefingsServices& services() const { return _services; }
    // The sections shown, by name ("header", "seeing", "next", "timeline",
    // "image", "quoted", "transcript", "said", "source", "engagement",
    // "offTarget"), for tests.
    QStringList sectionNames() const;
    QWidget* section(const QString& name) const;

    bool openSource() const;
    // Sends the off-target note; true when the server confirmed it.
    QCoro::Task<bool> sendFeedback(QString note) const;

private:
    void addSection(const QString& name, QWidget* widget);
    QWidget* headerCard();
    QWidget* seeingCard();
    QWidget* nextCard();
    QWidget* transcriptCard();
    QWidget* saidCard();
    QWidget* quotedCard();
    QWidget* sourceCard();
    QWidget* engagementCard();
    QWidget* offTargetRow();

    SocialUpdate _update;
    BriefingsServices _services;
    QVBoxLayout* _column;
    QList<QPair<QString, QWidget*>> _sections;
};

// "/updates/:id": loads the update (with its retries), then shows it in
// UpdateDetailPage; registers "updates.detail" while it is shown.
class UpdateDetailByIdPage : public QWidget, public SingleEntityScreenContext<SocialUpdate> {
    Q_OBJECT
public:
    explicit UpdateDetailByIdPage(QString id, BriefingsServices services = {}, QWidget* parent = nullptr);
    UpdateByIdViewModel* viewModel() const { return _viewModel; }
    UpdateDetailPage* detail() const { return _detail; }
    // The loading and failure faces; null once the update shows.
    LoadFaces* faces() const { return _faces; }

protected:
    QString moduleId() const override { return QStringLiteral("updates.detail"); }
    const SocialUpdate* entity() const override;
    Json serialize(const SocialUpdate& update) const override;

private:
    void render();

    UpdateByIdViewModel* _viewModel;
    QVBoxLayout* _layout;
    // The bar and the faces until the update comes, then the update's page.
    AppScaffold* _frame = nullptr;
    LoadFaces* _faces = nullptr;
    UpdateDetailPage* _detail = nullptr;
    std::optional<UpdateByIdViewModel::Body> _shownBody;
};
