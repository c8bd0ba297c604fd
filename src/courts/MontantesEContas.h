#pragma once
// The amounts of the e-Contas payment record (041) of one bond, month and payment type, and the
// details of its function bonuses and other remunerations (043): per call, as the runs ask for
// them, and for a whole period at once (a few set-based reads) for runs over every bond.
//
// Payment types: "1" monthly (court payroll types 'N' and 'C'), "2" advance of the 13th salary
// ('D' rows with TIPODECIMO 'A'), "3" final 13th salary ('D' rows with TIPODECIMO 'F'). A pay
// row belongs to a payment type when a TIPOS_FOLHA row of its payroll type, of its own
// TIPODECIMO (any, for a rescission row 'R'), has that court type; it counts once, however
// many TIPOS_FOLHA rows match.

#include "calculation/TabelasImpostos.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/system/Currency.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace courts::econtas {

// One detail row of a payment: a function-bonus type or an other-remuneration type with the sum
// of its events.
struct DetalheGratificacao
{
    QString matricula, numUo;
    QString tpGratFunc, descTpGratFunc; // empty on an other-remuneration row
    sys::Currency gratFunc;
    QString tpOutRem, descTpOutRem; // empty on a bonus row
    sys::Currency outrasRem;
    QString cdProvento; // the type's court number
    QString ano, mes, tipoRegistro, codTcmUo, numUg;
};

struct MontantesPagamento
{
    sys::Currency remuneracaoBase, gratificacoes, outrasRemuneracoes, descontos, previdencia, irrf;
    int dependentesIR = 0;
    std::vector<DetalheGratificacao> detalhes; // bonuses first, then other remunerations, by type number
};

// What identifies the payment's units in its detail rows.
struct UnidadesPagamento
{
    QString numUo, codTcmUo, numUg;
};

// The four months of a quadrimester code "401", "402" or "403"; empty for another code.
QStringList mesesQuadrimestre(const QString& competencia);

// The amounts of one bond (`matricula`, its person `pessoa`), year "YYYY", month "MM" and payment
// type. A failing statement raises through SelectSQL.
MontantesPagamento geraDadosMonetariosRegistro41(const FuncaoGeral::DbCtx& c, const QString& ano, const QString& mes,
                                                 const QString& matricula, qint64 pessoa, const QString& tipoPagamento,
                                                 const UnidadesPagamento& unidades);

// The amounts of every bond, month and payment type of a period, read at once: three statements
// for the sums, the detail groups and the dependants, whatever the number of bonds.
class MontantesPeriodo
{
public:
    MontantesPeriodo(const FuncaoGeral::DbCtx& c, const QString& ano, const QStringList& meses);

    // The payment's amounts (all zero, no detail, when it has no pay row); the detail rows carry
    // `unidades`, as the per-call routine's do.
    MontantesPagamento pagamento(const QString& matricula, qint64 pessoa, const QString& mes,
                                 const QString& tipoPagamento, const UnidadesPagamento& unidades) const;
    // The (registration, month, payment type) keys that have pay rows, in that order.
    std::size_t quantidade() const { return m_somas.size(); }

private:
    struct Chave
    {
        QString matricula, mes, tipo;
        bool operator==(const Chave&) const = default;
    };
    friend size_t qHash(const Chave& k, size_t seed) { return qHashMulti(seed, k.matricula, k.mes, k.tipo); }

    QString m_ano;
    QHash<Chave, MontantesPagamento> m_somas;
    QHash<qint64, std::vector<calculation::DependenteImposto>> m_dependentes;
};

// Reached by no run: for the registration's pay rows of the month restricted by their own
// TIPOFOLHA ("1" 'N' or 'C'; "2" 'D' with 'A'; "3" 'D' with 'F'), the sums of the events with
// INF_TCM 'S' grouped by bonus type number and event, and by other-remuneration type number and
// event; the first group of each kind.
struct PrimeiroGrupo
{
    bool encontrado = false;
    sys::Currency valor;
    QString provento, tipo;
};
struct MontantesRegistro42
{
    PrimeiroGrupo gratificacao, outraRemuneracao;
};
MontantesRegistro42 geraDadosMonetariosRegistro42(const FuncaoGeral::DbCtx& c, const QString& ano, const QString& mes,
                                                  const QString& matricula, qint64 pessoa, const QString& tipoPagamento,
                                                  const UnidadesPagamento& unidades);

} // namespace courts::econtas
