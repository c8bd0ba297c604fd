#pragma once
// The contribution amounts of a bond's payroll as the main database's contribution
// view FOLHA_CONTRIBUICOES defines them (and so the rows VIEW_DADOS_GPS, VIEW_DADOS_GPM
// and VIEW_DADOS_GPM13 spread it into), worked out in the program from the payroll's
// pay rows as the caller's own pass reads them, in any order: nothing is grouped or
// sorted by the database, and no read of the pay rows is made here.
//
// The view's rules, kept exactly:
// - a pay row counts when its event is registered and counts in net pay, by the
//   event's flags in the payroll's own copy (PROVENTOS_HISTORICOS) where that copy
//   has the flag, else the register's (PROVENTOS);
// - the row that stands for the payroll is its least-coded base-salary row ('SB'),
//   else its least-coded row, among those rows; its bond type and 13th kind are the
//   payroll's; the view finds it again by its code modulo 2^32, so a payroll whose
//   standing row is not a base-salary row and has a negative code has no row there;
// - the 13th advance (debits 'DT') is deducted from the general scheme's base in a
//   final 13th payroll ('D', 13th kind 'F') when the configuration says so;
// - the general scheme's ceiling is the database's own truncated division
//   (TETOMAX x 100 / 11 of the INSS table in force), none: 0;
// - products are rounded half away from zero to four places, as the view's casts;
// - a missing bond type, or the optional own scheme with no option recorded, counts
//   as the view's three-valued logic counts it (the own-scheme base is worked out,
//   the flags that use the scheme stay off);
// - every pay row is summed as often as it is read (a repeated event counts twice,
//   as the view's sums count it).
// The registers (events and their copies, bond types, the entity in use, the
// configuration, the competences' rates, the INSS table) are read once, in two
// statements.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QHash>
#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace data {

// An event's flags as one payroll counts them.
struct EventoContribuicao
{
    bool liquido = false, inss = false, pmss = false; // ACUM_LIQUIDO, INSS, AC_PMSS 'S'
};

// What the view takes of a bond's register (VINCULOS_FUNCIONARIO); default: no row.
struct VinculoContribuicao
{
    // The columns to read, over the alias VF, in this order.
    static constexpr QLatin1String kColunas{"VF.OPT_PM, VF.AGENT_NOCIV, VF.APOSENTADO, VF.FIXAR_BASE_PM, VF.BASE_PM"};
    static VinculoContribuicao de(const db::Query& q, int desde);
    static VinculoContribuicao de(const db::Value& optPm, const db::Value& agenteNocivo, const db::Value& aposentado,
                                  const db::Value& fixarBasePm, const db::Value& basePm);

    bool optPm = false, semOpcao = true; // OPT_PM 'S'; OPT_PM unknown
    bool aposentado = false, fixarBase = false;
    std::int64_t percAgente = 0; // 6, 9, 12 or 0 (units of a percent)
    std::int64_t basePm = 0;     // raw amount; 0 when null
};

// One bond's payroll's sums (the view FOLHA_SOMAS_CONTRIBUICAO), fed its rows one by one.
struct SomasFolhaVinculo
{
    static constexpr std::int64_t kNulo = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int64_t kSemSalario = std::int64_t(1) << 32; // the key of a row that is no 'SB' row

    // Adds a row whose event counts in net pay (see FolhaContribuicoes::evento); the
    // category as the row carries it; its credit, debit (each null as 0) and own-scheme base
    // given by callables, called only when the row's rules need them. True when the row now
    // stands for the payroll: the caller then records its columns (representar, and its own).
    template <class Credito, class Debito, class BasePm>
    bool somar(const EventoContribuicao& e, std::int64_t codigo, QStringView cprov, Credito&& pro, Debito&& dsp,
               BasePm&& basePm);
    // The standing row's bond type and 13th kind.
    void representar(const db::Value& vinculo, const db::Value& tipoDecimo);
    // Whether the view has a row for the payroll (it finds the standing row again).
    bool naVista() const;

    sys::Currency liqInss, liqAgente, liqPm, dspInss, dspPm, dspDt, proSf, proLm, proXd;
    std::int64_t basePmCalculo = 0; // raw; valid when comBasePmCalculo
    std::int64_t chave = std::numeric_limits<std::int64_t>::max(); // (not 'SB') x 2^32 + CODIGO, least
    std::int64_t codigo = 0;          // CODIGO of the standing row
    std::int64_t vinculoTipo = kNulo; // its VINCULO
    bool comBasePmCalculo = false;
    bool decimoFinal = false; // its TIPODECIMO 'F'
};

// What FolhaContribuicoes::outras reads of a bond's payroll's sums (the general scheme's
// base and the row that stands for the payroll), held small for a run that keeps every
// bond's payroll of a competence: each row is summed alone into a SomasFolhaVinculo (the
// rules stay there) and added here.
struct SomasOutrasVinculo
{
    // Adds `linha`, a SomasFolhaVinculo fed one row. True when that row now stands for the
    // payroll: the caller then records its columns (representar, and its own).
    bool juntar(const SomasFolhaVinculo& linha);
    void representar(const db::Value& vinculo, const db::Value& tipoDecimo);
    // The sums FolhaContribuicoes::outras and SomasFolhaVinculo::naVista read.
    SomasFolhaVinculo somas() const;

    std::int64_t liqInss = 0, dspDt = 0; // raw
    std::int64_t chave = std::numeric_limits<std::int64_t>::max();
    std::int64_t vinculoTipo = SomasFolhaVinculo::kNulo;
    bool salario = false;     // the standing row is a base-salary row (its code is the key's)
    bool decimoFinal = false;
};

