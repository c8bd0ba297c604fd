/*
 * Builds a listing in memory and turns it into plain text or into the bytes a dot-matrix printer
 * takes. Printing only collects spans on the current line; nothing is overlaid or trimmed until
 * the line is read. Then the spans are painted onto a row of cells, the cells are grouped into
 * runs of one style, and the runs are encoded with escape codes between them. The opening and the
 * single line are functions of their own, so a listing kept elsewhere can produce the same stream.
 */
#include "platform/textprint/TextDocument.h"

#include "platform/system/PrivateFile.h"
#include "platform/textprint/PrintSettings.h"

#include <QFileInfo>

#include <array>
#include <stdexcept>

namespace textprint {

// Breaks the page if the form is full, then makes sure the line exists. The page must be looked up
// after newPage, which adds to m_pages and sets m_line back to 0. The reference returned holds
// only until the next page or line is added.
Line& TextDocument::current()
{
    if (autoNewPage && formLength > 0 && m_line >= formLength)
        newPage();
    auto& lines = m_pages.back().lines;
    if (int(lines.size()) <= m_line)
        lines.resize(size_t(m_line) + 1);
    return lines[size_t(m_line)];
}

// Ending a line only moves m_line on. The page break waits for the next line to begin, so a full
// last page is not followed by an empty one. A negative column becomes 0, which cellsOf relies on
// when it turns columns into indexes.
void TextDocument::print(int column, const QString& text, bool lineEnd, int style)
{
    Line& line = current();
    line.spans.push_back(Span{std::max(0, column), text, style});
    if (lineEnd)
        ++m_line;
}

void TextDocument::newLine(int n)
{
    for (int i = 0; i < n; ++i) {
        // Called for its effect: it creates the line even when nothing was printed on it, so a
        // blank line takes its place on the page.
        current();
        ++m_line;
    }
}

void TextDocument::newPage()
{
    m_pages.emplace_back();
    m_line = 0;
}

namespace {

struct Cell
{
    QChar ch = u' ';
    int style = Normal;
};

// The line's characters at their columns; a later text overwrites an earlier one.
std::vector<Cell> cellsOf(const Line& line)
{
    std::vector<Cell> cells;
    for (const Span& s : line.spans) {
        // Cells between two texts keep the default, a blank in Normal style. "ABCDE" at column 0
        // and then "xy" at column 3 give "ABCxy"; blanks in the later text overwrite as well.
        const size_t end = size_t(s.column) + size_t(s.text.size());
        if (cells.size() < end)
            cells.resize(end);
        for (qsizetype i = 0; i < s.text.size(); ++i)
            cells[size_t(s.column) + size_t(i)] = Cell{s.text[i], s.style};
    }
    // Underlined blanks at the end stay, since the printer draws a line under them.
    while (!cells.empty() && cells.back().ch == u' ' && !(cells.back().style & Underline))
        cells.pop_back();
    return cells;
}

// Code page 850 for U+00A0 to U+00FF (0: none).
constexpr std::array<unsigned char, 96> kCp850 = {
    0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE,
    0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98};

// Code page 1252 above U+00FF.
char cp1252Extra(char16_t u)
{
    // 0 means that the table has no such character, and encodeChar then falls back to folded.
    switch (u) {
    case 0x20AC: return char(0x80);
    case 0x201A: return char(0x82);
    case 0x201E: return char(0x84);
    case 0x2026: return char(0x85);
    case 0x2018: return char(0x91);
    case 0x2019: return char(0x92);
    case 0x201C: return char(0x93);
    case 0x201D: return char(0x94);
    case 0x2022: return char(0x95);
    case 0x2013: return char(0x96);
    case 0x2014: return char(0x97);
    default: return 0;
    }
}

// A character without its accent ("ç" -> "c"), or "?" when it has no plain letter.
char folded(QChar c)
{
    if (c.unicode() < 0x80)
        return char(c.unicode());
    // The decomposition puts the letter before its marks, so the first printable ASCII character
    // is the one wanted: "ç" becomes "c" and a cedilla mark, and "c" is returned. One character in
    // gives one out, which keeps the columns of the line.
    const QString base = QString(c).normalized(QString::NormalizationForm_KD);
    for (QChar b : base)
        if (b.unicode() >= 0x20 && b.unicode() < 0x7F)
            return char(b.unicode());
    switch (c.unicode()) {
    case 0x00BA: return 'o';
    case 0x00AA: return 'a';
    case 0x2013:
    case 0x2014: return '-';
    case 0x2018:
    case 0x2019: return '\'';
    case 0x201C:
    case 0x201D: return '"';
    default: return '?';
    }
}

// Tries the code page first and folds what it lacks. A long dash (U+2014) is 0x97 in 1252 but "-"
// in 850 and ASCII, while the euro sign, 0x80 in 1252, has no plain letter and becomes "?" in the
// other two.
char encodeChar(QChar c, CodePage cp)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return char(u);
    switch (cp) {
    case CodePage::Cp850:
        if (u >= 0xA0 && u <= 0xFF && kCp850[u - 0xA0])
            return char(kCp850[u - 0xA0]);
        break;
    case CodePage::Cp1252:
        if (u >= 0xA0 && u <= 0xFF)
            return char(u);
        if (const char e = cp1252Extra(u))
            return e;
        break;
    case CodePage::Ascii:
        break;
    }
    return folded(c);
}

constexpr char kEsc = 0x1B;

// Sends codes only for the bits that differ. From Bold to Bold with Underline only the underline
// code goes out; between equal styles the result is empty.
QByteArray styleSwitch(int from, int to)
{
    QByteArray out;
    auto flip = [&](int bit, const char* on, const char* off) {
        if ((from & bit) != (to & bit))
            out.append(kEsc).append((to & bit) ? on : off);
    };
    flip(Bold, "E", "F");
    flip(Italic, "4", "5");
    // Underline takes a byte of value 1 or 0 as its argument. flip appends C strings, where a zero
    // byte would end the text, so this one is built by hand.
    if ((from & Underline) != (to & Underline))
        out.append(kEsc).append('-').append((to & Underline) ? char(1) : char(0));
    return out;
}

} // namespace

