#include "artifact_test_util.h"
#include "data/artifacts/document_format_detector.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/url_artifacts.h"

#include "test_environment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using Format = std::optional<DocumentFormat>;
Q_DECLARE_METATYPE(Format)
Q_DECLARE_METATYPE(DocumentFormat)

class TstArtifactFormats : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatTable()
    {
        QCOMPARE(document_format::text(DocumentFormat::pptx), QStringLiteral("DocumentFormat.pptx"));
        QCOMPARE(document_format::extension(DocumentFormat::deck), QStringLiteral("quiro.html"));
        QCOMPARE(document_format::extension(DocumentFormat::audio), QStringLiteral("mp3"));
        QCOMPARE(document_format::mimeType(DocumentFormat::audio), QByteArray("audio/mpeg"));
        QCOMPARE(document_format::mimeType(DocumentFormat::magazine), QByteArray("text/html"));
        QStringList buffers;
        for (DocumentFormat f : allDocumentFormats) {
            if (!document_format::isMedia(f))
                buffers << document_format::name(f);
        }
        QCOMPARE(buffers, QStringList({ "markdown", "csv", "xlsx" }));
        QCOMPARE(document_format::attachmentFileType(DocumentFormat::pdf), AttachmentFileType::DOCUMENT);
        QCOMPARE(document_format::attachmentFileType(DocumentFormat::video), AttachmentFileType::VIDEO);
        QCOMPARE(toString(ArtifactViewMode::edit), QStringLiteral("ArtifactViewMode.edit"));
    }

    void fromPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Format>("expected");
        QTest::newRow("upper-case extension") << "Report.PDF" << Format(DocumentFormat::pdf);
        QTest::newRow("no extension") << "Notes" << Format();
        QTest::newRow("trailing dot") << "Notes." << Format();
        QTest::newRow("deck with query") << "q3/deck.quiro.html?v=2" << Format(DocumentFormat::deck);
        QTest::newRow("magazine with fragment")
            << "issue.magazine.html#p4" << Format(DocumentFormat::magazine);
        QTest::newRow("plain html") << "page.html" << Format();
        QTest::newRow("dot in the query") << "https://x.test/file.csv?v=1.2" << Format();
        QTest::newRow("doc") << "old.doc" << Format(DocumentFormat::docx);
        QTest::newRow("heic") << "IMG.HEIC" << Format(DocumentFormat::image);
        QTest::newRow("ogg") << "a.ogg" << Format(DocumentFormat::audio);
        // Names in plain ASCII are read in place, others through their lower
        // case: both give the same answers.
        QTest::newRow("deck in capitals") << "Board.QUIRO.HTML" << Format(DocumentFormat::deck);
        QTest::newRow("extension before a query") << "a.PDF?x=1" << Format(DocumentFormat::pdf);
        QTest::newRow("empty fragment") << "a.Md#" << Format(DocumentFormat::markdown);
        QTest::newRow("query before the dot") << "a?b.pdf" << Format(DocumentFormat::pdf);
        QTest::newRow("only an extension") << ".md" << Format(DocumentFormat::markdown);
        QTest::newRow("longest extension") << "notes.MarkDown" << Format(DocumentFormat::markdown);
        QTest::newRow("longer than any") << "notes.markdowns" << Format();
        QTest::newRow("trailing space") << "a.pdf " << Format();
        QTest::newRow("accented name") << QString::fromUtf8("Résumé.PDF") << Format(DocumentFormat::pdf);
        QTest::newRow("accented deck")
            << QString::fromUtf8("Präsentation.Quiro.html") << Format(DocumentFormat::deck);
        QTest::newRow("kelvin sign lowers to k")
            << QString::fromUtf8("clip.M\u212AV") << Format(DocumentFormat::video);
        QTest::newRow("accented extension") << QString::fromUtf8("a.pdfé") << Format();
    }
    void fromPath()
    {
        QFETCH(QString, path);
        QFETCH(Format, expected);
        QCOMPARE(DocumentFormatDetector::fromPath(path), expected);
    }

    void fromUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Format>("expected");
        QTest::newRow("reads the path, not the query")
            << "https://x.test/file.csv?v=1.2" << Format(DocumentFormat::csv);
        QTest::newRow("format query") << "https://x.test/download?format=CSV" << Format(DocumentFormat::csv);
        QTest::newRow("ext query") << "https://x.test/download?ext=Docx" << Format(DocumentFormat::docx);
        QTest::newRow("unknown format falls to ext")
            << "https://x.test/download?format=zip&ext=png" << Format(DocumentFormat::image);
        QTest::newRow("signed pdf segment")
            << "https://s.test/files/abc/pdf?sig=1" << Format(DocumentFormat::pdf);
        QTest::newRow("unsigned pdf segment") << "https://s.test/files/abc/pdf" << Format();
    }
    void fromUrl()
    {
        QFETCH(QString, url);
        QFETCH(Format, expected);
        QCOMPARE(DocumentFormatDetector::fromUrl(url), expected);
    }

    void fromBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Format>("expected");
        QTest::newRow("empty") << QByteArray() << Format();
        QTest::newRow("pdf") << QByteArray("%PDF-1.7\n") << Format(DocumentFormat::pdf);
        QTest::newRow("short pdf prefix") << QByteArray("%PD") << Format(DocumentFormat::markdown);
        QTest::newRow("workbook zip")
            << zipOf({ { "[Content_Types].xml", "<Types/>" }, { "xl/workbook.xml", "<workbook/>" } })
            << Format(DocumentFormat::xlsx);
        QTest::newRow("word zip") << zipOf(
            { { "[Content_Types].xml", "<Types/>" }, { "word/document.xml", "<w/>" } })
                                  << Format(DocumentFormat::docx);
        QTest::newRow("slides zip") << zipOf({ { "ppt/presentation.xml", "<p/>" } })
                                    << Format(DocumentFormat::pptx);
        QTest::newRow("other zip") << zipOf({ { "readme.txt", "hi" } }) << Format();
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n....") << Format(DocumentFormat::image);
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0....") << Format(DocumentFormat::image);
        QTest::newRow("webp") << QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16) << Format(DocumentFormat::image);
        QTest::newRow("wav") << QByteArray("RIFF\0\0\0\0WAVEfmt ", 16) << Format(DocumentFormat::audio);
        QTest::newRow("mp4") << QByteArray("\0\0\0\x18"
                                           "ftypisom\0\0\0\0",
            16) << Format(DocumentFormat::video);
        QTest::newRow("heic") << QByteArray("\0\0\0\x18"
                                            "ftypheic\0\0\0\0",
            16) << Format(DocumentFormat::image);
        QTest::newRow("webm") << QByteArray("\x1A\x45\xDF\xA3....") << Format(DocumentFormat::video);
        QTest::newRow("mp3 with tag") << QByteArray("ID3\x04....") << Format(DocumentFormat::audio);
        QTest::newRow("csv at exactly two commas a line")
            << QByteArray("a,b,c,d\n1,2,3,4\n") << Format(DocumentFormat::csv);
        QTest::newRow("too few commas") << QByteArray("a,b,c\n1,2,3\n") << Format(DocumentFormat::markdown);
        QTest::newRow("one line without newline")
            << QByteArray("a,b,c,d,e") << Format(DocumentFormat::markdown);
    }
    void fromBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Format, expected);
        QCOMPARE(DocumentFormatDetector::fromBytes(bytes), expected);
    }

    // A media file is saved under the extension of what it is: its own
    // name's when that agrees with its bytes, else its bytes', else the
    // format's usual one.
    void mediaExtension_data()
    {
        const QByteArray jpeg("\xFF\xD8\xFF\xE0....");
        const QByteArray webm("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x84webm");
        const QByteArray wav("RIFF\0\0\0\0WAVEfmt ", 16);
        QTest::addColumn<DocumentFormat>("format");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("jpeg by its bytes")
            << DocumentFormat::image << QStringList { "Sunset", "https://x.io/f/1" } << jpeg << "jpg";
        QTest::newRow("jpeg keeps its name's spelling")
            << DocumentFormat::image << QStringList { "photo.JPEG" } << jpeg << "jpeg";
        QTest::newRow("a name the bytes contradict")
            << DocumentFormat::image << QStringList { "photo.png" } << jpeg << "jpg";
        QTest::newRow("name from the address, query cut")
            << DocumentFormat::image << QStringList { "Pic", "https://x.io/a/pic.webp?sig=1.png" }
            << QByteArray("????") << "webp";
        QTest::newRow("a name of another kind")
            << DocumentFormat::image << QStringList { "report.pdf" } << jpeg << "jpg";
        QTest::newRow("png") << DocumentFormat::image << QStringList { "chart" }
                             << QByteArray("\x89PNG\r\n\x1a\n....") << "png";
        QTest::newRow("gif") << DocumentFormat::image << QStringList {} << QByteArray("GIF89a") << "gif";
        QTest::newRow("webm") << DocumentFormat::video << QStringList { "Clip" } << webm << "webm";
        QTest::newRow("matroska") << DocumentFormat::video << QStringList { "Clip" }
                                  << QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x82\x88matroska") << "mkv";
        QTest::newRow("quicktime") << DocumentFormat::video << QStringList { "Clip" }
                                   << QByteArray("\0\0\0\x14"
                                                 "ftypqt  \0\0\0\0",
                                          16)
                                   << "mov";
        QTest::newRow("mp4") << DocumentFormat::video << QStringList { "Clip.mov" }
                             << QByteArray("\0\0\0\x18"
                                           "ftypisom\0\0\0\0",
                                    16)
                             << "mov";
        QTest::newRow("wav") << DocumentFormat::audio << QStringList { "Voice note" } << wav << "wav";
        QTest::newRow("ogg") << DocumentFormat::audio << QStringList { "memo" } << QByteArray("OggS\0\2")
                             << "ogg";
        QTest::newRow("flac") << DocumentFormat::audio << QStringList { "memo" } << QByteArray("fLaC")
                              << "flac";
        QTest::newRow("m4a") << DocumentFormat::audio << QStringList { "memo" }
                             << QByteArray("\0\0\0\x18"
                                           "ftypM4A \0\0\0\0",
                                    16)
                             << "m4a";
        QTest::newRow("mp3 frames") << DocumentFormat::audio << QStringList { "memo" }
                                    << QByteArray("\xFF\xFB\x90\x64") << "mp3";
        QTest::newRow("unknown bytes, a name of the kind")
            << DocumentFormat::audio << QStringList { "memo.opus" } << QByteArray("????") << "opus";
        QTest::newRow("nothing known")
            << DocumentFormat::video << QStringList { "Clip" } << QByteArray("????") << "mp4";
        QTest::newRow("no bytes") << DocumentFormat::audio << QStringList {} << QByteArray() << "mp3";
        QTest::newRow("not media") << DocumentFormat::csv << QStringList { "t.txt" } << QByteArray("a,b")
                                   << "csv";
    }
    void mediaExtension()
    {
        QFETCH(DocumentFormat, format);
        QFETCH(QStringList, names);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(DocumentFormatDetector::mediaExtension(format, names, bytes), expected);
    }

    void fromBytesLooksOnlyAtTheFirstKilobyte()
    {
        // Commas after the first 1,024 bytes do not make text a table.
        QByteArray text = QByteArray(1100, 'x') + QByteArray(",,,,,,,,\n", 9).repeated(50);
        text[10] = '\n';
        QCOMPARE(DocumentFormatDetector::fromBytes(text), Format(DocumentFormat::markdown));
    }

    void kindsAndIcons()
    {
        QCOMPARE(DocumentFormatDetector::fromKind("markdown"), Format(DocumentFormat::markdown));
        QCOMPARE(DocumentFormatDetector::fromKind("Markdown"), Format());
        QCOMPARE(DocumentFormatDetector::fromKind("md"), Format());
        QCOMPARE(DocumentFormatDetector::fromKind("saga-review-grid"), Format());
        QCOMPARE(DocumentFormatDetector::iconForKind("Markdown"), char32_t(0xE0CC));
        QCOMPARE(DocumentFormatDetector::iconForKind("csv"), char32_t(0xE326));
        QCOMPARE(DocumentFormatDetector::iconForKind("weird"), char32_t(0xE0C0));
        QCOMPARE(DocumentFormatDetector::detect("notes", QByteArray("a,b,c\n1,2,3\n4,5,6\n")),
            Format(DocumentFormat::markdown));
        QCOMPARE(DocumentFormatDetector::detect("notes", QByteArray("a,b,c,d\n1,2,3,4\n")),
            Format(DocumentFormat::csv));
        QCOMPARE(DocumentFormatDetector::detect("notes"), Format());
    }

    void editableArtifactNotifiesOnceAndCleansWithoutNoise()
    {
        std::unique_ptr<MarkdownBuffer> buffer(MarkdownBuffer::fromBytes({}));
        QCOMPARE(buffer->rawMarkdown(), QString());
        QVERIFY(!buffer->isDirty());
        QSignalSpy changed(buffer.get(), &Artifact::changed);
        buffer->markDirty();
        buffer->markDirty();
        QCOMPARE(changed.count(), 1);
        buffer->markClean();
        QCOMPARE(changed.count(), 2);
        buffer->markClean(QByteArray("new"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(buffer->originalBytes(), QByteArray("new"));
    }

    void markdownChangeTracking()
    {
        std::unique_ptr<MarkdownBuffer> buffer(MarkdownBuffer::fromBytes({}));
        QSignalSpy changed(buffer.get(), &Artifact::changed);
        buffer->setText("x");
        QVERIFY(buffer->isDirty());
        buffer->setText("");
        QVERIFY(!buffer->isDirty());
        QCOMPARE(changed.count(), 2);

        buffer->setText("saved");
        buffer->markClean();
        buffer->setText("later");
        buffer->revertToClean();
        QCOMPARE(buffer->rawMarkdown(), QStringLiteral("saved"));
        QVERIFY(!buffer->isDirty());

        buffer->setText(QStringLiteral("é"));
        QCOMPARE(buffer->serialize(), QByteArray("\xC3\xA9"));
        const int before = int(changed.count());
        buffer->markManuscript(true);
        buffer->markManuscript(true);
        QCOMPARE(changed.count(), before + 1);
    }

    void markdownPrettyPrintsJson()
    {
        std::unique_ptr<MarkdownBuffer> pretty(MarkdownBuffer::fromBytes("{\"a\":1}", true));
        QCOMPARE(pretty->rawMarkdown(), QStringLiteral("{\n  \"a\": 1\n}"));
        std::unique_ptr<MarkdownBuffer> text(MarkdownBuffer::fromBytes("not {json", true));
        QCOMPARE(text->rawMarkdown(), QStringLiteral("not {json"));
        std::unique_ptr<MarkdownBuffer> bad(MarkdownBuffer::fromBytes("a\xFF"
                                                                      "b"));
        QCOMPARE(bad->rawMarkdown(), QStringLiteral("a\uFFFDb"));
    }

    // Indenting adds a line and the depth's indent per element: a text whose
    // indented form would pass the bound (many elements nested deep) is
    // shown as it came, so a small file cannot become a gigabyte of spaces.
    void prettyPrintingIsBounded_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("indented");
        const auto nested = [](int depth, const QByteArray& inner) -> QByteArray {
            return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
        };
        QByteArray zeros = "0";
        for (int i = 1; i < 100'000; ++i)
            zeros += ",0";
        QTest::newRow("many elements, 200 deep") << nested(200, zeros) << false;
        QTest::newRow("many elements, 2 deep") << nested(2, zeros) << true;
        QTest::newRow("a few elements, 200 deep") << nested(200, "1,2,3") << true;
        QByteArray members = "{";
        for (int i = 0; i < 20'000; ++i)
            members += (i ? ",\"" : "\"") + QByteArray::number(i) + "\":{\"a\":[1,{\"b\":2}]}";
        QTest::newRow("an ordinary object") << members + "}" << true;
    }
    void prettyPrintingIsBounded()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, indented);
        std::unique_ptr<MarkdownBuffer> buffer(MarkdownBuffer::fromBytes(json, true));
        const QString& text = buffer->rawMarkdown();
        QCOMPARE(text != QString::fromUtf8(json), indented);
        QVERIFY(text.size()
            <= MarkdownBuffer::maxPrettyGrowth * json.size() + MarkdownBuffer::maxPrettyExtraBytes);
        if (indented)
            QCOMPARE(text.toUtf8(), QByteArray::fromStdString(json::parse(json)->dump(2)));
    }

    void fingerprints()
    {
        std::unique_ptr<MarkdownBuffer> a(MarkdownBuffer::fromBytes("same"));
        std::unique_ptr<MarkdownBuffer> b(MarkdownBuffer::fromBytes("same"));
        QCOMPARE(a->fingerprint(), b->fingerprint());
        QCOMPARE(a->fingerprint().size(), 64);
        DeckArtifact deck("d1", "Deck", "https://x.test/d", std::nullopt);
        QCOMPARE(deck.fingerprint(), QStringLiteral("deck:d1:unknown"));
        deck.updateAfterSave("h2", "https://x.test/d2");
        QCOMPARE(deck.fingerprint(), QStringLiteral("deck:d1:h2"));
        deck.forgetFingerprint();
        QCOMPARE(deck.fingerprint(), QStringLiteral("deck:d1:unknown"));
        ImageArtifact image("https://x.test/a.png");
        image.reloadFrom("https://x.test/b.png");
        QCOMPARE(image.fingerprint(), QStringLiteral("image:https://x.test/a.png"));
        QCOMPARE(image.currentUrl(), QStringLiteral("https://x.test/b.png"));
    }

    void canSaveToSource()
    {
        std::unique_ptr<MarkdownBuffer> md(MarkdownBuffer::fromBytes("x"));
        PdfArtifact pdf("https://x.test/a.pdf");
        OpenArtifact item;
        item.artifact = &pdf;
        item.source = UrlSource { "https://x.test/a.pdf", QStringLiteral("/documents/1/content") };
        QVERIFY(!item.canSaveToSource());
        item.artifact = md.get();
        QVERIFY(item.canSaveToSource());
        item.source = UrlSource { "https://x.test/a.md", std::nullopt };
        QVERIFY(!item.canSaveToSource());
        item.source = InlineSource {};
        QVERIFY(!item.canSaveToSource());
    }

    void disposeReleasesLater()
    {
        QPointer<MarkdownBuffer> buffer = MarkdownBuffer::fromBytes("x");
        buffer->dispose();
        buffer->dispose();
        QVERIFY(buffer);
        QTRY_VERIFY(!buffer);
    }
};

VESK_TEST_MAIN(TstArtifactFormats)

#include "tst_artifact_formats.moc"
