#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class QWidget;

// Hands an image file to the platform's way of passing files on.
class ImageShare {
public:
    struct Request {
        QString filePath; // the file to hand on; the caller deletes it afterwards
        QString mimeType; // "image/png"
        QString subject;
        QString text;
        QString suggestedName; // the file name offered
    };
    struct Outcome {
        enum class Kind {
            shared, // a share sheet passed it on
            saved, // it was saved as `savedPath`
            dismissed, // the user closed the sheet or cancelled the save
            unavailable, // nothing on this platform can take it
        };
        Kind kind = Kind::unavailable;
        QString savedPath;
    };

    virtual ~ImageShare() = default;
    virtual QCoro::Task<Outcome> shareImage(Request request) = 0;

    // The desktop's: Linux has no share sheet, so a save dialog opens in
    // the Pictures folder (over `parent`) and the image is copied to the
    // chosen path.
    static std::shared_ptr<ImageShare> desktop(QWidget* parent);
};

// The Linux layer: a save dialog in the user's Pictures folder.
class SaveDialogImageShare : public ImageShare {
public:
    explicit SaveDialogImageShare(QWidget* parent);
    ~SaveDialogImageShare() override;
    QCoro::Task<Outcome> shareImage(Request request) override;

    // Copies `source` to `target` (replacing a file there), readable by the
    // owner alone until the user changes it; false when it fails.
    static bool copyTo(const QString& source, const QString& target);

private:
    struct Guard;
    std::unique_ptr<Guard> _parent;
};
