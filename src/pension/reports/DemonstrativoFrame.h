#pragma once
// The frame every demonstrative of the own pension scheme prints: the header
// (logo, client, system, "DEMONSTRATIVO Nºnn", pages, date and hour, operator,
// the six structure filters), the title band (competence, payroll type,
// emission, and the regime where there is one), the "FILTROS:" and
// "VÍNCULOS:" bands, and the footer with the entity and its address.

#include "platform/report/Report.h"

#include <QString>
#include <QStringList>

namespace pension::reports {

struct CabecalhoDemonstrativo
{
    QString numero;            // "10", "11", "12", "14", "15", "25"
    QString entidade;          // RAZAO_SOCIAL
    QString endereco;          // the footer's address line; empty: none
    QByteArray logo;           // LOGO_ENT
    QString usuario;
    bool dataHora = true;      // "Data/Hora" ticked
    bool mostraFiltros = true; // "Exibir Filtros" ticked
    // Only the fixed parts: the date and hour always, the "FILTROS:" and
    // "VÍNCULOS:" captions with nothing under them, no filter lines' values.
    bool somenteFixos = false;
    QString orgao, fonte, depto, setor, lotacao, cargo; // the looked-up names, empty when not filtered
    QStringList filtros;       // the filter summary lines
    QStringList vinculos;      // the chosen bond types as "CODIGO-NOME" (every type when none was chosen)
    int larguraVinculo = 20;   // 35 in N10
    QString mes, ano;          // "Competência:" month "de" year
    QString tipo, emissao;
    bool comRegime = false;    // N11 and N12
    QString regime;            // "Geral" or "Próprio"
};

// The bond-type lines: each entry one blank and the first 20 characters of
// the entry, padded with blanks to `largura`; three entries to a line.
QStringList linhasVinculos(const QStringList& entradas, int largura);

// Adds the frame's bands to `r` (its page set already). Returns the height
// left to the content in a page, for the callers that size their bands.
void adicionarMolduraDemonstrativo(report::Report& r, const CabecalhoDemonstrativo& c);

} // namespace pension::reports
