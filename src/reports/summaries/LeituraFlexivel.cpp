#include "reports/summaries/LeituraFlexivel.h"

#include "data/OrdemBanco.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace summaries {

QString chaveFlexivel(const QStringList& codigos)
{
    return codigos.join(QChar(0x1f));
}

namespace {
namespace leituraflexivel_impl {

using sys::Currency;

QString semBrancos(const QString& t)
{
    return data::semBrancosFinais(t).toString();
}

// A level of a kind: the pay-row column, the table it names and that table's name column.
struct Nivel
{
    const char* campo;
    const char* tabela;
    const char* nome;
};

std::vector<Nivel> niveisDo(TipoResumoGeral tipo)
{
    const Nivel orgao{"F.CD_ORGAO", "ORGAO", "NOME"};
    switch (tipo) {
    case TipoResumoGeral::Geral: return {};
    case TipoResumoGeral::Orgao: return {orgao};
    case TipoResumoGeral::Fonte: return {orgao, {"F.CD_FONTE", "FONTE", "NOME"}};
    case TipoResumoGeral::Setor: return {orgao, {"F.CD_SETOR", "SETOR", "NOME"}};
    case TipoResumoGeral::Lotacao: return {orgao, {"F.CD_LOTA", "LOTACAO", "NOME"}};
    case TipoResumoGeral::ModSiope: return {orgao, {"F.CODIGO_MOD_SIOPE", "MODALIDADE_SIOPE", "DESCRICAO"}};
    case TipoResumoGeral::Vinculo: return {{"F.VINCULO", "VINCULOS", "NOME"}};
    }
    return {};
}

struct EventoLido
{
    std::int64_t codigo = 0;
    bool liquido = false; // ACUM_LIQUIDO 'S'
    int classe = -1;      // CLASSIFICACAO: 0 'O', 1 'E', -1 other
    db::Value tipo, ordem;
    QString nome;
};

struct VinculoLido
{
    int formaPagamento = 0; // CONTRA_CHEQUE, among the distinct values
    bool lotacao = false;   // its posting exists
};

struct Grupo
{
    std::vector<db::Value> valores; // the levels' values as the row gives them
    QStringList codigos;            // trimmed
    QStringList nomes;              // from the levels' tables
    bool listado = false;           // every level's table has the code: the list's join keeps it
    bool temTotais = false;         // a row of the list's statement
};

struct Folha
{
    QString ano, mes, tipo;
};

int compararFolhas(const Folha& a, const Folha& b)
{
    if (const int c = data::compararTextoComoBanco(a.ano, b.ano))
        return c;
    if (const int c = data::compararTextoComoBanco(a.mes, b.mes))
        return c;
    return data::compararTextoComoBanco(a.tipo, b.tipo);
}

// Counts of distinct bonds of many sets: each set keeps the last bond it saw (a
// bond's rows mostly come together), the pairs are made unique at the end.
struct Distintos
{
    std::vector<std::uint64_t> pares;
    int conjuntos = 0;

    int novo() { return conjuntos++; }
    void contar(int conjunto, int& ultimo, int vinculo)
    {
        if (ultimo == vinculo)
            return;
        ultimo = vinculo;
        pares.push_back(std::uint64_t(std::uint32_t(conjunto)) << 32 | std::uint32_t(vinculo));
    }
    std::vector<std::int64_t> totais()
    {
        std::sort(pares.begin(), pares.end());
        pares.erase(std::unique(pares.begin(), pares.end()), pares.end());
        std::vector<std::int64_t> t(size_t(conjuntos), 0);
        for (std::uint64_t p : pares)
            ++t[size_t(p >> 32)];
        std::vector<std::uint64_t>().swap(pares);
        return t;
    }
};

// The list's totals of a group, payroll and payment form.
struct Totais
{
    int conjunto = 0, ultimo = -1;
    int folha = 0, forma = 0;
    Currency liquido, creditos, debitos; // every event; the net-pay events' credits and debits
    std::int64_t linhasLiquido = 0;
};

// An event of a group and competence.
struct Evento
{
    int conjunto = 0, ultimo = -1;
    int evento = 0, competencia = 0;
    Currency creditos, debitos;
    bool comCreditos = false, comDebitos = false; // a sum over no value is null
};

// An accounting total of a group, class and payroll.
struct Contabil
{
    int conjunto = 0, ultimo = -1;
    int folha = 0;
    Currency creditos;
};

struct PorGrupo
{
    std::vector<Totais*> totais;
    std::vector<Evento*> eventos[2];  // credits 'P', debits 'D'
    std::vector<Contabil*> contabil[2]; // 'O', 'E'
    Currency dt;
};

// Interns texts as small numbers.
struct Indice
{
    QHash<QString, int> numeros;
    int de(const QString& t)
    {
        const auto it = numeros.constFind(t);
        if (it != numeros.cend())
            return *it;
        const int n = int(numeros.size());
        numeros.insert(t, n);
        return n;
    }
};

} // namespace leituraflexivel_impl
} // namespace

