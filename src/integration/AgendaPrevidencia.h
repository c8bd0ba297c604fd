#pragma once
// The pension institute's second system ("2 - Agenda") takes ';' files: the insured
// servants (doc/funcionarios.csv under the installation root), their dependants
// (doc/dependentes.csv) or the month's contributions (the chosen file), simplified
// (one row per run of a registration) or analytic (one row per bond and event).
//
//   integration::agenda::Opcoes o{escolhas, Registro::Arrecadacao, Modelo::Simplificado, arquivo, raiz};
//   QString escrito = integration::agenda::gerar(tx, o, sink);   // empty: nothing selected
//
// Every statement is read once, forward, and streamed into its file.

#include "data/FiltroBase.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QString>

#include <functional>

namespace integration::agenda {

enum class Registro { Segurados, Dependentes, Arrecadacao };
enum class Modelo { Simplificado, Analitico };

struct Opcoes
{
    data::FiltroBaseEscolhas escolhas; // year, month, payroll type, checked bond types, basic filters
    Registro registro = Registro::Arrecadacao;
    Modelo modelo = Modelo::Simplificado;
    QString arquivo; // the contributions file
    QString raiz;    // the installation root (the lists go into its doc folder)
    std::function<void(int posicao, int maximo)> progresso;
};

// The employer's own-scheme rate of a competence (FAP_COMPETENCIA.PERC_PMSS); a
// competence without a row reads as 0.
sys::Currency percentualPmss(db::Transaction& tx, const QString& ano, const QString& mes);

// Writes the chosen file and returns its path. Nothing selected: the warning the
// operator sees ("A consulta realizada não retornou dados" or, for the
// contributions, "Não existem servidores regidos por regime próprio de previdência
// cadastrados."), titled "Atenção", and an empty path. Raises data::FiltroBaseErro
// for choices that cannot be a statement and UMalaDireta::ErroCSV when the file
// cannot be written (the writer has told the operator and removed it).
QString gerar(db::Transaction& tx, const Opcoes& o, data::MessageSink& sink);

} // namespace integration::agenda
