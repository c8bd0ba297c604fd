#pragma once

// Text listings for dot-matrix printers: texts placed at columns of numbered lines,
// page by page, with the printer's pitch, line spacing, form length and styles, and
// the raw byte stream a printer (or a file) takes.
//
//   textprint::TextDocument doc;
//   doc.formLength = 64;
//   doc.spacing = textprint::LineSpacing::Lpi8;
//   doc.print(6, organ, false);       // at column 6, the line stays open
//   doc.print(14, registration);      // then the line ends
//   doc.newLine(2);
//   doc.newPage();
//   textprint::writeRaw(doc, path, textprint::CodePage::Cp850, &error);

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace textprint {

enum class Pitch { Cpi10, Cpi12, Cpi17 };
enum class LineSpacing { Lpi6, Lpi8 };
enum Style { Normal = 0, Bold = 1, Italic = 2, Underline = 4 };
// The printer's character table: code page 850 (multilingual), 1252 (Windows), or plain
// ASCII with the accents folded away ("Ç" -> "C").
enum class CodePage { Cp850, Cp1252, Ascii };

struct Span
{
    int column = 0; // 0-based
    QString text;
    int style = Normal;
};

struct Line
{
    std::vector<Span> spans; // in the order printed
};

struct Page
{
    std::vector<Line> lines;
};

class TextDocument
{
public:
    QString title;                  // the print job's name
    Pitch pitch = Pitch::Cpi10;
    LineSpacing spacing = LineSpacing::Lpi6;
    int formLength = 66;            // lines per page
    bool autoNewPage = true;        // a line past the form length opens a new page

    // Prints `text` at `column` (0-based) of the current line; with `lineEnd` the line
    // then ends. A text that reaches into an earlier text of the line overwrites it.
    void print(int column, const QString& text, bool lineEnd = true, int style = Normal);
    // Ends the current line and leaves n - 1 blank lines.
    void newLine(int n = 1);
    // Starts a new page (the current one ends where it is).
    void newPage();

    int pageNumber() const { return int(m_pages.size()); } // the page being written, 1 for the first
    int lineNumber() const { return m_line + 1; }          // the line being written on its page, from 1
    const std::vector<Page>& pages() const { return m_pages; }
    // A page as plain text lines (texts at their columns, no trailing blanks).
    QStringList pageText(int page) const;

private:
    Line& current();

    std::vector<Page> m_pages{Page{}};
    int m_line = 0;
};

// A line as printed: runs of one style each at their columns, a later text written over
// an earlier one where they meet, no trailing blanks.
std::vector<Span> lineRuns(const Line& line);

// The characters of a text in the code page; a character the code page lacks is
// folded to its letter without the accent, or "?".
QByteArray encode(const QString& text, CodePage codePage);
// The code page of a setting's text ("850", "1252", "ASCII"); 850 for anything else
// (PrintSettings.h reads the installation's setting and refuses anything else).
CodePage codePageFromSetting(const QString& setting);

// The printer's stream: ESC @, the line spacing (ESC 0 for 8 lines per inch, ESC 2 for
// 6), the form length (ESC C n), the pitch (ESC P 10 cpi, ESC M 12 cpi, ESC P + SI 17
// cpi), the lines with CR LF and the styles switched around their texts (ESC E/F bold,
// ESC 4/5 italic, ESC - 1/0 underline), FF between pages only.
QByteArray rawStream(const TextDocument& doc, CodePage codePage);
// The parts of that stream, for a listing written a line at a time: the opening (ESC @, the
// spacing, the form length, the pitch) and one line with its styles and CR LF, appended to `out`.
QByteArray rawOpening(LineSpacing spacing, int formLength, Pitch pitch);
void appendRawLine(QByteArray& out, const Line& line, CodePage codePage);
// The stream in the installation's code page (PrintSettings, config/impressao.ini);
// throws std::runtime_error with a Portuguese message when the setting cannot be read.
QByteArray rawStream(const TextDocument& doc);
// Writes the stream to a file (or a printer device) under a temporary name renamed at
// the end; false with a Portuguese message when it cannot be written. Without a code
// page, the installation's.
bool writeRaw(const TextDocument& doc, const QString& path, CodePage codePage, QString* error = nullptr);
bool writeRaw(const TextDocument& doc, const QString& path, QString* error = nullptr);

} // namespace textprint
