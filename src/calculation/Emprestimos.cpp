#include "calculation/Emprestimos.h"

#include "calculation/ItemLoads.h"
#include "calculation/NovaLinha.h"
#include "data/PayRowStore.h"

#include <QRegularExpression>
#include <QSet>

namespace calculation {

namespace emprestimos_detail {

int indiceCompetencia(const QString& competencia)
{
    return competencia.left(4).toInt() * 12 + competencia.mid(4, 2).toInt();
}

// The instalment number of an earlier competence recomputed after later
// ones were counted: the number its row already shows, else counted back
// from the latest competence charged.
int parcelaAnterior(const EmprestimoItem& e, const PayRow* existente, const QString& competencia)
{
    if (existente && existente->ref) {
        static const QRegularExpression kRef(QStringLiteral("^\\s*(\\d+)\\s*/\\s*(\\d+)\\s*$"));
        const auto m = kRef.match(*existente->ref);
        if (m.hasMatch() && m.captured(2).toInt() == e.qtdePrest && m.captured(1).toInt() >= 1)
            return m.captured(1).toInt();
    }
    return std::max(1, e.qtdePag - (indiceCompetencia(e.compAtual) - indiceCompetencia(competencia)));
}

bool eventoDeEmprestimo(const EventoItem* ev)
{
    return ev && !ev->fixo && ev->cprov == QLatin1String("PD") && ev->tipo == QLatin1Char('-');
}

} // namespace emprestimos_detail

using namespace emprestimos_detail;

std::vector<ParcelaEmprestimo> AdicionaEmprestimo(const ItemContext& c, const std::vector<EmprestimoItem>& emprestimos)
{
    std::vector<ParcelaEmprestimo> parcelas;
    if (c.tipoFolha != QLatin1Char(kFolhaNormal))
        return parcelas;
    const QString comp = c.ano + c.mes;
    QSet<std::int64_t> tomadas;  // rows already given to a loan
    for (const EmprestimoItem& e : emprestimos) {
        if (e.matricula != c.vinculo.matricula || !e.corre(comp))
            continue;
        const EventoItem* ev = c.tabelas.evento(e.cdProvento);
        if (!eventoDeEmprestimo(ev))
            continue;
        const PayRow* existente = nullptr;
        for (const PayRow& r : c.linhas())
            if (r.anoRef == c.ano && r.mesRef == c.mes && r.tipoFolha == c.tipoFolha && r.cdProvento == e.cdProvento
                && r.codigo && !tomadas.contains(*r.codigo)) {
                existente = &r;
                break;
            }

        ParcelaEmprestimo p;
        p.lido = e;
        p.emprestimo = e;
        // Counted already when COMP_ATUAL holds this competence or a later one;
        // COMP_ATUAL never moves back.
        const bool contada = !e.compAtual.isEmpty() && e.compAtual >= comp;
        int k;
        if (!contada) {
            k = e.qtdePag + 1;
            p.emprestimo.qtdePag = k;
            p.emprestimo.compAtual = comp;
        } else if (e.compAtual == comp) {
            k = e.qtdePag;
        } else {
            k = parcelaAnterior(e, existente, comp);
        }

        if (existente) {
            p.linha = *existente;
            tomadas.insert(*existente->codigo);
        } else {
            p.linha = novaLinhaDoVinculo(c, *ev);
            p.linha.operacao = ev->operacao;
            p.linha.fixo = QChar(kNaoFixo);
        }
        PayRow& r = p.linha;
        r.tipoProv = QChar(kDesconto);
        r.ref = QStringLiteral("%1/%2").arg(k).arg(e.qtdePrest);
        r.baseCalculo = e.vlPrest;
        r.quantidade = sys::Currency::fromUnits(1);
        r.vlTotalDsp = e.vlPrest;
        parcelas.push_back(std::move(p));
    }
    return parcelas;
}

// ---------------------------------------------------------------- loads

namespace emprestimos_detail {

const char* const kSelectEmprestimos =
    "SELECT CODIGO, MATRICULA, CD_PROVENTO, ANO, MES, ANO_FIM, MES_FIM, QTDE_PREST, QTDE_PAG, VL_PREST, COMP_ATUAL "
    "FROM EMPRESTIMO WHERE :COMP BETWEEN ANO || MES AND ANO_FIM || MES_FIM AND QTDE_PAG < QTDE_PREST";

EmprestimoItem lerEmprestimo(const db::Query& q)
{
    EmprestimoItem e;
    e.codigo = q.value(0).toInt();
    e.matricula = q.value(1).toString().trimmed();
    e.cdProvento = q.value(2).toInt();
    e.ano = q.value(3).toString().trimmed();
    e.mes = q.value(4).toString().trimmed();
    e.anoFim = q.value(5).toString().trimmed();
    e.mesFim = q.value(6).toString().trimmed();
    e.qtdePrest = int(q.value(7).toInt());
    e.qtdePag = int(q.value(8).toInt());
    e.vlPrest = q.value(9).toCurrency();
    e.compAtual = q.value(10).toString().trimmed();
    return e;
}

} // namespace emprestimos_detail

EmprestimosPorVinculo CargaEmprestimos::emprestimos(const QString& ano, const QString& mes)
{
    db::Query q(m_tx, QString::fromLatin1(kSelectEmprestimos) + QStringLiteral(" ORDER BY CODIGO"));
    q.bind("COMP", ano + mes);
    q.execute();
    ++m_comandos;
    EmprestimosPorVinculo r;
    while (q.next()) {
        EmprestimoItem e = lerEmprestimo(q);
        r[e.matricula].push_back(std::move(e));
    }
    return r;
}

std::vector<EmprestimoItem> CargaEmprestimos::doVinculo(const QString& matricula, const QString& ano, const QString& mes)
{
    // ("+ 0": sorting the bond's few loans, rather than walking the whole key index in order.)
    db::Query q(m_tx,
                QString::fromLatin1(kSelectEmprestimos) + QStringLiteral(" AND MATRICULA = :MAT ORDER BY CODIGO + 0"));
    q.bind("COMP", ano + mes);
    q.bind("MAT", matricula);
    q.execute();
    ++m_comandos;
    std::vector<EmprestimoItem> r;
    while (q.next())
        r.push_back(lerEmprestimo(q));
    return r;
}

// ---------------------------------------------------------------- writing

struct GravacaoEmprestimos::Impl
{
    db::Transaction& tx;
    PayRowStore& linhas;
    std::optional<db::Query> marca, libera, desfaz, progresso;

