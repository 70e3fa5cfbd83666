#pragma once

#include "data/core/media_asset.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <stdexcept>

class QLabel;
class QStackedWidget;
class ViewerActionButton;

// Thrown by MediaViewerServices::saveToPhotos when the gallery refuses access.
struct MediaAccessDenied : std::runtime_error {
    MediaAccessDenied()
        : std::runtime_error("photo access denied")
    { }
};

// What the viewer needs from outside the kit: the download of a picture's
// bytes, the photo gallery, the share sheet and the outside application for
// videos. A missing function makes its action fail with the action's toast.
struct MediaViewerServices {
    std::function<QCoro::Task<QByteArray>(QString url)> fetchBytes;
    std::function<QCoro::Task<>(QByteArray bytes)> saveToPhotos;
    std::function<QCoro::Task<>(QByteArray bytes, QString mimeType)> share;
    std::function<void(const QString& url)> openExternal;
};

// The full-window pager over media items: a black page with a close button,
// the "2 / 5" counter and, for pictures, "Share" and "Save to photos"
// (disabled while either runs; the running one shows a spinner). Pictures
// are fitted, zoomable with the wheel and pannable by dragging; videos show
// their poster and "Open video", which hands the url to the outside player.
// Left and Right turn the page, Escape closes.
class MediaViewer : public QWidget {
    Q_OBJECT
public:
    enum class MediaAction { none, save, share };

    MediaViewer(
        QList<MediaAsset> assets, int initialIndex, MediaViewerServices services, QWidget* parent = nullptr);
    ~MediaViewer() override;

    int currentIndex() const { return _index; }
    void setCurrentIndex(int index);
    QString counterText() const;
    MediaAction runningAction() const { return _action; }
    // "_MediaAction.share"
    static QString actionName(MediaAction action);
    // Whether Share and Save are offered for the current page, and enabled.
    bool actionsShown() const;
    // Hides "Share" and "Save to photos" on every page (a viewer that only
    // shows pictures).
    void setPictureActionsShown(bool shown);
    bool actionsEnabled() const { return _action == MediaAction::none; }
    // "image:3:https://..." / "video:0:..."
    QString pageKey(int index) const;
    QWidget* page(int index) const;

    void save();
    void share();
    void openVideo(int index);

Q_SIGNALS:
    void closed();
    void actionFinished(MediaViewer::MediaAction action);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> doSave(MediaAsset asset);
    QCoro::Task<> doShare(MediaAsset asset);
    void setAction(MediaAction action);
    void refreshChrome();

    QList<MediaAsset> _assets;
    MediaViewerServices _services;
    int _index = 0;
    MediaAction _action = MediaAction::none;
    bool _pictureActions = true;
    QStackedWidget* _pages = nullptr;
    QLabel* _counter = nullptr;
    ViewerActionButton* _shareButton = nullptr;
    ViewerActionButton* _saveButton = nullptr;
};
