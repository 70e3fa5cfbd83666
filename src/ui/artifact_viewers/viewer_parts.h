#pragma once

#include "ui/kit/kit_icons.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ArtifactPanelController;
class KitLabel;
class TextActionButton;

// A centred spinner over the document canvas with a line under it
// ("Loading PDF…").
class ViewerLoading : public QWidget {
    Q_OBJECT
public:
    explicit ViewerLoading(const QString& text, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* _text = nullptr;
};

// A centred icon, a message and, when given a retry, "Try again".
class ViewerMessage : public QWidget {
    Q_OBJECT
public:
    ViewerMessage(KitIcon icon, QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QString message() const;
    void setRetryVisible(bool visible);
    TextActionButton* retryButton() const { return _retry; }

Q_SIGNALS:
    void retry();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* _message = nullptr;
    TextActionButton* _retry = nullptr;
};

namespace artifact_viewers {
// A fresh link for a failed one: through the vendor refresh address when
// there is one, else the controller's renewal for the backend id; none
// when neither works.
QCoro::Task<std::optional<QString>> refreshArtifactUrl(ArtifactPanelController* controller,
    std::optional<QString> backendArtifactId, std::optional<QString> refreshUrl);
// An expired signed link (401, 403 or 410) among the failures of a fetch.
bool isExpiredLink(std::exception_ptr error);
} // namespace artifact_viewers
