#pragma once
// The comparison of consignment values: a partner's consignment list in ";" form (with its
// header line) against the details of a Banco do Brasil consignment file, both held in memory.
// The n-th row of a CPF in the list is paired with the n-th bank row of that CPF (the last bank
// row stands in when the bank has fewer); the instalments the list marks with value zero are
// zeroed in the bank rows, and the pairs whose values differ are what the report prints.
// Pure functions: no database, no widgets.

#include "platform/system/Currency.h"
#include "platform/textfile/Reader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace loans {

// 64 MB: the partner's values (CSV or text) have one short line per contract; 100.000 contracts
// make under 10 MB. Its rows are held in memory for the comparison.
inline constexpr qint64 kMaxBytesComparativoConsig = qint64(64) << 20;

// One row of the partner's list (cdsCSV).
struct LinhaCsvConsig
{
    QString matricula; // 7
    QString nome;      // 60
    QString cpf;       // 11
    QString ref;       // 10
    QString ocorrencia; // 30
    sys::Currency valor;
};

// One detail of the bank's file (cdsTXT).
struct LinhaTxtConsig
{
    QString nome; // positions 16-51
    QString cpf;  // positions 52-62
    sys::Currency valor; // positions 144-152, in cents
};

// One pair whose values differ (cdsComparaValores).
struct ComparacaoConsig
{
    QString matricula, nome, cpf;
    sys::Currency valorCsv, valorTxt;
};

template <typename T>
struct LeituraConsig
{
    std::vector<T> linhas;
    // The lines that could not be stored: "Linha 7: 0000123 - NOME" (the list), "Linha 7: the
    // reason (CPF - NOME)" (the bank's details), the first ones kept, all counted.
    textfile::LineErrors recusadas;
};

// After each line: lines read so far and the lines of the file.
using ProgressoLeitura = std::function<void(qint64 lidas)>;

// The list: fields split at ";" (and at blanks outside quotes); a line whose first field is
// "MATRICULA" is the header; a blank line is skipped. Fields: registration, name, CPF, reference, value (decimal comma),
// occurrence. A line with fewer fields or a value that is no amount is refused; texts are cut
// to their columns' sizes. Ordered by name and value.
LeituraConsig<LinhaCsvConsig> lerCsvConsig(textfile::Reader& r, const ProgressoLeitura& progresso = {});

// The bank's details: a line whose positions 144-152 are not a number (a header or trailer left
// in the file, a short line) is refused, its message saying why and, when the line has them, its
// CPF and name; a blank line is skipped. Ordered by name and value.
LeituraConsig<LinhaTxtConsig> lerTxtConsig(textfile::Reader& r, const ProgressoLeitura& progresso = {});

// The value as it is shown (two places) and read back: the two lists' values are compared so.
sys::Currency valorExibido(sys::Currency v);

// Name search: the indexes of the rows whose name in upper case holds the text in upper case.
template <typename T>
std::vector<std::size_t> filtrarPorNome(const std::vector<T>& linhas, const QString& texto)
{
    const QString procura = texto.toUpper();
    std::vector<std::size_t> r;
    for (std::size_t i = 0; i < linhas.size(); ++i)
        if (linhas[i].nome.toUpper().contains(procura))
            r.push_back(i);
    return r;
}

// For each of the list rows named by `csv` (in that order), the index of its bank row, none
// when the bank has no row of that CPF. A bank row matches a CPF when its CPF holds it.
std::vector<std::optional<std::size_t>> parear(const std::vector<LinhaCsvConsig>& lista,
                                               const std::vector<std::size_t>& csv,
                                               const std::vector<LinhaTxtConsig>& banco);

// "Atualizar Consignados TXT": each list row of value zero whose bank row shows another value
// makes that bank row's value zero. Returns the bank rows changed. After each step: the step and
// the rows of value zero.
int zerarNaoImportados(const std::vector<LinhaCsvConsig>& lista, std::vector<LinhaTxtConsig>& banco,
                       const std::function<void(qint64, qint64)>& progresso = {});

// "Comparar Valores": the pairs whose values differ, in the list's order.
std::vector<ComparacaoConsig> compararValores(const std::vector<LinhaCsvConsig>& lista,
                                              const std::vector<LinhaTxtConsig>& banco,
                                              const std::function<void(qint64, qint64)>& progresso = {});

} // namespace loans
