#pragma once

#include "data/attachments/attachment_intake.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class AttachmentStagingController;
class QMimeData;

// Lets the leader drop files anywhere on a page: installed on the widget the
// page sits in, it shows the drop overlay while files are dragged over it and
// stages dropped files through the attachment intake into the given list
// (folders are skipped with a warning). Disabled, it takes no drop.
class AttachmentDropRegion : public QObject {
    Q_OBJECT
public:
    AttachmentDropRegion(QWidget* target, AttachmentStagingController* staging, QObject* parent = nullptr);

    void setEnabled(bool enabled);
    // Asked at each drag: the region takes files only while it holds (and
    // setEnabled allows).
    void setEnabledTest(std::function<bool()> test) { _enabledTest = std::move(test); }
    bool isEnabled() const { return _enabled && (!_enabledTest || _enabledTest()); }
    bool isDragging() const { return _dragging; }
    // Unset: the installed one (ComposerRequests).
    void setUploader(AttachmentIntake::UploadOperation upload) { _upload = std::move(upload); }
    // The drop itself: true when it held files or folders.
    bool handleDrop(const QMimeData* mime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setDragging(bool dragging);

    QPointer<QWidget> _target;
    QPointer<AttachmentStagingController> _staging;
    QWidget* _overlay = nullptr;
    AttachmentIntake::UploadOperation _upload;
    std::function<bool()> _enabledTest;
    bool _enabled = true;
    bool _dragging = false;
};
