/*
 * Builds an .xlsx workbook through libxlsxwriter in a temporary file and gives it its final name
 * only when commit() succeeds. Setters reach a sheet through Impl::cell(), which checks the state
 * and the address. The first failure is kept as text and turns later writes into no-ops, so a
 * caller can fill the workbook without checking each call and learn the outcome from failed() or
 * commit(). A workbook destroyed without a commit leaves its target path unwritten.
 */
#include "platform/office/Workbook.h"

#include "platform/system/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <vector>

namespace office {

struct Workbook::Impl
{
    QString path;
    std::unique_ptr<QTemporaryFile> temp;
    sys::WriteHold hold;
    lxw_workbook* wb = nullptr;
    std::vector<lxw_worksheet*> sheets;
    std::map<QString, lxw_format*> formats;
    lxw_format* bold = nullptr;
    QString error;
    bool done = false;

    // False after a failure and after commit(), so no write reaches a workbook that libxlsxwriter
    // has already freed.
    bool ok() const { return error.isEmpty() && wb && !done; }

    void fail(const QString& reason)
    {
        // Only the first reason is kept. The message names the target file, not the temporary one.
        if (error.isEmpty())
            error = QStringLiteral("Não foi possível gravar a planilha %1: %2.")
                        .arg(QFileInfo(path).fileName(), reason);
    }

    void check(lxw_error rc)
    {
        if (rc != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(rc)));
    }

    lxw_worksheet* sheet(int index)
    {
        // Tested before the index, so the -1 that addSheet() returns on failure does nothing
        // further when passed to a setter.
        if (!ok())
            return nullptr;
        if (index < 0 || size_t(index) >= sheets.size()) {
            fail(QStringLiteral("planilha inexistente"));
            return nullptr;
        }
        return sheets[size_t(index)];
    }

    // One format per distinct number format, shared by the cells that use it: a thousand
    // setInteger() calls create a single "0" format. The workbook owns the formats, so the map's
    // pointers are valid only as long as wb is.
    lxw_format* format(const QString& numberFormat)
    {
        auto it = formats.find(numberFormat);
        if (it != formats.end())
            return it->second;
        lxw_format* f = workbook_add_format(wb);
        if (!f) {
            fail(QStringLiteral("formato não criado"));
            return nullptr;
        }
        const QByteArray utf8 = numberFormat.toUtf8();
        format_set_num_format(f, utf8.constData());
        formats.emplace(numberFormat, f);
        return f;
    }

    // Zero-based limits of an .xlsx sheet: column 16383 (XFD) is accepted, 16384 refused.
    static bool cellOk(int row, int column) { return row >= 0 && column >= 0 && row < 1048576 && column < 16384; }

    lxw_worksheet* cell(int s, int row, int column)
    {
        lxw_worksheet* ws = sheet(s);
        if (ws && !cellOk(row, column)) {
            fail(QStringLiteral("célula fora da planilha"));
            return nullptr;
        }
        return ws;
    }

    // Can be called repeatedly: commit() may have run it before the destructor does.
    void discard()
    {
        if (wb) {
            lxw_workbook_free(wb);
            wb = nullptr;
        }
        temp.reset(); // removes the temporary file
    }
};

Workbook::Workbook(const QString& path) : d(std::make_unique<Impl>())
{
    d->path = path;
    sys::removeLeftovers(path);
    d->temp = std::make_unique<QTemporaryFile>(sys::temporaryTemplate(path));
    if (!d->temp->open()) {
        d->fail(QStringLiteral("arquivo não pode ser criado"));
        return;
    }
    d->hold = sys::WriteHold(d->temp->handle());   // this workbook's while it lives
    // Closing keeps the file on disk under its name, which libxlsxwriter then opens by itself.
    d->temp->close();
    const QByteArray file = QFile::encodeName(d->temp->fileName());
    d->wb = workbook_new(file.constData());
    if (!d->wb)
        d->fail(QStringLiteral("arquivo não pode ser criado"));
}

Workbook::~Workbook()
{
    d->discard();
}

bool Workbook::failed() const
{
    return !d->error.isEmpty();
}

int Workbook::addSheet(const QString& name)
{
    if (!d->ok())
        return -1;
    const QByteArray utf8 = name.toUtf8();
    // Also refuses a name already used in this workbook, besides one that is too long or has
    // forbidden characters.
    if (workbook_validate_sheet_name(d->wb, utf8.constData()) != LXW_NO_ERROR) {
        d->fail(QStringLiteral("nome de planilha inválido \"%1\"").arg(name));
        return -1;
    }
    lxw_worksheet* ws = workbook_add_worksheet(d->wb, utf8.constData());
    if (!ws) {
        d->fail(QStringLiteral("planilha não criada"));
        return -1;
    }
    d->sheets.push_back(ws);
    // The index the setters expect: 0 for the first sheet, 1 for the second.
    return int(d->sheets.size()) - 1;
}

