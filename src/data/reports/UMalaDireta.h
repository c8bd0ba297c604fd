#pragma once
// The ";" export that mail merges bind and many reports and exports write:
// GeraCSV, the general layout, and GeraCSV2, the layout of the
// education-spending remuneration file. Both write a row source: an open
// dataset (its visible fields) or a forward cursor over a query, so that a
// whole entity streams to the file without being held in memory.
//
// The file: Windows-1252, lines ended by CR LF, no byte-order mark, an
// existing file overwritten. Values follow the column's kind (amount, date,
// text); see GeraCSV and GeraCSV2 below.
//
// Failures are not swallowed: the file is deleted, the operator is told
// ("Erro na geração do Arquivo", with the row and column when one value is
// the cause) and ErroCSV is raised, so no caller carries on with a file that
// is not there.

#include "data/MessageSink.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

namespace ds {
class Dataset;
}

namespace UMalaDireta {

enum class TipoColunaCSV {
    Valor, // amounts: floating, currency and fixed-point decimal columns
    Data,  // dates and timestamps
    Texto  // everything else, written as its text without surrounding blanks
};

struct ColunaCSV
{
    QString nome;          // the header name (upper-cased when written)
    TipoColunaCSV tipo = TipoColunaCSV::Texto;
    bool visivel = true;   // only visible columns are written
};

// What is exported: the columns and a reader of the next row's values, in
// column order. `total` (0: unknown) only feeds the progress.
struct LinhasCSV
{
    std::vector<ColunaCSV> colunas;
    report::RowReader proxima;
    int total = 0;
};

// The visible and hidden fields of an open dataset, read from its first record
// (the dataset is left after its last): the header name is the display label.
LinhasCSV linhasDoDataset(ds::Dataset& dataset);
// The rows of an executed query, read once, forward only; a column name met
// again gets the suffix 1 ("ORGAO1"). The kind comes from the column's type.
LinhasCSV linhasDaConsulta(db::Query& consulta, int esperadas = 0);

struct OpcoesCSV
{
    // "EXTENSO" (dates in words), "AMBOS" (two columns: "DD/MM/YYYY" and the
    // words) or a date pattern ("DD/MM/YYYY", "DD.MM.YYYY", "DDMMYYYY"...);
    // empty: the short date, with the time when the value has one.
    QString formatoData = QStringLiteral("DD/MM/YYYY");
    // A number pattern ("###,###,#.00", "R$ ###,###,##0.00").
    QString formatoMoeda = QStringLiteral("###,###,#.00");
    bool mensagem = true;        // show the error message on failure
    bool titulo = true;          // header line (GeraCSV2: the title lines)
    bool vlrExtenso = false;     // amount-in-words columns ...
    bool caixaExtenso = true;    // ... only while the form's box is checked too
    bool virgulaPorPonto = false;
    // Header names upper-cased in the letters a to z only (accented letters keep their case).
    bool maiusculasAscii = false;
    // Text cells a spreadsheet would run as a formula ("=", "+", "-", "@", tab, CR first) get a
    // leading apostrophe (office::spreadsheetText). False for files whose layout a peer defines
    // (a bank's or partner's file, the time-clock system's, the data of the program's own mail
    // merge); the SIOPE layout (GeraCSV2) never changes a cell.
    bool protegerFormulas = true;
};

// The text upper-cased in the letters a to z only (accented letters keep their case).
QString maiusculasAscii(QString texto);

// A failed export: the file is gone. `mensagem` is for the operator.
class ErroCSV : public std::runtime_error
{
public:
    explicit ErroCSV(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// Told after each row: the rows written and the expected count (which grows
// with the rows when unknown).
using ProgressoCSV = std::function<void(int posicao, int maximo)>;

// The general layout: every value between double quotes (a quote inside a
// value doubled) and followed by ";", the line's last ";" dropped. Header line
// (with `titulo`): each visible column's name in upper case, an amount's
// NAME_EXTENSO after it when words are written, a date's NAME_EXTENSO after it
// with "AMBOS". Amounts: the pattern applied ("," made "." with
// `virgulaPorPonto`), then the words (valorPorExtenso: zero gives "ZERO");
// null or empty: empty values. Dates: null, empty or not after 30/12/1899
// give empty values. A character with no Windows-1252 form is refused naming
// the row and column. Shows "Operação Completada com sucesso." when done.
// Returns the rows written; raises ErroCSV.
int GeraCSV(const QString& path, const OpcoesCSV& opcoes, LinhasCSV& linhas, MessageSink& sink,
            const ProgressoCSV& progresso = {});

// The education-spending layout. With `titulo` two title lines come first and
// the second is repeated, with the month of the row's third column, whenever
// the month changes. Amounts unquoted ("." removed, or "," made "." with
// `virgulaPorPonto`), their words (Extenso: empty for zero) quoted; texts
// unquoted (a text holding ";" or a line break is refused naming its row and
// column); dates quoted as in GeraCSV. Raises ErroCSV.
int GeraCSV2(const QString& path, const OpcoesCSV& opcoes, LinhasCSV& linhas, MessageSink& sink,
             const ProgressoCSV& progresso = {});

} // namespace UMalaDireta
