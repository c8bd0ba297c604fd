/*
 * Rebuilds in memory the grouped event lines of a payroll summary, so that the pay rows need to be
 * read once for both lines and figures. The constructor loads the registers into lookup tables;
 * ouvir then hooks into the figures' pass, which hands its rows to somar. There a row is matched
 * to the registers as an inner join would do it and added to the sums of its organ, group, event
 * and competence. When the pass ends, contar settles the distinct bonds, and linhas sorts the sums
 * and lays them out as a table. The order of calls is therefore construction, ouvir, the pass,
 * linhas.
 */
#include "reports/summaries/ResumoFolhaLinhas.h"
#include "reports/summaries/TabelaRegistros.h"

#include "data/OrdemBanco.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>

namespace summaries {

namespace {
namespace linhasresumo_impl {

TabelaRegistros lerTabela(db::Transaction& tx, const QString& sql, int* comandos) { return lerTabelaRegistros(tx, sql, comandos); }

int comparar(const db::Value& a, const db::Value& b) { return data::compararComoBanco(a, b); }

} // namespace linhasresumo_impl
} // namespace

using namespace linhasresumo_impl;

// Follows SQL's SUM: a null amount adds nothing and leaves its flag down, so a side whose rows are
// all null can be reported as null instead of zero. The row is counted either way: credits of 100,
// null and 50 give a sum of 150 over 3 rows.
void SomaLinha::somar(const db::Value& credito, const db::Value& debito)
{
    if (!credito.isNull()) {
        proventos += credito.toCurrency();
        temProventos = true;
    }
    if (!debito.isNull()) {
        despesas += debito.toCurrency();
        temDespesas = true;
    }
    ++linhas;
}

struct LinhasResumo::Registros
{
    TabelaRegistros eventos;  // NOME, TIPO, INSS; ACUM_LIQUIDO 'S' only
    // Runs parallel to eventos.linhas: one position means the same event in both. It keeps the
    // values as read, without the report conversion, because the sort compares them by the
    // database's rules.
    std::vector<std::pair<db::Value, db::Value>> ordemEvento; // TIPO, ORDEM as the database orders them
    TabelaRegistros orgaos;   // NOME, NUM_ORGAO
    TabelaRegistros setores;  // NOME, NUM_SETOR, REF
    TabelaRegistros fontes;   // NOME
    TabelaRegistros lotacoes; // NOME
    QSet<std::int64_t> cargos;
    // Points at a sibling member of this same object, so a copy of Registros would still point
    // into the original. Holding the struct through a unique_ptr keeps its address fixed.
    const TabelaRegistros* grupos = nullptr; // the inner group's register; none by organ alone
};

bool LinhasResumo::somavel(const data::CondicaoFiltro& filtro1)
{
    // Any alias but F: a joined table the pass would read otherwise, or none at all.
    static const QRegularExpression apelido(QStringLiteral("(?:^|[^A-Za-z0-9_.])([A-Za-z_][A-Za-z0-9_]*)\\."));
    // Collects the identifiers that stand right before a dot. " AND F.CD_SETOR = :X" passes, while
    // " AND VF.LOTACAO = :X" fails at VF. A column written without an alias is not seen here and
    // does not make the answer false, so conditions should qualify their columns.
    for (auto it = apelido.globalMatch(filtro1.sql); it.hasNext();)
        if (it.next().captured(1).compare(QLatin1String("F"), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

LinhasResumo::LinhasResumo(db::Transaction& tx, Variante v, int* comandos)
    : m_variante(v), m_reg(std::make_unique<Registros>())
{
    Registros& r = *m_reg;
    {
        db::Query q = executarContando(
            tx, QStringLiteral("SELECT CODIGO, NOME, TIPO, INSS, ORDEM FROM PROVENTOS WHERE ACUM_LIQUIDO = 'S'"), {}, comandos);
        while (q.next()) {
            // The size before the push is the index the new row will get, so this insert has to
            // come before the push_back below.
            r.eventos.porCodigo.insert(q.value(0).toInt(), int(r.eventos.linhas.size()));
            r.eventos.linhas.push_back({q.value(0), {data::valorRelatorio(q.value(1)), data::valorRelatorio(q.value(2)),
                                                     data::valorRelatorio(q.value(3))}});
            // Has to be added in the same turn as the row above, or the sort would order events by
            // another event's type and order.
            r.ordemEvento.emplace_back(q.value(2), q.value(4));
        }
    }
    r.orgaos = lerTabela(tx, QStringLiteral("SELECT CODIGO, NOME, NUM_ORGAO FROM ORGAO"), comandos);
    r.setores = lerTabela(tx, QStringLiteral("SELECT CODIGO, NOME, NUM_SETOR, REF FROM SETOR"), comandos);
    r.fontes = lerTabela(tx, QStringLiteral("SELECT CODIGO, NOME FROM FONTE"), comandos);
    r.lotacoes = lerTabela(tx, QStringLiteral("SELECT CODIGO, NOME FROM LOTACAO"), comandos);
    // By organ alone there is no inner register, and the null pointer is what makes the sort skip
    // the group comparison.
    r.grupos = v == Variante::Setor ? &r.setores : v == Variante::Fonte ? &r.fontes : v == Variante::Lotacao ? &r.lotacoes
                                                                                                          : nullptr;
    r.cargos = codigosDe(tx, QStringLiteral("CARGOS"), comandos);
}

QStringList colunasLinhaEvento()
{
    // somar picks these columns by position, l[0] for the year up to l[9] for the debit. Adding or
    // moving one here means renumbering the indices there.
    return {QStringLiteral("F.ANO_REF"),  QStringLiteral("F.MES_REF"),     QStringLiteral("F.CD_ORGAO"),
            QStringLiteral("F.CD_SETOR"), QStringLiteral("F.CD_LOTA"),     QStringLiteral("F.CD_FONTE"),
            QStringLiteral("F.CD_CARGO"), QStringLiteral("F.CD_PROVENTO"), QStringLiteral("F.VL_TOTAL_PRO"),
            QStringLiteral("F.VL_TOTAL_DSP")};
}

LinhasResumo::~LinhasResumo() = default;

void LinhasResumo::ouvir(data::LeituraFiguras& leitura)
{
    // The callbacks capture this object's address, so it must stay alive and in place until the
    // pass has finished.
    leitura.aCadaLinha(colunasLinhaEvento(),
                       [this](const data::LeituraFiguras::LinhaLida& q, const std::vector<int>& l,
                              const data::LeituraFiguras::VinculoDaLinha& v) {
                           somar(q, l, v);
                       });
    leitura.aoFimDaPassagem([this] { contar(); });
}

void LinhasResumo::contar()
{
    // Runs at the end of the pass and again from linhas; the flag makes the second call harmless.
    if (m_contados)
        return;
    m_vinculos = m_distintos.totais(m_somas.size());
    m_contados = true;
}

void LinhasResumo::somar(const data::LeituraFiguras::LinhaLida& q, const std::vector<int>& l, const data::LeituraFiguras::VinculoDaLinha& vinculo)
{
    if (!vinculo.existe)
        return; // JOIN VINCULOS_FUNCIONARIO
    const Registros& r = *m_reg;
    Chave k;
    k.evento = r.eventos.indice(q.valor(l[7]));
    k.orgao = r.orgaos.indice(q.valor(l[2]));
    const int setor = r.setores.indice(q.valor(l[3]));
    const int lotacao = r.lotacoes.indice(q.valor(l[4]));
    const int fonte = r.fontes.indice(q.valor(l[5]));
    const db::Value& cargo = q.valor(l[6]);
    // Mirrors the statement's inner joins: a row whose event, organ, posting, source or post is
    // not in its register drops out. Events outside ACUM_LIQUIDO 'S' were not loaded, so their
    // rows leave here too.
    if (k.evento < 0 || k.orgao < 0 || lotacao < 0 || fonte < 0 || cargo.isNull() || !r.cargos.contains(cargo.toInt()))
        return;
    // A missing sector drops the row only in the sector and posting variants; by source or by
    // organ alone the row still counts.
    const bool comSetor = m_variante == Variante::Setor || m_variante == Variante::Lotacao;
    if (comSetor && setor < 0)
        return;
    switch (m_variante) {
    case Variante::Setor: k.grupo = setor; break;
    case Variante::Fonte: k.grupo = fonte; break;
    case Variante::Lotacao: k.grupo = lotacao; break;
    case Variante::Orgao: break;
    }
    {
        const db::Value &ano = q.valor(l[0]), &mes = q.valor(l[1]);
        // Searches from the competence added last back to the first and stops at a match. Year and
        // month must both agree; with no match the pair is appended and its position becomes the
        // key.
        for (size_t c = m_competencias.size(); c-- > 0 && k.competencia < 0;)
            if (m_competencias[c].first == ano && m_competencias[c].second == mes)
                k.competencia = int(c);
        if (k.competencia < 0) {
            k.competencia = int(m_competencias.size());
            m_competencias.emplace_back(ano, mes);
        }
    }
    auto [it, novo] = m_somas.try_emplace(k);
    Soma& s = it->second;
    if (novo) {
        // Taken after the insertion, so the lines are numbered 0, 1, 2 without gaps in the order
        // they first appear. contar and linhas use this number to find a line's bond count.
        s.indice = int(m_somas.size()) - 1;
        // The map's size is read before the insertion: a new organ and group pair receives the
        // next free block, a known pair keeps the one it has.
        s.bloco = m_blocos.try_emplace({k.orgao, k.grupo}, int(m_blocos.size())).first->second;
    }
    s.somar(q.valor(l[8]), q.valor(l[9]));
    m_distintos.contar(s.indice, s.bloco, vinculo.indice);
}

report::DataSource LinhasResumo::linhas()
{
    // The distinct bonds of each line.
    contar();
    // Moves the counts out of the object, which is why the lines can be asked for once only.
    const std::vector<std::int64_t> vinculos = std::exchange(m_vinculos, {});

    const Registros& r = *m_reg;
    QStringList colunas{QStringLiteral("QTDE_VINC"), QStringLiteral("TOTAL_PROVENTOS"), QStringLiteral("TOTAL_DESPESAS"),
                        QStringLiteral("TOTAL_LIQUIDO")};
    switch (m_variante) {
    case Variante::Setor:
        colunas << QStringLiteral("SCODIGO") << QStringLiteral("OCODIGO") << QStringLiteral("NUM_SETOR")
                << QStringLiteral("NUM_ORGAO") << QStringLiteral("SNOME") << QStringLiteral("ONOME");
        break;
    case Variante::Fonte:
        colunas << QStringLiteral("FOCODIGO") << QStringLiteral("FONOME") << QStringLiteral("OCODIGO")
                << QStringLiteral("ONOME") << QStringLiteral("NUM_ORGAO");
        break;
    case Variante::Lotacao:
        colunas << QStringLiteral("LCODIGO") << QStringLiteral("LNOME") << QStringLiteral("OCODIGO")
                << QStringLiteral("ONOME") << QStringLiteral("NUM_ORGAO");
        break;
    case Variante::Orgao:
        colunas << QStringLiteral("OCODIGO") << QStringLiteral("ONOME") << QStringLiteral("NUM_ORGAO");
        break;
    }
    colunas << QStringLiteral("QTDE") << QStringLiteral("NPROV") << QStringLiteral("ANO_REF") << QStringLiteral("MES_REF")
            << QStringLiteral("CD_PROVENTO") << QStringLiteral("TIPO") << QStringLiteral("COMP");
    // These variant columns come last, and the rows below push their values last as well; headings
    // and values are matched by position alone.
    if (m_variante == Variante::Setor)
        colunas << QStringLiteral("REF");
    if (m_variante == Variante::Orgao)
        colunas << QStringLiteral("INSS");

    report::DataSource d(colunas);
    const auto codigo = [](const RegistroLido& x) { return data::valorRelatorio(x.codigo); };
    // ORDER BY O.CODIGO, the group's code, P.TIPO, P.ORDEM (S.REF follows the sector),
    // then F.CD_PROVENTO, F.ANO_REF, F.MES_REF.
    std::vector<std::pair<Chave, const Soma*>> ordem;
    ordem.reserve(m_somas.size());
    for (const auto& [k, s] : m_somas)
        ordem.emplace_back(k, &s);
    // The hash map yields its entries in no useful order and std::sort does not keep ties in
    // place, so the comparison goes through every part of the key to give a repeatable order.
    std::sort(ordem.begin(), ordem.end(), [&](const auto& x, const auto& y) {
        const Chave& a = x.first;
        const Chave& b = y.first;
        int c = comparar(r.orgaos.linhas[size_t(a.orgao)].codigo, r.orgaos.linhas[size_t(b.orgao)].codigo);
        // Without an inner group the key's grupo stays at -1, which must not be used as an index.
        if (c == 0 && r.grupos)
            c = comparar(r.grupos->linhas[size_t(a.grupo)].codigo, r.grupos->linhas[size_t(b.grupo)].codigo);
        if (c == 0) {
            const auto& ea = r.ordemEvento[size_t(a.evento)];
            const auto& eb = r.ordemEvento[size_t(b.evento)];
            c = comparar(ea.first, eb.first);
            if (c == 0)
                c = comparar(ea.second, eb.second);
            if (c == 0)
                c = comparar(r.eventos.linhas[size_t(a.evento)].codigo, r.eventos.linhas[size_t(b.evento)].codigo);
        }
        if (c == 0)
            c = comparar(m_competencias[size_t(a.competencia)].first, m_competencias[size_t(b.competencia)].first);
        if (c == 0)
            c = comparar(m_competencias[size_t(a.competencia)].second, m_competencias[size_t(b.competencia)].second);
        return c < 0;
    });
    for (const auto& [k, sp] : ordem) {
        const Soma& s = *sp;
        // Year and month are joined untrimmed and only the result is trimmed, as for a
        // concatenation in the database: "2024" and "03" give the COMP "202403".
        const QString ano = m_competencias[size_t(k.competencia)].first.toString();
        const QString mes = m_competencias[size_t(k.competencia)].second.toString();
        const RegistroLido& ev = r.eventos.linhas[size_t(k.evento)];
        const RegistroLido& o = r.orgaos.linhas[size_t(k.orgao)];
        // A side without amounts stays null, but the net treats it as zero: credits of 100 and no
        // debits give 100, null and a net of 100.
        std::vector<report::Value> l{vinculos[size_t(s.indice)],
                                     s.temProventos ? report::Value(s.proventos) : report::Value(),
                                     s.temDespesas ? report::Value(s.despesas) : report::Value(),
                                     report::Value(s.proventos - s.despesas)};
        switch (m_variante) {
        case Variante::Setor: {
            const RegistroLido& g = r.setores.linhas[size_t(k.grupo)];
            l.insert(l.end(), {codigo(g), codigo(o), g.colunas[1], o.colunas[1], g.colunas[0], o.colunas[0]});
            break;
        }
        case Variante::Fonte:
        case Variante::Lotacao: {
            const RegistroLido& g = (m_variante == Variante::Fonte ? r.fontes : r.lotacoes).linhas[size_t(k.grupo)];
            l.insert(l.end(), {codigo(g), g.colunas[0], codigo(o), o.colunas[0], o.colunas[1]});
            break;
        }
        case Variante::Orgao:
            l.insert(l.end(), {codigo(o), o.colunas[0], o.colunas[1]});
            break;
        }
        l.insert(l.end(), {report::Value(sys::Currency::fromUnits(s.linhas)), ev.colunas[0], report::Value(ano.trimmed()),
                           report::Value(mes.trimmed()), codigo(ev), ev.colunas[1], report::Value((ano + mes).trimmed())});
        if (m_variante == Variante::Setor)
            l.push_back(r.setores.linhas[size_t(k.grupo)].colunas[2]);
        if (m_variante == Variante::Orgao)
            l.push_back(ev.colunas[2]);
        d.appendRow(std::move(l));
    }
    return d;
}

} // namespace summaries
