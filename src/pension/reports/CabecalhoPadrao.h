#pragma once
// The standard heading of the pension scheme's band reports: system, client and
// report title, "Página n de m", date and time, the entity's logo and, on the
// reports that carry them, the structure captions printed without values.

#include "platform/report/Definition.h"

#include <QByteArray>
#include <QString>

namespace pension::reports {

struct CabecalhoPadrao
{
    QString entidade;        // RAZAO_SOCIAL
    QByteArray logo;         // LOGO_ENT; empty: none
    QString titulo;          // after "RELATÓRIO:"
    QString tituloLegenda = QStringLiteral("RELATÓRIO:");
    bool comLogo = true;
    bool comLegendas = true; // "ÓRGÃO:", "FONTE:", "SETOR:", "LOTAÇÃO:", "CARGO:", "DEPTO:", "Usuário:"
};

// Adds the page header band (named "cabecalho") and returns the height it takes.
double adicionarCabecalhoPadrao(report::Report& r, const CabecalhoPadrao& c);

} // namespace pension::reports
