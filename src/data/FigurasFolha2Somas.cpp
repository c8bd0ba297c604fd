// Sums and counts of bonds of many figures, for every group of one or several runs
// over the same scope: takes the figures (each a selection and an amount) and gives
// each group's values from one unsorted statement, the selections met as bits.

#include "data/FigurasFolha.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace data {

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

} // namespace data
