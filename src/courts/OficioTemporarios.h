#pragma once
// The letter on temporary hirings to the municipal audit court of Pará: the temporary bonds
// (bond types of class 3, 8 and 9) of a month or of a four-month period, one row per contract
// and pay period with its INSS base and the employer's charges, grouped by managing unit;
// the critique of what the letter needs; the letter's number, its officer and its text.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace courts::oficio {

enum class TipoOficio { Mensal, Quadrimestral };

struct OpcoesOficio
{
    // Year, month (empty: every month of the year), payroll type, bond types and filters.
    data::FiltroBaseEscolhas escolhas;
    TipoOficio tipo = TipoOficio::Mensal;
    int quadrimestre = 0;      // 1..3 for a four-month letter
    QString textoQuadrimestre; // "1º Quadrimestre"
    int contador = 0;          // "Contador"
    QString caracteresFixos;   // "Caracteres fixos"
};

// The checks before the selection; the message of the first one refused, empty when none.
QString checarOficio(const OpcoesOficio& o);

// The months of a four-month period ("01".."04" for the first); empty for any other number.
QStringList mesesQuadrimestre(int quadrimestre);

// A contract in a pay period.
struct LinhaOficio
{
    QString matricula;
    QString cdOrgao;          // the managing unit's number (UNIDADES_GESTORAS.NUM_UG)
    qint64 cdUg = 0;          // its key
    QString orgao;            // the managing unit's name
    QString cpfOrdenador, nomeOrdenador;
    QString nome, cpf, cargo, setor, cargoLota;
    sys::Currency salarioBase;
    QDate inicio, fim;        // the contract's term
    QString mesRef, anoRef;   // the month is empty in a four-month letter
    QString nrContrato;
    sys::Currency remuneracao;
    std::optional<sys::Currency> inss; // none when the competence has no employer rates
    int numContratos = 0;              // monthly: contracts of the managing unit
    sys::Currency valorGeral;          // four-month: total declared by the managing unit
};

// The rows of the letter, by managing unit then name (then month and registration).
std::vector<LinhaOficio> selecionarOficio(const FuncaoGeral::DbCtx& c, const OpcoesOficio& o);

// The findings of the critique, one line each; empty when none.
QStringList criticarOficio(const std::vector<LinhaOficio>& linhas);

// The title line of the critique's pages for a competence ("YYYYMM").
QString tituloErrosOficio(const QString& competencia, bool primeiraPagina);

// The officer who orders the expenditure, found by CPF among the persons.
struct Ordenador
{
    bool encontrado = false;
    QString nome, rg, email, endereco;
};
inline const QString kOrdenadorNaoEncontrado =
    QStringLiteral("NÃO FOI ENCONTRADO SERVIDOR COM O CPF INFORMADO NO ÓRGÃO");

// Looks the officers up by CPF, one prepared statement reused.
class BuscaOrdenador
{
public:
    explicit BuscaOrdenador(const FuncaoGeral::DbCtx& c);
    Ordenador buscar(const QString& cpf);

private:
    const FuncaoGeral::DbCtx& m_c;
};

// The letter's number for the counter and fixed characters: the fixed characters alone when
// the counter is 0 or less, else the counter followed by them, padded with '0' on the left
// to 10 characters.
QString numeroOficio(int contador, const QString& fixos);

// The templates of the monthly and four-month letters.
extern const QString kTextoBaseMensal;
extern const QString kTextoBaseQuadrimestral;
extern const QString kDeclaracaoOficio;

// The letter of a managing unit: its template with every placeholder replaced, from the
// group's first row, the officer and the letter number.
QString textoOficio(const OpcoesOficio& o, const LinhaOficio& primeira, const Ordenador& ordenador,
                    const QString& numero);

// "<municipality>/<state>," + today in words: the entity's place and the date.
QString localEData(const FuncaoGeral::DbCtx& c, const QDate& hoje);

// The contract's term as the lists print it: "INDEFINIDA" for an empty date.
QString dataVigencia(const QDate& d);

} // namespace courts::oficio
