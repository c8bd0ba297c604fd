#pragma once
// The choices shared by every report filter form (competence, bond types,
// basic codes, advanced lists) and the WHERE-clause tail built from them.
//
// The tail is text with ":FB_..." parameters plus the values to bind: no code
// typed by the operator is ever pasted into the statement. Every fragment
// starts with " AND ", so a caller appends the tail after at least one
// condition of its own and binds the parameters with its own:
//
//   auto tail = data::filtroBase(escolhas, data::FiltroSobre::Folha, true);
//   q.open("SELECT ... FROM FOLHA F WHERE F.VL_TOTAL_PRO > 0" + tail.sql + " ORDER BY ...", tail.params);
//
// Codes are checked before they are bound: the structure codes must be whole
// numbers, registrations digits; a choice that cannot make a valid statement
// (no bond type, a code that is no number) raises FiltroBaseErro with the
// message the operator should see.

#include "data/FuncaoGeralLookups.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace data {

// A choice of the filter that cannot become a statement. The message is for the operator.
class FiltroBaseErro : public std::invalid_argument
{
public:
    explicit FiltroBaseErro(const QString& message) : std::invalid_argument(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A text of SQL with its bound values.
struct CondicaoFiltro
{
    QString sql;
    FuncaoGeral::SqlParams params;

    bool isEmpty() const { return sql.isEmpty(); }
    void append(const CondicaoFiltro& other);
};

// One list of the advanced page: the codes and whether they are excluded.
// With no choice in the list's combo the list excludes, as "Deselecão" does.
struct FiltroLista
{
    QStringList codigos;
    bool excluir = true;
};

// The operator's choices, as read from the filter form.
struct FiltroBaseEscolhas
{
    // Competence: year (4), month (2 digits), payroll type (its letter).
    QString ano;
    QString mes;
    QString tipoFolha;

    // Codes of the checked bond types (VINCULOS.CODIGO).
    QList<std::int64_t> vinculos;
    // False when the form does not offer the bond types (a report over every
    // bond): no bond type is then required and none is filtered.
    bool filtrarVinculos = true;

    // Advanced lists in use instead of the basic codes.
    bool avancado = false;

    // Basic page (empty = not filtered). Organ, sector and budget unit are
    // the codes (in numbered mode, the codes resolved from the numbers).
    QString funcionario;   // person number
    QString matricula;     // bond registration
    QString orgao;
    QString lotacao;
    QString cargo;
    QString depto;
    QString setor;
    QString fonte;
    QString unidOrc;

    // Advanced page.
    FiltroLista listaFunc;    // bond registrations
    FiltroLista listaOrgao;
    FiltroLista listaUO;
    FiltroLista listaSetor;
    FiltroLista listaFonte;
    FiltroLista listaLota;
    FiltroLista listaDepto;
    FiltroLista listaCargo;
    FiltroLista listaBanco;   // bank codes ("001"); never in the tail, see filtroBanco
};

// Over which rows the tail is built: the pay rows FOLHA under the alias F, or
// the bonds VINCULOS_FUNCIONARIO under the alias VF.
enum class FiltroSobre { Folha, Vinculo };

// The registration as typed, left-padded with "0" to seven characters
// (an empty text stays empty).
QString matriculaSete(const QString& texto);

// The operator's message for a code that is not a valid number: `nome` says
// what the code is ("banco", "evento"), `codigo` is the text as typed.
QString mensagemCodigoInvalido(const QString& nome, const QString& codigo);

// The first problem of the choices that would make the statement invalid,
// as the message for the operator; empty when there is none: no bond type
// checked, a structure code that is no whole number, a registration or person
// number that is not digits, a bank code that is not three digits at most.
QString validarEscolhas(const FiltroBaseEscolhas& e);

// The WHERE-clause tail of the choices. `filtrarComp` adds the competence:
// over the pay rows always (empty boxes match no row), over the bonds only
// when year, month and type are all filled (the bonds with pay rows in that
// payroll). The advanced lists replace the basic codes when `avancado` is
// set. Raises FiltroBaseErro for the problems validarEscolhas names.
CondicaoFiltro filtroBase(const FiltroBaseEscolhas& e, FiltroSobre sobre, bool filtrarComp);

// " AND <coluna> IN (:<prefixo>1, ...)" (NOT IN when the list excludes) over
// the list's codes bound as whole numbers, or as texts when `texto`; empty for
// an empty list. `coluna` must be a plain column name with an optional alias.
// Raises FiltroBaseErro for a code that is no whole number.
CondicaoFiltro condicaoLista(const QString& coluna, const FiltroLista& lista, const QString& prefixo, bool texto);

// The bank list of the advanced page over `coluna` ("VF.BANCO"), for the
// forms that filter by bank; empty when the list is empty.
CondicaoFiltro filtroBanco(const FiltroBaseEscolhas& e, const QString& coluna = QStringLiteral("VF.BANCO"));

// ------------------------------------------------------------- summary

// One line of the printed summary: the title right-padded with "." to 10,
// " : ", the value; cut and padded with blanks to 60; one blank in front.
QString linhaResumo(const QString& titulo, const QString& valor);

// The text of a bond type in the check list: the code left-padded with blanks
// to two characters, "-", the name.
QString textoVinculo(std::int64_t codigo, const QString& nome);

// A row of the summary dataset (TIPO, DESCRICAO).
struct LinhaFiltro
{
    QString tipo;
    QString descricao;
    bool operator==(const LinhaFiltro&) const = default;
};

// The rows that describe the advanced lists, read from the registers: per
// non-empty list, in the order bonds, postings, organs, sectors, sources,
// departments, budget units, positions, one row per register row the list
// selects (an excluding list describes every other row), "code - name".
std::vector<LinhaFiltro> resumoAvancado(const FuncaoGeral::DbCtx& c, const FiltroBaseEscolhas& e);

// ------------------------------------------------------------- numbered keys

// The code of the budget unit whose organ number followed by its unit number
// is `numero`; empty when none.
QString codigoUnidOrcPorNumero(const FuncaoGeral::DbCtx& c, const QString& numero);
// The code of the sector whose organ, unit and sector numbers joined are `numero`; empty when none.
QString codigoSetorPorNumero(const FuncaoGeral::DbCtx& c, const QString& numero);

} // namespace data
