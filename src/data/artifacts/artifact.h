#pragma once

#include "data/artifacts/document_format.h"
#include "net/http_error.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <optional>
#include <string>
#include <variant>

// Anything the side panel can show. An artifact holds its content in a form a
// viewer can draw and emits changed() when that content changes.
//
// The controller owns every artifact it opens and ends it with dispose(),
// which releases what the kind holds and deletes the object later; views
// keep a QPointer, so a discarded artifact never leaves a dangling view.
class Artifact : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The fixed lower-case kind word written into conversation bindings.
    virtual QString kind() const = 0;
    // Changes whenever the content the user sees changes.
    virtual QString fingerprint() const = 0;
    // The panel was shown or hidden while this artifact is open.
    virtual void onVisibilityChanged(bool visible) { }
    // Releases players, timers and listeners, then deletes the object after
    // the current event. Calling it again does nothing.
    void dispose();
    bool isDisposed() const { return _disposed; }

Q_SIGNALS:
    void changed();

protected:
    // What a kind releases on dispose().
    virtual void release() { }

private:
    bool _disposed = false;
};

// An artifact whose content the user can change and write back.
class EditableArtifact : public Artifact {
    Q_OBJECT
public:
    explicit EditableArtifact(QByteArray originalBytes = {}, QObject* parent = nullptr);

    virtual DocumentFormat format() const = 0;
    // The current content in its native format.
    virtual QByteArray serialize() const = 0;
    // Finishes work that must precede serialize(); nothing by default.
    virtual QCoro::Task<> flush();

    const QByteArray& originalBytes() const { return _originalBytes; }
    bool isDirty() const { return _dirty; }

    // Sets the dirty flag, notifying once; a dirty artifact is not notified again.
    void markDirty();
    // Replaces the original bytes when given, then clears the dirty flag,
    // notifying only when it was set.
    virtual void markClean(const std::optional<QByteArray>& newOriginalBytes = std::nullopt);
    // A save of `sent` succeeded: clean when the content is still what was
    // sent; otherwise `sent` becomes the original bytes and what was typed
    // meanwhile stays dirty for the next save.
    virtual void markSaved(const QByteArray& sent);

    // Lower-case hexadecimal SHA-256 of serialize().
    QString fingerprint() const override;

protected:
    // Clears the flag and notifies when it was set; for kinds whose own
    // change tracking finds the content back at its clean state.
    void clearDirty();
    void setOriginalBytes(const QByteArray& bytes) { _originalBytes = bytes; }

private:
    QByteArray _originalBytes;
    bool _dirty = false;
};

// Where the open item's bytes came from, and where saving writes them back.
struct UrlSource {
    QString url;
    // Relative to the general API host ("/documents/<id>/content").
    std::optional<QString> saveUrl {};
};
// Content that exists only in memory.
struct InlineSource { };
using ArtifactSource = std::variant<UrlSource, InlineSource>;

QString sourceTypeName(const ArtifactSource& source); // "UrlSource", "InlineSource"

// The item the panel controller holds while something is open.
struct OpenArtifact {
    QString id;
    QString title;
    std::optional<QString> summary;
    ArtifactSource source = InlineSource {};
    std::optional<DocumentFormat> formatHint;
    QPointer<Artifact> artifact;
    std::optional<QString> backendArtifactId;
    std::optional<QString> openedFromConversationId;
    std::optional<QString> refreshUrl;

    EditableArtifact* editable() const;
    // An editable artifact from an address that names where to save.
    bool canSaveToSource() const;
};

// A failed fetch of an artifact's bytes. An expired signed link answers 401,
// 403 or 410.
class ArtifactFetchException : public std::exception, public CarriesHttpError {
public:
    ArtifactFetchException(QString message, std::optional<int> statusCode, std::optional<HttpError> cause);

    const QString& message() const { return _message; }
    std::optional<int> statusCode() const { return _statusCode; }
    const std::optional<HttpError>& cause() const { return _cause; }
    bool isExpiredLink() const;

    const HttpError* httpError() const override { return _cause ? &*_cause : nullptr; }
    const char* what() const noexcept override { return _what.c_str(); }

private:
    QString _message;
    std::optional<int> _statusCode;
    std::optional<HttpError> _cause;
    std::string _what;
};

// What the image editor page is opened with.
struct ImageEditorPageArgs {
    QString documentId;
    std::optional<QString> imageUrl;
    std::optional<QString> fileName;
    std::optional<QString> conversationId;
};
