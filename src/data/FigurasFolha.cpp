#include "data/FigurasFolha.h"

#include "data/ChaveMatricula.h"
#include "data/OrdemBanco.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <bit>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace data {

namespace {
namespace figurasfolha_impl {

QString lista(const QStringList& codigos)
{
    // Categories and flags are fixed names of this program, never outside input.
    static const QRegularExpression nome(QStringLiteral("^[A-Z0-9_]+$"));
    QStringList l;
    for (const QString& c : codigos) {
        if (!nome.match(c).hasMatch())
            throw std::invalid_argument("código de categoria inválido");
        l << u'\'' + c + u'\'';
    }
    return l.join(QStringLiteral(", "));
}

QString regime(RegimeFigura r)
{
    switch (r) {
    case RegimeFigura::Todos: return {};
    case RegimeFigura::Geral: return QStringLiteral("V.DESC_RAT = 'S' AND V.DESC_PTR = 'S' AND V.REG_PREV = '1'");
    case RegimeFigura::PatronalRat: return QStringLiteral("V.DESC_RAT = 'S' AND V.DESC_PTR = 'S'");
    case RegimeFigura::RegimeGeral: return QStringLiteral("V.REG_PREV = '1'");
    case RegimeFigura::Proprio: return QStringLiteral("V.REG_PREV = '2'");
    case RegimeFigura::ProprioOuOptante:
        return QStringLiteral("(V.REG_PREV = '2' OR (V.REG_PREV = '3' AND VF.OPT_PM = 'S'))");
    case RegimeFigura::Fgts: return QStringLiteral("V.CALC_FGTS = 'S'");
    case RegimeFigura::PatronalGeral: return QStringLiteral("V.DESC_PTR = 'S' AND V.REG_PREV = '1'");
    case RegimeFigura::RatGeral: return QStringLiteral("V.DESC_RAT = 'S' AND V.REG_PREV = '1'");
    case RegimeFigura::ProprioPatronal:
        return QStringLiteral("V.DESC_PTR = 'S' AND (V.REG_PREV = '2' OR (V.REG_PREV = '3' AND VF.OPT_PM = 'S'))");
    }
    return {};
}

// "1, 2, ..., n": the columns to order by, by position.
QString posicoes(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QString::number(i);
    return l.join(QStringLiteral(", "));
}

std::int64_t divMeioAcima(__int128 num, __int128 den) { return sys::divRoundHalfAway(num, den); }

} // namespace figurasfolha_impl
} // namespace

using namespace figurasfolha_impl;

QString condicaoSelecao(const SelecaoFigura& s)
{
    QStringList partes;
    if (!s.sinais.isEmpty()) {
        QStringList ou;
        for (const QString& sinal : s.sinais) {
            if (sinal != u"INSS" && sinal != u"IR" && sinal != u"AC_PMSS")
                throw std::invalid_argument("sinal de evento desconhecido");
            ou << QStringLiteral("P.%1 = 'S'").arg(sinal);
        }
        if (s.comDp)
            ou << QStringLiteral("P.CPROV = 'DP'");
        partes << u'(' + ou.join(QStringLiteral(" OR ")) + u')';
    }
    if (!s.categorias.isEmpty())
        partes << QStringLiteral("P.CPROV IN (%1)").arg(lista(s.categorias));
    if (!s.categoriasLinha.isEmpty())
        partes << QStringLiteral("F.CPROV IN (%1)").arg(lista(s.categoriasLinha));
    if (!s.classificacao.isEmpty())
        partes << QStringLiteral("P.CLASSIFICACAO = %1").arg(lista({s.classificacao}));
    if (const QString r = regime(s.regime); !r.isEmpty())
        partes << r;
    if (!s.contraCheque.isEmpty())
        partes << QStringLiteral("VF.CONTRA_CHEQUE = %1").arg(lista({s.contraCheque}));
    if (s.soCreditoPositivo)
        partes << QStringLiteral("COALESCE(F.VL_TOTAL_PRO, 0) > 0");
    if (s.soLiquido)
        partes << QStringLiteral("P.ACUM_LIQUIDO = 'S'");
    return partes.isEmpty() ? QStringLiteral("1 = 1") : partes.join(QStringLiteral(" AND "));
}

QString textoChave(const QStringList& chave) { return chave.join(QChar(0x1f)); }

FigurasFolha::FigurasFolha(db::Transaction& tx, EscopoFiguras escopo, int* comandos)
    : m_tx(tx), m_escopo(std::move(escopo)), m_comandos(comandos)
{
    static const QRegularExpression coluna(QStringLiteral("^F\\.[A-Z_0-9]+$"));
    for (const QString& c : m_escopo.grupo)
        if (!coluna.match(c).hasMatch())
            throw std::invalid_argument("coluna de grupo inválida");
}

