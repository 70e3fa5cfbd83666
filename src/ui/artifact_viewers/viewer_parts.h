#pragma once

#include "data/artifacts/document_format.h"
#include "ui/kit/kit_icons.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ArtifactPanelController;
class CircularLoader;
class KitLabel;
class ViewerProgressRing;

// A centred spinner over the document canvas with a line under it
// ("Loading PDF…"). Given a fraction, the spinner becomes a ring that fills
// with it and the percentage shows under the line.
class ViewerLoading : public QWidget {
    Q_OBJECT
public:
    explicit ViewerLoading(const QString& text, QWidget* parent = nullptr);
    QString text() const;
    // 0..1, or none while the size is unknown (the spinner).
    void setProgress(std::optional<qreal> fraction);
    std::optional<qreal> progress() const { return _progress; }
    // "42%", empty while the size is unknown.
    QString percentText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* _text = nullptr;
    KitLabel* _percent = nullptr;
    CircularLoader* _spinner = nullptr;
    ViewerProgressRing* _ring = nullptr;
    std::optional<qreal> _progress;
};

namespace artifact_viewers {
// A fresh link for a failed one: through the vendor refresh address when
// there is one, else the controller's renewal for the backend id; none
// when neither works.
QCoro::Task<std::optional<QString>> refreshArtifactUrl(ArtifactPanelController* controller,
    std::optional<QString> backendArtifactId, std::optional<QString> refreshUrl);
// An expired signed link (401, 403 or 410) among the failures of a fetch.
bool isExpiredLink(std::exception_ptr error);

// A link a viewer downloads, and how it is renewed when it has expired.
struct RenewableLink {
    // The link to fetch now.
    std::function<QString()> current;
    // Takes the renewed link (the view may reload from it too).
    std::function<void(const QString&)> adopt;
    QPointer<ArtifactPanelController> controller;
    std::optional<QString> backendArtifactId;
    std::optional<QString> refreshUrl;
    // Storage and vendor links never get the bearer token.
    bool skipAuth = true;

    // A refresh address or a backend id to renew through.
    bool canRenew() const;
};

// Fetches the link; when it answers as expired and can be renewed, renews
// it once, adopts the fresh link and fetches that. None when `owner` went
// away meanwhile (nothing adopted then); otherwise the bytes, or the last
// failure thrown.
QCoro::Task<std::optional<QByteArray>> fetchRenewingOnce(QPointer<QObject> owner, RenewableLink link);

// A viewer's "Download": the link fetched (renewed once), the save dialog
// under `fileName`, and a toast for the outcome; nothing when the dialog
// was cancelled or `context` went away. For an image, video or audio file
// `fileName` is its name or title: the file is offered under the extension
// of what it is (DocumentFormatDetector::mediaExtension).
struct ViewerDownload {
    RenewableLink link;
    QString fileName;
    DocumentFormat format = DocumentFormat::markdown;
    QString savedText = QStringLiteral("Saved");
    QString failedTitle;
    // Empty: the failure's own sentence.
    QString failedMessage;
    // Empty: an expired link fails like any other failure.
    QString expiredTitle;
    QString expiredMessage;
    // The expired toast's "Retry".
    std::function<void()> retry;
};
QCoro::Task<> downloadToFile(QPointer<QWidget> context, ViewerDownload job);
// Starts downloadToFile framed by `setBusy(true)` and `setBusy(false)`
// (the control's "Saving…" and back); the second call only while
// `context` is still there.
void startDownload(QWidget* context, ViewerDownload job, std::function<void(bool busy)> setBusy);
// The error toast of a link that timed out, with "Retry".
void showExpiredToast(
    QWidget* context, const QString& title, const QString& message, std::function<void()> retry);
} // namespace artifact_viewers
