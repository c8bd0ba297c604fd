/*
 * Keeps a text listing on disk as a run of small records and replays it to build the other forms
 * of it. Printing changes a little state in memory (the open line, its number, the page count) and
 * appends a record when a line or a page ends. read is the one way back: it walks the records in
 * order and calls one function for a line and another for a page break, and the document, the
 * printer's stream and the preview sheets are each built by such a pair. Trouble with the
 * temporary file leaves as report::PageStoreError.
 */
#include "platform/textprint/StoredText.h"

#include "platform/report/PageStore.h"
#include "platform/report/PreviewDialog.h"
#include "platform/system/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace textprint {

namespace {
namespace storedtext_impl {

// The records of the file: a line (its spans) or the end of a page.
constexpr quint8 kLine = 'L';
constexpr quint8 kPage = 'P';
// Writer and reader must set the same version, since it fixes how QDataStream lays out the text of
// a span.
constexpr auto kVersion = QDataStream::Qt_6_0;

[[noreturn]] void fail(const char* what)
{
    throw report::PageStoreError(QStringLiteral("Não foi possível %1 o arquivo temporário da listagem.")
                                     .arg(QString::fromLatin1(what))
                                     .toStdString());
}

} // namespace storedtext_impl
} // namespace

StoredText::StoredText()
    : m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("listagem-texto-XXXXXX")))
{
    using namespace storedtext_impl;
    if (!m_file.open())
        fail("criar");
    m_out.setDevice(&m_file);
    m_out.setVersion(kVersion);
}

// QDataStream keeps its first error, so after a failed write each later check throws too. Bytes
// may still wait in the file's buffer, so a full disk can show only at the flush in read.
void StoredText::writeCheck() const
{
    using namespace storedtext_impl;
    if (m_out.status() != QDataStream::Ok)
        fail("gravar");
}

// The page breaks when a line begins, not when the one before it ends. With formLength 66 the 67th
// line finds m_line at 66 and opens a page, while a listing of exactly 66 lines stays at one page.
// Further texts on an open line skip the test, so a line is not split.
void StoredText::print(int column, const QString& text, bool lineEnd, int style)
{
    if (!m_open) {
        if (autoNewPage && formLength > 0 && m_line >= formLength)
            newPage();
        m_open = true;
    }
    m_current.spans.push_back(Span{std::max(0, column), text, style});
    if (lineEnd)
        endLine();
}

// The first turn ends the open line if there is one, and the other turns write lines without
// spans. After an unfinished print, newLine(3) gives that line and two blank ones; with no line
// open, three blank ones.
void StoredText::newLine(int n)
{
    for (int i = 0; i < n; ++i) {
        if (!m_open && autoNewPage && formLength > 0 && m_line >= formLength)
            newPage();
        m_open = true;
        endLine();
    }
}

void StoredText::endLine()
{
    using namespace storedtext_impl;
    // The count goes before the spans because read needs it to know where this record stops.
    m_out << kLine << quint32(m_current.spans.size());
    for (const Span& s : m_current.spans)
        m_out << qint32(s.column) << qint32(s.style) << s.text;
    writeCheck();
    m_current.spans.clear();
    m_open = false;
    ++m_line;
}

void StoredText::newPage()
{
    using namespace storedtext_impl;
    // A line printed and not ended stays on the page it began.
    if (m_open)
        endLine();
    m_out << kPage;
    writeCheck();
    ++m_pages;
    m_line = 0;
}

// The Line handed over is reused for the next record, so a callback that keeps it must copy it, as
// canvas does.
void StoredText::read(const std::function<void(const Line&)>& line, const std::function<void()>& page) const
{
    using namespace storedtext_impl;
    // The second handle opened below sees only what has left m_file's buffer. Reading through it
    // leaves the writing position alone, so printing can go on afterwards.
    if (!m_file.flush())
        fail("gravar");
    QFile file(m_file.fileName());
    if (!file.open(QIODevice::ReadOnly))
        fail("ler");
    QDataStream in(&file);
    in.setVersion(kVersion);
    Line l;
    while (!in.atEnd()) {
        quint8 tag = 0;
        in >> tag;
        if (tag == kPage) {
            page();
            continue;
        }
        quint32 spans = 0;
        in >> spans;
        if (tag != kLine || in.status() != QDataStream::Ok)
            fail("ler");
        l.spans.resize(spans);
        for (Span& s : l.spans) {
            qint32 column = 0, style = 0;
            in >> column >> style >> s.text;
            s.column = column;
            s.style = style;
        }
        if (in.status() != QDataStream::Ok)
            fail("ler");
        line(l);
    }
    if (m_open)
        line(m_current);
}

