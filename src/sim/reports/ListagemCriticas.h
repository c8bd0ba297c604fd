#pragma once
// The printout of the SIM critique's findings: the lines of a competence's error file under
// the critique header, 61 lines on the first page and 60 on every other, "Pag. n" closing each
// page that another follows. The inconsistency report and the generation run print it.

#include "platform/textprint/TextDocument.h"
#include "sim/LinhaSIM.h"

#include <QString>
#include <QStringList>

namespace sim {

// The lines of an error file (Windows-1252): a spacer line (a lone carriage return) reads as an
// empty line. Kept compactly; textfile::Error with the operator's message when the file cannot be
// read.
LinhasArquivo lerArquivoErrosSIM(const QString& caminho);

// The document: "SISTEMA    : FOLHA DE PAGAMENTO", "CLIENTE    : " + `cliente`,
// "RELATÓRIO: CRÍTICAS/AVISOS DA GERAÇÃO DO SIM" and 80 "-" on page 1; the continuation
// pages say "RELATÓRIO DE CRÍTICAS DO SIM" over 90 "-".
textprint::TextDocument documentoCriticasSIM(const QString& cliente, const LinhasArquivo& linhas);

} // namespace sim
