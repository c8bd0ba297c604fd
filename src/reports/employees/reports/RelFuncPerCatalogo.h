#pragma once
// The field catalogue of the customised employee report: about 115 fields of
// the person, the bond, its structure, the audit-court and pension data, one
// field per pay event, and the joins that bring each field's source into the
// statement's FROM clause.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace reports::employees {

struct CampoCatalogo
{
    QString tabela;     // informative
    QString alias;      // source alias; selects the join
    QString campo;      // column name in the result and the report rows
    QString campoSql;   // SELECT expression; empty for event fields
    QString display;    // title in the lists and the report
    QString tipo;       // "STRING", "INTEGER", "DATE" or "CURRENCY"
    int tamanho = 0;    // report column width
    int indice = 0;     // catalogue number
    bool evento() const { return alias == QLatin1String("PROV"); }
    // The event code of an event field ("EVE0012" -> "0012").
    QString codigoEvento() const { return campo.mid(3); }
};

struct Evento
{
    QString codigo;
    QString nome;
};

// Rows 1 to 114 then one per event, numbered 1, 2, 3 ... in that order.
QList<CampoCatalogo> catalogo(const QList<Evento>& eventos);
// The catalogue row of an `INDICE`, when there is one.
std::optional<CampoCatalogo> campoPorIndice(const QList<CampoCatalogo>& cat, int indice);

struct JoinCatalogo
{
    QString tipo;       // "PAI", "FOL", "J01" ...
    QString sql;
    QString alias;      // JOIN_ALIAS
    QString pai;        // the alias its condition hangs on, when it matters
};
const QList<JoinCatalogo>& joins();

// The aliases in use: each chosen field's alias, in chosen order, once; the
// aliases a join's condition names are brought in before it ("FUNC" before
// "MUN", "NASC", "CS", "ES"; "CAR" before "CB" and "CLCAR"; "NIV_SAL" before
// "CLNIV"; "VFP" before "SFP"). `precisaFunc` brings "FUNC" in first when the
// statement names it elsewhere (ordering, person conditions).
QStringList aliasesEmUso(const QStringList& aliasesEscolhidos, bool precisaFunc);

// " FROM VINCULOS_FUNCIONARIO VF" [+ the VFF join with a competence] + each
// alias's join + `joinsGrupo`.
QString montarFrom(const QStringList& aliases, bool comCompetencia, const QString& joinsGrupo = {});

} // namespace reports::employees
