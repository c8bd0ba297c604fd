// The families that keep their own statement: FGTS per rate or at the entity's rate,
// the general scheme's maternity pay and the noxious-agent surcharge. Each takes the
// scope and a figure's name and adds that figure to every group; the divisions the
// database makes (FGTS over 100, the maternity pay's twelfth) stay in SQL.

#include "data/FigurasFolha.h"

#include <QHash>

#include <vector>

namespace data {

namespace {
namespace figurasfolha_impl {

// "1, 2, ..., n": the columns to order by, by position.
QString posicoes(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QString::number(i);
    return l.join(QStringLiteral(", "));
}

} // namespace figurasfolha_impl
} // namespace

using namespace figurasfolha_impl;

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

} // namespace data
