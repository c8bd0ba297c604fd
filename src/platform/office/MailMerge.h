#pragma once
// Mail merge done by the program itself: a .docx or .odt template whose merge
// fields are named like the columns of a ";" data file becomes one new
// document holding one copy of the template per data row, each copy a section
// starting on a new page with its headers and footers filled from its row.
//
// .docx: simple fields (w:fldSimple) and complex fields (w:fldChar, the
// instruction possibly split over several runs) whose instruction is
// MERGEFIELD, in the body, headers and footers; the text takes the place of
// the field's result and keeps that result's run formatting.
// .odt: text:database-display fields, in the body and in the first master
// page's header and footer.
//
// A field matches a column ignoring letter case. The new document carries no
// data-source settings of the template. The template file is only read.

#include "platform/office/CsvReader.h"
#include "platform/office/ZipPackage.h"
#include "platform/textfile/LineList.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace office {

enum class TemplateFormat { Docx, Odt };

// The rows to merge: the column names and each row's values. The rows are held
// compactly, all of them in one text (textfile::LineList, a row a line, its
// values apart by a character no data file holds): a data file of N bytes costs
// at most about 2.5 N bytes, however short its rows, where a list of texts per
// row cost dozens of times the file.
class MergeRows
{
public:
    QStringList columns;

    // A row of values (as many as the columns; a row holds one value at least,
    // one of none comes back as one empty value). The two characters U+FFFE
    // and U+FFFF, which no Windows-1252 text holds, are kept as U+FFFD.
    void append(const QStringList& values);
    qsizetype size() const { return m_rows.size(); }
    bool empty() const { return m_rows.isEmpty(); }
    // The values of the row `i` (from 0).
    QStringList row(qsizetype i) const;
    // Room for rows of `characters` characters in all (values and one more each), taken at once.
    void reserve(qsizetype characters) { m_rows.reserve(characters); }
    void squeeze() { m_rows.squeeze(); }

private:
    textfile::LineList m_rows;
    QString m_line;   // the row being put in, its storage reused
};

// Reads a data file (the header line, then the rows); blank lines are skipped,
// a row with another column count is refused naming its line, and a file of
// more than `limits.maxRows` rows is refused naming the limit, before anything
// is merged. With `keep`, only the columns so named (ignoring case) are held,
// so that a merge of many rows holds no more than its fields. Throws CsvError;
// memory running out while reading is a CsvError naming the file too.
MergeRows readMergeRows(QIODevice& device, CsvLimits limits = {}, const QStringList& keep = {});
MergeRows readMergeRowsFile(const QString& path, CsvLimits limits = {}, const QStringList& keep = {});

class MergeTemplate
{
public:
    // Reads and checks a template: a legacy binary ".doc" and any other kind
    // are refused, as is a broken package. Throws PackageError.
    static MergeTemplate load(const QString& path, PackageLimits limits = {});
    static MergeTemplate fromPackage(ZipPackage package, TemplateFormat format);

    ~MergeTemplate();
    MergeTemplate(MergeTemplate&&) noexcept;
    MergeTemplate& operator=(MergeTemplate&&) noexcept;

    TemplateFormat format() const;
    // The merge fields' names, each once, in the order first met (body, then
    // headers and footers).
    QStringList fieldNames() const;

    // Writes the merged document to `outputPath`. Refuses, before writing
    // anything, a field without a column of its name (named) and data without
    // rows. `progress` is told each row written. Throws PackageError.
    void merge(const MergeRows& data, const QString& outputPath,
               const std::function<void(int row, int rows)>& progress = {}) const;

private:
    struct Impl;
    explicit MergeTemplate(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// The name of the merged document: the template's base name, the data file's
// base name and the date-time, with the template's extension
// ("contrato_contrato_20240105-143000.docx").
QString mergedFileName(const QString& templatePath, const QString& dataPath, const QDateTime& when);

// The whole merge as the program runs it: reads the template and the data
// file, checks both, writes the new document beside the template (in
// `fallbackFolder` when the template's folder is not writable) under a
// temporary name and renames it when complete. Returns the document's path.
// Nothing is left behind on failure. Throws PackageError or CsvError.
QString mergeToNewDocument(const QString& templatePath, const QString& dataPath, const QString& fallbackFolder,
                           const QDateTime& when = QDateTime::currentDateTime(),
                           const std::function<void(int row, int rows)>& progress = {});

} // namespace office
