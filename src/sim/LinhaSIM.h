#pragma once
// The fields of a line of a SIM file, as every reader of SIM files splits it (the import of
// files made elsewhere, the history loader, the previous month's pre-analysis).

#include "platform/textfile/LineList.h"

#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <QStringView>

namespace sim {

// 512 MB: the largest SIM file is a month's items (one line of about 100 characters per bond and
// event: 50.000 bonds with 30 events make some 150 MB); the agents' file has one line of up to
// 600 characters per bond. Read and written back by the program in its SIM folder too.
inline constexpr qint64 kMaxBytesArquivoSIM = qint64(512) << 20;

// Cuts the line at commas. A field that begins with a double quote runs to the closing quote
// (two quotes inside stand for one; the quotes are dropped, the blanks inside kept; without a
// closing quote it runs to the end). An unquoted field ends at a comma, a blank or a control
// character. Blanks and control characters before a field and between a field and its comma
// are skipped, so an unquoted field with a blank inside gives two fields. Two commas in a row
// give an empty field; a comma that ends the line gives one more, empty, field. An empty line
// gives no field; a NUL character ends the line.
QStringList dividirLinhaSIM(const QString& linha);

// The lines of a file read whole, kept compactly (one text, not a QString per line).
using LinhasArquivo = textfile::LineList;

} // namespace sim
