#pragma once
// The rows of the leave report: the leaves of the chosen bonds with the
// person's name and the bond's position, by leave type and name. Every choice
// of the filter is a bound value.

#include "data/FiltroBase.h"

#include <QDate>
#include <QString>

namespace leave {

struct FiltroAfastamentos
{
    QString ativo;      // "S" active bonds, "N" inactive ones, empty both
    QString codAfast;   // the leave type's two-digit code; empty every type
    QString banco;      // the bond's bank; empty any
    // Each range counts only with both dates filled.
    QDate licencaInicio, licencaFim;   // the leave starts or ends inside
    QDate inicioDe, inicioAte;         // the leave starts inside
    QDate fimDe, fimAte;               // the leave ends inside
};

// The report's statement before its conditions ("... where <joins>"); the
// conditions' tail and " order by a.cod_afast, f.nome" follow.
QString sqlAfastamentos();
inline const QString kOrdemAfastamentos = QStringLiteral(" order by a.cod_afast, f.nome");

// The conditions of the choices, each starting with " and ". A bank that is not
// up to three digits raises data::FiltroBaseErro with the operator's message.
data::CondicaoFiltro condicoesAfastamentos(const FiltroAfastamentos& f);

// The columns of the report rows.
QStringList colunasAfastamentos();

} // namespace leave
