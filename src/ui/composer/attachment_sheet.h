#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// Where the home-style bar's attachment sheet takes files from.
enum class AttachmentPick { gallery, camera, document };

namespace attachment_sheet {

// The extensions the document picker offers.
QStringList documentExtensions();

// The file dialog filter of each picker ("Photos and videos (*.png ...)").
QString galleryFilter();
QString documentFilter();

// The sheet's face: a drag handle, the brand's name, "All Photos" and one
// row per source. `choose` is called with the row tapped. Without a camera
// the camera row says so and cannot be tapped.
QWidget* createBody(std::function<void(AttachmentPick)> choose, bool cameraAvailable);

// Whether the machine has a camera to take a photo with.
bool cameraAvailable();

// The platform pickers: the paths picked (empty when cancelled).
QStringList pickGallery(QWidget* parent);
QStringList pickDocuments(QWidget* parent);
// Shows the camera's picture with a shutter; resolves to the file of the
// photo taken (in the private attachment folder), or nothing.
QCoro::Task<std::optional<QString>> takePhoto(const QWidget* context);

} // namespace attachment_sheet
