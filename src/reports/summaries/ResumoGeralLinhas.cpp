#include "reports/summaries/ResumoGeralLinhas.h"

#include "data/OrdemBanco.h"
#include "data/reports/EntidadeRelatorio.h"

#include <algorithm>

namespace summaries {

namespace {
namespace linhasgeral_impl {

QSet<std::int64_t> codigos(db::Transaction& tx, const QString& tabela, int* comandos)
{
    db::Query q(tx, QStringLiteral("SELECT CODIGO FROM ") + tabela);
    q.execute();
    if (comandos)
        ++*comandos;
    QSet<std::int64_t> c;
    while (q.next())
        c.insert(q.value(0).toInt());
    return c;
}

bool existe(const QSet<std::int64_t>& c, const db::Value& v) { return !v.isNull() && c.contains(v.toInt()); }

QString texto(const db::Value& v) { return data::semBrancosFinais(v.toString()).toString(); }

// The distinct bonds of each index, from pairs index << 32 | bond.
std::vector<std::int64_t> contarDistintos(std::vector<std::uint64_t> pares, size_t n)
{
    std::sort(pares.begin(), pares.end());
    pares.erase(std::unique(pares.begin(), pares.end()), pares.end());
    std::vector<std::int64_t> c(n);
    for (std::uint64_t p : pares)
        ++c[size_t(p >> 32)];
    return c;
}

} // namespace linhasgeral_impl
} // namespace

using namespace linhasgeral_impl;

struct LinhasGeral::Registros
{
    struct Evento
    {
        db::Value codigo, tipo, ordem, nome;
        bool liquido = false; // ACUM_LIQUIDO 'S'
    };
    QHash<std::int64_t, int> porCodigo;
    std::vector<Evento> eventos;
    QSet<std::int64_t> setores, lotacoes, orgaos, fontes, cargos;
    QSet<QString> historicos; // "ANO|MES|TIPOFOLHA|EVENTO" kept with ACUM_LIQUIDO 'S'
};

LinhasGeral::LinhasGeral(db::Transaction& tx, const ParametrosResumo& p, int* comandos)
    : m_reg(std::make_unique<Registros>()), m_somas(Ordem{m_reg.get()})
{
    Registros& r = *m_reg;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, TIPO, ORDEM, NOME, ACUM_LIQUIDO FROM PROVENTOS"));
        q.execute();
        if (comandos)
            ++*comandos;
        while (q.next()) {
            r.porCodigo.insert(q.value(0).toInt(), int(r.eventos.size()));
            r.eventos.push_back({q.value(0), q.value(1), q.value(2), q.value(3), texto(q.value(4)) == u"S"});
        }
    }
    r.setores = codigos(tx, QStringLiteral("SETOR"), comandos);
    r.lotacoes = codigos(tx, QStringLiteral("LOTACAO"), comandos);
    r.orgaos = codigos(tx, QStringLiteral("ORGAO"), comandos);
    r.fontes = codigos(tx, QStringLiteral("FONTE"), comandos);
    r.cargos = codigos(tx, QStringLiteral("CARGOS"), comandos);

    // The lines: the selection, or the interval within it; the payments: the run's
    // competence, or the interval.
    if (!p.intervaloInicio.isEmpty()) {
        m_de = m_pagDe = p.intervaloInicio;
        m_ate = m_pagAte = p.intervaloFim.isEmpty() ? p.intervaloInicio : p.intervaloFim;
    } else {
        m_pagDe = m_pagAte = p.ano + p.mes;
    }
    {
        db::Query q(tx, QStringLiteral("SELECT ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO FROM PROVENTOS_HISTORICOS "
                                       "WHERE ACUM_LIQUIDO = 'S' AND ANO_REF || MES_REF BETWEEN :DE AND :ATE"));
        q.bind(QStringLiteral("DE"), m_pagDe);
        q.bind(QStringLiteral("ATE"), m_pagAte);
        q.execute();
        if (comandos)
            ++*comandos;
        while (q.next())
            r.historicos.insert(texto(q.value(0)) + u'|' + texto(q.value(1)) + u'|' + texto(q.value(2)) + u'|'
                                + q.value(3).toString());
    }
}

LinhasGeral::~LinhasGeral() = default;

bool LinhasGeral::Ordem::operator()(const Chave& a, const Chave& b) const
{
    // ORDER BY F.ANO_REF, F.MES_REF, P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO, F.CPROV, F.TIPOFOLHA, F.TIPODECIMO
    const auto& ea = reg->eventos[size_t(a.evento)];
    const auto& eb = reg->eventos[size_t(b.evento)];
    for (const auto& [x, y] : {std::pair{&a.ano, &b.ano}, std::pair{&a.mes, &b.mes}, std::pair{&ea.tipo, &eb.tipo},
                               std::pair{&ea.ordem, &eb.ordem}, std::pair{&ea.nome, &eb.nome},
                               std::pair{&ea.codigo, &eb.codigo}, std::pair{&a.cprov, &b.cprov},
                               std::pair{&a.tipoFolha, &b.tipoFolha}, std::pair{&a.tipoDecimo, &b.tipoDecimo}})
        if (const int c = data::compararComoBanco(*x, *y); c != 0)
            return c < 0;
    return false;
}

void LinhasGeral::ouvir(data::LeituraFiguras& leitura)
{
    leitura.aCadaLinha({QStringLiteral("F.ANO_REF"), QStringLiteral("F.MES_REF"), QStringLiteral("F.CD_ORGAO"),
                        QStringLiteral("F.CD_SETOR"), QStringLiteral("F.CD_LOTA"), QStringLiteral("F.CD_FONTE"),
                        QStringLiteral("F.CD_CARGO"), QStringLiteral("F.CD_PROVENTO"), QStringLiteral("F.MATRICULA"),
                        QStringLiteral("F.VL_TOTAL_PRO"), QStringLiteral("F.VL_TOTAL_DSP"), QStringLiteral("F.CPROV"),
                        QStringLiteral("F.TIPOFOLHA"), QStringLiteral("F.TIPODECIMO")},
                       [this](const db::Query& q, const std::vector<int>& l, const data::LeituraFiguras::VinculoDaLinha& v) {
                           somar(q, l, v);
                       });
}

