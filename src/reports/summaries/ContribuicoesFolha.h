#pragma once
// The contribution amounts of each bond's payroll (the columns of the FOLHA_CONTRIBUICOES
// view) for one payroll, from its pay rows as a caller's pass reads them, in any order,
// with the bonds known by the caller's index: the rules are data::ContribuicoesFolha's.
// The rows the amounts need are set aside in bond order (a bounded part in memory, the
// rest in a temporary file), so a bond's sums are held only while its own rows are summed.

#include "data/ContribuicoesFolha.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"
#include "platform/system/OrdenacaoExterna.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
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

using ContribuicaoFolha = data::ContribuicaoFolha;

class SomasContribuicao
{
public:
    // The columns of VINCULOS_FUNCIONARIO (alias VF) the amounts need, for the caller's
    // read of the bonds' register; hand each row to `vinculo` in the caller's bond order.
    static constexpr QLatin1String kColunasVinculo = data::VinculoContribuicao::kColunas;

    // Memory the rows set aside take before a sorted run of them goes to the file.
    static constexpr qsizetype kMemoria = qsizetype(2) << 20;

    // The registers of the payroll (year, month, payroll type) read once.
    SomasContribuicao(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha,
                      int* comandos = nullptr, qsizetype memoria = kMemoria);
    ~SomasContribuicao();

    // The next bond of the caller's register read: its columns from `desde` on.
    void vinculo(const db::Query& q, int desde);

    // Whether a pay row's event counts for the amounts (a registered event counting in net pay).
    bool conta(const db::Value& evento);
    // A pay row of the payroll of bond `vinculo` (the caller's index), `linha` what the caller
    // keeps of it should it stand for the payroll; `conta` as conta() said of its event. When
    // the caller's base selection holds the row, `grupo` (>= 0) and `modalidade` are the
    // caller's numbers of its group and modality; a row neither counting nor so held is not kept.
    void linha(int vinculo, bool conta, std::int64_t codigo, const db::Value& evento, QStringView cprov,
               const db::Value& pro, const db::Value& dsp, const db::Value& basePm, const LinhaRepresentante& linha,
               int grupo, int modalidade);

    // Each bond's payroll the view has a row for, in bond order: the bond, the row that stands
    // for it, its amounts, and its groups as (group, the number of distinct modalities of its
    // rows held by the base selection in that group), by group. Once.
    using Concluida = std::function<void(int, const LinhaRepresentante&, const ContribuicaoFolha&,
                                         const std::vector<std::pair<int, int>>&)>;
    void concluir(const Concluida& f);

private:
    struct PorVinculo;
    data::ContribuicoesFolha m_regras;
    data::FolhaContribuicoes* m_folha;
    std::vector<data::VinculoContribuicao> m_vinculos;
    std::unique_ptr<PorVinculo> m_linhas;
};

} // namespace summaries
