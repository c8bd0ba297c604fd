#pragma once
// The payslip models by number ("Modelo 1" to "Modelo 8") and the one entry that
// prints the rows of a run in the chosen model: the filters (by payroll, by
// employee) and the payroll listing hand over the model's number, the rows (a
// cursor over conjuntoContraCheque's statement, with colunasModelo()'s columns),
// the run's figures and its options as values, and get the document back.
//
//   const ModeloContraCheque* m = modeloContraCheque(numero);        // null: no such model
//   auto rows = cursorContraCheque(tx, consulta, m->colunas());
//   FigurasContraCheque figuras(tx);
//   SaidaContraCheque s = gerarContraCheques(numero, rows, figuras, entidade, opcoes, &progresso,
//                                            report::PageStorage::TemporaryFile);
//   // s.documento: a band model's pages; s.texto: a text-mode model's pages.
//
// Each model is one row of the table in ModelosContraCheque.cpp.

#include "payslips/FigurasContraCheque.h"
#include "payslips/MensagensContraCheque.h"
#include "payslips/reports/TRptContraCheque.h"
#include "platform/report/Layout.h"
#include "platform/textprint/TextDocument.h"

#include <functional>
#include <optional>

namespace payslips::reports {

// Everything a run passes to its model; each model reads what is its own.
struct OpcoesModelo
{
    OpcoesContraCheque base; // salary level, second position, a run by competence and its interval

    // Models 2 and 7.
    bool exibirMensagens = false;   // "Exibir Mensagens": the message box prints
    bool ocultarDadosBancarios = false; // the box of bank data is left out (the payroll listing's
                                        // "Contracheque sem documentação"; the payslip filters never set it)
    // Models 2, 6 and 7: the base's payroll-message band prints (the by-employee model 2 does).
    bool mensagemBase = false;

    // Model 6.
    bool porFolha = true;           // the run by payroll (filler 175), else by employee (160)
    bool dadosBancarios = true;     // "Dados Bancários"
    bool folhaIndividual = false;   // "Folha Individual": one payslip per page
    bool exibirEndereco = false;    // "Exibir Endereço"
    bool exibirMargem = false;      // "Exibir Margem Consignada"
    QString observacao;             // the by-employee observation: replaces the message
    QString anoRef, mesRef, tipoFolhaRef; // the payroll of the margin

    // Models 2, 6 and 7: the message row the filter consulted (the lowest CODIGO of its
    // selection); none when the selection found no message.
    std::optional<MensagemCC> mensagemCorrente;

    // Text-mode models 4 and 5: "A partir de", the first payslip printed (from 1).
    int aPartirDe = 1;
};

// What a model prints: a band report's pages, or a text-mode model's pages.
struct SaidaContraCheque
{
    std::optional<report::Document> documento;
    std::optional<textprint::TextDocument> texto;
};

struct ModeloContraCheque
{
    int numero = 0;                      // 1 to 8
    std::function<QStringList()> colunas; // the row columns it reads
    // A band model's report.
    std::function<report::Report(FigurasContraCheque&, const EntidadeContraCheque&, const OpcoesModelo&)> definicao;
    // A text-mode model's pages over the rows.
    std::function<textprint::TextDocument(const report::DataSource&, FigurasContraCheque&, const EntidadeContraCheque&,
                                          const OpcoesModelo&, const report::Progress*)>
        texto;
};

// The model of that number; null when there is none.
const ModeloContraCheque* modeloContraCheque(int numero);

// The rows of the run printed in model `numero`. A band model is laid out with
// `storage` (a long run: PageStorage::TemporaryFile). Raises std::invalid_argument
// for a number that names no model and report::Cancelled when the progress stops it.
SaidaContraCheque gerarContraCheques(int numero, const report::DataSource& linhas, FigurasContraCheque& figuras,
                                     const EntidadeContraCheque& entidade, const OpcoesModelo& opcoes,
                                     const report::Progress* progresso = nullptr,
                                     report::PageStorage storage = report::PageStorage::Memory);

} // namespace payslips::reports