namespace contribuicoes_detalhe {
// The categories (FOLHA.CPROV) the view's sums tell apart; 'PS' counts as 'PM', 'ID' as 'IN', 'LP' as 'LM'.
enum class Categoria { Outra, SB, DP, PM, IN, DT, SF, LM, XD };
Categoria categoria(QStringView cprov);
} // namespace contribuicoes_detalhe

template <class Credito, class Debito, class BasePm>
bool SomasFolhaVinculo::somar(const EventoContribuicao& e, std::int64_t codigoLinha, QStringView cprov, Credito&& pro,
                              Debito&& dsp, BasePm&& basePm)
{
    using contribuicoes_detalhe::Categoria;
    const Categoria c = contribuicoes_detalhe::categoria(cprov);
    // Each value read once at the most.
    std::optional<sys::Currency> lidoPro, lidoDsp;
    const auto credito = [&] {
        if (!lidoPro)
            lidoPro = pro();
        return *lidoPro;
    };
    const auto debito = [&] {
        if (!lidoDsp)
            lidoDsp = dsp();
        return *lidoDsp;
    };
    if (e.inss || e.pmss || c == Categoria::DP) {
        const sys::Currency v = credito() - debito();
        if (e.inss)
            liqInss += v;
        if (e.inss || c == Categoria::DP)
            liqAgente += v;
        if (e.pmss)
            liqPm += v;
    }
    switch (c) {
    case Categoria::PM:
        if (const db::Value b = basePm(); !b.isNull()) {
            const std::int64_t x = b.toCurrency().raw();
            basePmCalculo = comBasePmCalculo ? std::max(basePmCalculo, x) : x;
            comBasePmCalculo = true;
        }
        dspPm += debito();
        break;
    case Categoria::IN:
        dspInss += debito();
        break;
    case Categoria::DT:
        dspDt += debito();
        break;
    case Categoria::SF:
        proSf += credito();
        break;
    case Categoria::LM:
        proLm += credito();
        break;
    case Categoria::XD:
        proXd += credito();
        break;
    default:
        break;
    }
    const std::int64_t k = (c == Categoria::SB ? 0 : kSemSalario) + codigoLinha;
    if (k >= chave)
        return false;
    chave = k;
    codigo = codigoLinha;
    return true;
}

// One bond's payroll's amounts, named as the view's columns.
struct ContribuicaoFolha
{
    sys::Currency baseInss, patronal, outras, rat, salFam, licMat, empregados, agenteNocivo;
    sys::Currency basePm, patronalPm, reservaPm, basePm13, patronalPm13, reservaPm13;
    sys::Currency salFamPm, auxDoenca, licMatPm, empregadosPm;
};

class ContribuicoesFolha;

// One payroll (competence and payroll type): its events' flags and rates.
class FolhaContribuicoes
{
public:
    // The flags of a pay row's event when the row is one the view sums (a registered
    // event counting in net pay), else null.
    const EventoContribuicao* evento(const db::Value& codigo);

    // The payroll's amounts of a bond: its sums, its register.
    ContribuicaoFolha calcular(const SomasFolhaVinculo& s, const VinculoContribuicao& vf) const;
    // Only OUTRAS (the other entities' share), which needs no register.
    sys::Currency outras(const SomasFolhaVinculo& s) const;

private:
    friend class ContribuicoesFolha;
    struct Tipo
    {
        bool geral = false, regime2 = false, regime3 = false, ptr = false, comRat = false;
    };
    const Tipo* tipo(const SomasFolhaVinculo& s) const;
    sys::Currency baseGeral(const SomasFolhaVinculo& s) const; // LIQ_INSS less the 13th advance

    const ContribuicoesFolha* m_regras = nullptr;
    QHash<std::int64_t, EventoContribuicao> m_eventos;
    bool m_decimo = false;
    // Raw amounts (four places).
    std::int64_t m_fap = 0, m_outras = 0, m_pmss = 0, m_reserva = 0, m_teto = 0;
    std::int64_t m_ultimoCodigo = std::numeric_limits<std::int64_t>::min();
    const EventoContribuicao* m_ultimo = nullptr;
};

// The registers of the payrolls of the competences `de` to `ate` ("YYYYMM").
class ContribuicoesFolha
{
public:
    ContribuicoesFolha(db::Transaction& tx, const QString& de, const QString& ate, int* comandos = nullptr);

    // A payroll (ano, mes and payroll type as the pay row carries them), made once and
    // kept at the same address for this object's life.
    FolhaContribuicoes& folha(QStringView ano, QStringView mes, QStringView tipoFolha);

private:
    friend class FolhaContribuicoes;
    struct Taxas
    {
        std::int64_t fap = 0, outras = 0, pmss = 0, reserva = 0;
        bool tem = false;
    };
    struct Teto
    {
        QString vigencia; // ANO_VIRG || MES_VIRG
        std::int64_t codigo = 0, valor = 0;
        bool nulo = true;
    };

    QHash<std::int64_t, EventoContribuicao> m_eventos;
    QHash<QString, QHash<std::int64_t, EventoContribuicao>> m_copias; // "ANO|MES|TIPO": their flags, merged
    QHash<std::int64_t, FolhaContribuicoes::Tipo> m_tipos;
    QHash<QString, Taxas> m_taxas; // "ANO|MES"
    std::vector<Teto> m_tetos;
    std::int64_t m_inssEmpresa = 0, m_rat = 0;
    bool m_descontoDecimo = false;
    std::unordered_map<QString, FolhaContribuicoes> m_folhas;
};

} // namespace data
