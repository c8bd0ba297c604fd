#pragma once
// The printout of the RAIS errors file: the lines under the heading of the
// entity in use, 71 lines on the first page and 70 on every other, "Pag. n"
// closing each page that another follows.

#include "platform/textprint/TextDocument.h"

#include <QString>
#include <QStringList>

namespace federal::reports {

// The first page's heading names the system, the client (`cliente`), the
// report and what the errors mean, over 80 "-"; the later pages repeat the
// first three lines over 90 "-".
textprint::TextDocument documentoErrosRais(const QString& cliente, const QStringList& linhas);

} // namespace federal::reports