void Workbook::setText(int sheet, int row, int column, const QString& text)
{
    if (lxw_worksheet* ws = d->cell(sheet, row, column)) {
        if (text.isEmpty())
            return; // an empty string cell reads back as nothing; leave it empty
        const QByteArray utf8 = text.toUtf8();
        d->check(worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(column), utf8.constData(), nullptr));
    }
}

void Workbook::setBoldText(int sheet, int row, int column, const QString& text)
{
    lxw_worksheet* ws = d->cell(sheet, row, column);
    if (!ws || text.isEmpty())
        return;
    if (!d->bold) {
        d->bold = workbook_add_format(d->wb);
        if (!d->bold) {
            d->fail(QStringLiteral("formato não criado"));
            return;
        }
        format_set_bold(d->bold);
    }
    const QByteArray utf8 = text.toUtf8();
    d->check(worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(column), utf8.constData(), d->bold));
}

void Workbook::setDate(int sheet, int row, int column, const QDate& date, const QString& format)
{
    lxw_worksheet* ws = d->cell(sheet, row, column);
    // An invalid date leaves the cell empty and is not a failure.
    if (!ws || !date.isValid())
        return;
    lxw_format* f = d->format(format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format);
    if (!f)
        return;
    // 5 January 2024 becomes {2024, 1, 5, 0, 0, 0}, shown as 05/01/2024 by the default format.
    lxw_datetime x{uint16_t(date.year()), uint8_t(date.month()), uint8_t(date.day()), 0, 0, 0};
    d->check(worksheet_write_datetime(ws, lxw_row_t(row), lxw_col_t(column), &x, f));
}

void Workbook::setInteger(int sheet, int row, int column, std::int64_t value)
{
    if (lxw_worksheet* ws = d->cell(sheet, row, column)) {
        if (lxw_format* f = d->format(QStringLiteral("0")))
            d->check(worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(column), double(value), f));
    }
}

void Workbook::setDecimal(int sheet, int row, int column, sys::Currency value, const QString& format)
{
    if (lxw_worksheet* ws = d->cell(sheet, row, column)) {
        if (lxw_format* f = d->format(format.isEmpty() ? QStringLiteral("General") : format))
            d->check(worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(column), double(value.toLongDouble()), f));
    }
}

void Workbook::setEmpty(int sheet, int row, int column)
{
    // Called for its checks alone: a bad sheet or address still fails the workbook.
    d->cell(sheet, row, column); // a cell never written stays empty
}

void Workbook::setColumnWidth(int sheet, int column, double width)
{
    // Row 0 merely lets cell() check the column.
    if (lxw_worksheet* ws = d->cell(sheet, 0, column))
        d->check(worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr));
}

bool Workbook::commit(QString* error)
{
    // Marks the workbook done as well, so a failed commit cannot be retried.
    auto failWith = [&]() {
        d->discard();
        d->done = true;
        if (error)
            *error = d->error;
        return false;
    };
    if (d->done)
        d->fail(QStringLiteral("planilha já gravada"));
    if (!d->error.isEmpty())
        return failWith();
    // A workbook needs at least one sheet, so one without any gets an empty "Planilha1".
    if (d->sheets.empty() && addSheet(QStringLiteral("Planilha1")) < 0)
        return failWith();
    const lxw_error rc = workbook_close(d->wb);
    // workbook_close() frees the workbook even when it returns an error; without this reset
    // discard() would free it a second time.
    d->wb = nullptr;
    if (rc != LXW_NO_ERROR) {
        d->check(rc);
        return failWith();
    }
    // Private (it holds persons' data) and on the disk before it takes its name.
    if (!sys::makePrivate(d->temp->fileName()) || !sys::syncToDisk(d->temp->fileName())) {
        d->fail(QStringLiteral("arquivo não pode ser gravado"));
        return failWith();
    }
    const QByteArray from = QFile::encodeName(d->temp->fileName());
    // On POSIX systems this replaces an existing file in one step, so a reader sees the old
    // workbook or the complete new one.
    if (std::rename(from.constData(), QFile::encodeName(d->path).constData()) != 0) {
        d->fail(QStringLiteral("arquivo não pode ser criado"));
        return failWith();
    }
    sys::syncFolder(QFileInfo(d->path).absolutePath());
    // Turned off only after the rename, so that a failure in any earlier step still deletes the
    // temporary file through discard().
    d->temp->setAutoRemove(false);
    d->temp.reset();
    d->done = true;
    return true;
}

} // namespace office
