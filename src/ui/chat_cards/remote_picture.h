#pragma once

#include "base/loadable.h"
#include "ui/kit/kit_widget.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class CircularLoader;

// A picture from a local file or a web address, cropped to cover its box
// with rounded corners. While it loads a small ring shows the share of its
// bytes received, or spins while the total is unknown; when it cannot
// be had, a fallback glyph, a muted block or nothing, as set. Remote pictures
// come through ChatCardFetch (no bearer token off the service hosts).
class RemotePicture : public KitWidget {
    Q_OBJECT
public:
    enum class State { idle, loading, loaded, failed };

    // `logicalSize` empty: the width follows the layout and the height the
    // aspect ratio.
    RemotePicture(QSize logicalSize, qreal radius, QWidget* parent = nullptr);

    // Loads `localPath` when a file exists there (falling back to `url` when
    // it does not decode), else `url`; neither: failed.
    void setSource(const QString& url, const std::optional<QString>& localPath = std::nullopt);
    void setAspectRatio(qreal ratio) { _ratio = ratio; }
    void setFallbackGlyph(char32_t glyph) { _fallbackGlyph = glyph; }
    void setEmptyOnFailure(bool empty) { _emptyOnFailure = empty; }

    State state() const;
    const QImage& image() const { return _image; }
    // Where the shown picture came from ("local", "remote", "" while none).
    QString origin() const { return _origin; }
    // The share of the download received (0..1) while a remote picture
    // loads and its size is known; none otherwise (the ring spins).
    std::optional<qreal> progress() const { return _progress; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return _size.isEmpty(); }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void stateChanged(RemotePicture::State state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadRemote(LoadState::Ticket ticket);
    void finish(const QImage& image, const QString& origin);
    void onProgress(qint64 received, qint64 total);

    QSize _size;
    qreal _radius;
    qreal _ratio = 1.0;
    char32_t _fallbackGlyph = 0;
    bool _emptyOnFailure = false;
    QString _url;
    // The newest source's load: a newer setSource() drops the answers of
    // the older one.
    LoadOnly _load;
    QImage _image;
    QString _origin;
    std::optional<qreal> _progress;
    CircularLoader* _spinner;
};
