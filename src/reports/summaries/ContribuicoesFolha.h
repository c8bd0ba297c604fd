#pragma once
// The contribution amounts of each bond's payroll (the columns of the FOLHA_CONTRIBUICOES
// view) for one payroll, from its pay rows as a caller's pass reads them, in any order,
// with the bonds known by the caller's index: the rules are data::ContribuicoesFolha's;
// this keeps each bond's sums and what the caller keeps of the row that stands for it.

#include "data/ContribuicoesFolha.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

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

using ContribuicaoFolha = data::ContribuicaoFolha;

class SomasContribuicao
{
public:
    // The columns of VINCULOS_FUNCIONARIO (alias VF) the amounts need, for the caller's
    // read of the bonds' register; hand each row to `vinculo` in the caller's bond order.
    static constexpr QLatin1String kColunasVinculo = data::VinculoContribuicao::kColunas;

    // The registers of the payroll (year, month, payroll type) read once.
    SomasContribuicao(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha,
                      int* comandos = nullptr);

    // The next bond of the caller's register read: its columns from `desde` on.
    void vinculo(const db::Query& q, int desde);

    // A pay row of the payroll of bond `vinculo` (the caller's index). When the row
    // stands for the payroll so far, what the caller keeps of it, to fill; else null.
    LinhaRepresentante* linha(int vinculo, std::int64_t codigo, const db::Value& evento, const QString& cprov,
                              const db::Value& pro, const db::Value& dsp, const db::Value& basePm);

    // Each bond's payroll the view has a row for: the bond, the row that stands for it, its amounts.
    void concluir(const std::function<void(int, const LinhaRepresentante&, const ContribuicaoFolha&)>& f) const;

private:
    struct Folha
    {
        data::SomasFolhaVinculo somas;
        LinhaRepresentante linha;
    };
    data::ContribuicoesFolha m_regras;
    data::FolhaContribuicoes* m_folha;
    std::vector<data::VinculoContribuicao> m_vinculos;
    std::unordered_map<int, Folha> m_folhas;
};

} // namespace summaries
