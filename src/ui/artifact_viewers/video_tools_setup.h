#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class KitLabel;
class PrimaryButton;
class TextActionButton;
class VideoToolsCancelToken;
class VideoToolsManager;

// The one-time download of the video tools, without widgets: consent, the
// running download with its progress and cancel, and a failure that offers
// another try. It finishes at most once, with true once the tools are
// installed and false when the user declines or cancels.
class VideoToolsSetupModel : public QObject {
    Q_OBJECT
public:
    enum class Phase { consent, downloading, failed };

    explicit VideoToolsSetupModel(VideoToolsManager& manager, QObject* parent = nullptr);

    Phase phase() const { return _phase; }
    std::optional<double> progress() const { return _progress; }
    const std::optional<QString>& errorMessage() const { return _error; }
    const std::optional<QString>& sizeLabel() const { return _sizeLabel; }
    bool isClosed() const { return _closed; }
    QString bodyText() const;
    // "about 85 MB".
    static QString formatSize(qint64 bytes);

    // Reads the download size for the body text.
    void loadSize();
    void start();
    void cancel();
    void dismiss();

Q_SIGNALS:
    void changed();
    void finished(bool installed);

private:
    QCoro::Task<> install();
    void finish(bool installed);

    VideoToolsManager& _manager;
    Phase _phase = Phase::consent;
    std::optional<double> _progress;
    std::optional<QString> _error;
    std::optional<QString> _sizeLabel;
    std::shared_ptr<VideoToolsCancelToken> _token;
    bool _closed = false;
    int _attempt = 0;
};

// The dialog's card over the model: title, body, a progress bar while
// downloading and the phase's buttons.
class VideoToolsSetupCard : public QWidget {
    Q_OBJECT
public:
    explicit VideoToolsSetupCard(VideoToolsSetupModel* model, QWidget* parent = nullptr);
    QString bodyText() const;
    TextActionButton* secondaryButton() const { return _secondary; }
    PrimaryButton* primaryButton() const { return _primary; }
    bool showsProgress() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    QPointer<VideoToolsSetupModel> _model;
    KitLabel* _body = nullptr;
    QWidget* _bar = nullptr;
    TextActionButton* _secondary = nullptr;
    PrimaryButton* _primary = nullptr;
};

namespace artifact_viewers {
// Offers the video tools' download; true once they are installed.
QCoro::Task<bool> showVideoToolsSetupDialog(QPointer<QWidget> context);
} // namespace artifact_viewers
