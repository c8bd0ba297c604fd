#pragma once
// The own pension scheme's population for the actuary: eight ';' tables written
// into one folder from one payroll competence.
//
//   pension::atuarial::Opcoes o{escolhas, "15,16", "17", pasta};
//   auto r = pension::atuarial::gerar(tx, o, sink);   // r.gravados, r.falhas
//
// A bond belongs to the population when it has pay rows in the competence that
// pass the filter; actives and dependants also need the pay row's bond type
// checked. The retired and pensioner bonds are those whose bond type is in the
// typed lists (pensioners also need an own-scheme bond type). The competence's pay
// rows are read once and summed per bond (a few amounts a bond); each table is then
// read by one statement of persons and streamed to its file.

#include "data/FiltroBase.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace pension::atuarial {

// The eight tables, in the order they are written.
enum class Tabela { Ativos, Inativos, Dependentes, Cargos, Vinculos, Escolaridade, EstadoCivil, Orgaos };
constexpr int kTabelas = 8;

// The file name of a table ("Ativos.csv" ...).
QString nomeArquivo(Tabela t);

// A typed list of bond-type codes ("15, 16"): the codes; empty text gives an empty
// list. A code that is no whole number raises data::FiltroBaseErro naming `rotulo`.
QList<std::int64_t> lerCodigos(const QString& texto, const QString& rotulo);

// The folder of the files: the folder part of the chosen file name, or `raiz`
// when none is chosen (a name without a folder is under `raiz` as well).
QString pastaArquivos(const QString& caminho, const QString& raiz);

struct Opcoes
{
    data::FiltroBaseEscolhas escolhas; // competence, checked bond types, basic or advanced filters
    QString aposentados;               // "Código do Vinculos dos Aposentados"
    QString pensionistas;              // "Código do Vinculos dos Pensionistas"
    QString pasta;                     // target folder
    // After each row gathered: the text, the rows so far, the rows expected (0: unknown).
    std::function<void(const QString& texto, int atual, int total)> progresso;
};

struct Resultado
{
    QStringList gravados; // paths written, in order
    QStringList falhas;   // file names that could not be written
};

// Checks the options (bond types, both lists) before any file is written: raises
// data::FiltroBaseErro with the operator's message. Then writes the eight files
// in order; a file that fails is named in `falhas` (the writer has told the
// operator and removed it) and the run goes on with the next one. A failing
// statement raises db::Error: the files written so far stay.
Resultado gerar(db::Transaction& tx, const Opcoes& o, data::MessageSink& sink);

// One table as a spreadsheet (its columns titled by their labels), with the
// per-row progress text of that table. Raises data::FiltroBaseErro as gerar;
// false, with the reason in `erro`, when the workbook cannot be written.
bool exportarPlanilha(db::Transaction& tx, Tabela t, const Opcoes& o, const QString& caminho, QString* erro);

} // namespace pension::atuarial