QString FigurasFolha::tabelas() const
{
    // The keys of the joined tables are written as expressions (no index serves
    // them), so the database hashes those tables once instead of looking each row's
    // event, bond, posting and bond type up in their indexes: the same rows, a
    // fraction of the page fetches over a whole competence. The database may then
    // buffer the pay rows' side of the join, memory that grows with the competence;
    // asked, the rows are joined through the indexes and nothing of them is held.
    if (m_escopo.juntarPorIndice)
        return QStringLiteral(" FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                              " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA")
               + (m_escopo.semLotacao ? QString() : QStringLiteral(" JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO"))
               + QStringLiteral(" JOIN VINCULOS V ON V.CODIGO = F.VINCULO");
    return QStringLiteral(" FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO + 0 = F.CD_PROVENTO"
                          " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA || '' = F.MATRICULA")
           + (m_escopo.semLotacao ? QString() : QStringLiteral(" JOIN LOTACAO L ON L.CODIGO + 0 = VF.LOTACAO"))
           + QStringLiteral(" JOIN VINCULOS V ON V.CODIGO + 0 = F.VINCULO");
}

QString FigurasFolha::colunasGrupo(const QString& alias) const
{
    QStringList l;
    for (int i = 0; i < m_escopo.grupo.size(); ++i)
        l << QString(m_escopo.grupo[i]).replace(0, 1, alias) + QStringLiteral(" AS G%1").arg(i);
    return l.join(QStringLiteral(", "));
}

QString FigurasFolha::apelidosGrupo() const
{
    QStringList l;
    for (int i = 0; i < m_escopo.grupo.size(); ++i)
        l << QStringLiteral("G%1").arg(i);
    return l.join(QStringLiteral(", "));
}

db::Query FigurasFolha::executar(const QString& sql)
{
    db::Query q(m_tx, sql);
    for (const auto& [nome, valor] : m_escopo.filtro.params)
        q.bind(nome, valor);
    q.execute();
    if (m_comandos)
        ++*m_comandos;
    return q;
}

QStringList FigurasFolha::chaveLinha(db::Query& q) const
{
    QStringList k;
    for (int i = 0; i < m_escopo.grupo.size(); ++i)
        k << q.value(i).toString();
    return k;
}

ValoresGrupo& FigurasFolha::valores(const QStringList& chave) { return m_grupos[chave]; }

void FigurasFolha::somar(const std::vector<Figura>& figuras) { somarJuntos({{this, figuras}}); }

void FigurasFolha::somarJuntos(const std::vector<std::pair<FigurasFolha*, std::vector<Figura>>>& pedidos)
{
    std::vector<std::pair<FigurasFolha*, const std::vector<Figura>*>> runs;
    for (const auto& [f, figuras] : pedidos)
        if (!figuras.empty())
            runs.emplace_back(f, &figuras);
    if (runs.empty())
        return;
    FigurasFolha& primeiro = *runs.front().first;
    for (const auto& [f, figuras] : runs)
        if (&f->m_tx != &primeiro.m_tx || f->m_escopo.filtro.sql != primeiro.m_escopo.filtro.sql
            || f->m_escopo.filtro.params != primeiro.m_escopo.filtro.params
            || f->m_escopo.juntarPorIndice != primeiro.m_escopo.juntarPorIndice
            || f->m_escopo.semLotacao != primeiro.m_escopo.semLotacao)
            throw std::invalid_argument("somas em conjunto sobre escopos diferentes");

    // One pass over the scope's rows, unsorted: each row brings the group columns of
    // every run, its bond, its amounts and, as bits of whole numbers, which of the
    // figures' selections it meets (the selections stay conditions of the statement);
    // the sums and the distinct bonds of every group of every run are made here. A
    // grouped statement would sort the rows once and again for each count of
    // distinct bonds, and once more for each run.
    constexpr int kBitsPorMascara = 62;
    QStringList condicoes;
    QStringList colunas; // the group columns of every run
    struct Run
    {
        FigurasFolha* f = nullptr;
        const std::vector<Figura>* figuras = nullptr;
        std::vector<int> bit;     // of each figure
        std::vector<int> coluna;  // of each group column, among `colunas`
        std::vector<std::uint64_t> usados; // the bits its figures read, per mask
        bool contaVinculos = false;
    };
    std::vector<Run> rs;
    for (const auto& [f, figuras] : runs) {
        Run r;
        r.f = f;
        r.figuras = figuras;
        for (const Figura& fig : *figuras) {
            const QString c = condicaoSelecao(fig.selecao);
            int b = int(condicoes.indexOf(c));
            if (b < 0) {
                b = int(condicoes.size());
                condicoes << c;
            }
            r.bit.push_back(b);
            r.contaVinculos = r.contaVinculos || fig.montante == MontanteFigura::Vinculos;
        }
        for (const QString& g : f->m_escopo.grupo) {
            int c = int(colunas.indexOf(g));
            if (c < 0) {
                c = int(colunas.size());
                colunas << g;
            }
            r.coluna.push_back(c);
        }
        rs.push_back(std::move(r));
    }
    const int mascaras = int((condicoes.size() + kBitsPorMascara - 1) / kBitsPorMascara);
    for (Run& r : rs) {
        r.usados.assign(size_t(mascaras), 0);
        for (int b : r.bit)
            r.usados[size_t(b / kBitsPorMascara)] |= std::uint64_t(1) << (b % kBitsPorMascara);
    }
    const int n = int(colunas.size());
    QStringList mascarasSql;
    for (int m = 0; m < mascaras; ++m) {
        QStringList termos;
        for (int b = m * kBitsPorMascara; b < std::min(int(condicoes.size()), (m + 1) * kBitsPorMascara); ++b)
            termos << QStringLiteral("CASE WHEN %1 THEN CAST(%2 AS BIGINT) ELSE 0 END")
                          .arg(condicoes[b])
                          .arg(std::int64_t(1) << (b % kBitsPorMascara));
        mascarasSql << u'(' + termos.join(QStringLiteral(" + ")) + u')';
    }
    QStringList grupo;
    for (int i = 0; i < n; ++i)
        grupo << colunas[i] + QStringLiteral(" AS G%1").arg(i);
    const QString sql = QStringLiteral("SELECT ") + (grupo.isEmpty() ? QString() : grupo.join(QStringLiteral(", ")) + QStringLiteral(", "))
                        + QStringLiteral("F.MATRICULA, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, ") + mascarasSql.join(QStringLiteral(", "))
                        + primeiro.tabelas() + QStringLiteral(" WHERE 1 = 1") + primeiro.m_escopo.filtro.sql;
    db::Query q = primeiro.executar(sql);

    struct Acumulado
    {
        std::vector<sys::Currency> creditos, debitos;
        // The bonds of the group, with the selections each met (the bits of all its rows).
        QHash<QString, std::vector<std::uint64_t>> vinculos;
    };
    const auto novo = [&] {
        Acumulado a;
        a.creditos.resize(condicoes.size());
        a.debitos.resize(condicoes.size());
        return a;
    };
    // What each run holds while the rows go by.
    struct Estado
    {
        QHash<QStringList, Acumulado> acumulados;
        Acumulado* atual = nullptr;
        std::vector<std::uint64_t>* vistoAnterior = nullptr;
    };
    std::vector<Estado> estados(rs.size());
    for (size_t k = 0; k < rs.size(); ++k)
        // Without group columns the whole scope is one group, rows or not (as a sum
        // over no rows without GROUP BY still gives its one row).
        if (rs[k].coluna.empty())
            estados[k].acumulados.insert(QStringList(), novo());
    std::vector<std::uint64_t> linha(static_cast<size_t>(mascaras));
    std::vector<bool> olhou(rs.size());
    // The rows of a bond come mostly together: a run's group is looked up again
    // only when one of the group columns changes.
    std::vector<db::Value> colunasAnteriores(static_cast<size_t>(n));
    std::vector<bool> mudou(static_cast<size_t>(n), true);
    bool primeiraLinha = true;
    db::Value matriculaAnterior;
    bool matriculaMudou = true;
    QString matricula;
    while (q.next()) {
        for (int i = 0; i < n; ++i) {
            db::Value v = q.value(i);
            mudou[size_t(i)] = primeiraLinha || !(v == colunasAnteriores[size_t(i)]);
            if (mudou[size_t(i)])
                colunasAnteriores[size_t(i)] = std::move(v);
        }
        const sys::Currency credito = q.value(n + 1).toCurrency(); // null as zero
        const sys::Currency debito = q.value(n + 2).toCurrency();
        for (int m = 0; m < mascaras; ++m)
            linha[size_t(m)] = std::uint64_t(q.value(n + 3 + m).toInt());
        bool matriculaLida = false;
        std::fill(olhou.begin(), olhou.end(), false);
        for (size_t k = 0; k < rs.size(); ++k) {
            const Run& r = rs[k];
            Estado& e = estados[k];
            bool mesmoGrupo = e.atual != nullptr;
            for (int c : r.coluna)
                mesmoGrupo = mesmoGrupo && !mudou[size_t(c)];
            if (!mesmoGrupo) {
                QStringList chave;
                for (int c : r.coluna)
                    chave << colunasAnteriores[size_t(c)].toString();
                auto it = e.acumulados.find(chave);
                if (it == e.acumulados.end())
                    it = e.acumulados.insert(chave, novo());
                e.atual = &*it;
                e.vistoAnterior = nullptr;
            }
            Acumulado& a = *e.atual;
            bool alguma = false;
            for (int m = 0; m < mascaras; ++m) {
                for (std::uint64_t bits = linha[size_t(m)] & r.usados[size_t(m)]; bits; bits &= bits - 1) {
                    const int b = m * kBitsPorMascara + std::countr_zero(bits);
                    a.creditos[size_t(b)] += credito;
                    a.debitos[size_t(b)] += debito;
                    alguma = true;
                }
            }
            if (!r.contaVinculos || !alguma)
                continue;
            if (!matriculaLida) {
                db::Value mat = q.value(n);
                matriculaMudou = primeiraLinha || !(mat == matriculaAnterior);
                if (matriculaMudou) {
                    // Registrations compare as the database compares them: trailing blanks aside.
                    matricula = mat.toString();
                    while (matricula.endsWith(u' '))
                        matricula.chop(1);
                    matriculaAnterior = std::move(mat);
                }
                matriculaLida = true;
            }
            if (matriculaMudou || !e.vistoAnterior) {
                e.vistoAnterior = &a.vinculos[matricula];
                if (e.vistoAnterior->empty())
                    e.vistoAnterior->resize(size_t(mascaras));
            }
            for (int m = 0; m < mascaras; ++m)
                (*e.vistoAnterior)[size_t(m)] |= linha[size_t(m)] & r.usados[size_t(m)];
            olhou[k] = true;
        }
        // A run that did not look this row's bond up keeps no bond from before: the
        // bond may have changed without it.
        if (!matriculaLida || matriculaMudou)
            for (size_t k = 0; k < rs.size(); ++k)
                if (!olhou[k])
                    estados[k].vistoAnterior = nullptr;
        primeiraLinha = false;
    }
    for (size_t k = 0; k < rs.size(); ++k) {
        const Run& r = rs[k];
        const std::vector<Figura>& figuras = *r.figuras;
        for (auto it = estados[k].acumulados.cbegin(); it != estados[k].acumulados.cend(); ++it) {
            ValoresGrupo& v = r.f->valores(it.key());
            const Acumulado& a = *it;
            for (size_t i = 0; i < figuras.size(); ++i) {
                const int b = r.bit[i];
                switch (figuras[i].montante) {
                case MontanteFigura::Creditos: v.definir(figuras[i].nome, a.creditos[size_t(b)]); break;
                case MontanteFigura::Debitos: v.definir(figuras[i].nome, a.debitos[size_t(b)]); break;
                case MontanteFigura::Liquido: v.definir(figuras[i].nome, a.creditos[size_t(b)] - a.debitos[size_t(b)]); break;
                case MontanteFigura::Vinculos: {
                    std::int64_t qtde = 0;
                    const std::uint64_t mascara = std::uint64_t(1) << (b % kBitsPorMascara);
                    for (auto vi = a.vinculos.cbegin(); vi != a.vinculos.cend(); ++vi)
                        qtde += ((*vi)[size_t(b / kBitsPorMascara)] & mascara) ? 1 : 0;
                    v.definir(figuras[i].nome, sys::Currency::fromUnits(qtde));
                    break;
                }
                }
            }
        }
    }
}

void FigurasFolha::lerFgts(const QString& nome) { lerFgts(nome, QString()); }

void FigurasFolha::lerFgts(const QString& nome, const QString& nomeQtde)
{
    const QString grupo = colunasGrupo();
    const QString sql = QStringLiteral("SELECT ") + (grupo.isEmpty() ? QString() : grupo + QStringLiteral(", "))
        + QStringLiteral("(COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0)) * "
                         "CAST(COALESCE(V.ALIQ_FGTS, 0) AS NUMERIC(10, 2)) / 100, COUNT(DISTINCT F.MATRICULA)")
        + tabelas() + QStringLiteral(" WHERE P.INSS = 'S' AND V.CALC_FGTS = 'S'") + m_escopo.filtro.sql
        + QStringLiteral(" GROUP BY ") + (grupo.isEmpty() ? QString() : m_escopo.grupo.join(QStringLiteral(", ")) + u',')
        + QStringLiteral(" V.ALIQ_FGTS");
    db::Query q = executar(sql);
    const int n = int(m_escopo.grupo.size());
    while (q.next()) {
        ValoresGrupo& v = valores(chaveLinha(q));
        v.somar(nome, q.value(n).toCurrency());
        if (!nomeQtde.isEmpty())
            v.somar(nomeQtde, sys::Currency::fromUnits(q.value(n + 1).toInt()));
    }
}

void FigurasFolha::lerFgtsEntidade(const QString& nome, const QString& nomeQtde)
{
    const QString grupo = colunasGrupo();
    const QString sql = QStringLiteral("SELECT ") + (grupo.isEmpty() ? QString() : grupo + QStringLiteral(", "))
        + QStringLiteral("COUNT(DISTINCT F.MATRICULA), (COALESCE(SUM(F.VL_TOTAL_PRO), 0) - "
                         "COALESCE(SUM(F.VL_TOTAL_DSP), 0)) * COALESCE((SELECT FIRST 1 E.FGTS FROM ENTIDADE E "
                         "WHERE E.ENT_PADRAO = 'S'), 0) / 100")
        + tabelas() + QStringLiteral(" WHERE P.INSS = 'S' AND P.ACUM_LIQUIDO = 'S' AND V.CALC_FGTS = 'S'")
        + m_escopo.filtro.sql
        + (grupo.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + m_escopo.grupo.join(QStringLiteral(", ")));
    db::Query q = executar(sql);
    const int n = int(m_escopo.grupo.size());
    while (q.next()) {
        ValoresGrupo& v = valores(chaveLinha(q));
        v.somar(nomeQtde, sys::Currency::fromUnits(q.value(n).toInt()));
        v.somar(nome, q.value(n + 1).toCurrency());
    }
}

void FigurasFolha::lerMaternidade(const QString& nome, MaternidadeGeral modo)
{
    SelecaoFigura s;
    s.categorias = {QStringLiteral("LM")};
    s.regime = RegimeFigura::Geral;
    lerMaternidade(nome, modo, s, QString());
}

void FigurasFolha::lerMaternidade(const QString& nome, MaternidadeGeral modo, const SelecaoFigura& selecaoLm,
                                  const QString& nomeQtde)
{
    const QString grupo = colunasGrupo();
    const QString apelidos = apelidosGrupo();
    const QString antes = grupo.isEmpty() ? QString() : grupo + QStringLiteral(", ");
    // The maternity rows by their categories; the rest of the selection applies to every row taken.
    SelecaoFigura resto = selecaoLm;
    resto.categorias.clear();
    resto.categoriasLinha.clear();
    SelecaoFigura soCategorias;
    soCategorias.categorias = selecaoLm.categorias;
    soCategorias.categoriasLinha = selecaoLm.categoriasLinha;
    soCategorias.soLiquido = false;
    const QString categorias = condicaoSelecao(soCategorias);
    const QString selecao = QStringLiteral(" WHERE ") + condicaoSelecao(resto);
    const int n = int(m_escopo.grupo.size());
    if (modo == MaternidadeGeral::PrimeiroGrupo) {
        // The first payroll and 13th kind of each group gives the value.
        const QString sql = QStringLiteral("SELECT ") + antes
            + QStringLiteral("F.TIPOFOLHA, F.TIPODECIMO, F.ANO_REF, F.MES_REF, COALESCE(SUM(F.VL_TOTAL_PRO), 0), "
                             "COUNT(DISTINCT F.MATRICULA)")
            + tabelas() + selecao + QStringLiteral(" AND ") + categorias + m_escopo.filtro.sql
            + QStringLiteral(" GROUP BY ") + (antes.isEmpty() ? QString() : m_escopo.grupo.join(u',') + u',')
            + QStringLiteral("F.TIPOFOLHA, F.TIPODECIMO, F.ANO_REF, F.MES_REF ORDER BY ") + posicoes(n + 4);
        db::Query q = executar(sql);
        while (q.next()) {
            ValoresGrupo& v = valores(chaveLinha(q));
            if (!v.tem(nome)) {
                v.definir(nome, q.value(n + 4).toCurrency());
                if (!nomeQtde.isEmpty())
                    v.definir(nomeQtde, sys::Currency::fromUnits(q.value(n + 5).toInt()));
            }
        }
        return;
    }
    // Per bond and payroll: in a final 13th one twelfth of the bond's LM credits of
    // the year up to the month (the database's own division), else its credits.
    const QString interna = QStringLiteral("SELECT ") + antes
        + QStringLiteral("CASE WHEN F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'F' THEN "
                         "(SELECT COALESCE(SUM(F1.VL_TOTAL_PRO), 0) / 12 FROM FOLHA F1 WHERE F1.ANO_REF = F.ANO_REF "
                         "AND F1.MES_REF <= F.MES_REF AND F1.MATRICULA = F.MATRICULA AND F1.CPROV = 'LM') "
                         "ELSE COALESCE(SUM(F.VL_TOTAL_PRO), 0) END AS SALMAT")
        + tabelas() + selecao + QStringLiteral(" AND (") + categorias + QStringLiteral(" OR F.TIPOFOLHA = 'D')")
        + m_escopo.filtro.sql
        + QStringLiteral(" GROUP BY ") + (antes.isEmpty() ? QString() : m_escopo.grupo.join(u',') + u',')
        + QStringLiteral("F.TIPOFOLHA, F.TIPODECIMO, F.ANO_REF, F.MES_REF, F.MATRICULA");
    const QString sql = QStringLiteral("SELECT ") + (apelidos.isEmpty() ? QString() : apelidos + u',')
        + QStringLiteral(" SUM(SALMAT), COUNT(*) FROM (") + interna + QStringLiteral(") X")
        + (apelidos.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + apelidos);
    db::Query q = executar(sql);
    while (q.next()) {
        ValoresGrupo& v = valores(chaveLinha(q));
        v.definir(nome, q.value(n).toCurrency());
        if (!nomeQtde.isEmpty())
            v.definir(nomeQtde, sys::Currency::fromUnits(q.value(n + 1).toInt()));
    }
}

void FigurasFolha::lerAgenteNocivo(const QString& nome)
{
    // The surcharge's table (FuncaoGeral::RetornaSQLVlrAgenteNocivo) is the general-scheme
    // rows of INSS events and, again, of DP events, grouped by their columns, each
    // group's net times its bond's factor. Net times factor is exact, so the sum over
    // a group of pay rows is that of its rows, each counted once per part of the table
    // it falls in: the rows are read once, unsorted, and summed here.
    const QString grupo = colunasGrupo();
    const QString sql = QStringLiteral("SELECT ") + (grupo.isEmpty() ? QString() : grupo + QStringLiteral(", "))
        + QStringLiteral("CASE WHEN VF.AGENT_NOCIV IN ('02','06') THEN 0.06 WHEN VF.AGENT_NOCIV IN ('03','07') THEN 0.09 "
                         "WHEN VF.AGENT_NOCIV IN ('04','08') THEN 0.12 END "
                         "* (COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0)) "
                         "* (CASE WHEN P.INSS = 'S' THEN 1 ELSE 0 END + CASE WHEN P.CPROV = 'DP' THEN 1 ELSE 0 END)"
                         " FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                         " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO JOIN VINCULOS V ON V.CODIGO = F.VINCULO"
                         " WHERE V.REG_PREV = '1' AND (P.INSS = 'S' OR P.CPROV = 'DP')")
        + m_escopo.filtro.sql;
    db::Query q = executar(sql);
    const int n = int(m_escopo.grupo.size());
    QHash<QStringList, sys::Currency> somas;
    // Without group columns the whole scope is one group, rows or not (a sum without
    // GROUP BY gives its one row).
    if (n == 0)
        somas.insert(QStringList(), sys::Currency());
    std::vector<db::Value> anterior;
    sys::Currency* atual = nullptr;
    while (q.next()) {
        bool mesmo = atual != nullptr;
        for (int i = 0; i < n && mesmo; ++i)
            mesmo = q.value(i) == anterior[size_t(i)];
        if (!mesmo) {
            anterior.clear();
            for (int i = 0; i < n; ++i)
                anterior.push_back(q.value(i));
            atual = &somas[chaveLinha(q)];
        }
        *atual += q.value(n).toCurrency(); // a bond without a factor adds nothing
    }
    for (auto it = somas.cbegin(); it != somas.cend(); ++it)
        valores(it.key()).definir(nome, *it);
}

// The bonds of the groups with own-scheme rows, each by small keys: its group and
// payroll (competence, type and 13th kind) by their place in a table of the few
// distinct ones, its registration by its place in one shared text.
class VinculosBasePropria
{
public:
    struct Vinculo
    {
        std::int64_t pessoa = 0;
        std::uint32_t grupo = 0, folha = 0, inicio = 0, tamanho = 0;
    };
    struct Folha
    {
        QString ano, mes, tipo, decimo;
    };

    // Adds a bond unless it is the one before (the rows of a bond come mostly together).
    void juntar(const QStringList& chave, std::int64_t pessoa, QStringView matricula, const QString& ano,
                const QString& mes, const QString& tipo, const QString& decimo);
    // As the database orders registration, competence, payroll type and 13th kind.
    int comparar(const Vinculo& a, const Vinculo& b) const;
    QStringView matricula(const Vinculo& v) const { return QStringView(m_textos).mid(v.inicio, v.tamanho); }

    std::vector<Vinculo> vinculos;
    std::vector<QStringList> grupos;
    std::vector<Folha> folhas;

private:
    QString m_textos;
    QHash<QStringList, std::uint32_t> m_indiceGrupo;
};

// The proportional 13th credit of each bond and payroll of the competences read
// so far: its first DP row (the least code).
struct DecimosProporcionais
{
    struct Dp
    {
        std::int64_t codigo = 0;
        sys::Currency valor;
        bool tem = false;
    };
    QSet<QString> competencias;
    // By "YYYYMM|type", then by the registration's key.
    std::map<QString, PorChave<Dp>> valores;
    ChavesMatricula chaves;

    sys::Currency valor(const QString& folha, const QString& matricula) const
    {
        const auto f = valores.find(folha);
        if (f == valores.end())
            return {};
        const auto k = chaves.procurar(matricula);
        const Dp* d = k ? f->second.procurar(*k) : nullptr;
        return d ? d->valor : sys::Currency();
    }
};

void VinculosBasePropria::juntar(const QStringList& chave, std::int64_t pessoa, QStringView matricula,
                                 const QString& ano, const QString& mes, const QString& tipo, const QString& decimo)
{
    std::uint32_t grupo = 0;
    if (!grupos.empty() && grupos.back() == chave) {
        grupo = std::uint32_t(grupos.size() - 1);
    } else if (!vinculos.empty() && grupos[vinculos.back().grupo] == chave) {
        grupo = vinculos.back().grupo;
    } else {
        auto it = m_indiceGrupo.constFind(chave);
        if (it == m_indiceGrupo.cend()) {
            it = m_indiceGrupo.insert(chave, std::uint32_t(grupos.size()));
            grupos.push_back(chave);
        }
        grupo = *it;
    }
    std::uint32_t folha = 0;
    const auto mesma = [&](const Folha& f) { return f.ano == ano && f.mes == mes && f.tipo == tipo && f.decimo == decimo; };
    if (!vinculos.empty() && mesma(folhas[vinculos.back().folha])) {
        folha = vinculos.back().folha;
    } else {
        const auto it = std::find_if(folhas.cbegin(), folhas.cend(), mesma);
        folha = std::uint32_t(it - folhas.cbegin());
        if (it == folhas.cend())
            folhas.push_back(Folha{ano, mes, tipo, decimo});
    }
    Vinculo v;
    v.pessoa = pessoa;
    v.grupo = grupo;
    v.folha = folha;
    if (!vinculos.empty() && this->matricula(vinculos.back()) == matricula) {
        v.inicio = vinculos.back().inicio;
        v.tamanho = vinculos.back().tamanho;
    } else {
        v.inicio = std::uint32_t(m_textos.size());
        v.tamanho = std::uint32_t(matricula.size());
        m_textos.append(matricula);
    }
    if (!vinculos.empty()) {
        const Vinculo& u = vinculos.back();
        if (v.pessoa == u.pessoa && v.grupo == u.grupo && comparar(v, u) == 0)
            return;
    }
    vinculos.push_back(v);
}

int VinculosBasePropria::comparar(const Vinculo& a, const Vinculo& b) const
{
    if (const int c = compararTextoComoBanco(matricula(a), matricula(b)); c != 0)
        return c;
    if (a.folha == b.folha)
        return 0;
    const Folha& x = folhas[a.folha];
    const Folha& y = folhas[b.folha];
    for (auto [u, w] : {std::pair{&x.ano, &y.ano}, std::pair{&x.mes, &y.mes}, std::pair{&x.tipo, &y.tipo},
                        std::pair{&x.decimo, &y.decimo}})
        if (const int c = compararTextoComoBanco(*u, *w); c != 0)
            return c;
    return 0;
}

void FigurasFolha::lerBasePropria(const QString& nome, FuncaoGeral::MotorBases& motor, DecimoRescisao decimo)
{
    SelecaoFigura s;
    s.sinais = {QStringLiteral("AC_PMSS")};
    s.regime = RegimeFigura::ProprioOuOptante;
    lerBasePropria(nome, motor, decimo, s);
}

void FigurasFolha::lerBasePropria(const QString& nome, FuncaoGeral::MotorBases& motor, DecimoRescisao decimo,
                                  const SelecaoFigura& selecao)
{
    const QString grupo = colunasGrupo();
    const QString antes = grupo.isEmpty() ? QString() : grupo + QStringLiteral(", ");
    const QString tipoDecimo = decimo == DecimoRescisao::ComoNormal
                                   ? QStringLiteral("CASE WHEN F.TIPODECIMO = 'R' THEN 'N' ELSE F.TIPODECIMO END")
                                   : QStringLiteral("F.TIPODECIMO");
    const QString chaves = QStringLiteral("F.MATRICULA, F.ANO_REF, F.MES_REF, F.TIPOFOLHA, ") + tipoDecimo;
    const QString deOnde = tabelas() + QStringLiteral(" WHERE ") + condicaoSelecao(selecao) + m_escopo.filtro.sql;
    const int n = int(m_escopo.grupo.size());

    // The bonds of every group with own-scheme rows, each once, read in one pass
    // without the database sorting them.
    VinculosBasePropria vinculos;
    {
        db::Query q = executar(QStringLiteral("SELECT ") + antes + chaves + QStringLiteral(", VF.CD_FUNCIONA") + deOnde);
        while (q.next())
            vinculos.juntar(chaveLinha(q), q.value(n + 5).toInt(), q.value(n).toString(), q.value(n + 1).toString(),
                            q.value(n + 2).toString(), q.value(n + 3).toString(), q.value(n + 4).toString());
    }
    DecimosProporcionais dp;
    basePropriaDosVinculos(nome, motor, decimo, vinculos, dp);
}

void FigurasFolha::basePropriaDosVinculos(const QString& nome, FuncaoGeral::MotorBases& motor, DecimoRescisao decimo,
                                          VinculosBasePropria& base, DecimosProporcionais& dp)
{
    using Vinculo = VinculosBasePropria::Vinculo;
    std::vector<Vinculo>& vinculos = base.vinculos;
    // As the collective base does, each group takes the payroll type and 13th kind
    // of its first row (in the order of the group's rows: the least bond, competence,
    // payroll type and 13th kind), and the competences whose proportional 13th
    // credits count.
    constexpr size_t nenhum = size_t(-1);
    std::vector<size_t> menores(base.grupos.size(), nenhum);
    QSet<QString> competencias;
    for (size_t i = 0; i < vinculos.size(); ++i) {
        const Vinculo& v = vinculos[i];
        const VinculosBasePropria::Folha& f = base.folhas[v.folha];
        competencias.insert(f.ano + f.mes);
        size_t& menor = menores[v.grupo];
        if (menor == nenhum || base.comparar(v, vinculos[menor]) < 0)
            menor = i;
    }
    struct Primeira
    {
        QString tipo, decimo;
    };
    std::vector<Primeira> primeiras(base.grupos.size());
    for (size_t g = 0; g < menores.size(); ++g)
        if (menores[g] != nenhum) {
            const VinculosBasePropria::Folha& f = base.folhas[vinculos[menores[g]].folha];
            primeiras[g] = Primeira{f.tipo.trimmed(), f.decimo.trimmed()};
        }
    if (vinculos.empty())
        return;

    const db::Value base13 = db::scalar(m_tx, QStringLiteral("SELECT FIRST 1 BASE_PMSS13 FROM PARAMS_SYSTEM"));
    if (m_comandos)
        ++*m_comandos;
    const bool usaBase13 = base13.toString().trimmed() == u"S";

    // The proportional 13th credits of the competences not read before.
    for (const QString& comp : competencias) {
        if (dp.competencias.contains(comp))
            continue;
        dp.competencias.insert(comp);
        db::Query q(m_tx, QStringLiteral("SELECT MATRICULA, TIPOFOLHA, COALESCE(VL_TOTAL_PRO, 0), CODIGO FROM FOLHA "
                                         "WHERE CPROV = 'DP' AND ANO_REF = :ANO AND MES_REF = :MES"));
        q.bind(QStringLiteral("ANO"), comp.left(4));
        q.bind(QStringLiteral("MES"), comp.mid(4));
        q.execute();
        if (m_comandos)
            ++*m_comandos;
        while (q.next()) {
            const std::int64_t codigo = q.value(3).toInt();
            DecimosProporcionais::Dp& d = dp.valores[comp + u'|' + q.value(1).toString().trimmed()]
                                                    [dp.chaves.chave(q.value(0).toString())];
            if (!d.tem || codigo < d.codigo)
                d = DecimosProporcionais::Dp{codigo, q.value(2).toCurrency(), true};
        }
    }

    // Each bond of each group once, in person order: the engine holds a block of
    // persons at a time.
    std::sort(vinculos.begin(), vinculos.end(), [&](const Vinculo& a, const Vinculo& b) {
        if (a.pessoa != b.pessoa)
            return a.pessoa < b.pessoa;
        if (const int c = base.comparar(a, b); c != 0)
            return c < 0;
        return a.grupo != b.grupo && base.grupos[a.grupo] < base.grupos[b.grupo];
    });
    // Each bond once per group, competence, payroll type and 13th kind (texts as the
    // database groups them: trailing blanks aside).
    vinculos.erase(std::unique(vinculos.begin(), vinculos.end(),
                               [&](const Vinculo& a, const Vinculo& b) {
                                   return a.pessoa == b.pessoa && a.grupo == b.grupo && base.comparar(a, b) == 0;
                               }),
                   vinculos.end());
    size_t proxima = 0;
    const auto proximo = [&](PedidoBasePropria& p) {
        if (proxima == vinculos.size())
            return false;
        const Vinculo& v = vinculos[proxima++];
        const VinculosBasePropria::Folha& f = base.folhas[v.folha];
        const Primeira& primeira = primeiras[v.grupo];
        const QString& tipo = primeira.tipo;
        const QString& decimoPrimeira = primeira.decimo;
        p.chave = base.grupos[v.grupo];
        p.pessoa = v.pessoa;
        p.matricula = base.matricula(v).toString();
        p.ano = f.ano;
        p.mes = f.mes;
        p.tipoFolha = tipo;
        p.tipoDecimo = FuncaoGeral::CodigoTipoDecimo(decimoPrimeira);
        const bool rescisao = decimo != DecimoRescisao::SemRotina13 && tipo == u"D" && f.decimo.trimmed() == u"R";
        p.decimo13 = (usaBase13 && tipo == u"D" && decimoPrimeira == u"F") || rescisao;
        return true;
    };
    const auto resposta = [&](const PedidoBasePropria& p, sys::Currency base) {
        ValoresGrupo& v = valores(p.chave);
        if (p.tipoFolha != u"D")
            base += dp.valor(p.ano + p.mes + u'|' + p.tipoFolha, p.matricula);
        v.somar(nome, base);
    };
    // Every group with own-scheme rows shows the figure, zero included.
    for (size_t g = 0; g < menores.size(); ++g)
        if (menores[g] != nenhum)
            valores(base.grupos[g]).definir(nome, sys::Currency());
    if (auto* lote = dynamic_cast<MotorBasesEmLote*>(&motor)) {
        const int c = lote->basesPropriasEmLote(QStringList(competencias.cbegin(), competencias.cend()), proximo, resposta);
        if (m_comandos)
            *m_comandos += c;
        return;
    }
    PedidoBasePropria p;
    while (proximo(p))
        resposta(p, p.decimo13 ? motor.BaseCalculoPMSS13(p.matricula, p.mes, p.ano, p.tipoFolha, p.tipoDecimo)
                               : motor.BaseCalculoPMSS(p.matricula, p.mes, p.ano, p.tipoFolha, p.tipoDecimo));
}
void FigurasFolha::completar(const std::function<void(const QStringList&, ValoresGrupo&)>& f)
{
    for (auto it = m_grupos.begin(); it != m_grupos.end(); ++it)
        f(it.key(), it.value());
}

const ValoresGrupo& FigurasFolha::grupo(const QStringList& chave) const
{
    static const ValoresGrupo vazio;
    const auto it = m_grupos.constFind(chave);
    return it == m_grupos.cend() ? vazio : *it;
}

sys::Currency FigurasFolha::somaPrefixo(const QString& nome, const QStringList& prefixo) const
{
    sys::Currency s;
    for (auto it = m_grupos.cbegin(); it != m_grupos.cend(); ++it)
        if (it.key().mid(0, prefixo.size()) == prefixo)
            s += it.value().valor(nome);
    return s;
}

// ---------------------------------------------------------------- one pass

namespace {
namespace figurasfolha_impl {

QString semBrancos(const QString& t)
{
    return data::semBrancosFinais(t).toString();
}

// The columns of an event, a bond type and a bond that the conditions look at.
struct EventoLido
{
    QString inss, ir, acPmss, cprov, classificacao, acumLiquido;
};
struct TipoLido
{
    bool descRat = false, descPtr = false; // 'S'
    QString regPrev;
    bool calcFgts = false;                 // 'S'
    int aliquota = 0;                      // among the distinct rates (the statement groups by V.ALIQ_FGTS)
};
// Small: the pass keeps one for every bond of the register.
struct VinculoLido
{
    std::int64_t pessoa = 0;
    bool optPm = false;                    // 'S'
    std::uint8_t contraCheque = 0;         // its text's place among the distinct ones
    std::uint8_t fatorAgente = 0;          // percent: 6, 9, 12 or none
    bool lotacao = false;                  // its posting exists
};

// What the regimes of the figures look at of a row's bond type and bond, worked out once.
struct RegimeLido
{
    bool descRat, descPtr, geral, proprio, proprioOuOptante, calcFgts;
};

RegimeLido regimeDe(const TipoLido& t, const VinculoLido& v)
{
    const bool proprio = t.regPrev == u"2";
    return {t.descRat, t.descPtr, t.regPrev == u"1", proprio, proprio || (t.regPrev == u"3" && v.optPm), t.calcFgts};
}

bool regimeAtende(RegimeFigura r, const RegimeLido& x)
{
    switch (r) {
    case RegimeFigura::Todos: return true;
    case RegimeFigura::Geral: return x.descRat && x.descPtr && x.geral;
    case RegimeFigura::PatronalRat: return x.descRat && x.descPtr;
    case RegimeFigura::RegimeGeral: return x.geral;
    case RegimeFigura::Proprio: return x.proprio;
    case RegimeFigura::ProprioOuOptante: return x.proprioOuOptante;
    case RegimeFigura::Fgts: return x.calcFgts;
    case RegimeFigura::PatronalGeral: return x.descPtr && x.geral;
    case RegimeFigura::RatGeral: return x.descRat && x.geral;
    case RegimeFigura::ProprioPatronal: return x.descPtr && x.proprioOuOptante;
    }
    return false;
}

bool eventoAtende(const SelecaoFigura& s, const EventoLido& e)
{
    if (!s.sinais.isEmpty()) {
        bool algum = s.comDp && e.cprov == u"DP";
        for (const QString& sinal : s.sinais)
            algum = algum || (sinal == u"INSS" ? e.inss : sinal == u"IR" ? e.ir : e.acPmss) == u"S";
        if (!algum)
            return false;
    }
    if (!s.categorias.isEmpty() && !s.categorias.contains(e.cprov))
        return false;
    if (!s.classificacao.isEmpty() && e.classificacao != s.classificacao)
        return false;
    return !s.soLiquido || e.acumLiquido == u"S";
}

} // namespace figurasfolha_impl
} // namespace

void LeituraFiguras::somar(FigurasFolha& f, std::vector<Figura> figuras)
{
    m_pedidos.push_back({Pedido::Somas, &f, std::move(figuras), QString(), DecimoRescisao::ComoE});
}

void LeituraFiguras::lerFgts(FigurasFolha& f, const QString& nome)
{
    m_pedidos.push_back({Pedido::Fgts, &f, {}, nome, DecimoRescisao::ComoE});
}

void LeituraFiguras::lerAgenteNocivo(FigurasFolha& f, const QString& nome)
{
    m_pedidos.push_back({Pedido::Agente, &f, {}, nome, DecimoRescisao::ComoE});
}

void LeituraFiguras::lerBasePropria(FigurasFolha& f, const QString& nome, DecimoRescisao decimo)
{
    m_pedidos.push_back({Pedido::BasePropria, &f, {}, nome, decimo});
}

void LeituraFiguras::lerFgts(FigurasFolha& f, const QString& nome, const QString& nomeQtde)
{
    Pedido p{Pedido::Fgts, &f, {}, nome, DecimoRescisao::ComoE};
    p.nomeQtde = nomeQtde;
    m_pedidos.push_back(std::move(p));
}

void LeituraFiguras::lerBasePropria(FigurasFolha& f, const QString& nome, DecimoRescisao decimo,
                                    const SelecaoFigura& selecao)
{
    Pedido p{Pedido::BasePropria, &f, {}, nome, decimo};
    p.selecao = selecao;
    m_pedidos.push_back(std::move(p));
}

void LeituraFiguras::restringir(FigurasFolha& f, RestricaoLinhas r)
{
    m_restricoes.emplace_back(&f, std::move(r));
}

void LeituraFiguras::aCadaLinha(QStringList colunas, VerLinha ver)
{
    m_verLinha.emplace_back(std::move(colunas), std::move(ver));
}

void LeituraFiguras::aCadaLinha(QStringList colunas, VerLinhaLida ver)
{
    m_verLinhaLida.emplace_back(std::move(colunas), std::move(ver));
}

bool LeituraFiguras::aCadaLinhaAmpliada(QStringList colunas, CondicaoFiltro maisLinhas, VerLinhaAmpliada ver)
{
    if (m_pedidos.empty() || m_maisLinhas)
        return false;
    // Any alias but F in the selection: the pass would join another table.
    static const QRegularExpression apelido(QStringLiteral("(?:^|[^A-Za-z0-9_.])([A-Za-z_][A-Za-z0-9_]*)\\."));
    for (const QString* sql : {&m_pedidos.front().f->m_escopo.filtro.sql, &maisLinhas.sql})
        for (auto it = apelido.globalMatch(*sql); it.hasNext();)
            if (it.next().captured(1).compare(QLatin1String("F"), Qt::CaseInsensitive) != 0)
                return false;
    m_maisLinhas = std::move(maisLinhas);
    m_verLinhaAmpliada.emplace_back(std::move(colunas), std::move(ver));
    return true;
}

void LeituraFiguras::ler()
{
    std::vector<Pedido> pedidos = std::move(m_pedidos);
    m_pedidos.clear();
    const auto restricoes = std::move(m_restricoes);
    m_restricoes.clear();
    if (pedidos.empty())
        return;
    FigurasFolha& primeiro = *pedidos.front().f;
    for (const Pedido& p : pedidos)
        if (&p.f->m_tx != &primeiro.m_tx || p.f->m_escopo.filtro.sql != primeiro.m_escopo.filtro.sql
            || p.f->m_escopo.filtro.params != primeiro.m_escopo.filtro.params)
            throw std::invalid_argument("figuras em conjunto sobre escopos diferentes");
    db::Transaction& tx = primeiro.m_tx;
    const auto contar = [&] {
        if (primeiro.m_comandos)
            ++*primeiro.m_comandos;
    };

    // The conditions, each once (as bits), and whether the bond's posting must exist.
    std::vector<SelecaoFigura> selecoes;
    QStringList textos;
    std::vector<bool> semLotacao;
    const auto bitDe = [&](const SelecaoFigura& s, bool lotacao = true) {
        const QString t = condicaoSelecao(s) + (lotacao ? QString() : QStringLiteral(" /L"));
        int b = int(textos.indexOf(t));
        if (b < 0) {
            b = int(textos.size());
            if (b == 64)
                throw std::invalid_argument("condições demais numa leitura de figuras");
            textos << t;
            selecoes.push_back(s);
            semLotacao.push_back(!lotacao);
        }
        return b;
    };
    struct Estado
    {
        std::vector<int> bits;      // of each figure (Somas), or the family's one bit
        std::vector<int> colunas;   // of each group column, among the pass's
        std::uint64_t usados = 0;
        bool contaVinculos = false;
        bool comLotacao = true; // the run's rows need the bond's posting
        struct Acumulado
        {
            std::vector<sys::Currency> creditos, debitos;
            PorChave<std::uint64_t> vinculos; // by the pass's bond number, the conditions each met
            std::map<int, std::pair<sys::Currency, sys::Currency>> porAliquota;
            std::map<int, std::unordered_set<int>> vinculosPorAliquota; // with a count of bonds asked
            sys::Currency agente;
        };
        std::map<QStringList, Acumulado> grupos;
        QStringList chave;
        bool temChave = false;
        Acumulado* atual = nullptr;
        VinculosBasePropria vinculosBase;
        const RestricaoLinhas* restricao = nullptr;
    };
    std::vector<Estado> estados(pedidos.size());
    QStringList colunas;
    for (size_t k = 0; k < pedidos.size(); ++k) {
        const Pedido& p = pedidos[k];
        Estado& e = estados[k];
        // A run whose scope does not join the posting keeps the rows of bonds without one.
        const bool lotacao = !p.f->m_escopo.semLotacao;
        e.comLotacao = lotacao;
        switch (p.tipo) {
        case Pedido::Somas:
            for (const Figura& fig : p.figuras) {
                e.bits.push_back(bitDe(fig.selecao, lotacao));
                e.contaVinculos = e.contaVinculos || fig.montante == MontanteFigura::Vinculos;
            }
            break;
        case Pedido::Fgts: {
            SelecaoFigura s;
            s.sinais = {QStringLiteral("INSS")};
            s.regime = RegimeFigura::Fgts;
            s.soLiquido = false;
            e.bits.push_back(bitDe(s, lotacao));
            break;
        }
        case Pedido::Agente: {
            SelecaoFigura s;
            s.sinais = {QStringLiteral("INSS")};
            s.comDp = true;
            s.regime = RegimeFigura::RegimeGeral;
            s.soLiquido = false;
            e.bits.push_back(bitDe(s, false));
            break;
        }
        case Pedido::BasePropria: {
            SelecaoFigura s;
            s.sinais = {QStringLiteral("AC_PMSS")};
            s.regime = RegimeFigura::ProprioOuOptante;
            e.bits.push_back(bitDe(p.selecao ? *p.selecao : s, lotacao));
            break;
        }
        }
        for (const auto& [f, r] : restricoes)
            if (f == p.f)
                e.restricao = &r;
        for (const QString& g : p.f->m_escopo.grupo) {
            int c = int(colunas.indexOf(g));
            if (c < 0) {
                c = int(colunas.size());
                colunas << g;
            }
            e.colunas.push_back(c);
        }
        for (int b : e.bits)
            e.usados |= std::uint64_t(1) << b;
    }
    std::uint64_t comLotacao = 0;
    for (int b = 0; b < int(textos.size()); ++b)
        if (!semLotacao[size_t(b)])
            comLotacao |= std::uint64_t(1) << b;

    // The registers, once.
    struct EventoMascara
    {
        std::uint64_t condicoes = 0; // the conditions the event meets
        int vezesAgente = 0;         // an INSS event counts once in the noxious agent's table, and a DP one again
    };
    QHash<std::int64_t, EventoMascara> eventos;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, INSS, IR, AC_PMSS, CPROV, CLASSIFICACAO, ACUM_LIQUIDO FROM PROVENTOS"));
        q.execute();
        contar();
        while (q.next()) {
            const EventoLido ev{semBrancos(q.value(1).toString()), semBrancos(q.value(2).toString()),
                                semBrancos(q.value(3).toString()), semBrancos(q.value(4).toString()),
                                semBrancos(q.value(5).toString()), semBrancos(q.value(6).toString())};
            EventoMascara m;
            for (size_t b = 0; b < selecoes.size(); ++b)
                if (eventoAtende(selecoes[b], ev))
                    m.condicoes |= std::uint64_t(1) << b;
            m.vezesAgente = (ev.inss == u"S" ? 1 : 0) + (ev.cprov == u"DP" ? 1 : 0);
            eventos.insert(q.value(0).toInt(), m);
        }
    }
    std::vector<TipoLido> tipos;
    QHash<std::int64_t, int> tipoPorCodigo;
    std::vector<sys::Currency> aliquotas; // cast to two places, as the statement multiplies
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, DESC_RAT, DESC_PTR, REG_PREV, CALC_FGTS, ALIQ_FGTS, "
                                       "CAST(COALESCE(ALIQ_FGTS, 0) AS NUMERIC(10, 2)) FROM VINCULOS"));
        q.execute();
        contar();
        std::vector<db::Value> distintas;
        while (q.next()) {
            TipoLido t{semBrancos(q.value(1).toString()) == u"S", semBrancos(q.value(2).toString()) == u"S",
                       semBrancos(q.value(3).toString()), semBrancos(q.value(4).toString()) == u"S", 0};
            const db::Value aliquota = q.value(5);
            const auto it = std::find(distintas.begin(), distintas.end(), aliquota);
            t.aliquota = int(it - distintas.begin());
            if (it == distintas.end()) {
                distintas.push_back(aliquota);
                aliquotas.push_back(q.value(6).toCurrency());
            }
            tipoPorCodigo.insert(q.value(0).toInt(), int(tipos.size()));
            tipos.push_back(std::move(t));
        }
    }
    // The bonds by their registrations' keys (see ChavesMatricula), the distinct texts of
    // CONTRA_CHEQUE: nothing of a bond kept as a text.
    std::vector<VinculoLido> vinculos;
    ChavesMatricula chavesMatricula;
    PorChave<int> vinculoPorMatricula;
    std::vector<QString> contraCheques;
    QSet<std::int64_t> lotacoes;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO FROM LOTACAO"));
        q.execute();
        contar();
        while (q.next())
            lotacoes.insert(q.value(0).toInt());
    }
    {
        db::Query q(tx, QStringLiteral("SELECT MATRICULA, CD_FUNCIONA, OPT_PM, CONTRA_CHEQUE, AGENT_NOCIV, LOTACAO "
                                       "FROM VINCULOS_FUNCIONARIO"));
        q.execute();
        contar();
        while (q.next()) {
            const QString agente = semBrancos(q.value(4).toString());
            const QString contraCheque = semBrancos(q.value(3).toString());
            auto cc = std::find(contraCheques.cbegin(), contraCheques.cend(), contraCheque);
            if (cc == contraCheques.cend()) {
                if (contraCheques.size() > 255)
                    throw std::invalid_argument("valores demais de CONTRA_CHEQUE");
                contraCheques.push_back(contraCheque);
                cc = contraCheques.cend() - 1;
            }
            VinculoLido v{q.value(1).toInt(), semBrancos(q.value(2).toString()) == u"S",
                          std::uint8_t(cc - contraCheques.cbegin()),
                          std::uint8_t(agente == u"02" || agente == u"06"   ? 6
                                       : agente == u"03" || agente == u"07" ? 9
                                       : agente == u"04" || agente == u"08" ? 12
                                                                            : 0),
                          !q.value(5).isNull() && lotacoes.contains(q.value(5).toInt())};
            // A registration met twice keeps its last row, as a table keyed by it would.
            vinculoPorMatricula[chavesMatricula.chave(q.value(0).toString())] = int(vinculos.size());
            vinculos.push_back(v);
        }
        vinculos.shrink_to_fit();
    }
    // The conditions of the bond type and the bond, and of the row's own columns.
    const auto mascaraVinculo = [&](const TipoLido& t, const VinculoLido& v) {
        const RegimeLido regime = regimeDe(t, v);
        std::uint64_t m = 0;
        for (size_t b = 0; b < selecoes.size(); ++b)
            if (regimeAtende(selecoes[b].regime, regime)
                && (selecoes[b].contraCheque.isEmpty() || selecoes[b].contraCheque == contraCheques[v.contraCheque]))
                m |= std::uint64_t(1) << b;
        return m;
    };
    std::uint64_t semPositivo = 0; // the conditions that take rows without a positive credit
    for (size_t b = 0; b < selecoes.size(); ++b)
        if (!selecoes[b].soCreditoPositivo)
            semPositivo |= std::uint64_t(1) << b;
    QHash<QString, std::uint64_t> porCategoriaLinha;
    const auto mascaraCategoria = [&](const QString& cprov) {
        auto it = porCategoriaLinha.constFind(cprov);
        if (it != porCategoriaLinha.cend())
            return *it;
        std::uint64_t m = 0;
        for (size_t b = 0; b < selecoes.size(); ++b)
            if (selecoes[b].categoriasLinha.isEmpty() || selecoes[b].categoriasLinha.contains(cprov))
                m |= std::uint64_t(1) << b;
        porCategoriaLinha.insert(cprov, m);
        return m;
    };

    // The pass: the rows alone, by the competence's index; the joins the selection
    // itself names are made by the database (the rows they drop are dropped here too).
    QString juntas;
    const auto nomeia = [&](const char* apelido) {
        return QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9_.])%1\\.").arg(QLatin1String(apelido)))
            .match(primeiro.m_escopo.filtro.sql)
            .hasMatch();
    };
    if (nomeia("P"))
        juntas += QStringLiteral(" JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO");
    if (nomeia("VF") || nomeia("L"))
        juntas += QStringLiteral(" JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA");
    if (nomeia("L"))
        juntas += QStringLiteral(" JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO");
    if (nomeia("V"))
        juntas += QStringLiteral(" JOIN VINCULOS V ON V.CODIGO = F.VINCULO");
    const int n = int(colunas.size());
    QStringList lista;
    for (int i = 0; i < n; ++i)
        lista << colunas[i] + QStringLiteral(" AS G%1").arg(i);
    lista << QStringLiteral("F.MATRICULA, F.CD_PROVENTO, F.VINCULO, F.CPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, "
                            "F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.TIPODECIMO");
    // The columns the row watchers asked for: the pass's own where it reads them, else after them.
    const std::vector<std::pair<QStringList, VerLinha>> verLinha = std::exchange(m_verLinha, {});
    const std::vector<std::pair<QStringList, VerLinhaAmpliada>> verLinhaAmpliada = std::exchange(m_verLinhaAmpliada, {});
    const std::optional<CondicaoFiltro> maisLinhas = std::exchange(m_maisLinhas, std::nullopt);
    const std::vector<std::pair<QStringList, VerLinhaLida>> verLinhaLida = std::exchange(m_verLinhaLida, {});
    std::vector<std::vector<int>> lugaresLinha, lugaresLinhaLida, lugaresLinhaAmpliada;
    int lidasTodas = 0;
    {
        QStringList lidas = colunas;
        lidas << QStringLiteral("F.MATRICULA") << QStringLiteral("F.CD_PROVENTO") << QStringLiteral("F.VINCULO")
              << QStringLiteral("F.CPROV") << QStringLiteral("F.VL_TOTAL_PRO") << QStringLiteral("F.VL_TOTAL_DSP")
              << QStringLiteral("F.ANO_REF") << QStringLiteral("F.MES_REF") << QStringLiteral("F.TIPOFOLHA")
              << QStringLiteral("F.TIPODECIMO");
        const auto lugaresDe = [&](const QStringList& pedidas) {
            std::vector<int> lugares;
            for (const QString& c : pedidas) {
                int i = int(lidas.indexOf(c));
                if (i < 0) {
                    i = int(lidas.size());
                    lidas << c;
                    lista << c;
                }
                lugares.push_back(i);
            }
            return lugares;
        };
        for (const auto& [pedidas, ver] : verLinha)
            lugaresLinha.push_back(lugaresDe(pedidas));
        for (const auto& [pedidas, ver] : verLinhaLida)
            lugaresLinhaLida.push_back(lugaresDe(pedidas));
        for (const auto& [pedidas, ver] : verLinhaAmpliada)
            lugaresLinhaAmpliada.push_back(lugaresDe(pedidas));
        lidasTodas = int(lidas.size());
    }
    // Widened: the rows of either set, each with whether it is the selection's (its last column).
    const int lugarNaSelecao = lidasTodas; // the columns read, each once
    const bool ampliada = maisLinhas.has_value(); // the selection names F alone: no join
    if (ampliada)
        lista << QStringLiteral("CASE WHEN (1 = 1") + primeiro.m_escopo.filtro.sql + QStringLiteral(") THEN 1 ELSE 0 END");
    const bool temRestricao = std::any_of(estados.begin(), estados.end(), [](const Estado& e) { return e.restricao; });
    const QString sql = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", ")) + QStringLiteral(" FROM FOLHA F") + juntas
                        + (ampliada ? QStringLiteral(" WHERE (1 = 1") + primeiro.m_escopo.filtro.sql
                                          + QStringLiteral(") OR (1 = 1") + maisLinhas->sql + u')'
                                    : QStringLiteral(" WHERE 1 = 1") + primeiro.m_escopo.filtro.sql);
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : primeiro.m_escopo.filtro.params)
        q.bind(nome, valor);
    if (ampliada)
        for (const auto& [nome, valor] : maisLinhas->params)
            q.bind(nome, valor);
    q.execute();
    contar();

    const auto novoAcumulado = [&] {
        Estado::Acumulado a;
        a.creditos.resize(textos.size());
        a.debitos.resize(textos.size());
        return a;
    };
    // Without group columns the whole scope is one group, rows or not, for the sums
    // and the noxious agent (a sum without GROUP BY gives its one row).
    for (size_t k = 0; k < pedidos.size(); ++k)
        if (estados[k].colunas.empty() && (pedidos[k].tipo == Pedido::Somas || pedidos[k].tipo == Pedido::Agente))
            estados[k].grupos.emplace(QStringList(), novoAcumulado());

    std::vector<db::Value> anteriores(static_cast<size_t>(n));
    std::vector<bool> mudou(static_cast<size_t>(n), true);
    bool primeiraLinha = true;
    db::Value matriculaAnterior, eventoAnterior, tipoAnterior;
    int vinculo = -1, tipo = -1;
    const EventoMascara* evento = nullptr;
    std::uint64_t mascaraTipo = 0;
    bool temMascaraTipo = false;
    db::Value categoriaAnterior;
    bool primeiraCategoria = true;
    std::uint64_t mascaraLinha = 0;
    VinculoDaLinha vdl; // the row's bond as the watchers see it, made again when the bond changes
    LinhaLida lida;
    lida.m_q = &q;
    lida.m_valores.resize(size_t(lidasTodas + (ampliada ? 1 : 0)));
    lida.m_lidaEm.assign(lida.m_valores.size(), 0);
    while (q.next()) {
        ++lida.m_linha;
        if (ampliada) {
            const bool naSelecao = lida.valor(lugarNaSelecao).toInt() != 0;
            for (size_t k = 0; k < verLinhaAmpliada.size(); ++k)
                verLinhaAmpliada[k].second(lida, lugaresLinhaAmpliada[k], naSelecao);
            if (!naSelecao)
                continue; // only the widened set's
        }
        for (int i = 0; i < n; ++i) {
            const db::Value& v = lida.valor(i);
            mudou[size_t(i)] = primeiraLinha || !(v == anteriores[size_t(i)]);
            if (mudou[size_t(i)])
                anteriores[size_t(i)] = v;
        }
        // A group column that changed asks each family for its group again (at its next row).
        for (Estado& e : estados)
            for (int c : e.colunas)
                if (mudou[size_t(c)])
                    e.temChave = false;
        // The bond, event and bond type of the row, looked up when they change.
        if (const db::Value& m = lida.valor(n); primeiraLinha || !(m == matriculaAnterior)) {
            const auto chave = chavesMatricula.procurar(m.toString());
            const int* lugar = chave ? vinculoPorMatricula.procurar(*chave) : nullptr;
            vinculo = lugar ? *lugar : -1;
            matriculaAnterior = m;
            temMascaraTipo = false;
        }
        if (const db::Value& ev = lida.valor(n + 1); primeiraLinha || !(ev == eventoAnterior)) {
            const auto it = eventos.constFind(ev.toInt());
            evento = ev.isNull() || it == eventos.cend() ? nullptr : &*it;
            eventoAnterior = ev;
        }
        if (const db::Value& t = lida.valor(n + 2); primeiraLinha || !(t == tipoAnterior)) {
            tipo = t.isNull() ? -1 : tipoPorCodigo.value(t.toInt(), -1);
            tipoAnterior = t;
            temMascaraTipo = false;
        }
        primeiraLinha = false;
        if (!verLinha.empty() || !verLinhaLida.empty()) {
            if (vdl.indice != vinculo) {
                vdl = VinculoDaLinha{};
                if (vinculo >= 0) {
                    vdl.existe = true;
                    vdl.lotacao = vinculos[size_t(vinculo)].lotacao;
                    vdl.contraCheque = contraCheques[vinculos[size_t(vinculo)].contraCheque];
                    vdl.indice = vinculo;
                }
            }
            for (size_t k = 0; k < verLinha.size(); ++k)
                verLinha[k].second(q, lugaresLinha[k], vdl);
            for (size_t k = 0; k < verLinhaLida.size(); ++k)
                verLinhaLida[k].second(lida, lugaresLinhaLida[k], vdl);
        }
        if (vinculo < 0 || tipo < 0 || !evento)
            continue; // the joins drop the row
        // The runs' own conditions over the row's columns.
        QString anoLinha, mesLinha;
        std::int64_t tipoLinha = 0;
        bool temTipoLinha = false;
        if (temRestricao) {
            anoLinha = lida.valor(n + 6).toString();
            mesLinha = lida.valor(n + 7).toString();
            temTipoLinha = !tipoAnterior.isNull();
            tipoLinha = temTipoLinha ? tipoAnterior.toInt() : 0;
        }
        const auto atende = [&](const RestricaoLinhas& r) {
            if (!r.de.isEmpty()) {
                if (r.de == r.ate) {
                    if (data::semBrancosFinais(anoLinha) != QStringView(r.de).left(4)
                        || data::semBrancosFinais(mesLinha) != QStringView(r.de).mid(4))
                        return false;
                } else {
                    const QString comp = anoLinha + mesLinha;
                    if (comp < r.de || comp > r.ate)
                        return false;
                }
            }
            return !r.vinculos || (temTipoLinha && r.vinculos->contains(tipoLinha));
        };
        if (!temMascaraTipo) {
            mascaraTipo = mascaraVinculo(tipos[size_t(tipo)], vinculos[size_t(vinculo)]);
            temMascaraTipo = true;
        }
        const VinculoLido& vl = vinculos[size_t(vinculo)];
        const sys::Currency credito = lida.valor(n + 4).toCurrency(); // null as zero
        const sys::Currency debito = lida.valor(n + 5).toCurrency();
        if (const db::Value& c = lida.valor(n + 3); primeiraCategoria || !(c == categoriaAnterior)) {
            mascaraLinha = mascaraCategoria(semBrancos(c.toString()));
            categoriaAnterior = c;
            primeiraCategoria = false;
        }
        std::uint64_t linha = evento->condicoes & mascaraTipo & mascaraLinha
                              & (credito > sys::Currency() ? ~std::uint64_t(0) : semPositivo);
        if (!vl.lotacao)
            linha &= ~comLotacao;

        for (size_t k = 0; k < pedidos.size(); ++k) {
            const Pedido& p = pedidos[k];
            Estado& e = estados[k];
            const std::uint64_t meus = linha & e.usados;
            // The sums see every row of the scope (their groups); the other families only their own rows.
            if (p.tipo == Pedido::Somas ? e.comLotacao && !vl.lotacao : meus == 0)
                continue;
            if (e.restricao && !atende(*e.restricao))
                continue;
            if (!e.temChave) {
                e.chave.clear();
                for (int c : e.colunas)
                    e.chave << anteriores[size_t(c)].toString();
                if (p.tipo == Pedido::BasePropria) {
                    e.atual = nullptr;
                } else {
                    auto it = e.grupos.find(e.chave);
                    if (it == e.grupos.end())
                        it = e.grupos.emplace(e.chave, novoAcumulado()).first;
                    e.atual = &it->second;
                }
                e.temChave = true;
            }
            switch (p.tipo) {
            case Pedido::Somas: {
                Estado::Acumulado& a = *e.atual;
                for (std::uint64_t bits = meus; bits; bits &= bits - 1) {
                    const int b = std::countr_zero(bits);
                    a.creditos[size_t(b)] += credito;
                    a.debitos[size_t(b)] += debito;
                }
                if (e.contaVinculos && meus)
                    a.vinculos[std::uint32_t(vinculo)] |= meus;
                break;
            }
            case Pedido::Fgts: {
                auto& s = e.atual->porAliquota[tipos[size_t(tipo)].aliquota];
                s.first += credito;
                s.second += debito;
                if (!p.nomeQtde.isEmpty())
                    e.atual->vinculosPorAliquota[tipos[size_t(tipo)].aliquota].insert(vinculo);
                break;
            }
            case Pedido::Agente: {
                // Net times the bond's factor (exact: amounts of cents times whole percents).
                const sys::Currency liquido = credito - debito;
                e.atual->agente += sys::Currency::fromRaw(liquido.raw() * vl.fatorAgente / 100 * evento->vezesAgente);
                break;
            }
            case Pedido::BasePropria: {
                QString decimo = lida.valor(n + 9).toString();
                if (p.decimo == DecimoRescisao::ComoNormal && semBrancos(decimo) == u"R")
                    decimo = QStringLiteral("N");
                e.vinculosBase.juntar(e.chave, vl.pessoa, matriculaAnterior.toString(), lida.valor(n + 6).toString(),
                                      lida.valor(n + 7).toString(), lida.valor(n + 8).toString(), decimo);
                break;
            }
            }
        }
    }

    // The register of bonds is done with: let it go before the families' last steps (the
    // tax engine's among them) take their memory.
    vinculos = {};
    vinculoPorMatricula = {};
    chavesMatricula = {};
    for (const auto& f : std::exchange(m_aoFim, {}))
        f();

    // Each family's figures, as its own statement gives them.
    DecimosProporcionais dp;
    for (size_t k = 0; k < pedidos.size(); ++k) {
        const Pedido& p = pedidos[k];
        Estado& e = estados[k];
        FigurasFolha& f = *p.f;
        switch (p.tipo) {
        case Pedido::Somas:
            for (auto& [chave, a] : e.grupos) {
                ValoresGrupo& v = f.valores(chave);
                for (size_t i = 0; i < p.figuras.size(); ++i) {
                    const size_t b = size_t(e.bits[i]);
                    const QString& nome = p.figuras[i].nome;
                    switch (p.figuras[i].montante) {
                    case MontanteFigura::Creditos: v.definir(nome, a.creditos[b]); break;
                    case MontanteFigura::Debitos: v.definir(nome, a.debitos[b]); break;
                    case MontanteFigura::Liquido: v.definir(nome, a.creditos[b] - a.debitos[b]); break;
                    case MontanteFigura::Vinculos: {
                        std::int64_t qtde = 0;
                        a.vinculos.paraCada([&](std::uint64_t, std::uint64_t condicoes) { qtde += (condicoes >> b) & 1; });
                        v.definir(nome, sys::Currency::fromUnits(qtde));
                        break;
                    }
                    }
                }
                a.vinculos = {}; // counted: let go before the later families' steps
            }
            break;
        case Pedido::Fgts:
            // Per rate: the net of the group's rows times the rate, over 100, as the
            // database divides (four places, cut).
            for (const auto& [chave, a] : e.grupos) {
                ValoresGrupo& v = f.valores(chave);
                for (const auto& [aliquota, s] : a.porAliquota) {
                    const __int128 produto = __int128((s.first - s.second).raw() / 100) * (aliquotas[size_t(aliquota)].raw() / 100);
                    v.somar(p.nome, sys::Currency::fromRaw(std::int64_t(produto / 100)));
                    if (!p.nomeQtde.isEmpty())
                        v.somar(p.nomeQtde, sys::Currency::fromUnits(
                                                std::int64_t(a.vinculosPorAliquota.at(aliquota).size())));
                }
            }
            break;
        case Pedido::Agente:
            for (const auto& [chave, a] : e.grupos)
                f.valores(chave).definir(p.nome, a.agente);
            break;
        case Pedido::BasePropria:
            f.basePropriaDosVinculos(p.nome, m_motor, p.decimo, e.vinculosBase, dp);
            break;
        }
    }
}

