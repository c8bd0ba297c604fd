#pragma once
// The listing of a return file as the reader prints it on the dot-matrix printer: the page
// header block (system, client, the mode's title, 90 dashes, the mode's column heading and
// dash row), the body lines, 48 on the first page and 47 on the others, each page another
// follows closed by its "Pag." line. Each mode's title, headings and body lines are built
// here from the records of bank/returns.

#include "bank/returns/LeituraRetornos.h"
#include "platform/textprint/TextDocument.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace bank {

struct ListagemRetorno
{
    QString relatorio;                  // the title line
    QStringList cabecalho;              // heading and dash row of the first page
    QStringList cabecalhoContinuacao;   // of the later pages
    QStringList linhas;                 // the body, totals and legends included
};

// The mode's title and headings, with an empty body.
ListagemRetorno listagemVazia(returns::ModoRetorno modo);

// "###,###,##0.00" with Brazilian separators ("1.234,56").
QString valorListagem(sys::Currency valor);

// The payment returns: one line per segment A record, then the accepted and refused counts
// and totals and the whole remittance's.
ListagemRetorno listagemPagamento(returns::BancoPagamento banco, const std::vector<returns::SegmentoA>& registros);

// One line of the PASEP registration answer.
QString linhaInscricaoPasep(const returns::LinhaInscricaoPasep& l);
// One line of the account-opening answer; and its legend of occurrence codes.
QString linhaAbertura(const returns::LinhaAbertura& l);
QStringList legendaAbertura();

// The listing on a text document: the header block with the client's name, then the body.
textprint::TextDocument documentoRetorno(const QString& cliente, const ListagemRetorno& listagem);

} // namespace bank
