#pragma once
// The social-security payment guides GPS (general scheme) and GPM (own scheme)
// and the DARF of the withheld income tax: the grouped statements over the
// contribution views and the pay rows, and the texts the printed forms derive
// from the competence and the filter.
//
// Every value the operator chooses or types reaches the statements as a bound
// parameter; the statements group and sum in the database, one row per guide.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace federal {

// How the guides are split: one per entity, organ, organ and sector, organ and
// source, source and posting (GPM only), or source.
enum class AgrupamentoGuia { Geral, Orgao, OrgaoSetor, OrgaoFonte, FonteLotacao, Fonte };

// The captions of the grouping box: the GPS offers five, the GPM six.
QStringList opcoesAgrupamentoGps();
QStringList opcoesAgrupamentoGpm();
// The grouping of an entry of the box ("3 - Por Órgão/Setor"); Geral for any other text.
AgrupamentoGuia agrupamentoDoTexto(const QString& texto);

enum class ViewGuia { Gps, Gpm, Gpm13 };

struct ParametrosGuia
{
    ViewGuia view = ViewGuia::Gps;
    // Competence, bond types, basic codes or the advanced lists (bank list included).
    data::FiltroBaseEscolhas escolhas;
    AgrupamentoGuia agrupamento = AgrupamentoGuia::Geral;
    // The entity numbers its organs and sectors (PARAMS_SYSTEM.REL_ORG_UO_FON_SET not 0):
    // the organ, sector and source texts are coded.
    bool numerado = false;
    // The bank typed in the basic selections (compared as typed); ignored with the advanced lists.
    QString banco;
    // The entity the guides are issued for (ENTIDADE.CODIGO); none is refused.
    std::optional<std::int64_t> entidade;
    // GPM: the admission period, applied only when both dates are valid.
    QDate admissaoInicio;
    QDate admissaoFim;
};

// The grouped statement of the guides: one row per guide with the columns ORGAO,
// SETOR, FONTE, the entity's data, the sums of the kinds, VALOR, (GPS)
// VALOR_SEM_OUTRAS, ANO_REF, MES_REF, TIPOFOLHA. Raises data::FiltroBaseErro
// with the operator's message for choices that cannot make a statement (no
// entity, no bond type, a code that is no number).
data::CondicaoFiltro consultaGuia(const ParametrosGuia& p);

// The GPS competence box: "MM/YYYY", or "13/YYYY" when `decimo`. The GPM box is year first.
QString competenciaGps(const QString& ano, const QString& mes, bool decimo);
QString competenciaGpm(const QString& ano, const QString& mes, bool decimo);
// True when the payroll type is "D" and FOLHA holds a final-instalment row
// (TIPODECIMO 'F') of that year, month and type.
bool folhaDecimoFinal(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha);
// TIPODECIMO of the first pay row (lowest CODIGO) of the type and competence; empty when none.
QString tipoDecimoPrimeiraLinha(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha);

// The GPM thirteenth-salary check: the message that refuses the chosen
// "Parcela Final ?" against the first pay row's TIPODECIMO; empty when the guide goes on.
QString conferirParcelaFinal(bool parcelaFinal, const QString& tipoDecimo);

// The filter line of box 1: "FILTRO: ÓRGÃO", "FILTRO: SETOR", "FILTRO: FONTE",
// nothing for the source groupings, "FILTRO: GERAL" with ", ÓRGÃO", ", SETOR",
// ", FONTE" for the basic selections that are filled.
QString linhaFiltroGuia(AgrupamentoGuia a, bool orgao, bool setor, bool fonte);

// The bond-type memo: each entry cut to `largura` characters, padded with blanks
// to it and preceded by one blank, three entries a line.
QStringList memoVinculos(const QStringList& entradas, int largura);

// ----------------------------------------------------------------- DARF

// The DARF's receipt code of the income tax withheld from pay.
inline constexpr const char* kCodigoReceitaDarf = "0561";

// The typed bank as the DARF compares it: digits only, at most three, left-padded
// with zeros ("1" and "001" give "001"); empty stays empty. nullopt for any other text.
std::optional<QString> bancoDarf(const QString& texto);

// The DARF rows: one per income-tax event with pay rows in the selection, of the
// first default entity (RAZAO_SOCIAL, INSCRICAO, TELEFONE, NOME, VALOR). `banco`
// as bancoDarf gives it. Raises data::FiltroBaseErro for choices that cannot make a
// statement (no bond type, a bank that is no number).
data::CondicaoFiltro consultaDarf(const data::FiltroBaseEscolhas& e, const QString& banco);

// "31/03/2024": the last day of the competence month (leap years counted).
QString periodoApuracaoDarf(int ano, int mes);
// "20/04/2024": the 20th of the month after the competence (December rolls over).
QString vencimentoDarf(int ano, int mes);

} // namespace federal
