#pragma once

#include "base/loadable.h"
#include "data/attachments/attachment.h"
#include "data/planning/project.h"
#include "features/documents/documents_services.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Composer;
class KitLabel;
class QVBoxLayout;

// The ask dock under the studio: the shared composer with a request to
// the assistant about this work. The composer keeps the text and the
// staged files until the send was accepted.
class StudioAskDock : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<bool>(QString text, QList<Attachment> attachments)>;
    StudioAskDock(Send send, FeaturePresenter presenter, QWidget* parent = nullptr);

    Composer* composer() const { return _composer; }
    bool isSending() const { return _submission.isLoading(); }
    // The dock's send of the composer's text: a blank one, or one while
    // another runs, is not sent. True when the assistant took it.
    QCoro::Task<bool> send(QString text, QList<Attachment> attachments = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    Send _send;
    FeaturePresenter _presenter;
    Composer* _composer = nullptr;
    // The document sent to the conversation, on its way.
    LoadOnly _submission;
};

// "About this work": a project's summary and files, loaded once.
class AboutThisWorkRail : public QWidget {
    Q_OBJECT
public:
    using Load = std::function<QCoro::Task<std::optional<ProjectContext>>(QString projectId)>;
    AboutThisWorkRail(QString projectId, Load load, QWidget* parent = nullptr);

    QStringList lines() const; // what the rail shows below its label, in order
    bool isLoading() const { return !_context.isSettled(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> load();
    void render();

    QString _projectId;
    Load _load;
    // A failed read shows as a project without context.
    Loadable<std::optional<ProjectContext>> _context;
    QVBoxLayout* _content = nullptr;
};
