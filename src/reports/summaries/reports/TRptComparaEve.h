#pragma once
// "COMPARATIVO DE EVENTOS": one event bond by bond in two competences, each line
// with its quantities and amounts and whether the event was removed, added, kept
// or changed, and the same for the totals. The rows come from the comparison
// filter (PROCED_COMPARA_COMP joined with the bond, the person and the post):
// MATRICULA, NOME, CARGO, CNOME, HORAS_TRAB, QTDE_INI, VL_INI, QTDE_FIM, VL_FIM.

#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"

namespace summaries::reports {

class TRptComparaEve
{
public:
    struct Campos
    {
        QString ano_ini; // the earlier competence
        QString mes_ini;
        QString ano_fim; // the later competence
        QString mes_fim;
        QString eve_cod;
        QString eve_nome;
    };

    static report::Report definicao(const report::EntityInfo& entidade, const Campos& campos);
    static report::Document documento(const report::EntityInfo& entidade, const Campos& campos,
                                      const report::DataSource& linhas);
};

} // namespace summaries::reports
