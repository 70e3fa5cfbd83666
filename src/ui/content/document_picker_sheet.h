#pragma once

#include "base/loadable.h"
#include "data/chat_records/bound_artifact.h"
#include "data/chat_records/document.h"
#include "ui/kit/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>

#include <functional>

class KitAnimation;
class LoadFaces;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// Loads the documents of the user's library in the given format groups (the
// caller's document service: first page, at most 100). Throws on a failure;
// the exception's what() is shown to the user.
using DocumentFetch = std::function<QCoro::Task<QList<Document>>(QStringList formats)>;

// A document the picker lists, with its kind ("markdown", "csv", "xlsx").
struct DocumentPickerEntry {
    Document document;
    QString kind;
};

// One kind chip: shows whether its kind is selected; a click toggles it.
class DocumentKindChip : public KitWidget {
    Q_OBJECT
public:
    DocumentKindChip(const QString& kind, const QString& label, QWidget* parent = nullptr);

    QString kind() const { return _kind; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

Q_SIGNALS:
    void toggled(const QString& kind);

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT toggled(_kind); }

private:
    QString _kind;
    QString _label;
    bool _selected = false;
    KitAnimation* _selection;
};

// One listed document: kind icon, name over summary, age; shaded on hover,
// picked on a click anywhere.
class DocumentPickerRow : public KitWidget {
    Q_OBJECT
public:
    DocumentPickerRow(DocumentPickerEntry entry, const QDateTime& now, QWidget* parent = nullptr);

    const DocumentPickerEntry& entry() const { return _entry; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(const DocumentPickerEntry& entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void interactionChanged() override;
    void clicked() override { Q_EMIT picked(_entry); }

private:
    DocumentPickerEntry _entry;
    QString _age;
    KitAnimation* _hover;
};

// The sheet in which the user brings a markdown, CSV or Excel document of the
// library into a conversation. It loads the library once, when created, and
// filters the loaded list by the search text and the selected kinds (none
// selected: all kinds). picked() carries the chosen document as a referenced
// BoundArtifact; closeRequested() asks the opener to close it.
class DocumentPickerSheet : public KitWidget {
    Q_OBJECT
public:
    explicit DocumentPickerSheet(DocumentFetch fetch, QWidget* parent = nullptr);

    using QWidget::show;

    // Opens the sheet in the window of `context` (over a 25 % black barrier;
    // a barrier tap closes it). A pick closes the dialog first and then calls
    // `onPicked`; completes when the dialog has closed.
    static QCoro::Task<> show(
        const QWidget* context, DocumentFetch fetch, std::function<void(const BoundArtifact&)> onPicked);

    // The kind of a document by its extension, else its MIME type; empty when
    // it has none (such a document is never listed).
    static QString kindOf(const Document& document);
    // The listed documents, in library order.
    static QList<DocumentPickerEntry> visible(
        const QList<Document>& documents, const QString& searchText, const QSet<QString>& kinds);
    static BoundArtifact toBoundArtifact(const DocumentPickerEntry& entry);
    // "3d ago", "5h ago", "12m ago", or "Just now" under a minute (and for a
    // time in the future).
    static QString formattedAge(const QDateTime& createdAt, const QDateTime& now);

    // Loading from creation until the library answered.
    bool isLoading() const { return !_documents.isSettled(); }
    std::optional<QString> error() const { return _documents.failure(); }
    QSet<QString> selectedKinds() const { return _kinds; }
    void toggleKind(const QString& kind);
    QLineEdit* searchField() const { return _search; }
    // The failure or empty message in place of the list (empty while rows
    // are shown).
    QString messageText() const;
    // The rows listed now, in library order.
    QList<DocumentPickerRow*> rows() const;

Q_SIGNALS:
    void picked(const BoundArtifact& artifact);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void themeChanged() override;

private:
    static bool matches(
        const DocumentPickerEntry& entry, const QString& searchText, const QSet<QString>& kinds);
    QCoro::Task<> doLoad(DocumentFetch fetch);
    void buildRows();
    void rebuild();

    Loadable<QList<Document>> _documents;
    QSet<QString> _kinds;
    QLineEdit* _search;
    QLabel* _title;
    QWidget* _searchBox;
    QList<DocumentKindChip*> _chips;
    LoadFaces* _faces = nullptr;
    QScrollArea* _scroll;
    QVBoxLayout* _rowsLayout;
    QList<DocumentPickerRow*> _rows; // every listable document's, made once
    QString _messageText;
};
