#pragma once
// What a payroll listing reads besides its rows, once per run and keyed by
// registration: through the payslips' figures what they hold (registers, the
// payroll's flagged sums, each competence's dependants, the months of the
// thirteenth, the leaves), and beside them, set-based, what they lack (the
// appointment acts, the own-scheme benefits, the vacations taken in the month,
// the signatures and the organs' responsible persons). However many bonds the
// listing prints, it runs the same few statements.

#include "data/FuncaoGeralLookups.h"
#include "leave/FeriasVencidasPagas.h"
#include "payslips/FigurasContraCheque.h"
#include "payslips/ReferenciaContraCheque.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

namespace listings {

// The appointment act of a bond (FUNCIONARIO_TCMCE).
struct ExpedienteNomeacao
{
    QString numero;  // NUM_EXPED
    QDate data;      // DATA_EXPED
    QString tipo;    // "A-Ato", "D-Decreto", "P-Portaria", "C-Contrato"; empty for any other kind
};

// The signatures of PARAMS_SYSTEM: ASS1 to ASS3 with CARGOASS1 to CARGOASS3.
struct Assinaturas
{
    std::array<QString, 3> nome;
    std::array<QString, 3> cargo;
};

// A person signing for an organ: name and post.
struct Responsavel
{
    QString nome;
    QString cargo;
};

// The bases line of an employee: the bases the payslip prints (payslips::BasesContraCheque):
// the month's INSS, own-scheme and income-tax bases, the income tax's after its deductions
// (the simplified discount where it was used), the thirteenth a rescission pays apart from
// them; and FGTS on the INSS base, the thirteenth's included, at the bond type's rate.
struct BasesListagem
{
    sys::Currency inss;
    sys::Currency pm;
    sys::Currency irrf;
    sys::Currency fgts;
    bool decimo = false;       // the payroll pays a thirteenth taxed apart: its bases below
    sys::Currency inssDecimo;
    sys::Currency pmDecimo;
    sys::Currency irrfDecimo;
    QString regimePrevidencia; // VINCULOS.REG_PREV: '2' prints no INSS base, '1' no own-scheme base
};

class FigurasListagem
{
public:
    explicit FigurasListagem(db::Transaction& tx);
    FigurasListagem(const FigurasListagem&) = delete;
    FigurasListagem& operator=(const FigurasListagem&) = delete;

    payslips::FigurasContraCheque& contraCheque() { return m_cc; }

    // Reads at once what a listing with these options will ask for (the payroll's flagged
    // sums, the months of the thirteenth, the dependants, the leaves, what the options
    // print): a caller reads them before it opens its rows, so the database's work for
    // them is done and let go of before the rows' statement holds its own.
    void preparar(const QString& ano, const QString& mes, const QString& tipoFolha, bool bases, bool ferias,
                  bool expediente, bool beneficio, bool responsaveis);

    // PARAMS_SYSTEM
    bool numerado();                 // REL_ORG_UO_FON_SET = 1
    const Assinaturas& assinaturas();

    // Who signs for the organ beside "Pague-se": its RESPONSAVEL and CARGO_RESP when
    // the name is filled and none of "INDETERMINADO", "INDEFINIDO", "NULO"; else the
    // entity's GESTOR and CARGO_GEST. `comoGravado`: the organ's row as it is, empty when none.
    Responsavel responsavel(std::int64_t orgao, bool comoGravado = false);

    std::optional<ExpedienteNomeacao> expediente(const QString& matricula);
    // The bond's own-scheme benefit type (BENEFICIO_RPPS.TPBENEFICIO) as printed; empty when none.
    QString tipoBeneficio(const QString& matricula);
    // Whether a vacation of the bond (FERIAS) starts in the competence's month.
    bool feriasNoMes(const QString& ano, const QString& mes, const QString& matricula);
    // The note under an employee: the covering leave's note (the leave of lowest
    // CODIGO), else, with `ferias`, "GOZANDO FÉRIAS" for a vacation starting in the month.
    QString observacao(const QString& ano, const QString& mes, const QString& matricula, bool ferias);

    // `fixarBasePm` and `basePm`: the bond's FIXAR_BASE_PM and BASE_PM, as the payslip takes them.
    BasesListagem bases(const QString& ano, const QString& mes, const QString& tipoFolha, const QString& matricula,
                        std::int64_t tipoVinculo, const QString& fixarBasePm, sys::Currency basePm);

    // "Nível Salarial:" text of a salary level: its SALARIO ("###,###,##0.00"), " - ", REF.
    QString nivelSalarial(std::int64_t nivel);

    // The reference text of a pay row in the listing's variant.
    QString referencia(const payslips::LinhaReferencia& l, payslips::VarianteReferencia variante,
                       std::int64_t tipoVinculo, std::int64_t pessoa, const QString& matricula, const QString& ano,
                       const QString& mes);

    // The caption of a pay row: the event's name, or, for the vacation due a rescission pays (an FI
    // row of a period, leave::linhaFeriasVencidas), its caption by leave::textoFeriasVencidas: the
    // period its REF names (or, for an older row without it, the period the rescission paid), with
    // "dobro" when paid in double and the days of a period owed in part.
    QString nomeEvento(const QString& nome, const QString& cprov, std::optional<sys::Currency> quantidade,
                       const QString& ano, const QString& mes, const QString& matricula,
                       const std::optional<QString>& ref = std::nullopt);

    // The codes and names of the bond types, in code order.
    QList<std::pair<std::int64_t, QString>> tiposVinculo(const QList<std::int64_t>& codigos);

    // Statements run so far, the payslips' figures' included.
    int comandos() const;
    // The counter the run's other statements (its rows, its lists) add to.
    int* contador() { return &m_comandos; }

private:
    void configuracao();
    db::Query abrir(const QString& sql, const FuncaoGeral::SqlParams& params = {});

    db::Transaction& m_tx;
    payslips::FigurasContraCheque m_cc;
    leave::PeriodosFeriasVencidas m_vencidas;
    int m_comandos = 0;

    bool m_configLida = false;
    bool m_numerado = false;
    Assinaturas m_assinaturas;
    std::optional<Responsavel> m_gestor;
    std::optional<QHash<std::int64_t, Responsavel>> m_orgaos;
    std::optional<QHash<QString, ExpedienteNomeacao>> m_expedientes;
    std::optional<QHash<QString, QString>> m_beneficios;
    QHash<QString, QSet<QString>> m_ferias; // by year and month
};

} // namespace listings
