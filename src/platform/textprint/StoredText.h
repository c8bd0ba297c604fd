#pragma once

// A text listing too long to hold in memory: the printing calls of TextDocument, each line
// written to a temporary file as it ends, so memory holds the line being written whatever
// the listing's length. It is read back a line at a time for the printer's stream or a file,
// for the sheets of its preview (kept in a page store on disk), or whole as a TextDocument.
//
//   auto text = std::make_shared<textprint::StoredText>();
//   text->spacing = textprint::LineSpacing::Lpi8;
//   text->print(0, line);                         // as many lines as the listing has
//   text->writeRaw(path, textprint::CodePage::Ascii, &error);
//   textprint::previewDialog(text, this)->exec();

#include "platform/report/Layout.h"
#include "platform/textprint/Canvas.h"
#include "platform/textprint/TextDocument.h"

#include <QDataStream>
#include <QTemporaryFile>

#include <functional>
#include <memory>

class QWidget;

namespace report {
class PreviewDialog;
}

namespace textprint {

class StoredText
{
public:
    QString title;
    Pitch pitch = Pitch::Cpi10;
    LineSpacing spacing = LineSpacing::Lpi6;
    int formLength = 66;
    bool autoNewPage = true;

    // Opens the file in the system's temporary folder; report::PageStoreError (Portuguese
    // message) when it cannot, and from the calls below when the file cannot be written or read.
    StoredText();
    StoredText(const StoredText&) = delete;
    StoredText& operator=(const StoredText&) = delete;

    // As TextDocument's.
    void print(int column, const QString& text, bool lineEnd = true, int style = Normal);
    void newLine(int n = 1);
    void newPage();
    int pageNumber() const { return m_pages; }
    int lineNumber() const { return m_line + 1; }

    // The listing read back in order: `line` for each line, `page` where a page ends and
    // another begins. The line being written (printed, not ended) comes last, as TextDocument
    // keeps it.
    void read(const std::function<void(const Line&)>& line, const std::function<void()>& page) const;
    // The whole listing in memory (small listings, checks).
    TextDocument document() const;

    // The printer's stream, as textprint::rawStream gives it for the same calls.
    QByteArray rawStream(CodePage codePage) const;
    // That stream written to a file a line at a time, under a temporary name renamed at the end;
    // false with a Portuguese message when it cannot be written.
    bool writeRaw(const QString& path, CodePage codePage, QString* error = nullptr) const;
    // The sheets of textprint::canvasDocument, made a sheet at a time into a page store on disk.
    report::Document canvas(const CanvasOptions& options = {}) const;

private:
    void endLine();
    void writeCheck() const;

    mutable QTemporaryFile m_file;
    QDataStream m_out;
    Line m_current;
    bool m_open = false; // the current line exists (something printed, or newLine passed it)
    int m_line = 0;      // the current line on its page, from 0
    int m_pages = 1;
};

// The preview of a stored listing (its sheets from canvas()), not shown yet; "Imprimir" as
// textprint::previewDialog's, with the listing's stream read back at the time.
report::PreviewDialog* previewDialog(std::shared_ptr<const StoredText> text, QWidget* parent = nullptr);

} // namespace textprint
