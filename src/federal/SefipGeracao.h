#pragma once
// One SEFIP generation: the declaring entity and the company totals, the
// workers of the competence with their amounts, occurrence and movements,
// the autonomous workers, and the file "SEFIP.RE" written in sorted order
// (records 00, 10, 12 when due, 30 and 32, 90 without a line end). Every
// critique and finding goes to the error list, which the errors report
// prints. The run reads set-based and walks the bonds in registration order
// through the indexes, holding one bond's rows at a time: one statement for the
// bonds (with their person and first other bond) and one each for their pay
// rows, leaves and per-bond sums, read alongside; the posts, events and the
// INSS table once. Only the records to sort and the findings are kept.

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
    QString pasta;               // the file goes to pasta/SEFIP.RE ...
    QString arquivo;             // ... unless a file is named here (the whole path)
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

// One record of the working list: its sort key and where the record is kept.
struct DetalheSefip
{
    QString pis;
    int admissao = -1;  // YYYYMMDD; -1 (none) for category 13, 18991230 for autonomous workers
    int categoria = 0;  // written with two digits
    int tipo = 30;      // 30 or 32
    // Equal keys keep the order of the workers' list: the bond's SEFIP order (ORD_SEFIP), its
    // admission, its bond type's category and its registration, as the database orders them;
    // then the order the bond gave its records. The autonomous workers' records follow the bonds'.
    db::Value ordemVinculo;
    QDate admissaoVinculo;
    db::Value categoriaVinculo;
    QString matricula;
    bool autonomo = false;
    qint64 posicao = 0;  // the record (360 single-byte characters) in the run's temporary file
    int tamanho = 0;
};

struct ResultadoSefip
{
    QString arquivo;                 // the file written; empty when none was (no worker to declare)
    int totalFuncionarios = 0;       // bonds of the worker list
    int gravados = 0;                // bonds whose record 30 is in the file
    int foraComErro = 0;             // bonds left out, each named with its reason in the error list
    int autonomos = 0;               // autonomous workers' entries of the competence (when asked for)
    int autonomosGravados = 0;       // of those, the ones in the file
    int autonomosComErro = 0;        // of those, the ones left out and named in the error list
    std::vector<ErroSefip> erros;    // in the order of NOME, then MATRICULA
    bool critica = false;
    // The end of the run in words: how many workers of how many went into the file, that the
    // error list names the others, or that no file was written because no worker could be.
    QString mensagem;
    // Record 10's totals: the family allowance and the maternity pay (in competence 13 each bond's
    // twelfth of the year's) of the workers whose record 30 is in the file.
    sys::Currency totalSalarioFamilia;
    sys::Currency totalSalarioMaternidade;
};

// The end message of a run from its counts (arquivo, totals, critica).
QString mensagemSefip(const ResultadoSefip& r);

// What the error list says of a worker with nothing to declare (a zero INSS base, or in
// competence 13 a zero thirteenth's base): not written to the file, and not counted among the
// workers left out for missing data.
QString mensagemSemRemuneracaoSefip(bool competencia13);

// Progress after each bond: position and count. Returns false to stop the
// run (nothing is then written).
using ProgressoSefip = std::function<bool(int posicao, int total)>;

// The run. Raises db::Error for a refused statement and textfile::Error when
// the file cannot be written; the file is put in place only when complete.
ResultadoSefip gerarSefip(db::Transaction& tx, const ParametrosSefip& p, const ProgressoSefip& progresso = {});

// ----- the pieces the run uses, exposed for its tests and the benchmark

// A statement the run reads with its values.
struct LeituraSefip
{
    QString sql;
    std::vector<std::pair<QString, db::Value>> params;
};

// The statements the run walks for these choices, as it opens them (the
// small registers, the bonds, their pay rows, the sums and leaves read
// alongside); the benchmark reads them plainly as its reference.
std::vector<LeituraSefip> leiturasSefip(db::Transaction& tx, const ParametrosSefip& p);

// The INSS amounts compared as the SEFIP declares them: both at two decimals.
// Empty when they agree, otherwise the message of the error list.
QString conferenciaInss(sys::Currency calculado, sys::Currency retido);

// The SEFIP movement code of a dismissal cause of the register (COD_DESLIG); empty when none.
QString codigoMovimentacao(const QString& codDeslig);

// The occurrence of a worker from its harmful-agent code and whether the
// person has other bonds paid in the competence.
QString ocorrenciaSefip(const QString& agenteNocivo, bool outrosVinculos);

// The working list in the file's order: PIS, admission key, category, type;
// equal keys in the workers' list order (see DetalheSefip), then in their own.
void ordenarDetalhes(std::vector<DetalheSefip>& detalhes);

} // namespace federal
