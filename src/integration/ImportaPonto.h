#pragma once
// The time-clock import: the month's hour balances of a time-clock system
// turned into pay rows of night bonus (AN), overtime (HE) and absences (FA)
// in a chosen payroll, each changed bond then recalculated twice by the
// older engine.
//
// The run is one unit inside the caller's transaction: a category the rows
// need without any event refuses the run before anything changes; otherwise
// every delete, insert and recalculation is committed (retaining) together
// at the end, or undone together on a failure or a cancel.

#include "calculation/CalculoLote.h"
#include "data/MessageSink.h"
#include "integration/TrocaFuncionarios.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace ds {
class ClientDataset;
}

namespace integration {

// The balance list: MATRICULA, NOME, CARGA_HORARIA, HORAS_TRABALHADAS,
// ADIC_NOTURNO, SALDO, SALDO_DIAS.
const std::vector<troca::Campo>& camposPonto();

// Replaces the list's rows by the sheet at `caminho`: a path ending in ".xls"
// (any letter case) is read as an Excel workbook (first worksheet, header in
// row 1, one bond per row from row 2 until column A is empty; columns A to G
// in the list's order, further columns ignored); any other path as a packet
// file with the seven fields. On failure the list is left empty and the
// error goes on (office::XlsError or ds::DatasetError).
void carregarPonto(const QString& caminho, ds::ClientDataset& lista);

// The quantities of a balance row; none where no row of that category is written.
struct QuantidadesPonto
{
    std::optional<std::int64_t> an, he, fa;
};
QuantidadesPonto quantidadesPonto(double cargaHoraria, double adicNoturno, double saldo, double saldoDias,
                                  bool desconsiderarSaldoPositivo);

struct OpcoesPonto
{
    QString ano;
    QString mes;                 // "01".."12"
    QChar tipoFolha = QChar('N');
    bool desconsiderarSaldoPositivo = true;
    QString usuario;
    QDate hoje = QDate::currentDate();
};

struct ResultadoPonto
{
    QString recusa;              // not empty: nothing was done, the text says why
    int linhasGravadas = 0;      // pay rows written
    int vinculosCalculados = 0;  // bonds recalculated (twice each)
    QStringList semFolha;        // registrations without pay rows in the payroll, not imported
};

// Progress: (row n, of total) while the rows are written, then the
// calculation's own (bond n, of total); false cancels and undoes the run.
using ProgressoPonto = std::function<bool(int, int)>;

ResultadoPonto importarPonto(db::Transaction& tx, ds::ClientDataset& lista, const OpcoesPonto& o,
                             data::MessageSink& mensagens, const ProgressoPonto& progresso = {});

// What importarPonto does before its recalculations: the category check, then
// each category's old rows of the listed bonds deleted and the new rows
// written, inside the caller's transaction and not committed (on a failure
// the caller undoes it). `calcular` gets the bonds importarPonto recalculates,
// in the list's order. A refused run (`recusa` set) changes nothing.
ResultadoPonto gravarLinhasPonto(db::Transaction& tx, ds::ClientDataset& lista, const OpcoesPonto& o,
                                 std::vector<calculation::VinculoLote>& calcular, const ProgressoPonto& progresso = {});

inline const QString kMsgSemFolhaPonto =
    QStringLiteral("Matrículas sem lançamentos na folha escolhida, não importadas: ");

} // namespace integration
