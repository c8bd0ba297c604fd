#pragma once
// The event lines of a payroll summary by organ and group summed in the program from
// the figures' one pass over the selection's pay rows, in place of the grouped
// statement of sqlResumo: the same columns, values and order (the statement's ORDER BY,
// its ties broken by the event's code and then the competence, as sqlResumo does too).

#include "data/FigurasFolha.h"
#include "platform/report/DataSource.h"
#include "reports/summaries/ContagemDistinta.h"
#include "reports/summaries/ResumoFolha.h"

#include <map>
#include <unordered_map>
#include <memory>
#include <vector>

namespace summaries {

// An event line's sums as the pass adds them: the credits and debits (null when every
// row's is), the rows, and the line's place among the pairs of its distinct bonds.
struct SomaLinha
{
    sys::Currency proventos, despesas;
    bool temProventos = false, temDespesas = false;
    std::int64_t linhas = 0;
    int indice = 0;
    int bloco = 0; // whose bonds it counts among (see VinculosDistintos)

    void somar(const db::Value& credito, const db::Value& debito);
};

// The pay row's columns every event line reads from the figures' pass, in this order: year,
// month, organ, sector, posting, source, post, event, credit, debit.
QStringList colunasLinhaEvento();

class LinhasResumo
{
public:
    // Whether the lines of `filtro1` can be summed from the pass: its conditions name
    // the pay row (F.) alone, so the pass reads the rows the statement groups.
    static bool somavel(const data::CondicaoFiltro& filtro1);

    // Reads the registers the statement joins (events, organs, sectors, sources,
    // postings, positions).
    LinhasResumo(db::Transaction& tx, Variante v, int* comandos = nullptr);
    ~LinhasResumo();

    // Asks the pass for the rows (before its ler()).
    void ouvir(data::LeituraFiguras& leitura);
    // The lines, after the pass, as the statement gives them (once).
    report::DataSource linhas();

private:
    struct Registros;
    struct Chave
    {
        int orgao = -1, grupo = -1, evento = -1; // into the registers
        int competencia = -1;                     // into m_competencias
        bool operator==(const Chave& o) const
        {
            return orgao == o.orgao && grupo == o.grupo && evento == o.evento && competencia == o.competencia;
        }
    };
    struct HashChave
    {
        size_t operator()(const Chave& c) const { return qHashMulti(0, c.orgao, c.grupo, c.evento, c.competencia); }
    };
    using Soma = SomaLinha;
    void somar(const data::LeituraFiguras::LinhaLida& q, const std::vector<int>& lugares, const data::LeituraFiguras::VinculoDaLinha& vinculo);

    Variante m_variante;
    std::unique_ptr<Registros> m_reg;
    std::vector<std::pair<db::Value, db::Value>> m_competencias; // ANO_REF, MES_REF
    std::unordered_map<Chave, Soma, HashChave> m_somas;
    std::map<std::pair<int, int>, int> m_blocos; // organ and group: the block of their lines' bonds
    VinculosDistintos m_distintos;
    std::vector<std::int64_t> m_vinculos; // the distinct bonds of each line, once the pass is over
    bool m_contados = false;
    void contar();
};

} // namespace summaries