int LinhasGeral::vinculo(const db::Value& matricula)
{
    const QString m = texto(matricula);
    auto b = m_vinculos.constFind(m);
    if (b == m_vinculos.cend())
        b = m_vinculos.insert(m, int(m_vinculos.size()));
    return *b;
}

void LinhasGeral::somar(const db::Query& q, const std::vector<int>& l, const data::LeituraFiguras::VinculoDaLinha& dono)
{
    if (!dono.existe)
        return; // JOIN VINCULOS_FUNCIONARIO
    const Registros& r = *m_reg;
    const db::Value evento = q.value(l[7]);
    const int e = evento.isNull() ? -1 : r.porCodigo.value(evento.toInt(), -1);
    if (e < 0)
        return; // JOIN PROVENTOS
    const db::Value ano = q.value(l[0]), mes = q.value(l[1]);
    const QString comp = texto(ano) + texto(mes);
    const db::Value pro = q.value(l[9]), dsp = q.value(l[10]);

    // Bank and payslip: the flags kept for the competence, the bond's posting.
    const QString cc = dono.contraCheque.trimmed();
    if (dono.lotacao && (cc == u"N" || cc == u"S") && comp >= m_pagDe && comp <= m_pagAte
        && r.historicos.contains(texto(ano) + u'|' + texto(mes) + u'|' + texto(q.value(l[12])) + u'|'
                                 + evento.toString())) {
        const std::pair<QStringList, bool> chave{{texto(ano), texto(mes)}, cc == u"S"};
        auto [it, novo] = m_indicePagamento.try_emplace(chave, int(m_indicePagamento.size()));
        Pagamento& pg = m_pagamentos[chave];
        pg.liquido += pro.toCurrency() - dsp.toCurrency(); // null as zero
        m_paresPagamento.push_back((std::uint64_t(std::uint32_t(it->second)) << 32) | std::uint32_t(vinculo(q.value(l[8]))));
    }

    // The event lines.
    if (!r.eventos[size_t(e)].liquido || !existe(r.setores, q.value(l[3])) || !existe(r.lotacoes, q.value(l[4]))
        || !existe(r.orgaos, q.value(l[2])) || !existe(r.fontes, q.value(l[5])) || !existe(r.cargos, q.value(l[6])))
        return;
    if (!m_de.isEmpty() && (comp < m_de || comp > m_ate))
        return;
    Chave k{e, ano, mes, q.value(l[11]), q.value(l[12]), q.value(l[13])};
    auto [it, novo] = m_somas.try_emplace(std::move(k));
    Soma& s = it->second;
    if (novo)
        s.indice = int(m_somas.size()) - 1;
    if (!pro.isNull()) {
        s.proventos += pro.toCurrency();
        s.temProventos = true;
    }
    if (!dsp.isNull()) {
        s.despesas += dsp.toCurrency();
        s.temDespesas = true;
    }
    ++s.linhas;
    const std::uint64_t par = (std::uint64_t(std::uint32_t(s.indice)) << 32) | std::uint32_t(vinculo(q.value(l[8])));
    if (m_pares.empty() || m_pares.back() != par)
        m_pares.push_back(par);
}

void LinhasGeral::fechar()
{
    const std::vector<std::int64_t> vinculos = contarDistintos(std::exchange(m_pares, {}), m_somas.size());
    const std::vector<std::int64_t> pagos = contarDistintos(std::exchange(m_paresPagamento, {}), m_indicePagamento.size());
    m_vinculos.clear();
    for (auto& [chave, pg] : m_pagamentos)
        pg.vinculos = pagos[size_t(m_indicePagamento.at(chave))];

    const Registros& r = *m_reg;
    m_linhas = report::DataSource({QStringLiteral("QTDE_VINC"), QStringLiteral("QTDE"), QStringLiteral("TOTAL_PROVENTOS"),
                                   QStringLiteral("TOTAL_DESPESAS"), QStringLiteral("TOTAL_LIQUIDO"), QStringLiteral("NPROV"),
                                   QStringLiteral("CD_PROVENTO"), QStringLiteral("TIPO"), QStringLiteral("CPROV"),
                                   QStringLiteral("ANO_REF"), QStringLiteral("MES_REF"), QStringLiteral("COMP"),
                                   QStringLiteral("TIPOFOLHA"), QStringLiteral("TIPODECIMO")});
    for (const auto& [k, s] : m_somas) {
        const auto& ev = r.eventos[size_t(k.evento)];
        m_linhas.appendRow({vinculos[size_t(s.indice)], report::Value(sys::Currency::fromUnits(s.linhas)),
                            s.temProventos ? report::Value(s.proventos) : report::Value(),
                            s.temDespesas ? report::Value(s.despesas) : report::Value(),
                            report::Value(s.proventos - s.despesas), data::valorRelatorio(ev.nome),
                            data::valorRelatorio(ev.codigo), data::valorRelatorio(ev.tipo), data::valorRelatorio(k.cprov),
                            data::valorRelatorio(k.ano), data::valorRelatorio(k.mes),
                            report::Value((k.ano.toString() + k.mes.toString()).trimmed()),
                            data::valorRelatorio(k.tipoFolha), data::valorRelatorio(k.tipoDecimo)});
    }
    m_somas.clear();
}

} // namespace summaries
