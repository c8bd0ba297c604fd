#pragma once
// The event lines of the summaries by bond type and by organ and SIOPE modality, and
// the organ general summary's event lines beside the latter, summed in the program
// from the figures' one pass over the selection's pay rows in place of the grouped
// statements (sqlResumoVinculo, sqlResumoModSiope, sqlEventosOrgao): the same
// columns, values and order (each statement's ORDER BY, its ties broken by the
// event's code and then the competence, as the statements do too).

#include "data/FigurasFolha.h"
#include "platform/report/DataSource.h"
#include "reports/summaries/ResumoFolhaLinhas.h"
#include "reports/summaries/ResumoVinculoSiope.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace summaries {

class LinhasPorTipo
{
public:
    // Reads the registers the statements join. `orgaos` (by modality): the organ
    // general summary's lines of the competence `competencia` ("YYYYMM") as well.
    LinhasPorTipo(db::Transaction& tx, ResumoPor por, bool orgaos, QString competencia, int* comandos = nullptr);
    ~LinhasPorTipo();

    // Asks the pass for the rows (before its ler()); the pass's selection must be the
    // statements' (ParametrosResumo::filtro1) and name the pay row alone (LinhasResumo::somavel).
    void ouvir(data::LeituraFiguras& leitura);
    // After the pass: the summary's lines, as sqlResumoVinculo or sqlResumoModSiope give them.
    report::DataSource linhas();
    // After the pass: the organ general summary's lines, as sqlEventosOrgao gives them.
    report::DataSource linhasOrgao();

private:
    struct Registros;
    struct Chave
    {
        int g1 = -1, g2 = -1, evento = -1; // into the registers: bond type, or organ and modality
        int competencia = -1;               // into m_competencias
        bool operator==(const Chave& o) const
        {
            return g1 == o.g1 && g2 == o.g2 && evento == o.evento && competencia == o.competencia;
        }
    };
    struct HashChave
    {
        size_t operator()(const Chave& c) const { return qHashMulti(0, c.g1, c.g2, c.evento, c.competencia); }
    };
    // The sums of one statement's lines and, by line, its bonds (a bit a bond of the
    // line's first group).
    struct Conjunto
    {
        std::unordered_map<Chave, SomaLinha, HashChave> somas;
        VinculosDistintos vinculos;
        std::optional<std::vector<std::int64_t>> contados;
        void somar(const Chave& k, const db::Value& credito, const db::Value& debito, int vinculo);
        // The distinct bonds of each line, by its place; the bonds are let go at the first call.
        const std::vector<std::int64_t>& distintos();
    };
    void somar(const db::Query& q, const std::vector<int>& lugares, const data::LeituraFiguras::VinculoDaLinha& vinculo);
    int competencia(const db::Query& q, int ano, int mes);
    // The lines of `c` sorted by group, event type, order and code, then competence.
    std::vector<std::pair<Chave, const SomaLinha*>> ordenadas(const Conjunto& c, bool porOrgao) const;

    ResumoPor m_por;
    bool m_orgaos;
    QString m_competencia;
    std::unique_ptr<Registros> m_reg;
    std::vector<std::pair<db::Value, db::Value>> m_competencias; // ANO_REF, MES_REF
    Conjunto m_linhas, m_linhasOrgao;
};

} // namespace summaries