using namespace leituraflexivel_impl;

LeituraFlexivel lerFlexivel(db::Transaction& tx, TipoResumoGeral tipo, const data::CondicaoFiltro& filtro1,
                            bool abaterDt, int* comandos)
{
    const auto contar = [&] {
        if (comandos)
            ++*comandos;
    };
    const std::vector<Nivel> niveis = niveisDo(tipo);
    const int k = int(niveis.size());
    LeituraFlexivel r;
    for (const Nivel& n : niveis)
        r.campos << QString::fromLatin1(n.campo);

    // ---- the registers, once
    std::vector<EventoLido> eventos;
    QHash<std::int64_t, int> eventoPorCodigo;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, ACUM_LIQUIDO, CLASSIFICACAO, TIPO, ORDEM, NOME FROM PROVENTOS"));
        q.execute();
        contar();
        while (q.next()) {
            EventoLido e;
            e.codigo = q.value(0).toInt();
            e.liquido = semBrancos(q.value(1).toString()) == u"S";
            const QString c = semBrancos(q.value(2).toString());
            e.classe = c == u"O" ? 0 : c == u"E" ? 1 : -1;
            e.tipo = q.value(3);
            e.ordem = q.value(4);
            e.nome = q.value(5).toString().trimmed();
            eventoPorCodigo.insert(e.codigo, int(eventos.size()));
            eventos.push_back(std::move(e));
        }
    }
    QSet<std::int64_t> lotacoes, tiposVinculo;
    for (auto [tabela, conjunto] : {std::pair{"LOTACAO", &lotacoes}, std::pair{"VINCULOS", &tiposVinculo}}) {
        db::Query q(tx, QStringLiteral("SELECT CODIGO FROM %1").arg(QLatin1String(tabela)));
        q.execute();
        contar();
        while (q.next())
            conjunto->insert(q.value(0).toInt());
    }
    std::vector<VinculoLido> vinculos;
    QHash<QString, int> vinculoPorMatricula;
    Indice formas;
    {
        db::Query q(tx, QStringLiteral("SELECT MATRICULA, CONTRA_CHEQUE, LOTACAO FROM VINCULOS_FUNCIONARIO"));
        q.execute();
        contar();
        while (q.next()) {
            const db::Value lotacao = q.value(2);
            vinculoPorMatricula.insert(semBrancos(q.value(0).toString()), int(vinculos.size()));
            vinculos.push_back({formas.de(q.value(1).isNull() ? QString() : u'=' + semBrancos(q.value(1).toString())),
                                !lotacao.isNull() && lotacoes.contains(lotacao.toInt())});
        }
    }
    // The levels' names by code (every level column is a whole number).
    std::vector<QHash<std::int64_t, QString>> nomes(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, %1 FROM %2")
                            .arg(QLatin1String(niveis[size_t(i)].nome), QLatin1String(niveis[size_t(i)].tabela)));
        q.execute();
        contar();
        while (q.next())
            nomes[size_t(i)].insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    }

    // ---- the pass: the rows alone; the bonds' register joined only when the selection names it
    QStringList colunas;
    for (int i = 0; i < k; ++i)
        colunas << QString::fromLatin1(niveis[size_t(i)].campo);
    colunas << QStringLiteral("F.MATRICULA, F.CD_PROVENTO, F.TIPOPROV, F.CPROV, F.VINCULO, F.VL_TOTAL_PRO, "
                              "F.VL_TOTAL_DSP, F.ANO_REF, F.MES_REF, F.TIPOFOLHA");
    static const QRegularExpression nomeiaVf(QStringLiteral("(^|[^A-Za-z0-9_.])VF\\."));
    const QString juncao = nomeiaVf.match(filtro1.sql).hasMatch()
                               ? QStringLiteral(" JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA")
                               : QString();
    db::Query q(tx, QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM FOLHA F")
                        + juncao + QStringLiteral(" WHERE 1 = 1") + filtro1.sql);
    for (const auto& [nome, valor] : filtro1.params)
        if (q.hasParameter(nome))
            q.bind(nome, valor);
    q.execute();
    contar();

    std::vector<Grupo> grupos;
    QHash<QString, int> grupoPorChave;
    std::vector<Folha> folhas;
    Indice indiceFolhas, indiceCompetencias;
    std::vector<std::pair<QString, QString>> competencias;
    Distintos distintos;
    std::unordered_map<std::uint64_t, Totais> totais;
    std::unordered_map<std::uint64_t, Evento> porEvento;
    std::unordered_map<std::uint64_t, Contabil> contabeis;
    std::vector<Currency> dts;

    std::vector<db::Value> anteriores(static_cast<size_t>(k));
    bool primeira = true;
    int grupo = -1, vinculo = -1, evento = -1, folha = -1, competencia = -1;
    bool tipoExiste = false;
    db::Value matriculaAnterior, eventoAnterior, tipoAnterior, anoAnterior, mesAnterior, tipoFolhaAnterior;
    Totais* totalAtual = nullptr;
    std::uint64_t chaveTotalAtual = ~std::uint64_t(0);
    while (q.next()) {
        bool mudouGrupo = primeira;
        for (int i = 0; i < k; ++i)
            if (db::Value v = q.value(i); primeira || !(v == anteriores[size_t(i)])) {
                anteriores[size_t(i)] = std::move(v);
                mudouGrupo = true;
            }
        if (mudouGrupo) {
            QStringList codigos;
            for (int i = 0; i < k; ++i)
                codigos << anteriores[size_t(i)].toString().trimmed();
            const QString chave = chaveFlexivel(codigos);
            auto it = grupoPorChave.constFind(chave);
            if (it == grupoPorChave.cend()) {
                Grupo g;
                g.valores = anteriores;
                g.codigos = codigos;
                g.listado = true;
                for (int i = 0; i < k; ++i) {
                    const db::Value& v = anteriores[size_t(i)];
                    const auto n = v.isNull() ? nomes[size_t(i)].cend() : nomes[size_t(i)].constFind(v.toInt());
                    g.listado = g.listado && n != nomes[size_t(i)].cend();
                    g.nomes << (n == nomes[size_t(i)].cend() ? QString() : *n);
                }
                if (grupos.size() >= (size_t(1) << 24))
                    throw std::runtime_error("grupos demais no resumo");
                it = grupoPorChave.insert(chave, int(grupos.size()));
                grupos.push_back(std::move(g));
                dts.emplace_back();
            }
            grupo = *it;
        }
        if (db::Value m = q.value(k); primeira || !(m == matriculaAnterior)) {
            vinculo = vinculoPorMatricula.value(semBrancos(m.toString()), -1);
            matriculaAnterior = std::move(m);
        }
        if (db::Value e = q.value(k + 1); primeira || !(e == eventoAnterior)) {
            evento = e.isNull() ? -1 : eventoPorCodigo.value(e.toInt(), -1);
            eventoAnterior = std::move(e);
        }
        if (db::Value t = q.value(k + 4); primeira || !(t == tipoAnterior)) {
            tipoExiste = !t.isNull() && tiposVinculo.contains(t.toInt());
            tipoAnterior = std::move(t);
        }
        {
            db::Value ano = q.value(k + 7), mes = q.value(k + 8), tf = q.value(k + 9);
            if (primeira || !(ano == anoAnterior) || !(mes == mesAnterior) || !(tf == tipoFolhaAnterior)) {
                const Folha f{ano.toString(), mes.toString(), tf.toString()};
                folha = indiceFolhas.de(semBrancos(f.ano) + u'|' + semBrancos(f.mes) + u'|' + semBrancos(f.tipo));
                if (folha == int(folhas.size()))
                    folhas.push_back(f);
                competencia = indiceCompetencias.de(semBrancos(f.ano) + u'|' + semBrancos(f.mes));
                if (competencia == int(competencias.size()))
                    competencias.emplace_back(f.ano, f.mes);
                if (folhas.size() >= (size_t(1) << 15) || eventos.size() >= (size_t(1) << 24))
                    throw std::runtime_error("folhas demais no resumo");
                anoAnterior = std::move(ano);
                mesAnterior = std::move(mes);
                tipoFolhaAnterior = std::move(tf);
            }
        }
        primeira = false;
        if (vinculo < 0)
            continue; // every block joins the bond's register
        const VinculoLido& vl = vinculos[size_t(vinculo)];
        const db::Value vPro = q.value(k + 5), vDsp = q.value(k + 6);
        const Currency credito = vPro.toCurrency(), debito = vDsp.toCurrency(); // null as zero

        // ---- DT debits (the row's own category; no event joined)
        if (semBrancos(q.value(k + 3).toString()) == u"DT")
            dts[size_t(grupo)] += debito;
        if (evento < 0)
            continue; // the other blocks join the event
        const EventoLido& ev = eventos[size_t(evento)];
        const std::uint64_t g = std::uint64_t(grupo) << 40;

        // ---- the list's totals: by payroll and payment form, every event
        if (grupos[size_t(grupo)].listado) {
            const std::uint64_t chave = g | std::uint64_t(folha) << 20 | std::uint64_t(vl.formaPagamento);
            if (chave != chaveTotalAtual) {
                auto [it, novo] = totais.try_emplace(chave);
                if (novo) {
                    it->second.conjunto = distintos.novo();
                    it->second.folha = folha;
                    it->second.forma = vl.formaPagamento;
                }
                totalAtual = &it->second;
                chaveTotalAtual = chave;
            }
            Totais& t = *totalAtual;
            t.liquido += credito - debito;
            distintos.contar(t.conjunto, t.ultimo, vinculo);
            if (ev.liquido) {
                t.creditos += credito;
                t.debitos += debito;
                ++t.linhasLiquido;
            }
            grupos[size_t(grupo)].temTotais = true;
        }
        if (!ev.liquido)
            continue;
        // ---- credit and debit events by competence
        const QString tipoProv = semBrancos(q.value(k + 2).toString());
        if (tipoProv == u"P" || tipoProv == u"D") {
            const std::uint64_t chave = g | std::uint64_t(tipoProv == u"P" ? 0 : 1) << 39
                                        | std::uint64_t(competencia) << 24 | std::uint64_t(evento);
            auto [it, novo] = porEvento.try_emplace(chave);
            Evento& e = it->second;
            if (novo) {
                e.conjunto = distintos.novo();
                e.evento = evento;
                e.competencia = competencia;
            }
            distintos.contar(e.conjunto, e.ultimo, vinculo);
            if (!vPro.isNull()) {
                e.creditos += credito;
                e.comCreditos = true;
            }
            if (!vDsp.isNull()) {
                e.debitos += debito;
                e.comDebitos = true;
            }
        }
        // ---- accounting totals: positive credits of budgetary and extra-budgetary events,
        // bonds with a posting, rows of an existing bond type
        if (ev.classe >= 0 && credito > Currency() && vl.lotacao && tipoExiste) {
            const std::uint64_t chave = g | std::uint64_t(ev.classe) << 39 | std::uint64_t(folha);
            auto [it, novo] = contabeis.try_emplace(chave);
            Contabil& c = it->second;
            if (novo) {
                c.conjunto = distintos.novo();
                c.folha = folha;
            }
            c.creditos += credito;
            distintos.contar(c.conjunto, c.ultimo, vinculo);
        }
    }
    const std::vector<std::int64_t> qtde = distintos.totais();

    // ---- each group's blocks, in the order their statements sorted them
    std::vector<PorGrupo> porGrupo(grupos.size());
    for (size_t i = 0; i < grupos.size(); ++i)
        porGrupo[i].dt = dts[i];
    for (auto& [chave, t] : totais)
        porGrupo[size_t(chave >> 40)].totais.push_back(&t);
    for (auto& [chave, e] : porEvento)
        porGrupo[size_t(chave >> 40)].eventos[(chave >> 39) & 1].push_back(&e);
    for (auto& [chave, c] : contabeis)
        porGrupo[size_t(chave >> 40)].contabil[(chave >> 39) & 1].push_back(&c);
    const auto antesFolha = [&](int a, int b) { return compararFolhas(folhas[size_t(a)], folhas[size_t(b)]) < 0; };
    const auto antesEvento = [&](const Evento* a, const Evento* b) {
        const EventoLido& x = eventos[size_t(a->evento)];
        const EventoLido& y = eventos[size_t(b->evento)];
        if (const int c = data::compararComoBanco(x.ordem, y.ordem))
            return c < 0;
        if (const int c = data::compararComoBanco(x.tipo, y.tipo))
            return c < 0;
        if (x.codigo != y.codigo)
            return x.codigo < y.codigo;
        const auto& ca = competencias[size_t(a->competencia)];
        const auto& cb = competencias[size_t(b->competencia)];
        if (const int c = data::compararTextoComoBanco(ca.first, cb.first))
            return c < 0;
        return data::compararTextoComoBanco(ca.second, cb.second) < 0;
    };
    for (size_t i = 0; i < grupos.size(); ++i) {
        PorGrupo& pg = porGrupo[i];
        ResumoFlexivel::Figuras f;
        for (int t = 0; t < 2; ++t) {
            std::sort(pg.eventos[t].begin(), pg.eventos[t].end(), antesEvento);
            for (const Evento* e : pg.eventos[t]) {
                const EventoLido& ev = eventos[size_t(e->evento)];
                const bool comValor = t == 0 ? e->comCreditos : e->comDebitos;
                f.eventos[t].push_back({QString::number(ev.codigo), ev.nome, qtde[size_t(e->conjunto)],
                                        comValor ? std::optional<Currency>(t == 0 ? e->creditos : e->debitos)
                                                 : std::nullopt});
            }
        }
        // General totals: the first payroll with net-pay rows, its forms summed; bank
        // and payslip: each form's first payroll.
        std::sort(pg.totais.begin(), pg.totais.end(), [&](const Totais* a, const Totais* b) {
            return a->folha != b->folha && antesFolha(a->folha, b->folha);
        });
        for (size_t j = 0; j < pg.totais.size();) {
            size_t fim = j;
            Currency pro, dsp;
            std::int64_t linhas = 0;
            for (; fim < pg.totais.size() && pg.totais[fim]->folha == pg.totais[j]->folha; ++fim) {
                pro += pg.totais[fim]->creditos;
                dsp += pg.totais[fim]->debitos;
                linhas += pg.totais[fim]->linhasLiquido;
            }
            if (linhas > 0 && !f.gerais)
                f.gerais = std::pair{pro, dsp};
            j = fim;
        }
        for (const Totais* t : pg.totais) {
            const QString forma = formas.numeros.key(t->forma);
            if (forma != u"=N" && forma != u"=S")
                continue;
            auto& p = f.pagamento[forma == u"=N" ? 0 : 1];
            if (!p)
                p = std::pair{t->liquido, qtde[size_t(t->conjunto)]};
        }
        for (int c = 0; c < 2; ++c) {
            if (pg.contabil[c].empty())
                continue;
            const Contabil* primeira = *std::min_element(pg.contabil[c].begin(), pg.contabil[c].end(),
                                                         [&](const Contabil* a, const Contabil* b) {
                                                             return antesFolha(a->folha, b->folha);
                                                         });
            Currency valor = primeira->creditos;
            if (c == 0 && abaterDt)
                valor -= pg.dt;
            f.contabil[c] = std::pair{valor, qtde[size_t(primeira->conjunto)]};
        }
        r.figuras.insert(chaveFlexivel(grupos[i].codigos), std::move(f));
    }
    // ---- the group list: the groups with a row of the list's statement, by their codes
    if (tipo == TipoResumoGeral::Geral) {
        r.grupos = {{}};
        return r;
    }
    std::vector<const Grupo*> lista;
    for (const Grupo& g : grupos)
        if (g.temTotais)
            lista.push_back(&g);
    std::sort(lista.begin(), lista.end(), [](const Grupo* a, const Grupo* b) {
        for (size_t i = 0; i < a->valores.size(); ++i)
            if (const int c = data::compararComoBanco(a->valores[i], b->valores[i]))
                return c < 0;
        return false;
    });
    for (const Grupo* g : lista) {
        std::vector<NivelFlexivel> n;
        for (int i = 0; i < k; ++i)
            n.push_back({QString::fromLatin1(niveis[size_t(i)].campo), g->codigos[i], g->nomes[i]});
        r.grupos.push_back(std::move(n));
    }
    return r;
}

} // namespace summaries
