#pragma once
// "Relatório de Erros" in text mode, as the TCU report and the letter on temporary hirings
// print their critiques: the system, the client and a title line over 90 "-", then the
// finding lines, 70 a page, each full page closed by "Pag. n". The continuation pages carry
// their own title line.

#include "platform/textprint/TextDocument.h"

#include <QString>
#include <QStringList>

namespace courts::reports {

inline constexpr int kLinhasErrosPorPagina = 70;

textprint::TextDocument relatorioErrosTexto(const QString& cliente, const QString& tituloPrimeira,
                                            const QString& tituloDemais, const QStringList& linhas);

// The title lines of the TCU critique for a competence ("YYYYMM").
QString tituloErrosTCU(const QString& competencia, bool primeiraPagina);

} // namespace courts::reports
