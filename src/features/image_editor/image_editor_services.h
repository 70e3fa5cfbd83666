#pragma once

#include "data/account/session_context.h"
#include "data/artifacts/artifact_io.h"
#include "data/artifacts/brand_kit.h"
#include "data/artifacts/image_editor_assets.h"
#include "data/chat_records/document.h"
#include "studio/studio_dialogs.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ArtifactPanelController;
class DioClient;
class QWidget;

// What the image editor reaches: the shared client (downloads, the library,
// the brand kits, background removal, fonts, canvas assist, saving), the
// artifact panel, the library picker, the picture scaling and the dialogs.
// A default value uses the application's; tests replace single members.
struct ImageEditorServices {
    DioClient* client = nullptr; // null: the application's
    ArtifactPanelController* artifactPanel = nullptr; // null: the application's
    // A library record; nothing when there is none or the look-up failed.
    // Unset: the document service over `client`.
    std::function<QCoro::Task<std::optional<Document>>(QString id)> getDocument;
    // The library picture dialog: the picked document, nothing when closed
    // without a pick. Unset: nothing is picked.
    std::function<QCoro::Task<std::optional<Document>>()> pickLibraryImage;
    // A brand thumbnail's bytes (a PNG at most 128 pixels on its longer
    // side, or the bytes unchanged when they are no picture), made off the
    // UI thread. Unset: downscaleForBrandThumbnail on the thread pool.
    std::function<QCoro::Task<QByteArray>(QByteArray bytes)> thumbnail;
    StudioDialogs dialogs;
    // Leaves the page's route; unset: the router's pop, or the signed-in
    // user's home when nothing lies under the page (the onboarding walker
    // until onboarding is complete).
    std::function<void(QWidget* page)> pop;
    // The session the home is chosen by; unset: the application's.
    std::function<std::optional<SessionContext>()> session;

    DioClient& http() const;
    ArtifactPanelController* panel() const;
    QCoro::Task<std::optional<Document>> document(QString id) const;
    QCoro::Task<QByteArray> makeThumbnail(QByteArray bytes) const;
    void popPage(QWidget* page) const;

    static void setApplicationArtifactPanel(ArtifactPanelController* panel);
};

// The longest side of a brand thumbnail.
inline constexpr int brandThumbnailSide = 128;
// Decodes `bytes` as a raster picture; one longer than 128 pixels on its
// longer side is scaled down to it, and the result is encoded as PNG. Bytes
// that do not decode (an SVG file) come back unchanged. Pure: safe on any
// thread.
QByteArray downscaleForBrandThumbnail(const QByteArray& bytes);