    db::Query& preparado(std::optional<db::Query>& q, const char* sql)
    {
        if (!q)
            q.emplace(tx, QString::fromLatin1(sql));
        return *q;
    }
};

GravacaoEmprestimos::GravacaoEmprestimos(db::Transaction& tx, PayRowStore& linhas)
    : d(std::make_unique<Impl>(Impl{tx, linhas, {}, {}, {}, {}}))
{
}

GravacaoEmprestimos::~GravacaoEmprestimos() = default;

void GravacaoEmprestimos::gravar(std::vector<ParcelaEmprestimo>& parcelas)
{
    if (parcelas.empty())
        return;
    const std::vector<ParcelaEmprestimo> antes = parcelas;
    d->preparado(d->marca, "SAVEPOINT PARCELAS_EMPRESTIMO").executeUpdate();
    try {
        for (ParcelaEmprestimo& p : parcelas) {
            if (p.linha.codigo) {
                if (!d->linhas.update(p.linha))
                    throw ErroEmprestimo(
                        QStringLiteral("A parcela do empréstimo %1 da matrícula %2 não foi gravada: o lançamento "
                                       "foi excluído por outra operação. Calcule a matrícula novamente.")
                            .arg(p.emprestimo.codigo)
                            .arg(p.emprestimo.matricula));
            } else {
                d->linhas.add(p.linha);
            }
            if (!p.emprestimoMuda())
                continue;
            db::Query& q = d->preparado(d->progresso,
                "UPDATE EMPRESTIMO SET QTDE_PAG = :QTDE_PAG, COMP_ATUAL = :COMP_ATUAL WHERE CODIGO = :CODIGO "
                "AND QTDE_PAG = :QTDE_LIDA AND COALESCE(COMP_ATUAL, '') = :COMP_LIDA");
            q.bind("QTDE_PAG", p.emprestimo.qtdePag)
                .bind("COMP_ATUAL", p.emprestimo.compAtual)
                .bind("CODIGO", p.emprestimo.codigo)
                .bind("QTDE_LIDA", p.lido.qtdePag)
                .bind("COMP_LIDA", p.lido.compAtual);
            if (q.executeUpdate() != 1)
                throw ErroEmprestimo(
                    QStringLiteral("O empréstimo %1 da matrícula %2 foi alterado ou excluído por outra operação "
                                   "durante o cálculo; nada dele foi gravado. Calcule a matrícula novamente.")
                        .arg(p.emprestimo.codigo)
                        .arg(p.emprestimo.matricula));
        }
        d->preparado(d->libera, "RELEASE SAVEPOINT PARCELAS_EMPRESTIMO").executeUpdate();
    } catch (...) {
        d->preparado(d->desfaz, "ROLLBACK TO SAVEPOINT PARCELAS_EMPRESTIMO").executeUpdate();
        parcelas = antes;
        throw;
    }
}

std::vector<ParcelaEmprestimo> AdicionaEmprestimo(GravacaoEmprestimos& gravacao, const ItemContext& c,
                                                  const std::vector<EmprestimoItem>& emprestimos)
{
    std::vector<ParcelaEmprestimo> parcelas = AdicionaEmprestimo(c, emprestimos);
    gravacao.gravar(parcelas);
    return parcelas;
}

std::vector<ParcelaEmprestimo> AdicionaEmprestimo(db::Transaction& tx, const QString& mes, const QString& ano,
                                                  const QString& matricula, const QString& sTipoFolha,
                                                  const QString& usuario, const QDate& hoje)
{
    if (sTipoFolha != QLatin1String("N"))
        return {};
    const std::vector<EmprestimoItem> emprestimos = CargaEmprestimos(tx).doVinculo(matricula, ano, mes);
    if (emprestimos.empty())
        return {};
    const TabelasItens tabelas = CargaItens(tx).tabelas();
    const VinculoItem* vinculo = tabelas.vinculo(matricula);
    if (!vinculo)
        throw ErroEmprestimo(QStringLiteral("A matrícula %1 não está cadastrada; as parcelas dos seus empréstimos "
                                            "não foram lançadas.").arg(matricula));
    PayRowStore store(tx);
    FolhasItens folhas;
    folhas.porMatricula.insert(matricula, store.load({matricula, ano, mes, QChar(kFolhaNormal)}));
    const ItemContext c{tabelas, folhas, *vinculo, ano, mes, QChar(kFolhaNormal), usuario, hoje};
    GravacaoEmprestimos gravacao(tx, store);
    return AdicionaEmprestimo(gravacao, c, emprestimos);
}

} // namespace calculation
