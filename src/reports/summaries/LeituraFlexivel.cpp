#include "reports/summaries/LeituraFlexivel.h"

#include "data/ChaveMatricula.h"
#include "data/OrdemBanco.h"
#include "reports/summaries/ContagemDistinta.h"
#include "reports/summaries/ContribuicoesFolha.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace summaries {

QString chaveFlexivel(const QStringList& codigos)
{
    return codigos.join(QChar(0x1f));
}

data::CondicaoFiltro renomearParametros(const data::CondicaoFiltro& filtro, const QString& prefixo)
{
    data::CondicaoFiltro r = filtro;
    for (auto& [nome, valor] : r.params) {
        const QRegularExpression uso(u':' + QRegularExpression::escape(nome) + QStringLiteral("(?![A-Za-z0-9_$])"));
        r.sql.replace(uso, u':' + prefixo + nome);
        nome = prefixo + nome;
    }
    return r;
}

namespace {
namespace leituraflexivel_impl {

using sys::Currency;

QString semBrancos(const QString& t)
{
    return data::semBrancosFinais(t).toString();
}

// Whether a selection names the bonds' register (its other rows are read once).
bool nomeiaVf(const data::CondicaoFiltro& filtro)
{
    static const QRegularExpression vf(QStringLiteral("(^|[^A-Za-z0-9_.])VF\\."));
    return vf.match(filtro.sql).hasMatch();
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

// The list's totals of a group, payroll and payment form.
struct Totais
{
    int conjunto = 0;
    int folha = 0, forma = 0;
    Currency liquido, creditos, debitos; // every event; the net-pay events' credits and debits
    std::int64_t linhasLiquido = 0;
};

// An event of a group and competence.
struct Evento
{
    int conjunto = 0;
    int evento = 0, competencia = 0;
    Currency creditos, debitos;
    bool comCreditos = false, comDebitos = false; // a sum over no value is null
};

// An accounting total of a group, class and payroll.
struct Contabil
{
    int conjunto = 0;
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

LeituraFlexivel lerFlexivel(db::Transaction& tx, TipoResumoGeral tipo, const FolhaFlexivel& folhaLida,
                            const data::CondicaoFiltro& filtro1, const data::CondicaoFiltro& comum, bool abaterDt,
                            bool vistaDecimo, int* comandos)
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
    // The contribution amounts of each bond's payroll, worked out from the pass.
    SomasContribuicao contribuicoes(tx, folhaLida.ano, folhaLida.mes, folhaLida.tipo, comandos);
    std::vector<VinculoLido> vinculos;
    data::ChavesMatricula chaves;
    data::PorChave<int> vinculoPorMatricula; // by the registration's key (trailing blanks aside)
    Indice formas;
    {
        db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, VF.CONTRA_CHEQUE, VF.LOTACAO, ")
                            + SomasContribuicao::kColunasVinculo + QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF"));
        q.execute();
        contar();
        while (q.next()) {
            const db::Value lotacao = q.value(2);
            vinculoPorMatricula[chaves.chave(q.value(0).toString())] = int(vinculos.size());
            vinculos.push_back({formas.de(q.value(1).isNull() ? QString() : u'=' + semBrancos(q.value(1).toString())),
                                !lotacao.isNull() && lotacoes.contains(lotacao.toInt())});
            contribuicoes.vinculo(q, 3);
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

    // ---- the pass: every row of the payroll alone, each marked by whether the pay-row
    // selection and the guides' base selection hold it (the contribution amounts are
    // made of all the bond's rows); the bonds' register joined only when a selection names it
    QStringList colunas;
    for (int i = 0; i < k; ++i)
        colunas << QString::fromLatin1(niveis[size_t(i)].campo);
    const QString colunasGrupo = colunas.join(QStringLiteral(", ")) + (k > 0 ? QStringLiteral(", ") : QString());
    // The guides count a bond's contribution rows once per modality of its pay rows in the
    // group under the base selection `comum`.
    const bool mesmaSelecao = comum.sql == filtro1.sql && comum.params == filtro1.params;
    const data::CondicaoFiltro base = mesmaSelecao ? comum : renomearParametros(comum, QStringLiteral("LFB_"));
    db::Query q(tx, QStringLiteral("SELECT ") + colunasGrupo
                        + QStringLiteral("F.MATRICULA, F.CD_PROVENTO, F.TIPOPROV, F.CPROV, F.VINCULO, F.VL_TOTAL_PRO, "
                                         "F.VL_TOTAL_DSP, F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.CODIGO_MOD_SIOPE, F.CODIGO, "
                                         "F.BASE_PM, F.TIPODECIMO, F.CD_ORGAO, F.CD_SETOR, F.CD_FONTE, F.CD_LOTA, IIF(1 = 1")
                        + filtro1.sql + QStringLiteral(", 1, 0), ")
                        + (mesmaSelecao ? QStringLiteral("0") : QStringLiteral("IIF(1 = 1") + base.sql + QStringLiteral(", 1, 0)"))
                        + QStringLiteral(" FROM FOLHA F")
                        + (nomeiaVf(filtro1) || nomeiaVf(base)
                               ? QStringLiteral(" LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA")
                               : QString())
                        + QStringLiteral(" WHERE F.ANO_REF = :LF_ANO AND F.MES_REF = :LF_MES AND F.TIPOFOLHA = :LF_TIPO"));
    q.bind(QStringLiteral("LF_ANO"), folhaLida.ano);
    q.bind(QStringLiteral("LF_MES"), folhaLida.mes);
    q.bind(QStringLiteral("LF_TIPO"), folhaLida.tipo);
    for (const auto* c : {&filtro1, &base})
        for (const auto& [nome, valor] : c->params)
            if (q.hasParameter(nome))
                q.bind(nome, valor);
    q.execute();
    contar();

    std::vector<Grupo> grupos;
    QHash<QString, int> grupoPorChave;
    std::vector<Folha> folhas;
    Indice indiceFolhas, indiceCompetencias;
    std::vector<std::pair<QString, QString>> competencias;
    VinculosDistintos distintos; // each set's bonds, in its group's block
    int conjuntos = 0;
    std::unordered_map<std::uint64_t, Totais> totais;
    std::unordered_map<std::uint64_t, Evento> porEvento;
    std::unordered_map<std::uint64_t, Contabil> contabeis;
    std::vector<Currency> dts;

    // The group of a row's first k values, made when first seen.
    const auto grupoDe = [&](const std::vector<db::Value>& valores) {
        QStringList codigos;
        for (int i = 0; i < k; ++i)
            codigos << valores[size_t(i)].toString().trimmed();
        const QString chave = chaveFlexivel(codigos);
        auto it = grupoPorChave.constFind(chave);
        if (it == grupoPorChave.cend()) {
            Grupo g;
            g.valores = valores;
            g.codigos = codigos;
            g.listado = true;
            for (int i = 0; i < k; ++i) {
                const db::Value& v = valores[size_t(i)];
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
        return *it;
    };
    // The modalities of the base selection's rows, numbered.
    Indice modalidades;
    db::Value modalidadeAnterior;
    int modalidade = -1;
    db::Value decimoAnterior; // the 13th kind of the last row the amounts count
    bool temDecimo = false, decimoFinal = false;

    std::vector<db::Value> anteriores(static_cast<size_t>(k));
    bool primeira = true;
    int grupo = -1, vinculo = -1, evento = -1, folha = -1, competencia = -1;
    bool tipoExiste = false;
    db::Value matriculaAnterior, eventoAnterior, tipoAnterior, anoAnterior, mesAnterior, tipoFolhaAnterior;
    Totais* totalAtual = nullptr;
    std::uint64_t chaveTotalAtual = ~std::uint64_t(0);
    bool grupoPendente = true;
    while (q.next()) {
        for (int i = 0; i < k; ++i)
            if (db::Value v = q.value(i); primeira || !(v == anteriores[size_t(i)])) {
                anteriores[size_t(i)] = std::move(v);
                grupoPendente = true;
            }
        if (db::Value m = q.value(k); primeira || !(m == matriculaAnterior)) {
            const auto chave = chaves.procurar(m.toString());
            const int* v = chave ? vinculoPorMatricula.procurar(*chave) : nullptr;
            vinculo = v ? *v : -1;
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
        const bool noFiltro = q.value(k + 18).toInt() == 1;
        const bool naBase = mesmaSelecao ? noFiltro : q.value(k + 19).toInt() == 1;
        const db::Value vPro = q.value(k + 5), vDsp = q.value(k + 6);
        const QString cprov = q.value(k + 3).toString();
        // The contribution amounts: the row as it may stand for its bond's payroll, and its
        // group and modality when the base selection holds it.
        const bool conta = contribuicoes.conta(eventoAnterior);
        if ((noFiltro || naBase) && grupoPendente) {
            grupo = grupoDe(anteriores);
            grupoPendente = false;
        }
        if (naBase) {
            if (db::Value m = q.value(k + 10); modalidade < 0 || !(m == modalidadeAnterior)) {
                modalidade = modalidades.de(m.isNull() ? QString() : u'=' + m.toString());
                modalidadeAnterior = std::move(m);
            }
        }
        if (conta || naBase) {
            LinhaRepresentante l;
            if (conta) {
                const auto codigo = [&](int i) {
                    const db::Value v = q.value(k + i);
                    return v.isNull() ? LinhaRepresentante::kNulo : v.toInt();
                };
                l.vinculoTipo = tipoAnterior.isNull() ? LinhaRepresentante::kNulo : tipoAnterior.toInt();
                l.orgao = codigo(14);
                l.setor = codigo(15);
                l.fonte = codigo(16);
                l.lotacao = codigo(17);
                if (db::Value d = q.value(k + 13); !temDecimo || !(d == decimoAnterior)) {
                    decimoFinal = semBrancos(d.toString()) == u"F";
                    decimoAnterior = std::move(d);
                    temDecimo = true;
                }
                l.decimoFinal = decimoFinal;
                l.selecionada = naBase;
            }
            contribuicoes.linha(vinculo, conta, q.value(k + 11).toInt(), eventoAnterior, cprov, vPro, vDsp,
                                q.value(k + 12), l, naBase ? grupo : -1, modalidade);
        }
        if (!noFiltro)
            continue;
        const VinculoLido& vl = vinculos[size_t(vinculo)];
        const Currency credito = vPro.toCurrency(), debito = vDsp.toCurrency(); // null as zero

        // ---- DT debits (the row's own category; no event joined)
        if (semBrancos(cprov) == u"DT")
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
                    it->second.conjunto = conjuntos++;
                    it->second.folha = folha;
                    it->second.forma = vl.formaPagamento;
                }
                totalAtual = &it->second;
                chaveTotalAtual = chave;
            }
            Totais& t = *totalAtual;
            t.liquido += credito - debito;
            distintos.contar(t.conjunto, grupo, vinculo);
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
                e.conjunto = conjuntos++;
                e.evento = evento;
                e.competencia = competencia;
            }
            distintos.contar(e.conjunto, grupo, vinculo);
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
                c.conjunto = conjuntos++;
                c.folha = folha;
            }
            c.creditos += credito;
            distintos.contar(c.conjunto, grupo, vinculo);
        }
    }
    const std::vector<std::int64_t> qtde = distintos.totais(size_t(conjuntos));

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
    // ---- the guides: the contribution rows (FOLHA_CONTRIBUICOES, the rows VIEW_DADOS_GPS and
    // VIEW_DADOS_GPM or GPM13 spread into kinds) of the base selection, each counted for a group
    // once per modality the bond's pay rows carry in it, where the row's own structure codes
    // equal the group's (the modality is the pay rows'); the row's organ, sector and source
    // must exist, and the entity in use with its municipality. Each kind's amount as the views
    // pass it (four places), counted where it is not 0, as the views give a row only then.
    {
        // The entities in use with their municipality: (RAT, FAP, name) and how many share them.
        struct Entidade
        {
            db::Value rat, fap, razao;
            int vezes = 1;
        };
        std::vector<Entidade> entidades;
        {
            db::Query e(tx, QStringLiteral("SELECT E.RAT, E.FAP, E.RAZAO_SOCIAL FROM ENTIDADE E JOIN MUNICIPIO M ON "
                                           "M.COD_IBGE = E.COD_IBGE WHERE E.ENT_PADRAO = 'S'"));
            e.execute();
            contar();
            while (e.next()) {
                Entidade x{e.value(0), e.value(1), e.value(2)};
                const auto it = std::find_if(entidades.begin(), entidades.end(), [&](const Entidade& y) {
                    return data::compararComoBanco(x.rat, y.rat) == 0 && data::compararComoBanco(x.fap, y.fap) == 0
                           && data::compararComoBanco(x.razao, y.razao) == 0;
                });
                if (it == entidades.end())
                    entidades.push_back(std::move(x));
                else
                    ++it->vezes;
            }
        }
        std::array<QSet<std::int64_t>, 3> estrutura; // organs, sectors, sources
        {
            db::Query e(tx, QStringLiteral("SELECT 0, CODIGO FROM ORGAO UNION ALL SELECT 1, CODIGO FROM SETOR "
                                           "UNION ALL SELECT 2, CODIGO FROM FONTE"));
            e.execute();
            contar();
            while (e.next())
                estrutura[size_t(e.value(0).toInt())].insert(e.value(1).toInt());
        }

        // The levels compared with the row's own codes (not the modality).
        std::vector<int> comparados;
        for (int i = 0; i < k; ++i)
            if (QLatin1String(niveis[size_t(i)].campo) != QLatin1String("F.CODIGO_MOD_SIOPE"))
                comparados.push_back(i);
        const auto codigoDaLinha = [&](const LinhaRepresentante& l, int nivel) {
            const QLatin1String c(niveis[size_t(nivel)].campo);
            return c == QLatin1String("F.CD_ORGAO") ? l.orgao
                   : c == QLatin1String("F.CD_SETOR") ? l.setor
                   : c == QLatin1String("F.CD_FONTE") ? l.fonte
                   : c == QLatin1String("F.CD_LOTA")  ? l.lotacao
                                                       : l.vinculoTipo;
        };
        constexpr int kGps = 8, kTipos = 13;

        // The sums and counts of each group and payroll.
        struct Soma
        {
            Currency valor[kTipos];
            std::int64_t qtde[kTipos] = {};
        };
        // The pass reads one payroll: the rows' own texts of it.
        const std::vector<Folha> folhasVista = folhas.empty() ? std::vector<Folha>() : std::vector<Folha>{folhas.front()};
        const bool decimo = semBrancos(folhaLida.tipo) == u"D";
        std::map<std::pair<int, int>, Soma> somas;
        contribuicoes.concluir([&](int, const LinhaRepresentante& l, const ContribuicaoFolha& x,
                                   const std::vector<std::pair<int, int>>& gruposDoVinculo) {
            if (!l.selecionada || gruposDoVinculo.empty())
                return;
            const std::int64_t codigos[] = {l.orgao, l.setor, l.fonte};
            for (int e = 0; e < 3; ++e)
                if (codigos[e] == LinhaRepresentante::kNulo || !estrutura[size_t(e)].contains(codigos[e]))
                    return;
            // Each kind as the guides' views pass it; the own scheme's 13th only for a payroll D.
            const bool pm = !vistaDecimo || decimo;
            const std::optional<Currency> valores[kTipos] = {
                x.baseInss, x.patronal, x.rat, x.outras, x.empregados, x.salFam, x.licMat, x.agenteNocivo,
                pm ? std::optional(vistaDecimo ? x.basePm13 : x.basePm) : std::nullopt,
                pm ? std::optional(vistaDecimo ? x.patronalPm13 : x.patronalPm) : std::nullopt,
                pm ? std::optional(x.empregadosPm) : std::nullopt, pm ? std::optional(x.salFamPm) : std::nullopt,
                pm ? std::optional(x.licMatPm) : std::nullopt};
            for (const auto& [g, vezes] : gruposDoVinculo) {
                bool mesmo = true;
                for (size_t j = 0; j < comparados.size() && mesmo; ++j) {
                    const std::int64_t a = codigoDaLinha(l, comparados[j]);
                    const db::Value& b = grupos[size_t(g)].valores[size_t(comparados[j])];
                    mesmo = a != LinhaRepresentante::kNulo && !b.isNull() && a == b.toInt();
                }
                if (!mesmo)
                    continue;
                Soma& s = somas[{g, 0}];
                for (int t = 0; t < kTipos; ++t) {
                    if (!valores[t] || *valores[t] == Currency())
                        continue;
                    s.valor[t] += Currency::fromRaw(valores[t]->raw() * vezes);
                    s.qtde[t] += vezes;
                }
            }
        });
        // A group's rows in the order the statement sorted them (competence year, RAT, FAP,
        // month, payroll type, entity name); each guide takes the first whose kinds have a row.
        struct Linha
        {
            const Soma* soma;
            const Folha* folha;
            const Entidade* entidade;
        };
        std::map<int, std::vector<Linha>> linhas;
        for (const auto& [chave, soma] : somas)
            for (const Entidade& e : entidades)
                linhas[chave.first].push_back({&soma, &folhasVista[size_t(chave.second)], &e});
        for (auto& [g, lista] : linhas) {
            std::sort(lista.begin(), lista.end(), [](const Linha& a, const Linha& b) {
                if (const int x = data::compararTextoComoBanco(a.folha->ano, b.folha->ano))
                    return x < 0;
                if (const int x = data::compararComoBanco(a.entidade->rat, b.entidade->rat))
                    return x < 0;
                if (const int x = data::compararComoBanco(a.entidade->fap, b.entidade->fap))
                    return x < 0;
                if (const int x = data::compararTextoComoBanco(a.folha->mes, b.folha->mes))
                    return x < 0;
                if (const int x = data::compararTextoComoBanco(a.folha->tipo, b.folha->tipo))
                    return x < 0;
                return data::compararComoBanco(a.entidade->razao, b.entidade->razao) < 0;
            });
            ResumoFlexivel::Figuras& f = r.figuras[chaveFlexivel(grupos[size_t(g)].codigos)];
            for (const Linha& l : lista)
                for (const auto& [de, ate, guia] :
                     {std::tuple{0, kGps, &f.gps}, std::tuple{kGps, kTipos, &f.gpm}}) {
                    if (*guia)
                        continue;
                    bool comLinhas = false;
                    for (int t = de; t < ate; ++t)
                        comLinhas = comLinhas || l.soma->qtde[t] * l.entidade->vezes > 0;
                    if (!comLinhas)
                        continue;
                    ResumoFlexivel::SomaVista sv;
                    sv.ano = l.folha->ano;
                    sv.mes = l.folha->mes;
                    for (int t = de; t < ate; ++t) {
                        sv.valores.emplace_back(Currency::fromRaw(l.soma->valor[t].raw() * l.entidade->vezes));
                        sv.valores.emplace_back(l.soma->qtde[t] * l.entidade->vezes);
                    }
                    sv.rat = l.entidade->rat;
                    sv.fap = l.entidade->fap;
                    *guia = std::move(sv);
                }
        }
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
