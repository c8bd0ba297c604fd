/*
 * Maps a model number to the functions that print it and runs the chosen one. gerarContraCheques
 * finds the table row, then either lays out a report definition over the rows or calls a text
 * function that produces the pages directly. The result fills just one of the two members of
 * SaidaContraCheque, according to which function the table row holds.
 */
#include "payslips/reports/ModelosContraCheque.h"

#include "payslips/reports/TRptContraCheque2.h"
#include "payslips/reports/ContraChequeTexto.h"
#include "payslips/reports/TContraChequeMod8.h"
#include "payslips/reports/TRptContraCheque1.h"
#include "payslips/reports/TRptContraCheque3.h"

#include <stdexcept>

namespace payslips::reports {

namespace {

// A text-mode model over the rows: a payslip per bond, or per competence in a run by employee.
std::function<textprint::TextDocument(const report::DataSource&, FigurasContraCheque&, const EntidadeContraCheque&,
                                      const OpcoesModelo&, const report::Progress*)>
textoModelo(ModeloTexto modelo)
{
    // Captures the model by value, as the function outlives this call. `variante` stays unset, so
    // the reference texts follow the model and the kind of run; the entity isn't used.
    return [modelo](const report::DataSource& linhas, FigurasContraCheque& f, const EntidadeContraCheque&,
                    const OpcoesModelo& o, const report::Progress* p) {
        OpcoesTexto t;
        t.modelo = modelo;
        t.aPartirDe = o.aPartirDe;
        t.porCompetencia = o.base.porCompetencia;
        return contraChequesTexto(linhas, f, t, p);
    };
}

const std::vector<ModeloContraCheque>& tabela()
{
    // Built on the first call and kept unchanged, so the pointers modeloContraCheque returns stay
    // valid. Each row sets either `definicao` or `texto` and leaves the other empty. The order is
    // free, since the search goes by number.
    static const std::vector<ModeloContraCheque> modelos = {
        {1, &TRptContraCheque::colunas,
         [](FigurasContraCheque& f, const EntidadeContraCheque& e, const OpcoesModelo& o) {
             // This definition takes the base options alone, so a lambda adapts it to the table's
             // signature.
             return TRptContraCheque::definicao(f, e, o.base);
         },
         {}},
        {2, &TRptContraCheque2::colunas, &TRptContraCheque2::definicao, {}},
        {6, &TRptContraCheque3::colunas, &TRptContraCheque3::definicao, {}},
        {7, &TRptContraCheque7::colunas, &TRptContraCheque7::definicao, {}},
        {3, &TRptContraCheque1::colunas,
         [](FigurasContraCheque& f, const EntidadeContraCheque& e, const OpcoesModelo& o) {
             return TRptContraCheque1::definicao(f, e, o.base);
         },
         {}},
        {8, &TContraChequeMod8::colunas,
         [](FigurasContraCheque& f, const EntidadeContraCheque& e, const OpcoesModelo& o) {
             return TContraChequeMod8::definicao(f, e, o.base);
         },
         {}},
        {4, &colunasTexto, {}, textoModelo(ModeloTexto::Modelo4)},
        {5, &colunasTexto, {}, textoModelo(ModeloTexto::Modelo5)},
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
    // An empty `definicao` marks a text model; a table row with neither function would throw
    // std::bad_function_call below. `storage` matters just for laid-out reports.
    if (m->definicao)
        s.documento = report::layout(m->definicao(figuras, entidade, opcoes), linhas, progresso, storage);
    else
        s.texto = m->texto(linhas, figuras, entidade, opcoes, progresso);
    return s;
}

} // namespace payslips::reports
