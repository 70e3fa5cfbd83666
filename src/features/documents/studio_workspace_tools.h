#pragma once

#include "data/planning/project.h"
#include "features/documents/documents_services.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ElegantTextField;
class KitLabel;
class PrimaryButton;
class QVBoxLayout;

// The ask dock under the studio: a request to the assistant about this
// work. The text stays in the field until the send was accepted.
class StudioAskDock : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<bool>(QString text)>;
    StudioAskDock(Send send, FeaturePresenter presenter, QWidget* parent = nullptr);

    ElegantTextField* field() const { return _field; }
    bool isSending() const { return _sending; }
    QCoro::Task<> send();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    Send _send;
    FeaturePresenter _presenter;
    ElegantTextField* _field = nullptr;
    PrimaryButton* _button = nullptr;
    bool _sending = false;
};

// "About this work": a project's summary and files, loaded once.
class AboutThisWorkRail : public QWidget {
    Q_OBJECT
public:
    using Load = std::function<QCoro::Task<std::optional<ProjectContext>>(QString projectId)>;
    AboutThisWorkRail(QString projectId, Load load, QWidget* parent = nullptr);

    QStringList lines() const; // what the rail shows below its label, in order
    bool isLoading() const { return _loading; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> load();
    void render();

    QString _projectId;
    Load _load;
    bool _loading = true;
    std::optional<ProjectContext> _context;
    QVBoxLayout* _content = nullptr;
};