// ---------------------------------------------------------------- employer rates

TaxasPatronais lerTaxasPatronais(db::Transaction& tx, const QString& ano, const QString& mes, int* comandos)
{
    TaxasPatronais t;
    {
        db::Query q(tx, QStringLiteral("SELECT FAP, CAST(COALESCE(PERC_PMSS, 0) AS NUMERIC(10, 2)), "
                                       "CAST(COALESCE(PM_FUND_RESERVA, 0) AS NUMERIC(10, 2)) "
                                       "FROM FAP_COMPETENCIA WHERE ANO = :ANO AND MES = :MES"));
        q.bind(QStringLiteral("ANO"), ano);
        q.bind(QStringLiteral("MES"), mes);
        q.execute();
        if (comandos)
            ++*comandos;
        if (!q.next() || q.value(0).isNull())
            throw TaxasAusentes(
                QStringLiteral("Não há alíquotas patronais (FAP) cadastradas para a competência %1/%2.\n"
                               "Cadastre as alíquotas da competência em %3 antes de emitir o relatório.")
                    .arg(mes, ano, kMenuAliquotasPatronais));
        t.fap = q.value(0).toCurrency();
        t.percPmss = q.value(1).toCurrency();
        t.fundoReserva = q.value(2).toCurrency();
    }
    db::Query e(tx, QStringLiteral("SELECT FIRST 1 COALESCE(INSS_EMPRESA, 0), COALESCE(RAT, 0) FROM ENTIDADE "
                                   "WHERE ENT_PADRAO = 'S'"));
    e.execute();
    if (comandos)
        ++*comandos;
    if (e.next()) {
        t.inssEmpresa = e.value(0).toCurrency();
        t.rat = e.value(1).toCurrency();
    }
    return t;
}

