#pragma once
// One SEFIP generation: the declaring entity and the company totals, the
// workers of the competence with their amounts, occurrence and movements,
// the autonomous workers, and the file "SEFIP.RE" written in sorted order
// (records 00, 10, 12 when due, 30 and 32, 90 without a line end). Every
// critique and finding goes to the error list, which the errors report
// prints. The run reads set-based: one statement for the bonds and one each
// for their pay rows, other bonds, leaves, posts and the INSS table.

#include "federal/SefipFiltro.h"
#include "federal/SefipRegistros.h"

#include "platform/db/Db.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace federal {

struct ParametrosSefip
{
    QString ano;                 // as typed
    QString mesForm;             // "01".."12"
    QChar tipoFolha;             // 'N', 'C', 'D', 'P', or null: none chosen
    bool parcelaFinal = false;   // "Parcela Final ?" (type D only)
    QString modalidade = QStringLiteral("1");
    int codRecolhimento = 115;
    QString centralizacao = QStringLiteral("0");
    QDate dataFgts;
    QDate dataInss;
    QString pasta;               // the file goes to pasta/SEFIP.RE
    bool salarioFamilia = true;
    bool salarioMaternidade = true;
    bool naoInformar13 = false;
    bool informarDesligados = false;  // "Informar servidores desligados sem eventos de rescisão."
    bool autonomos = false;
    bool exclusao = false;       // "Excluir Funcionarios Filtrados"
    FiltroSefip filtro;          // ano/mes are taken from above

    // "13" for the final thirteenth salary, otherwise the form's month.
    QString mes() const;
};

struct ErroSefip
{
    QString matricula;
    QString nome;
    QString mensagem;
    bool operator==(const ErroSefip&) const = default;
};

// One record of the working list.
struct DetalheSefip
{
    QString pis;
    QString admissao;   // "YYYYMMDD"; empty for category 13, "18991230" for autonomous workers
    QString categoria;  // two digits
    QString tipo;       // "30" or "32"
    QByteArray linha;   // the record, 360 single-byte characters
};

struct ResultadoSefip
{
    QString arquivo;                 // the file written
    int totalFuncionarios = 0;       // bonds of the worker list
    std::vector<ErroSefip> erros;    // in the order of NOME, then MATRICULA
    bool critica = false;
    // "Não foram encontrados registros para o filtro informado", "Aguarde
    // enquanto o sistema gera o arquivo erros e avisos." or "Processo
    // Finalizado com sucesso".
    QString mensagem;
    // "A entidade principal não necessita ser informada." when the main
    // entity was chosen (the choice is then cleared); empty otherwise.
    QString avisoEntidade;
    sys::Currency totalSalarioFamilia;
    sys::Currency totalSalarioMaternidade;
};

// Progress after each bond: position and count. Returns false to stop the
// run (nothing is then written).
using ProgressoSefip = std::function<bool(int posicao, int total)>;

// The run. Raises db::Error for a refused statement and textfile::Error when
// the file cannot be written; the file is put in place only when complete.
ResultadoSefip gerarSefip(db::Transaction& tx, const ParametrosSefip& p, const ProgressoSefip& progresso = {});

// ----- the pieces the run uses, exposed for its tests and the benchmark

// The INSS amounts compared as the SEFIP declares them: both at two decimals.
// Empty when they agree, otherwise the message of the error list.
QString conferenciaInss(sys::Currency calculado, sys::Currency retido);

// The movement code of a dismissal code (COD_DESLIG); empty when none.
QString codigoMovimentacao(const QString& codDeslig);

// The occurrence of a worker from its harmful-agent code and whether the
// person has other bonds paid in the competence.
QString ocorrenciaSefip(const QString& agenteNocivo, bool outrosVinculos);

// The working list in the file's order: PIS, admission key, category, type;
// equal keys keep their order.
void ordenarDetalhes(std::vector<DetalheSefip>& detalhes);

} // namespace federal
