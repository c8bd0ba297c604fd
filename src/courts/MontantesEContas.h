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
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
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

// How the period's pay rows count toward the payments, read once: each event's court
// classification (PROVENTOS, PROVENTOS_SAGRESPA with its bonus and other-remuneration types), the
// payment types of each payroll type and TIPODECIMO (TIPOS_FOLHA), and the number of IR
// dependants of every person in each month of the period.
class RegrasMontantes
{
public:
    RegrasMontantes(const FuncaoGeral::DbCtx& c, const QString& ano, const QStringList& meses);

    // One pay row as read from FOLHA.
    struct Linha
    {
        QString mes;
        db::Value tipoFolha, tipoDecimo, provento, valorProvento, valorDesconto, tipoProv, cprov;
    };

    // The payments of one bond, accumulated row by row.
    class Acumulador
    {
    public:
        Acumulador() = default;
        explicit Acumulador(const RegrasMontantes& regras) : m_regras(&regras) {}
        // Adds the row to each payment type it belongs to ("1", "2", "3").
        void adiciona(const Linha& l);
        bool vazio() const { return m_pagamentos.empty(); }
        // The payment of month `mes` and type `tipo` (all zero, no detail, when it has no pay row), with
        // the dependants of `pessoa`; the detail rows carry the bond, period and `unidades`.
        MontantesPagamento pagamento(const QString& matricula, qint64 pessoa, const QString& mes, const QString& tipo,
                                     const UnidadesPagamento& unidades) const;
        // The (month, payment type) keys with pay rows.
        std::vector<std::pair<QString, QString>> chaves() const;
        void limpa() { m_pagamentos.clear(); }

    private:
        struct Pagamento
        {
            MontantesPagamento somas;
            std::map<std::pair<QString, QString>, sys::Currency> gratificacoes, outras;
        };
        const RegrasMontantes* m_regras = nullptr;
        std::map<std::pair<QString, QString>, Pagamento> m_pagamentos; // (month, type)
    };

    int dependentesIR(qint64 pessoa, const QString& mes) const;
    // True when the event is in PROVENTOS.
    bool eventoExiste(qint64 provento) const { return m_eventos.value(provento).existe; }

private:
    struct Evento
    {
        bool existe = false, infTcm = false, base = false;
        std::vector<std::pair<QString, QString>> gratificacoes, outras; // (type number, description)
    };
    QString m_ano;
    QStringList m_meses;
    QHash<qint64, Evento> m_eventos;
    QHash<QString, QString> m_tipos;                // "TIPOFOLHA|TIPODECIMO" -> its payment types
    QHash<qint64, std::vector<int>> m_dependentes;  // person -> dependants in each month of the period
};

// The amounts of every bond, month and payment type of a period, read at once: one read of the
// period's pay rows over the rules above, whatever the number of bonds.
class MontantesPeriodo
{
public:
    MontantesPeriodo(const FuncaoGeral::DbCtx& c, const QString& ano, const QStringList& meses);
    MontantesPeriodo(const MontantesPeriodo&) = delete;
    MontantesPeriodo& operator=(const MontantesPeriodo&) = delete;

    // The payment's amounts (all zero, no detail, when it has no pay row); the detail rows carry
    // `unidades`, as the per-call routine's do.
    MontantesPagamento pagamento(const QString& matricula, qint64 pessoa, const QString& mes,
                                 const QString& tipoPagamento, const UnidadesPagamento& unidades) const;
    // The (registration, month, payment type) keys that have pay rows.
    std::size_t quantidade() const;

private:
    RegrasMontantes m_regras;
    QHash<QString, RegrasMontantes::Acumulador> m_vinculos;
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
