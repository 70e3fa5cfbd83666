#pragma once

#include "data/chat_records/document.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

class DioClient;
class QWidget;

// "Insert an image": the library's pictures (the first 100) in a grid of
// four columns; the picked document, nothing when closed without a pick.
// Thumbnails load as their cells scroll into view.
QCoro::Task<std::optional<Document>> pickLibraryImage(QPointer<QWidget> over, DioClient* client);
