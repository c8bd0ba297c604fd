#pragma once
// The contribution amounts of each bond's payroll (those of the FOLHA_CONTRIBUICOES
// view: the general scheme's base, employer share, other entities, RAT, family
// allowance, maternity pay, employees' INSS and noxious agent; the own scheme's base,
// employer share, reserve, the 13th on its own base, allowances and withholdings)
// worked out in the program from the payroll's pay rows as a caller's pass reads them,
// in any order: nothing grouped or sorted by the database. Every rule of the view is
// kept: the event's flags from the payroll's copy of the event where it has one, else
// the register's; the row that stands for the payroll (its first base-salary row,
// else its first row, among the net-pay rows) gives the bond type, the 13th kind and
// the structure codes; a bond type or rate that is missing counts as the view counts
// it; amounts keep four places, each product rounded half away from zero as the
// view's casts round it.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_map>
#include <vector>

namespace summaries {

// What the caller keeps of the row that stands for a bond's payroll.
struct LinhaRepresentante
{
    static constexpr std::int64_t kNulo = std::numeric_limits<std::int64_t>::min();
    std::int64_t vinculoTipo = kNulo; // F.VINCULO
    std::int64_t orgao = kNulo, setor = kNulo, fonte = kNulo, lotacao = kNulo;
    bool decimoFinal = false; // TIPODECIMO 'F'
    bool selecionada = false; // the caller's selection holds this row
};

// One bond's payroll's amounts, named as the view's columns.
struct ContribuicaoFolha
{
    sys::Currency baseInss, patronal, outras, rat, salFam, licMat, empregados, agenteNocivo;
    sys::Currency basePm, patronalPm, reservaPm, basePm13, patronalPm13, reservaPm13;
    sys::Currency salFamPm, auxDoenca, licMatPm, empregadosPm;
};

class SomasContribuicao
{
public:
    // The columns of VINCULOS_FUNCIONARIO (alias VF) the amounts need, for the caller's
    // read of the bonds' register; hand each row to `vinculo` in the caller's bond order.
    static const QString kColunasVinculo;

    // The registers of the payroll (year, month, payroll type) read once: the events
    // with this payroll's copy of their flags, the bond types, the entity in use, the
    // competence's rates, the configuration and the INSS ceiling in force.
    SomasContribuicao(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha,
                      int* comandos = nullptr);

    // The next bond of the caller's register read: its columns from `desde` on.
    void vinculo(const db::Query& q, int desde);

    // A pay row of the payroll of bond `vinculo` (the caller's index). When the row
    // stands for the payroll so far, what the caller keeps of it, to fill; else null.
    LinhaRepresentante* linha(int vinculo, std::int64_t codigo, const db::Value& evento, const QString& cprov,
                              const db::Value& pro, const db::Value& dsp, const db::Value& basePm);

    // Each bond's payroll with net-pay rows: the bond, the row that stands for it, its amounts.
    void concluir(const std::function<void(int, const LinhaRepresentante&, const ContribuicaoFolha&)>& f) const;

private:
    struct Evento
    {
        bool liquido = false, inss = false, pmss = false;
    };
    struct Vinculo
    {
        bool optPm = false, semOpcao = false; // OPT_PM 'S'; OPT_PM null
        bool aposentado = false, fixarBase = false;
        std::int64_t percAgente = 0; // hundredths
        std::int64_t basePm = 0;     // raw amount; 0 when null
        bool comBasePm = false;
    };
    struct TipoVinculo
    {
        bool geral = false, regime2 = false, regime3 = false, ptr = false, comRat = false;
    };
    struct Acumulado
    {
        std::uint64_t chave = ~std::uint64_t(0); // (not base salary) x 2^32 + CODIGO of the standing row
        LinhaRepresentante linha;
        sys::Currency liqInss, liqAgente, liqPm, dspInss, dspPm, dspDt, proSf, proLm, proXd;
        std::int64_t basePmCalculo = 0;
        bool comBasePmCalculo = false;
    };

    QHash<std::int64_t, Evento> m_eventos;
    QHash<std::int64_t, TipoVinculo> m_tipos;
    std::vector<Vinculo> m_vinculos;
    std::unordered_map<int, Acumulado> m_folhas;
    bool m_decimo = false, m_descontoDecimo = false;
    // The rates as raw amounts (four places).
    std::int64_t m_inssEmpresa = 0, m_rat = 0, m_fap = 0, m_outras = 0, m_pmss = 0, m_reserva = 0, m_teto = 0;
    std::int64_t m_eventoAnterior = std::numeric_limits<std::int64_t>::min();
    const Evento* m_evento = nullptr;
};

} // namespace summaries
