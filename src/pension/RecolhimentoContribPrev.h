#pragma once
// "Demonstrativo de Recolhimento das Contribuições Previdenciárias": the pension
// contributions of one competence, split by the body that pays them (the ORGAO of
// each pay row's funding source), in two layouts.
//
//   auto criticas = pension::recolhimento::criticas(tx);        // must be empty first
//   auto linhas = pension::recolhimento::consultar(tx, escolhas); // own scheme, then general
//   auto m1 = pension::recolhimento::modelo1(linhas);
//   auto m2 = pension::recolhimento::modelo2(linhas);
//
// The amounts come from the views VIEW_GPM (own scheme) and VIEW_GPS (general
// scheme), grouped by the bond type's kind and the body in one statement per view.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace pension::recolhimento {

// The bodies with amount columns, in the statement's order.
const QStringList& orgaos(); // "CM", "PM", "FME", "FUNDEB", "FMS", "FMAS", "IPM", "SAAE"

// A source-register fault that stops the report.
struct Critica
{
    QString erro;
    QString descricao;
    bool operator==(const Critica&) const = default;
};
// Sectors tied to the source 0, then sources other than 0 without a body.
std::vector<Critica> criticas(db::Transaction& tx);

// The name of the group of a bond type's kind (VINCULOS.TIPO_VINCULO): "Servidores
// efetivos" for '1' and '2' ...; empty for a kind outside the table.
QString grupoTipoVinculo(const QString& tipoVinculo);

// One result row: a regime, a group of bond types and a body, with the body's amounts
// (all zero when the body is not one of orgaos()).
struct Linha
{
    QChar regime;            // 'P' own scheme, 'G' general scheme
    QString codTipoVinculo;  // VINCULOS.TIPO_VINCULO
    QString tipoVinculo;     // group name
    QString orgao;           // FONTE.ORGAO as stored
    sys::Currency base, patronal, outras, empregados, rat, salFam, auxDoenca, licMat, agenteNocivo, valor;
};

// The pay rows' figures of the choices (competence, bond types, filters over F), own
// scheme rows first. Raises data::FiltroBaseErro for choices that cannot be a statement.
std::vector<Linha> consultar(db::Transaction& tx, const data::FiltroBaseEscolhas& e);

// "Modelo 1": six rows of group names with one amount per body and OUTROS.
struct LinhaModelo1
{
    QString tipoVinculo;
    bool preenchida = false;                  // reached by some result row (else printed empty)
    std::array<sys::Currency, 8> valores{};   // by orgaos()
    sys::Currency outros;
};
std::vector<LinhaModelo1> modelo1(const std::vector<Linha>& linhas);

// "Modelo 2": the fixed 51 rows; the amounts of body rows start at 0, the headings'
// and blank rows' amounts are empty.
struct LinhaModelo2
{
    QString fonte;
    QString index;  // "F", "P" or empty
    QString orgao;  // body code or empty
    QString regime; // "P", "G" or empty
    std::optional<sys::Currency> valor, retidaDevida, contabilizada, beneficiosPagos, recolhida;
    QDate dataVencimento, dataRepasse;
};
std::vector<LinhaModelo2> modelo2(const std::vector<Linha>& linhas);

} // namespace pension::recolhimento
