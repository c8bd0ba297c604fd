/*
 * Builds the event lines of both summaries in memory, joining, grouping and sorting the rows of a
 * pay-row pass that other figures can share. The constructor reads the lookup tables, ouvir hooks
 * somar onto the pass, and somar turns a row into a key of positions in those tables and adds its
 * amounts under that key. When the pass is over, linhas and linhasOrgao sort the sums and turn
 * them into report rows. Keys hold positions, not codes, so the lookup tables and the competence
 * list must keep their order for the object's whole life. Each of the two outputs can be taken
 * once, since taking it empties its sums.
 */
#include "reports/summaries/ResumoVinculoSiopeLinhas.h"
#include "reports/summaries/TabelaRegistros.h"

#include "data/OrdemBanco.h"
#include "data/reports/EntidadeRelatorio.h"

#include <algorithm>

namespace summaries {

namespace {
namespace linhasportipo_impl {

TabelaRegistros lerTabelaPorTipo(db::Transaction& tx, const QString& sql, int* comandos)
{
    return lerTabelaRegistros(tx, sql, comandos, true);
}

int compararPorTipo(const db::Value& a, const db::Value& b) { return data::compararComoBanco(a, b); }

// The pass's columns each row is read with, in this order.
enum Coluna { Ano, Mes, Orgao, Lotacao, Fonte, Cargo, Modalidade, TipoVinculo, Evento, Credito, Debito };

} // namespace linhasportipo_impl
} // namespace

using namespace linhasportipo_impl;

// The lookup tables that stand in for SQL joins. A row's code is looked up for its position, which
// goes into the key, and names and numbers are fetched by that position only when lines are sorted
// or printed.
struct LinhasPorTipo::Registros
{
    TabelaRegistros eventos; // NOME, TIPO, INSS, ORDEM; ACUM_LIQUIDO 'S' only
    TabelaRegistros tipos;   // NOME (bond types)
    TabelaRegistros orgaos;  // NOME, NUM_ORGAO
    TabelaRegistros modalidades; // NUMERO, DESCRICAO
    // Only membership matters for these three: a row must match them to count, but no column of
    // theirs is printed.
    QSet<std::int64_t> lotacoes, fontes, cargos;
};

// Adds one pay row to the line of its key, creating the line on first sight.
void LinhasPorTipo::Conjunto::somar(const Chave& k, const db::Value& credito, const db::Value& debito, int vinculo)
{
    auto [it, novo] = somas.try_emplace(k);
    SomaLinha& s = it->second;
    // Lines are numbered in order of first appearance, so the third distinct key gets 2. The
    // number ties a line to its bond count and does not depend on how the map orders its keys.
    if (novo)
        s.indice = int(somas.size()) - 1;
    s.somar(credito, debito);
    vinculos.contar(s.indice, k.g1 + 1, vinculo);
}

const std::vector<std::int64_t>& LinhasPorTipo::Conjunto::distintos()
{
    // Counted once and kept: rows added after the first call would not show in the counts, so the
    // pass must be finished by then. The result is indexed by SomaLinha::indice.
    if (!contados)
        contados = vinculos.totais(somas.size());
    return *contados;
}

// Reads just the tables the chosen grouping needs; the others stay empty. The organ lines exist
// only by modality, so the request for them is ignored by bond type.
LinhasPorTipo::LinhasPorTipo(db::Transaction& tx, ResumoPor por, bool orgaos, QString competencia, int* comandos)
    : m_por(por), m_orgaos(por == ResumoPor::ModSiope && orgaos), m_competencia(std::move(competencia)),
      m_reg(std::make_unique<Registros>())
{
    Registros& r = *m_reg;
    r.eventos = lerTabelaPorTipo(tx, QStringLiteral("SELECT CODIGO, NOME, TIPO, INSS, ORDEM FROM PROVENTOS WHERE ACUM_LIQUIDO = 'S'"),
                            comandos);
    if (por == ResumoPor::Vinculo) {
        r.tipos = lerTabelaPorTipo(tx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS"), comandos);
        return;
    }
    r.orgaos = lerTabelaPorTipo(tx, QStringLiteral("SELECT CODIGO, NOME, NUM_ORGAO FROM ORGAO"), comandos);
    r.modalidades = lerTabelaPorTipo(tx, QStringLiteral("SELECT CODIGO, NUMERO, DESCRICAO FROM MODALIDADE_SIOPE"), comandos);
    r.lotacoes = codigosDe(tx, QStringLiteral("LOTACAO"), comandos);
    r.fontes = codigosDe(tx, QStringLiteral("FONTE"), comandos);
    r.cargos = codigosDe(tx, QStringLiteral("CARGOS"), comandos);
}

// Defined here because destroying the unique_ptr needs the complete Registros type.
LinhasPorTipo::~LinhasPorTipo() = default;

void LinhasPorTipo::ouvir(data::LeituraFiguras& leitura)
{
    // The order must match enum Coluna, which indexes the positions handed to somar: l[Evento] is
    // l[8], the ninth column here. The callbacks hold this object's address, so it must outlive
    // the pass.
    leitura.aCadaLinha({QStringLiteral("F.ANO_REF"), QStringLiteral("F.MES_REF"), QStringLiteral("F.CD_ORGAO"),
                        QStringLiteral("F.CD_LOTA"), QStringLiteral("F.CD_FONTE"), QStringLiteral("F.CD_CARGO"),
                        QStringLiteral("F.CODIGO_MOD_SIOPE"), QStringLiteral("F.VINCULO"), QStringLiteral("F.CD_PROVENTO"),
                        QStringLiteral("F.VL_TOTAL_PRO"), QStringLiteral("F.VL_TOTAL_DSP")},
                       [this](const db::Query& q, const std::vector<int>& l, const data::LeituraFiguras::VinculoDaLinha& v) {
                           somar(q, l, v);
                       });
    // The lines' bonds counted as the pass ends, before the tax engine's step.
    leitura.aoFimDaPassagem([this] {
        m_linhas.distintos();
        m_linhasOrgao.distintos();
    });
}

// Gives the position of the row's year and month in m_competencias, appending the pair when new.
// Entries are never moved or removed, so positions already stored in keys stay valid.
int LinhasPorTipo::competencia(const db::Query& q, int ano, int mes)
{
    db::Value a = q.value(ano), m = q.value(mes);
    // Searches from the latest entry back. The test runs before the decrement, so the unsigned
    // index stops after 0 and an empty list skips the loop.
    for (size_t c = m_competencias.size(); c-- > 0;)
        if (m_competencias[c].first == a && m_competencias[c].second == m)
            return int(c);
    m_competencias.emplace_back(std::move(a), std::move(m));
    return int(m_competencias.size()) - 1;
}

void LinhasPorTipo::somar(const db::Query& q, const std::vector<int>& l, const data::LeituraFiguras::VinculoDaLinha& vinculo)
{
    if (!vinculo.existe)
        return; // JOIN VINCULOS_FUNCIONARIO
    const Registros& r = *m_reg;
    Chave k;
    k.evento = r.eventos.indice(q.value(l[Evento]));
    // A negative position means the code is not in the table, which drops the row as an inner join
    // would.
    if (k.evento < 0)
        return; // JOIN PROVENTOS, ACUM_LIQUIDO 'S'
    bool linha = true, orgao = false;
    if (m_por == ResumoPor::Vinculo) {
        k.g1 = r.tipos.indice(q.value(l[TipoVinculo]));
        linha = k.g1 >= 0;
    } else {
        k.g1 = r.orgaos.indice(q.value(l[Orgao]));
        // A null code matches nothing, as in an SQL join, so it is tested before the conversion to
        // a number.
        const auto tem = [&](const QSet<std::int64_t>& s, Coluna c) {
            const db::Value v = q.value(l[c]);
            return !v.isNull() && s.contains(v.toInt());
        };
        // These joins bind both kinds of line, so failing one drops the row altogether. A missing
        // modality, below, rules out only the modality line and the row may still count for its
        // organ.
        if (k.g1 < 0 || !tem(r.lotacoes, Lotacao) || !tem(r.fontes, Fonte) || !tem(r.cargos, Cargo))
            return;
        k.g2 = r.modalidades.indice(q.value(l[Modalidade]));
        linha = k.g2 >= 0;
        // Organ lines take one competence only, compared as year and month joined: "2024" and "03"
        // must equal "202403".
        orgao = m_orgaos
                && data::semBrancosFinais(q.value(l[Ano]).toString() + q.value(l[Mes]).toString()) == m_competencia;
    }
    if (!linha && !orgao)
        return;
    // Looked up only once the row is accepted, so rejected rows add no competence.
    k.competencia = competencia(q, l[Ano], l[Mes]);
    // The bond by its place in the register (registrations compared as the database does).
    const db::Value credito = q.value(l[Credito]), debito = q.value(l[Debito]);
    if (linha)
        m_linhas.somar(k, credito, debito, vinculo.indice);
    if (orgao) {
        Chave o = k;
        // Without the modality in the key, rows of one organ, event and competence add up in a
        // single line. As -1 is no valid position, these keys must be sorted with porOrgao set.
        o.g2 = -1;
        m_linhasOrgao.somar(o, credito, debito, vinculo.indice);
    }
}

// Sorts by group, then event, then competence. The pointers returned lead into c.somas and die
// when it is cleared.
std::vector<std::pair<LinhasPorTipo::Chave, const SomaLinha*>> LinhasPorTipo::ordenadas(const Conjunto& c,
                                                                                          bool porOrgao) const
{
    const Registros& r = *m_reg;
    std::vector<std::pair<Chave, const SomaLinha*>> ordem;
    ordem.reserve(c.somas.size());
    for (const auto& [k, s] : c.somas)
        ordem.emplace_back(k, &s);
    const TabelaRegistros& g1 = m_por == ResumoPor::Vinculo ? r.tipos : r.orgaos;
    std::sort(ordem.begin(), ordem.end(), [&](const auto& x, const auto& y) {
        const Chave& a = x.first;
        const Chave& b = y.first;
        int d = compararPorTipo(g1.linhas[size_t(a.g1)].codigo, g1.linhas[size_t(b.g1)].codigo);
        if (d == 0 && !porOrgao && m_por == ResumoPor::ModSiope)
            d = compararPorTipo(r.modalidades.linhas[size_t(a.g2)].codigo, r.modalidades.linhas[size_t(b.g2)].codigo);
        if (d == 0) {
            // Columns are numbered from 0 after CODIGO: NOME 0, TIPO 1, INSS 2, ORDEM 3.
            const RegistroLido& ea = r.eventos.linhas[size_t(a.evento)];
            const RegistroLido& eb = r.eventos.linhas[size_t(b.evento)];
            // P.TIPO, P.ORDEM (as read, for the database's order), then F.CD_PROVENTO.
            d = compararPorTipo(ea.lidas[1], eb.lidas[1]);
            if (d == 0)
                d = compararPorTipo(ea.lidas[3], eb.lidas[3]);
            if (d == 0)
                d = compararPorTipo(ea.codigo, eb.codigo);
        }
        if (d == 0)
            d = compararPorTipo(m_competencias[size_t(a.competencia)].first, m_competencias[size_t(b.competencia)].first);
        if (d == 0)
            d = compararPorTipo(m_competencias[size_t(a.competencia)].second, m_competencias[size_t(b.competencia)].second);
        // Equal lines must give false, as std::sort requires a strict ordering.
        return d < 0;
    });
    return ordem;
}

// Makes the main event lines in print order, then drops the sums; a second call returns the
// columns without rows.
report::DataSource LinhasPorTipo::linhas()
{
    const std::vector<std::int64_t> vinculos = m_linhas.distintos();
    const Registros& r = *m_reg;
    QStringList colunas{QStringLiteral("QTDE_VINC"), QStringLiteral("TOTAL_PROVENTOS"), QStringLiteral("TOTAL_DESPESAS"),
                        QStringLiteral("TOTAL_LIQUIDO")};
    if (m_por == ResumoPor::Vinculo)
        colunas << QStringLiteral("VCODIGO") << QStringLiteral("VNOME") << QStringLiteral("CODVINC");
    else
        colunas << QStringLiteral("SCODIGO") << QStringLiteral("OCODIGO") << QStringLiteral("NUM_SETOR")
                << QStringLiteral("NUM_ORGAO") << QStringLiteral("SNOME") << QStringLiteral("ONOME") << QStringLiteral("REF");
    colunas << QStringLiteral("QTDE") << QStringLiteral("NPROV") << QStringLiteral("ANO_REF") << QStringLiteral("MES_REF")
            << QStringLiteral("CD_PROVENTO") << QStringLiteral("TIPO") << QStringLiteral("COMP");
    report::DataSource d(colunas);
    const auto codigo = [](const RegistroLido& x) { return data::valorRelatorio(x.codigo); };
    for (const auto& [k, sp] : ordenadas(m_linhas, false)) {
        const SomaLinha& s = *sp;
        const QString ano = m_competencias[size_t(k.competencia)].first.toString();
        const QString mes = m_competencias[size_t(k.competencia)].second.toString();
        const RegistroLido& ev = r.eventos.linhas[size_t(k.evento)];
        // Values go in by position, in the order of colunas above. A side with no amount prints as
        // null rather than zero, while the net is always the difference: credits of 1500 and no
        // debits give 1500, null, 1500.
        std::vector<report::Value> l{vinculos[size_t(s.indice)],
                                     s.temProventos ? report::Value(s.proventos) : report::Value(),
                                     s.temDespesas ? report::Value(s.despesas) : report::Value(),
                                     report::Value(s.proventos - s.despesas)};
        if (m_por == ResumoPor::Vinculo) {
            const RegistroLido& t = r.tipos.linhas[size_t(k.g1)];
            // VCODIGO and CODVINC both carry the bond type's code.
            l.insert(l.end(), {codigo(t), t.colunas[0], codigo(t)});
        } else {
            const RegistroLido& o = r.orgaos.linhas[size_t(k.g1)];
            const RegistroLido& m = r.modalidades.linhas[size_t(k.g2)];
            // Modality and organ values alternate to follow SCODIGO, OCODIGO, NUM_SETOR,
            // NUM_ORGAO, SNOME, ONOME; REF is left as empty text.
            l.insert(l.end(), {codigo(m), codigo(o), m.colunas[0], o.colunas[1], m.colunas[1], o.colunas[0],
                               report::Value(QString())});
        }
        // COMP is trimmed after joining, so only its outer blanks go: "2024" and "03 " give
        // "202403".
        l.insert(l.end(), {report::Value(sys::Currency::fromUnits(s.linhas)), ev.colunas[0], report::Value(ano.trimmed()),
                           report::Value(mes.trimmed()), codigo(ev), ev.colunas[1], report::Value((ano + mes).trimmed())});
        d.appendRow(std::move(l));
    }
    // Only after the loop, whose pointers lead into this map. No row may be added later: numbering
    // would restart at 0 against the counts already kept.
    m_linhas.somas.clear();
    return d;
}

// The same for the organ lines, with the modalities merged; it has no rows unless they were
// requested in the constructor.
report::DataSource LinhasPorTipo::linhasOrgao()
{
    const std::vector<std::int64_t> vinculos = m_linhasOrgao.distintos();
    const Registros& r = *m_reg;
    report::DataSource d(QStringList{QStringLiteral("OCODIGO"), QStringLiteral("ONOME"), QStringLiteral("NUM_ORGAO"),
                                     QStringLiteral("CD_PROVENTO"), QStringLiteral("NPROV"), QStringLiteral("INSS"),
                                     QStringLiteral("QTDE_VINC"), QStringLiteral("TOTAL_PROVENTOS"),
                                     QStringLiteral("TOTAL_DESPESAS"), QStringLiteral("TOTAL_LIQUIDO"), QStringLiteral("COMP")});
    for (const auto& [k, sp] : ordenadas(m_linhasOrgao, true)) {
        const SomaLinha& s = *sp;
        const RegistroLido& o = r.orgaos.linhas[size_t(k.g1)];
        const RegistroLido& ev = r.eventos.linhas[size_t(k.evento)];
        const QString comp =
            m_competencias[size_t(k.competencia)].first.toString() + m_competencias[size_t(k.competencia)].second.toString();
        d.appendRow({data::valorRelatorio(o.codigo), o.colunas[0], o.colunas[1], data::valorRelatorio(ev.codigo),
                     ev.colunas[0], ev.colunas[2], vinculos[size_t(s.indice)],
                     s.temProventos ? report::Value(s.proventos) : report::Value(),
                     s.temDespesas ? report::Value(s.despesas) : report::Value(), report::Value(s.proventos - s.despesas),
                     report::Value(comp.trimmed())});
    }
    m_linhasOrgao.somas.clear();
    return d;
}

} // namespace summaries
