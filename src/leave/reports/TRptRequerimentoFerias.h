#pragma once
// "REQUERIMENTO DE FÉRIAS": one letter per vacation record, its text the
// installation's template with the record's data in place of the
// placeholders, under "Divisão de Administração de Pessoal"; the entity's name
// over its address line at the foot.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Report.h"

#include <QDate>

#include <cstdint>
#include <optional>

namespace leave::reports {

class TRptRequerimentoFerias
{
public:
    // The vacation records that pass the conditions (over FERIAS FE and
    // VINCULOS_FUNCIONARIO VF), by person name: FE's columns, FNOME, LNOME,
    // CNOME, ONOME.
    static report::DataSource linhas(const FuncaoGeral::DbCtx& c, const data::CondicaoFiltro& filtro);
    // The condition of one record (the register's current one).
    static data::CondicaoFiltro doRegistro(std::int64_t codigo);
    // Fills the column TEXTO of every row with the template's text.
    static void preencherTextos(report::DataSource& rows, const QString& modelo, const data::EntidadeEmUso& entidade,
                                const QDate& hoje);
    static report::Report definicao(const data::EntidadeEmUso& entidade);

    struct Pronto
    {
        report::Report definicao;
        report::DataSource linhas;
    };
    // The report ready to show; nullopt with the operator's message in `aviso`
    // when the template is missing (nothing is printed) or no record passes
    // (`aviso` empty: the preview just closes).
    static std::optional<Pronto> preparar(const FuncaoGeral::DbCtx& c, const data::CondicaoFiltro& filtro,
                                          QString* aviso);
    // The message of a missing template.
    static QString semModelo(const QString& caminho);
};

} // namespace leave::reports
