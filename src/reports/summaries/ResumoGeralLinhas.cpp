/*
 * Builds the payroll summary's event lines and its bank and payslip split while the figures'
 * reading passes over the rows, so neither needs a statement of its own. The constructor loads the
 * registers and settles the periods, ouvir hooks the object into the reading, and somar then
 * replaces the SQL joins and grouping with lookups in memory. Once the pass has ended, fechar
 * sorts the sums and turns them into report rows. Payrolls, categories and groups are referred to
 * by their position in vectors, which therefore only grow during the pass.
 */
#include "reports/summaries/ResumoGeralLinhas.h"

#include "data/OrdemBanco.h"
#include "reports/summaries/ResumoGeral.h"
#include "data/reports/EntidadeRelatorio.h"

#include <algorithm>

namespace summaries {

namespace {
namespace linhasgeral_impl {

// A null code matches nothing, as in an inner join.
bool existe(const QSet<std::int64_t>& c, const db::Value& v) { return !v.isNull() && c.contains(v.toInt()); }

// Trailing blanks are dropped so that padded columns still match literals such as "S" and give
// equal keys.
QString texto(const db::Value& v) { return data::semBrancosFinais(v.toString()).toString(); }

} // namespace linhasgeral_impl
} // namespace

using namespace linhasgeral_impl;

struct LinhasGeral::Registros
{
    struct Evento
    {
        // Kept as database values, since fechar sorts by them with the database's own comparison,
        // nulls included.
        db::Value codigo, tipo, ordem, nome;
        bool liquido = false; // ACUM_LIQUIDO 'S'
    };
    // Event code to its position in eventos.
    QHash<std::int64_t, int> porCodigo;
    std::vector<Evento> eventos;
    // The codes present in each register; a row whose code is missing from one of them yields no
    // event line.
    QSet<std::int64_t> setores, lotacoes, orgaos, fontes, cargos;
    QHash<QString, QSet<std::int64_t>> historicos; // by payroll "ANO|MES|TIPOFOLHA": the events kept with ACUM_LIQUIDO 'S'
};

LinhasGeral::LinhasGeral(db::Transaction& tx, const ParametrosResumo& p, int* comandos)
    : m_reg(std::make_unique<Registros>())
{
    Registros& r = *m_reg;
    {
        db::Query q = executarContando(tx, QStringLiteral("SELECT CODIGO, TIPO, ORDEM, NOME, ACUM_LIQUIDO FROM PROVENTOS"), {},
                                       comandos);
        while (q.next()) {
            // The size before the push is the position the event is about to take: the first one
            // gets 0.
            r.porCodigo.insert(q.value(0).toInt(), int(r.eventos.size()));
            r.eventos.push_back({q.value(0), q.value(1), q.value(2), q.value(3), texto(q.value(4)) == u"S"});
        }
    }
    r.setores = codigosDe(tx, QStringLiteral("SETOR"), comandos);
    r.lotacoes = codigosDe(tx, QStringLiteral("LOTACAO"), comandos);
    r.orgaos = codigosDe(tx, QStringLiteral("ORGAO"), comandos);
    r.fontes = codigosDe(tx, QStringLiteral("FONTE"), comandos);
    r.cargos = codigosDe(tx, QStringLiteral("CARGOS"), comandos);

    m_fator = fatorParcial(p.parcial);
    // The lines: the selection, or the interval within it; the payments: the run's
    // competence, or the interval.
    if (!p.intervaloInicio.isEmpty()) {
        // An interval without an end is a single month: start "202601" and no end gives "202601"
        // to "202601". Without an interval m_de stays empty, which somar reads as no limit on the
        // lines, while the payments keep to the run's own competence.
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
        // This query is run directly because of its bound values, so it adds itself to the count.
        if (comandos)
            ++*comandos;
        while (q.next())
            r.historicos[texto(q.value(0)) + u'|' + texto(q.value(1)) + u'|' + texto(q.value(2))].insert(q.value(3).toInt());
    }
}

LinhasGeral::~LinhasGeral() = default;

void LinhasGeral::ouvir(data::LeituraFiguras& leitura)
{
    // The three columns added here follow those of colunasLinhaEvento and are read in somar as
    // l[10], l[11] and l[12], so both places must change together. The callbacks hold this
    // object's address, so it must outlive the reading and not move.
    leitura.aCadaLinha(colunasLinhaEvento()
                           << QStringLiteral("F.CPROV") << QStringLiteral("F.TIPOFOLHA") << QStringLiteral("F.TIPODECIMO"),
                       [this](const data::LeituraFiguras::LinhaLida& q, const std::vector<int>& l,
                              const data::LeituraFiguras::VinculoDaLinha& v) {
                           somar(q, l, v);
                       });
    leitura.aoFimDaPassagem([this] { contar(); });
}

void LinhasGeral::contar()
{
    // Reached from the end of the pass and again from fechar; the flag makes the second call do
    // nothing.
    if (m_contados)
        return;
    m_vinculos = m_distintos.totais(m_somas.size());
    m_pagos = m_distintosPagamento.totais(m_indicePagamento.size());
    m_contados = true;
}

void LinhasGeral::somar(const data::LeituraFiguras::LinhaLida& q, const std::vector<int>& l, const data::LeituraFiguras::VinculoDaLinha& dono)
{
    if (!dono.existe)
        return; // JOIN VINCULOS_FUNCIONARIO
    const Registros& r = *m_reg;
    const db::Value& evento = q.valor(l[7]);
    const int e = evento.isNull() ? -1 : r.porCodigo.value(evento.toInt(), -1);
    if (e < 0)
        return; // JOIN PROVENTOS
    // The row's payroll, looked up when it changes.
    {
        const db::Value &ano = q.valor(l[0]), &mes = q.valor(l[1]), &tipoFolha = q.valor(l[11]), &tipoDecimo = q.valor(l[12]);
        // Consecutive rows usually share a payroll, so four comparisons with the last one spare
        // the search below.
        if (m_folha < 0 || !(ano == m_folhas[size_t(m_folha)].ano) || !(mes == m_folhas[size_t(m_folha)].mes)
            || !(tipoFolha == m_folhas[size_t(m_folha)].tipoFolha) || !(tipoDecimo == m_folhas[size_t(m_folha)].tipoDecimo)) {
            m_folha = -1;
            for (size_t i = 0; i < m_folhas.size() && m_folha < 0; ++i)
                if (m_folhas[i].ano == ano && m_folhas[i].mes == mes && m_folhas[i].tipoFolha == tipoFolha
                    && m_folhas[i].tipoDecimo == tipoDecimo)
                    m_folha = int(i);
            if (m_folha < 0) {
                Folha f;
                f.competencia = texto(ano) + texto(mes);
                // Year and month compare as text, which follows time while both have fixed widths:
                // "202512" comes before "202601".
                f.linhas = m_de.isEmpty() || (f.competencia >= m_de && f.competencia <= m_ate);
                f.pagamentos = f.competencia >= m_pagDe && f.competencia <= m_pagAte;
                const auto h = r.historicos.constFind(texto(ano) + u'|' + texto(mes) + u'|' + texto(tipoFolha));
                // Points into the register's hash, which stays unchanged after the constructor. A
                // payroll with no kept events gets null and adds no payments.
                f.historico = h == r.historicos.cend() ? nullptr : &*h;
                f.ano = ano;
                f.mes = mes;
                f.tipoFolha = tipoFolha;
                f.tipoDecimo = tipoDecimo;
                m_folha = int(m_folhas.size());
                m_folhas.push_back(std::move(f));
            }
        }
    }
    const Folha& folha = m_folhas[size_t(m_folha)];
    const db::Value &pro = q.valor(l[8]), &dsp = q.valor(l[9]);

    // Bank and payslip: the flags kept for the competence, the bond's posting.
    if (folha.pagamentos && dono.lotacao && folha.historico && folha.historico->contains(evento.toInt())) {
        const QString cc = dono.contraCheque.trimmed();
        // Any other posting value counts neither as bank nor as payslip.
        if (cc == u"N" || cc == u"S") {
            const bool contraCheque = cc == u"S";
            // The position is remembered per payroll and flag, so the map is searched once for
            // each pair.
            int& indice = m_folhas[size_t(m_folha)].pagamento[contraCheque];
            if (indice < 0) {
                const std::pair<QStringList, bool> chave{{texto(folha.ano), texto(folha.mes)}, contraCheque};
                // Payrolls of the same month share one key, so a second payroll type of "2026",
                // "03" receives the position of the first and adds to the same sum. A new key
                // takes the map's size before insertion, which is why equality with the vector's
                // size below means a new slot.
                indice = m_indicePagamento.try_emplace(chave, int(m_indicePagamento.size())).first->second;
                if (size_t(indice) == m_somaPagamento.size())
                    m_somaPagamento.emplace_back();
            }
            m_somaPagamento[size_t(indice)] += pro.toCurrency() - dsp.toCurrency(); // null as zero
            m_distintosPagamento.contar(indice, 0, dono.indice);
        }
    }

    // The event lines.
    if (!folha.linhas || !r.eventos[size_t(e)].liquido || !existe(r.setores, q.valor(l[3]))
        || !existe(r.lotacoes, q.valor(l[4])) || !existe(r.orgaos, q.valor(l[2])) || !existe(r.fontes, q.valor(l[5]))
        || !existe(r.cargos, q.valor(l[6])))
        return;
    // The row's category, looked up when it changes.
    if (const db::Value& cprov = q.valor(l[10]); m_cprov < 0 || !(cprov == m_cprovs[size_t(m_cprov)])) {
        // A null category gets a one-character text of its own, which keeps it apart from an empty
        // one.
        const QString textoCprov = cprov.isNull() ? QStringLiteral("\0") : cprov.toString();
        auto c = m_cprovPorTexto.constFind(textoCprov);
        if (c == m_cprovPorTexto.cend()) {
            c = m_cprovPorTexto.insert(textoCprov, int(m_cprovs.size()));
            m_cprovs.push_back(cprov);
        }
        m_cprov = *c;
    }
    auto [it, novo] = m_somas.try_emplace(Chave{e, m_folha, m_cprov});
    Soma& s = it->second;
    // The entry is already in the map here, so the first group gets 1 - 1 = 0; the distinct count
    // uses this number.
    if (novo)
        s.indice = int(m_somas.size()) - 1;
    s.somar(pro, dsp);
    m_distintos.contar(s.indice, 0, dono.indice);
}

// To be called once, after the reading: the counts are moved out and are not computed again.
void LinhasGeral::fechar()
{
    contar();
    const std::vector<std::int64_t> vinculos = std::exchange(m_vinculos, {});
    const std::vector<std::int64_t> pagos = std::exchange(m_pagos, {});
    for (const auto& [chave, indice] : m_indicePagamento)
        m_pagamentos[chave] = Pagamento{m_somaPagamento[size_t(indice)], pagos[size_t(indice)]};

    const Registros& r = *m_reg;
    m_linhas = report::DataSource({QStringLiteral("QTDE_VINC"), QStringLiteral("QTDE"), QStringLiteral("TOTAL_PROVENTOS"),
                                   QStringLiteral("TOTAL_DESPESAS"), QStringLiteral("TOTAL_LIQUIDO"), QStringLiteral("NPROV"),
                                   QStringLiteral("CD_PROVENTO"), QStringLiteral("TIPO"), QStringLiteral("CPROV"),
                                   QStringLiteral("ANO_REF"), QStringLiteral("MES_REF"), QStringLiteral("COMP"),
                                   QStringLiteral("TIPOFOLHA"), QStringLiteral("TIPODECIMO")});
    // ORDER BY F.ANO_REF, F.MES_REF, P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO, F.CPROV, F.TIPOFOLHA, F.TIPODECIMO
    std::vector<std::pair<Chave, const Soma*>> ordem;
    ordem.reserve(m_somas.size());
    // The pointers refer to the map's entries, so m_somas must stay untouched until the rows are
    // built.
    for (const auto& [k, s] : m_somas)
        ordem.emplace_back(k, &s);
    std::sort(ordem.begin(), ordem.end(), [&](const auto& x, const auto& y) {
        const Chave& a = x.first;
        const Chave& b = y.first;
        const Folha& fa = m_folhas[size_t(a.folha)];
        const Folha& fb = m_folhas[size_t(b.folha)];
        const auto& ea = r.eventos[size_t(a.evento)];
        const auto& eb = r.eventos[size_t(b.evento)];
        const db::Value& ca = m_cprovs[size_t(a.cprov)];
        const db::Value& cb = m_cprovs[size_t(b.cprov)];
        // The first pair that differs decides; a full tie returns false, as std::sort requires.
        for (const auto& [u, v] : {std::pair{&fa.ano, &fb.ano}, std::pair{&fa.mes, &fb.mes}, std::pair{&ea.tipo, &eb.tipo},
                                   std::pair{&ea.ordem, &eb.ordem}, std::pair{&ea.nome, &eb.nome},
                                   std::pair{&ea.codigo, &eb.codigo}, std::pair{&ca, &cb},
                                   std::pair{&fa.tipoFolha, &fb.tipoFolha}, std::pair{&fa.tipoDecimo, &fb.tipoDecimo}})
            if (const int c = data::compararComoBanco(*u, *v); c != 0)
                return c < 0;
        return false;
    });
    // The partial report scales each amount as the lines' statement does, to the cent.
    const auto escala = [this](sys::Currency v) { return m_fator.isZero() ? v : aplicarFator(v, m_fator).roundedTo(2); };
    for (const auto& [k, sp] : ordem) {
        const Soma& s = *sp;
        const Folha& f = m_folhas[size_t(k.folha)];
        const auto& ev = r.eventos[size_t(k.evento)];
        // Values follow the column order declared above. A group without credits or debits shows
        // an empty total, not zero. The net is scaled from the unrounded difference: with factor
        // 0.33, credits 10.01 and debits 0.05 show 3.30 and 0.02, while the net 9.96 shows 3.29.
        m_linhas.appendRow({vinculos[size_t(s.indice)], report::Value(sys::Currency::fromUnits(s.linhas)),
                            s.temProventos ? report::Value(escala(s.proventos)) : report::Value(),
                            s.temDespesas ? report::Value(escala(s.despesas)) : report::Value(),
                            report::Value(escala(s.proventos - s.despesas)), data::valorRelatorio(ev.nome),
                            data::valorRelatorio(ev.codigo), data::valorRelatorio(ev.tipo),
                            data::valorRelatorio(m_cprovs[size_t(k.cprov)]), data::valorRelatorio(f.ano),
                            data::valorRelatorio(f.mes), report::Value((f.ano.toString() + f.mes.toString()).trimmed()),
                            data::valorRelatorio(f.tipoFolha), data::valorRelatorio(f.tipoDecimo)});
    }
    m_somas.clear();
    m_folha = -1;
}

} // namespace summaries