sys::Currency percentualCentavos(sys::Currency base, sys::Currency percentual)
{
    // raw × raw / 10^4 / 100 in units of 10^-4, then to cents.
    const __int128 num = __int128(base.raw()) * percentual.raw();
    return sys::Currency::fromCents(divMeioAcima(num, __int128(sys::Currency::Scale) * 100 * 100));
}

sys::Currency percentualFatorCentavos(sys::Currency base, sys::Currency percentual, sys::Currency fator)
{
    const __int128 num = __int128(base.raw()) * percentual.raw() * fator.raw();
    const __int128 den = __int128(sys::Currency::Scale) * sys::Currency::Scale * 100 * 100;
    return sys::Currency::fromCents(divMeioAcima(num, den));
}

sys::Currency percentualQuatroCasas(sys::Currency base, sys::Currency percentual)
{
    const __int128 num = __int128(base.raw()) * percentual.raw();
    return sys::Currency::fromRaw(divMeioAcima(num, __int128(sys::Currency::Scale) * 100));
}

QString textoTaxa(sys::Currency taxa)
{
    QString t = taxa.toString(4);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', u',');
}

QString rotuloRat(const TaxasPatronais& t)
{
    if (t.fap > sys::Currency())
        return QStringLiteral("(") + textoTaxa(t.rat) + QStringLiteral("% X ") + textoTaxa(t.fap) + QStringLiteral(" = ")
               + textoTaxa(t.rat * t.fap) + QStringLiteral("%)");
    return QStringLiteral("(") + textoTaxa(t.rat) + QStringLiteral("%)");
}

// ---------------------------------------------------------------- closing blocks

LinhaFechamento LinhaFechamento::figura(const QString& rotulo, const QString& nome, ExibirLinha exibir)
{
    LinhaFechamento l;
    l.rotulo = rotulo;
    l.valor = [nome](const ValoresGrupo& g) { return g.valor(nome); };
    l.exibir = exibir;
    return l;
}

LinhaFechamento LinhaFechamento::formula(const QString& rotulo, std::function<sys::Currency(const ValoresGrupo&)> f,
                                         ExibirLinha exibir)
{
    LinhaFechamento l;
    l.rotulo = rotulo;
    l.valor = std::move(f);
    l.exibir = exibir;
    return l;
}

bool LinhaFechamento::mostrada(const ValoresGrupo& g) const
{
    if (tambem && !tambem(g))
        return false;
    const sys::Currency v = valor ? valor(g) : sys::Currency();
    switch (exibir) {
    case ExibirLinha::Sempre: return true;
    case ExibirLinha::MaiorOuIgualZero: return v >= sys::Currency();
    case ExibirLinha::MaiorQueZero: return v > sys::Currency();
    case ExibirLinha::DiferenteDeZero: return !v.isZero();
    }
    return true;
}

} // namespace data