TextDocument StoredText::document() const
{
    TextDocument doc;
    doc.title = title;
    doc.pitch = pitch;
    doc.spacing = spacing;
    doc.formLength = formLength;
    // The lines are placed as they were; the pages break where they broke.
    doc.autoNewPage = false;
    read(
        [&](const Line& l) {
            // The spans leave the line open and newLine ends it, so a line without spans still
            // comes out as one blank line.
            for (const Span& s : l.spans)
                doc.print(s.column, s.text, false, s.style);
            doc.newLine();
        },
        [&] { doc.newPage(); });
    doc.autoNewPage = autoNewPage;
    return doc;
}

QByteArray StoredText::rawStream(CodePage codePage) const
{
    QByteArray out = rawOpening(spacing, formLength, pitch);
    read([&](const Line& l) { appendRawLine(out, l, codePage); }, [&] { out.append('\f'); });
    return out;
}

bool StoredText::writeRaw(const QString& path, CodePage codePage, QString* error) const
{
    sys::PrivateSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly) && sys::makePrivate(file);
    if (ok) {
        QByteArray buffer = rawOpening(spacing, formLength, pitch);
        // Writes the buffer once it is larger than the given size: 65536 bytes after a line, 0 at
        // the end for whatever is left. After a failed write the buffer is still emptied, so
        // memory does not grow with the rest of the listing.
        const auto esvaziar = [&](qsizetype acima) {
            if (buffer.size() > acima) {
                ok = ok && file.write(buffer) == buffer.size();
                buffer.clear();
            }
        };
        read(
            [&](const Line& l) {
                appendRawLine(buffer, l, codePage);
                esvaziar(1 << 16);
            },
            [&] { buffer.append('\f'); });
        esvaziar(0);
        ok = ok && file.commit();
    }
    if (!ok && error)
        *error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).fileName());
    return ok;
}

report::Document StoredText::canvas(const CanvasOptions& options) const
{
    report::Document out;
    out.title = title;
    out.page = canvasPageSetup(options);
    auto store = std::make_shared<report::PageStore>();
    // A page longer than a sheet goes on over as many sheets as it needs; an empty page is one
    // empty sheet.
    const size_t porFolha = size_t(std::max(1, options.lines));
    std::vector<Line> folha;
    folha.reserve(porFolha);
    int folhasDaPagina = 0;
    const auto fechar = [&] {
        store->append(canvasSheet(folha.data(), folha.size(), out.page, options));
        folha.clear();
        ++folhasDaPagina;
    };
    read(
        [&](const Line& l) {
            folha.push_back(l);
            // With 66 lines to a sheet, a page of 70 gives sheets of 66 and 4. A page of 66 gives
            // one, because the page callback then finds folha empty and folhasDaPagina at 1.
            if (folha.size() == porFolha)
                fechar();
        },
        [&] {
            if (!folha.empty() || folhasDaPagina == 0)
                fechar();
            folhasDaPagina = 0;
        });
    // The last page has no end record, so its remaining lines, or its one empty sheet, are closed
    // here.
    if (!folha.empty() || folhasDaPagina == 0)
        fechar();
    out.store = std::move(store);
    return out;
}

report::PreviewDialog* previewDialog(std::shared_ptr<const StoredText> text, QWidget* parent)
{
    auto* dialog = new report::PreviewDialog(text->canvas(), parent);
    // The action holds its own shared_ptr, which keeps the listing and its temporary file alive
    // for a later print.
    setRawPrintAction(dialog, text->title, [text](CodePage codePage) { return text->rawStream(codePage); });
    return dialog;
}

} // namespace textprint