// The runs follow one another from column 0 without gaps, so joining their texts gives the whole
// line. Bold "Ab" at column 3 gives a Normal run of three blanks and a Bold run at column 3.
// Neighbouring texts of one style merge into one run.
std::vector<Span> lineRuns(const Line& line)
{
    std::vector<Span> runs;
    const std::vector<Cell> cells = cellsOf(line);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (runs.empty() || runs.back().style != cells[i].style)
            runs.push_back(Span{int(i), QString(), cells[i].style});
        runs.back().text += cells[i].ch;
    }
    return runs;
}

// The index starts at 0, unlike pageNumber(), and one out of range gives an empty list.
QStringList TextDocument::pageText(int page) const
{
    QStringList out;
    if (page < 0 || page >= int(m_pages.size()))
        return out;
    for (const Line& line : m_pages[size_t(page)].lines) {
        QString text;
        for (const Span& run : lineRuns(line))
            text += run.text;
        // lineRuns keeps underlined blanks at the end; plain text has no use for them.
        while (text.endsWith(u' '))
            text.chop(1);
        out << text;
    }
    return out;
}

QByteArray encode(const QString& text, CodePage codePage)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(encodeChar(c, codePage));
    return out;
}

CodePage codePageFromSetting(const QString& setting)
{
    return parseCodePage(setting).value_or(CodePage::Cp850);
}

// The order matters: ESC @ resets the printer and would undo settings sent before it, and ESC C
// counts its lines at the spacing in force, so the spacing goes first.
QByteArray rawOpening(LineSpacing spacing, int formLength, Pitch pitch)
{
    QByteArray out;
    out.append(kEsc).append('@');
    out.append(kEsc).append(spacing == LineSpacing::Lpi8 ? '0' : '2');
    // The length travels in a single byte: 66 goes out as 0x42. Outside 1 to 127 the command is
    // left out and the printer keeps its own form length.
    if (formLength > 0 && formLength < 128)
        out.append(kEsc).append('C').append(char(formLength));
    switch (pitch) {
    case Pitch::Cpi10: out.append(kEsc).append('P'); break;
    case Pitch::Cpi12: out.append(kEsc).append('M'); break;
    case Pitch::Cpi17: out.append(kEsc).append('P').append(char(0x0F)); break;
    }
    return out;
}

void appendRawLine(QByteArray& out, const Line& line, CodePage codePage)
{
    int style = Normal;
    for (const Span& run : lineRuns(line)) {
        out.append(styleSwitch(style, run.style));
        style = run.style;
        out.append(encode(run.text, codePage));
    }
    // Each line ends in Normal style, so the next can start from Normal without knowing what came
    // before.
    out.append(styleSwitch(style, Normal));
    out.append("\r\n");
}

QByteArray rawStream(const TextDocument& doc, CodePage codePage)
{
    QByteArray out = rawOpening(doc.spacing, doc.formLength, doc.pitch);
    const auto& pages = doc.pages();
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            out.append('\f');
        for (const Line& line : pages[p].lines)
            appendRawLine(out, line, codePage);
    }
    return out;
}

bool writeRaw(const TextDocument& doc, const QString& path, CodePage codePage, QString* error)
{
    sys::PrivateSaveFile file(path);
    const QByteArray bytes = rawStream(doc, codePage);
    // The steps run in this order and stop at the first failure: access is restricted before any
    // content is written, and commit is reached only after the full length went out.
    if (!file.open(QIODevice::WriteOnly) || !sys::makePrivate(file) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

QByteArray rawStream(const TextDocument& doc)
{
    return rawStream(doc, PrintSettings::load().codePage);
}

bool writeRaw(const TextDocument& doc, const QString& path, QString* error)
{
    // An unreadable setting, which the rawStream overload without a code page lets out as an
    // exception, becomes a message and false here.
    CodePage codePage = CodePage::Cp850;
    try {
        codePage = PrintSettings::load().codePage;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return writeRaw(doc, path, codePage, error);
}

} // namespace textprint
