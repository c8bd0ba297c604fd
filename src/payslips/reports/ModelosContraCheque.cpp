#include "payslips/reports/ModelosContraCheque.h"

#include "payslips/reports/TRptContraCheque2.h"
#include "payslips/reports/TRptContraCheque3.h"

#include <stdexcept>

namespace payslips::reports {

namespace {

const std::vector<ModeloContraCheque>& tabela()
{
    static const std::vector<ModeloContraCheque> modelos = {
        {1, &TRptContraCheque::colunas,
         [](FigurasContraCheque& f, const EntidadeContraCheque& e, const OpcoesModelo& o) {
             return TRptContraCheque::definicao(f, e, o.base);
         },
         {}},
        {2, &TRptContraCheque2::colunas, &TRptContraCheque2::definicao, {}},
        {6, &TRptContraCheque3::colunas, &TRptContraCheque3::definicao, {}},
        {7, &TRptContraCheque7::colunas, &TRptContraCheque7::definicao, {}},
    };
    return modelos;
}

} // namespace

const ModeloContraCheque* modeloContraCheque(int numero)
{
    for (const ModeloContraCheque& m : tabela())
        if (m.numero == numero)
            return &m;
    return nullptr;
}

SaidaContraCheque gerarContraCheques(int numero, const report::DataSource& linhas, FigurasContraCheque& figuras,
                                     const EntidadeContraCheque& entidade, const OpcoesModelo& opcoes,
                                     const report::Progress* progresso, report::PageStorage storage)
{
    const ModeloContraCheque* m = modeloContraCheque(numero);
    if (!m)
        throw std::invalid_argument("gerarContraCheques: no payslip model " + std::to_string(numero));
    SaidaContraCheque s;
    if (m->definicao)
        s.documento = report::layout(m->definicao(figuras, entidade, opcoes), linhas, progresso, storage);
    else
        s.texto = m->texto(linhas, figuras, entidade, opcoes, progresso);
    return s;
}

} // namespace payslips::reports
