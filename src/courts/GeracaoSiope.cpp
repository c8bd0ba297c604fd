#include "courts/GeracaoSiope.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/FuncaoGeralSql.h"
#include "data/reports/UMalaDireta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <map>
#include <tuple>

namespace courts::siope {

using data::AndamentoExportacao;
using data::ErrosExportacao;
using FuncaoGeral::DbCtx;
using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace siope_impl {

QString txt(const QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString();
}
sys::Currency valor(const QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? sys::Currency() : v.toCurrency();
}
bool branco(const QString& v) { return v.trimmed().isEmpty(); }

void abrir(const DbCtx& c, QryTemp& q, const QString& sql, const SqlParams& params = {})
{
    FuncaoGeral::SelectSQL(q, sql, params, false, c.env);
}

SqlParams bimestre(const Periodo& p)
{
    return {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES1"), p.mes1}, {QStringLiteral("MES2"), p.mes2}};
}

const QString kContagem = QStringLiteral(", count(*) over () as TOTAL_LINHAS ");
qint64 totalDe(const QryTemp& q) { return q.value(QStringLiteral("TOTAL_LINHAS")).toInt(); }

// The situation: "3" for a bond flagged outside MDE, else its bond type's code.
const QString kSituacao = QStringLiteral("iif(vf.SITUACAO_SIOPE = 'S', '3', v.SITUACAO_SIOPE)");

void aviso(const DbCtx& c, const QString& texto)
{
    if (c.env.mensagens)
        c.env.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
}

// Holds the writer's success message until the file is in place; the rest passes.
class MensagensAdiadas : public data::MessageSink
{
public:
    explicit MensagensAdiadas(data::MessageSink* destino) : m_destino(destino) {}
    using data::MessageSink::show;
    void show(const QString& titulo, const QString& texto, Icon icone) override
    {
        if (icone == Icon::Information)
            m_adiadas.push_back({titulo, texto});
        else if (m_destino)
            m_destino->show(titulo, texto, icone);
    }
    void liberar()
    {
        if (m_destino)
            for (const auto& [titulo, texto] : m_adiadas)
                m_destino->show(titulo, texto, Icon::Information);
        m_adiadas.clear();
    }

private:
    data::MessageSink* m_destino;
    std::vector<std::pair<QString, QString>> m_adiadas;
};

} // namespace siope_impl

using namespace siope_impl;

Periodo periodo(const QString& ano, const QString& bim)
{
    Periodo p;
    p.ano = ano;
    p.bimestre = bim;
    bool ok = false;
    const int b = bim.toInt(&ok);
    if (ok && b >= 1 && b <= 6 && bim.size() == 2) {
        p.mes1 = QStringLiteral("%1").arg(2 * b - 1, 2, 10, QLatin1Char('0'));
        p.mes2 = QStringLiteral("%1").arg(2 * b, 2, 10, QLatin1Char('0'));
    }
    return p;
}

QString nomeDoArquivo(const QString& raiz, const QString& ibge, const QString& ano, const QString& bim)
{
    return QDir(raiz).filePath(ibge + QStringLiteral("01_") + ano + bim + QStringLiteral(".CSV"));
}

bool statusfolha(const DbCtx& c, const Periodo& p)
{
    QStringList faltam;
    for (const QString& mes : {p.mes1, p.mes2}) {
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select first 1 1 from FOLHA where ANO_REF = :ANO and MES_REF = :MES"),
              {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), mes}});
        if (!q.next())
            faltam << QStringLiteral("A Folha %1 não existe.").arg(p.ano + mes);
    }
    if (!faltam.isEmpty()) {
        aviso(c, faltam.join(u'\r'));
        return false;
    }
    for (const QString& comp : {p.comp1(), p.comp2()}) {
        const QString s = FuncaoGeral::SituacaoCompetencia(c, comp);
        if (s != QLatin1String("FECHADA") && s != QLatin1String("ENQUADRADA") && s != QLatin1String("CONTABILIZADA")) {
            aviso(c, QStringLiteral("A Folha %1 não está fechada.").arg(comp));
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------ checks

Verificacao ValidaVinculos(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select CODIGO, NOME") + kContagem
                        + QStringLiteral("from VINCULOS where SITUACAO_SIOPE is null order by CODIGO"));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Analisando dados dos Vínculos: "), n, totalDe(q));
            e.adicionar(QStringLiteral("ERRO_VINCULO"), QStringLiteral("Erros nos Vínculos:"), txt(q, "CODIGO"),
                        txt(q, "NOME"), QStringLiteral("Vínculo sem Situação do SIOPE."));
        }
    };
}

Verificacao ValidaLotacoes(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        {
            QryTemp q(c.tx);
            abrir(c, q, QStringLiteral("select first 1 1 from ORGAO where SIOPE = 'S'"));
            if (!q.next())
                e.adicionar(QStringLiteral("ERRO_ORGAO"), QStringLiteral("Erros nos Órgãos:"), {}, {},
                            QStringLiteral("Não foi cadastrado Órgão como Educação."));
        }
        const QString tipo = QStringLiteral("ERRO_LOTACAO"), desc = QStringLiteral("Erros nas Lotações:");
        const QString origem = QStringLiteral("from LOTACAO l join ORGAO o on o.CODIGO = l.CD_ORGAO "
                                              "where o.SIOPE = 'S' and l.CODIGO <> 0 ");
        {
            QryTemp q(c.tx);
            abrir(c, q, QStringLiteral("select l.CODIGO, l.NOME") + kContagem + origem
                            + QStringLiteral("and l.ESCOLA_SIOPE_ID is null order by l.CODIGO"));
            for (qint64 n = 1; q.next(); ++n) {
                data::avancar(a, QStringLiteral("Analisando dados das Lotações: "), n, totalDe(q));
                e.adicionar(tipo, desc, txt(q, "CODIGO"), txt(q, "NOME"),
                            QStringLiteral("Lotação sem associação com SIOPE."));
            }
        }
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select l.CODIGO, l.NOME") + kContagem
                        + QStringLiteral("from LOTACAO l join ORGAO o on o.CODIGO = l.CD_ORGAO "
                                         "join ESCOLAS_SIOPE es on es.ID = l.ESCOLA_SIOPE_ID "
                                         "where o.SIOPE = 'S' and l.CODIGO <> 0 "
                                         "and char_length(coalesce(es.CODIGO, '')) < 8 order by l.NOME, l.CODIGO"));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Analisando dados das Lotações: "), n, totalDe(q));
            e.adicionar(tipo, desc, txt(q, "CODIGO"), txt(q, "NOME"), QStringLiteral("Código da escola inválido."));
        }
    };
}

Verificacao ValidaSetores(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select s.CODIGO, s.NOME") + kContagem
                        + QStringLiteral("from SETOR s join ORGAO o on o.CODIGO = s.CD_ORGAO where o.SIOPE = 'S' "
                                         "and s.CODIGO <> 0 and coalesce(s.CD_FONTE, 0) = 0 order by s.CODIGO"));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Analisando dados dos Setores: "), n, totalDe(q));
            e.adicionar(QStringLiteral("ERRO_SETOR"), QStringLiteral("Erros nos Setores:"), txt(q, "CODIGO"),
                        txt(q, "NOME"), QStringLiteral("Setor sem Fonte associada."));
        }
    };
}

Verificacao ValidaFontes(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao&) {
        const QString tipo = QStringLiteral("ERRO_FONTE"), desc = QStringLiteral("Erros nas Fontes:");
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select fo.CODIGO, fo.NOME, fo.FONTE_SIOPE from FONTE fo where fo.INF_SIOPE = 'S' "
                                   "and exists (select 1 from SETOR s join ORGAO o on o.CODIGO = s.CD_ORGAO "
                                   "where s.CD_FONTE = fo.CODIGO and o.SIOPE = 'S' and s.CODIGO <> 0) "
                                   "order by fo.CODIGO"));
        bool alguma = false;
        while (q.next()) {
            alguma = true;
            if (branco(txt(q, "FONTE_SIOPE")))
                e.adicionar(tipo, desc, txt(q, "CODIGO"), txt(q, "NOME"),
                            QStringLiteral("Fontes sem associação com SIOPE."));
        }
        if (alguma)
            return;
        QryTemp m(c.tx);
        abrir(c, m, QStringLiteral("select first 1 1 from FONTE where INF_SIOPE = 'S' and CODIGO <> 0"));
        if (!m.next())
            e.adicionar(tipo, desc, {}, {}, QStringLiteral("Nenhuma fonte foi marcada para informar ao SIOPE."));
    };
}

Verificacao ValidaCargos(const DbCtx& c, const Periodo& p)
{
    return [c, p](ErrosExportacao& e, AndamentoExportacao&) {
        QryTemp q(c.tx);
        abrir(c, q,
              QStringLiteral("select c.CODIGO, c.NOME from CARGOS c where c.CATEGORIA_PROF_SIOPE_ID is null and exists "
                             "(select 1 from FOLHA f join ORGAO o on o.CODIGO = f.CD_ORGAO where f.CD_CARGO = c.CODIGO "
                             "and f.ANO_REF = :ANO and f.MES_REF in (:MES1, :MES2) and o.SIOPE = 'S') "
                             "order by c.NOME, c.CODIGO"),
              bimestre(p));
        while (q.next())
            e.adicionar(QStringLiteral("ERRO_CARGO"), QStringLiteral("Erros nos Cargos:"), txt(q, "CODIGO"),
                        txt(q, "NOME"), QStringLiteral("Cargo sem associação com SIOPE."));
    };
}

Verificacao ValidaVinculosFuncionario(const DbCtx& c, const Periodo& p)
{
    return [c, p](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        // The pay rows summed per bond, month, posting, source, post and organ first (FOLHA with
        // the events only), the registers joined to those sums and grouped on the register keys
        // (a narrow sort); the names joined to the groups.
        abrir(c, q,
              QStringLiteral("select g.ANO_REF, g.MES_REF, g.SITUACAO, fu.NOME, g.MATRICULA, g.CD_LOTA, "
                             "l.NOME as NOME_LOTACAO, es.ID as ESCOLA, g.HORAS_TRAB, g.CD_FONTE, fo.CODIGO as FONTE, "
                             "g.SOMA")
                  + kContagem
                  + QStringLiteral("from (select r.ANO_REF, r.MES_REF, ") + kSituacao
                  + QStringLiteral(" as SITUACAO, vf.CD_FUNCIONA, r.MATRICULA, r.CD_LOTA, l0.ESCOLA_SIOPE_ID, "
                                   "vf.HORAS_TRAB, r.CD_FONTE, c.CATEGORIA_PROF_SIOPE_ID as CAT, sum(r.SOMA) as SOMA "
                                   "from (select f.ANO_REF, f.MES_REF, f.MATRICULA, f.CD_LOTA, f.CD_FONTE, f.CD_CARGO, "
                                   "f.CD_ORGAO, sum(f.VL_TOTAL_PRO) as SOMA "
                                   "from FOLHA f join PROVENTOS p on p.CODIGO = f.CD_PROVENTO "
                                   "where f.ANO_REF = :ANO and f.MES_REF in (:MES1, :MES2) and p.CLASSIFICACAO = 'O' "
                                   "and f.VL_TOTAL_PRO > 0 "
                                   "group by f.ANO_REF, f.MES_REF, f.MATRICULA, f.CD_LOTA, f.CD_FONTE, f.CD_CARGO, "
                                   "f.CD_ORGAO) r "
                                   "join ORGAO o on o.CODIGO = r.CD_ORGAO "
                                   "join VINCULOS_FUNCIONARIO vf on vf.MATRICULA = r.MATRICULA "
                                   "join CARGOS c on c.CODIGO = r.CD_CARGO "
                                   "join VINCULOS v on v.CODIGO = vf.VINCULO "
                                   "left join LOTACAO l0 on l0.CODIGO = r.CD_LOTA "
                                   "where o.SIOPE = 'S' "
                                   "group by vf.SITUACAO_SIOPE, v.SITUACAO_SIOPE, r.MES_REF, r.ANO_REF, "
                                   "c.CATEGORIA_PROF_SIOPE_ID, l0.ESCOLA_SIOPE_ID, vf.CD_FUNCIONA, r.MATRICULA, "
                                   "r.CD_LOTA, vf.HORAS_TRAB, r.CD_FONTE) g "
                                   "join FUNCIONARIO fu on fu.MATRICULA = g.CD_FUNCIONA "
                                   "left join LOTACAO l on l.CODIGO = g.CD_LOTA "
                                   "left join ESCOLAS_SIOPE es on es.ID = g.ESCOLA_SIOPE_ID "
                                   "left join FONTE fo on fo.CODIGO = g.CD_FONTE "
                                   "order by fu.NOME, g.MATRICULA, g.MES_REF, g.CD_LOTA, g.CD_FONTE, es.ID, g.CAT, "
                                   "g.SITUACAO, g.HORAS_TRAB"),
              bimestre(p));
        const QString tipo = QStringLiteral("ERRO_FUNCIONARIO"), desc = QStringLiteral("Erros nos Funcionários :");
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Analisando dados dos Vínculos do Funcionário: "), n, totalDe(q));
            const QString comp = QStringLiteral(" na competência ") + txt(q, "ANO_REF") + u'/' + txt(q, "MES_REF");
            auto falta = [&](const QString& m) { e.adicionar(tipo, desc, txt(q, "MATRICULA"), txt(q, "NOME"), m + comp); };
            if (branco(txt(q, "SITUACAO")))
                falta(QStringLiteral("Situação Siope não informada"));
            const QString lotacao = txt(q, "CD_LOTA");
            if (branco(lotacao) || lotacao == QLatin1String("0"))
                falta(QStringLiteral("Lotação não informada"));
            else if (q.isNull(QStringLiteral("ESCOLA")))
                falta(QStringLiteral("Lotação ") + txt(q, "NOME_LOTACAO").trimmed()
                      + QStringLiteral(" não associada ao SIOPE"));
            if (txt(q, "HORAS_TRAB") == QLatin1String("0"))
                falta(QStringLiteral("Informe a Carga Horária Mensal de Trabalho para a"));
            if (valor(q, "SOMA") == sys::Currency())
                falta(QStringLiteral("Sem valor Base"));
            const QString fonte = txt(q, "CD_FONTE");
            if (branco(fonte) || fonte == QLatin1String("0"))
                falta(QStringLiteral("Fonte não informada"));
            else if (q.isNull(QStringLiteral("FONTE")))
                falta(QStringLiteral("Fonte informada não existe no cadastro de Fontes do Sistema"));
        }
    };
}

bool validainformacoes(const DbCtx& c, const Periodo& p, ErrosExportacao& erros, AndamentoExportacao& andamento)
{
    erros.limpar();
    for (const Verificacao& v : {ValidaVinculos(c), ValidaLotacoes(c), ValidaSetores(c), ValidaFontes(c),
                                 ValidaCargos(c, p), ValidaVinculosFuncionario(c, p)})
        v(erros, andamento);
    return erros.vazio();
}

// ------------------------------------------------------------------ lines

QString descSituacao(const QString& codigo)
{
    if (codigo == QLatin1String("1"))
        return QStringLiteral("EFETIVO");
    if (codigo == QLatin1String("2"))
        return QStringLiteral("TEMPORARIO");
    if (codigo == QLatin1String("3"))
        return QStringLiteral("PROFISSIONAL DA EDUCACAO EM ATIVIDADE ALHEIA A MDE");
    if (codigo == QLatin1String("4"))
        return QStringLiteral("OUTROS");
    return {};
}

QStringList colunasSiope()
{
    return {QStringLiteral("I"), QStringLiteral("NUM"), QStringLiteral("MES"), QStringLiteral("CPF"),
            QStringLiteral("NOME"), QStringLiteral("ESCODIGO"), QStringLiteral("ESDESCRICAO"),
            QStringLiteral("CARGAHORARIA"), QStringLiteral("TIPOCATEGORIA"), QStringLiteral("DESCRICAOTIPOCATEGORIA"),
            QStringLiteral("CATEGORIAPROFISSIONAL"), QStringLiteral("DESCRICAOCATEGORIA"), QStringLiteral("CODSITUACAO"),
            QStringLiteral("DESCSITUACAO"), QStringLiteral("SALARIOBASE"), QStringLiteral("TOTAL60"),
            QStringLiteral("TOTAL40"), QStringLiteral("TOTAL10"), QStringLiteral("TOTAL")};
}

namespace siope_impl {

// The selection at the grain of the register keys, narrow enough for the engine to sort
// cheaply: per month, bond, school, posting, hours, category, SIOPE source and situation, the
// base salary, the credits other than the thirteenth salary, the thirteenth-salary credits
// and, for a group that has them, the bond's advance discounts ('DT') of the whole bimester.
// The pay rows are summed per month, bond, posting, source and post first (FOLHA with the
// events only), and the registers joined to those sums. The rows come by month, person name
// and CPF; the names of schools, postings and categories are taken from the registers, and
// the lines are made per month and person (SelecaoSiope).
const QString kSelecao = QStringLiteral(
    "select x.MES_REF, fu.NOME, fu.CPF, x.MATRICULA, x.ESCOLA, x.CD_LOTA, x.HORAS_TRAB, x.CAT, x.FONTE_SIOPE, "
    "x.SITUACAO, x.SALARIOBASE, x.NORMAL, x.DECIMO, "
    "iif(x.TEMDS = 1, (select sum(d.VL_TOTAL_DSP) from FOLHA d where d.MATRICULA = x.MATRICULA "
    "and d.ANO_REF = :ANO and d.MES_REF in (:MES1, :MES2) and d.CPROV = 'DT'), null) as DT, "
    "count(*) over () as TOTAL_LINHAS "
    "from (select r.MES_REF, r.MATRICULA, vf.CD_FUNCIONA, l.ESCOLA_SIOPE_ID as ESCOLA, r.CD_LOTA, vf.HORAS_TRAB, "
    "c.CATEGORIA_PROF_SIOPE_ID as CAT, fo.FONTE_SIOPE, iif(vf.SITUACAO_SIOPE = 'S', '3', v.SITUACAO_SIOPE) as SITUACAO, "
    "sum(r.SALARIOBASE) as SALARIOBASE, sum(r.NORMAL) as NORMAL, sum(r.DECIMO) as DECIMO, max(r.TEMDS) as TEMDS "
    "from (select f.MES_REF, f.MATRICULA, f.CD_LOTA, f.CD_FONTE, f.CD_CARGO, "
    "sum(iif(f.CPROV in ('SB', 'HL'), f.VL_TOTAL_PRO, 0)) as SALARIOBASE, "
    "sum(iif(f.CPROV <> 'DS', f.VL_TOTAL_PRO, 0)) as NORMAL, "
    "sum(iif(f.CPROV = 'DS', f.VL_TOTAL_PRO, 0)) as DECIMO, max(iif(f.CPROV = 'DS', 1, 0)) as TEMDS "
    "from FOLHA f join PROVENTOS p on p.CODIGO = f.CD_PROVENTO "
    "where f.ANO_REF = :ANO and f.MES_REF in (:MES1, :MES2) and p.CLASSIFICACAO = 'O' and f.VL_TOTAL_PRO > 0 "
    "group by f.MES_REF, f.MATRICULA, f.CD_LOTA, f.CD_FONTE, f.CD_CARGO) r "
    "join FONTE fo on fo.CODIGO = r.CD_FONTE join LOTACAO l on l.CODIGO = r.CD_LOTA "
    "join CARGOS c on c.CODIGO = r.CD_CARGO join VINCULOS_FUNCIONARIO vf on vf.MATRICULA = r.MATRICULA "
    "join VINCULOS v on v.CODIGO = vf.VINCULO "
    "where fo.FONTE_SIOPE in ('01', '02', '03') and fo.INF_SIOPE = 'S' and l.ESCOLA_SIOPE_ID is not null "
    "and c.CATEGORIA_PROF_SIOPE_ID is not null "
    "group by r.MES_REF, r.MATRICULA, vf.CD_FUNCIONA, l.ESCOLA_SIOPE_ID, r.CD_LOTA, vf.HORAS_TRAB, "
    "c.CATEGORIA_PROF_SIOPE_ID, fo.FONTE_SIOPE, vf.SITUACAO_SIOPE, v.SITUACAO_SIOPE) x "
    "join FUNCIONARIO fu on fu.MATRICULA = x.CD_FUNCIONA "
    "order by x.MES_REF, fu.NOME, fu.CPF");

struct Escola
{
    QString codigo, descricao;
};
struct Categoria
{
    QString tipo, descTipo, codigo, descricao;
};

// The descriptive values that make a line, in the order the lines of a person's month follow.
struct ChaveLinha
{
    QString cpf, esCodigo, esDescricao, lotacao, fonte, situacao, horas, catCodigo, catTipo, catDesc, catDescTipo;
    auto tupla() const
    {
        return std::tie(cpf, esCodigo, lotacao, fonte, situacao, horas, catCodigo, catTipo, esDescricao, catDesc,
                        catDescTipo);
    }
    bool operator<(const ChaveLinha& o) const { return tupla() < o.tupla(); }
};

struct Somas
{
    sys::Currency base, fonte[3];
};

} // namespace siope_impl

struct SelecaoSiope::Impl
{
    DbCtx c;
    Periodo p;
    QryTemp q;
    QHash<qint64, Escola> escolas;
    QHash<qint64, Categoria> categorias;
    QHash<qint64, QString> lotacoes;
    bool temLinha = false; // q holds a row not yet taken into a block
    std::vector<LinhaSiope> bloco;
    std::size_t proximaDoBloco = 0;
    QString mesAnterior;
    qint64 num = 0;
    qint64 total = 0;
    Impl(const DbCtx& ctx, const Periodo& per) : c(ctx), p(per), q(ctx.tx) {}

    // The next month and person's rows merged into lines.
    bool lerBloco();
};

SelecaoSiope::SelecaoSiope(const DbCtx& c, const Periodo& p) : d(std::make_unique<Impl>(c, p))
{
    // The registers the lines name (a few hundred rows), read once.
    {
        QryTemp r(c.tx);
        abrir(c, r, QStringLiteral("select ID, CODIGO, DESCRICAO from ESCOLAS_SIOPE"));
        while (r.next())
            d->escolas.insert(r.value(0).toInt(), {txt(r, "CODIGO"), txt(r, "DESCRICAO")});
    }
    {
        QryTemp r(c.tx);
        abrir(c, r, QStringLiteral("select ID, CODIGOTIPOCATEGORIA, DESCRICAOTIPOCATEGORIA, CODIGOCATEGORIA, "
                                   "DESCRICAOCATEGORIA from TP_CATEGORIA_PROF_SIOPE"));
        while (r.next())
            d->categorias.insert(r.value(0).toInt(), {txt(r, "CODIGOTIPOCATEGORIA"), txt(r, "DESCRICAOTIPOCATEGORIA"),
                                                      txt(r, "CODIGOCATEGORIA"), txt(r, "DESCRICAOCATEGORIA")});
    }
    {
        QryTemp r(c.tx);
        abrir(c, r, QStringLiteral("select CODIGO, NOME from LOTACAO where ESCOLA_SIOPE_ID is not null"));
        while (r.next())
            d->lotacoes.insert(r.value(0).toInt(), txt(r, "NOME"));
    }
    abrir(c, d->q, kSelecao, bimestre(p));
    d->temLinha = d->q.next();
    if (d->temLinha)
        d->total = totalDe(d->q);
}

SelecaoSiope::~SelecaoSiope() = default;

qint64 SelecaoSiope::total() const { return d->total; }

bool SelecaoSiope::Impl::lerBloco()
{
    bloco.clear();
    proximaDoBloco = 0;
    if (!temLinha)
        return false;
    const QString mes = txt(q, "MES_REF"), nome = txt(q, "NOME");
    // Per line, its sums; per line and registration, the thirteenth salary's group, whose
    // advance discounts are taken once.
    std::map<ChaveLinha, Somas> linhas;
    std::map<std::pair<ChaveLinha, QString>, std::pair<sys::Currency, std::optional<sys::Currency>>> decimos;
    do {
        const auto escola = escolas.constFind(q.value(QStringLiteral("ESCOLA")).toInt());
        const auto categoria = categorias.constFind(q.value(QStringLiteral("CAT")).toInt());
        const int fonte = txt(q, "FONTE_SIOPE").toInt() - 1;
        if (escola == escolas.cend() || categoria == categorias.cend() || fonte < 0 || fonte > 2)
            continue; // a school or category the registers lack: the row has no line
        ChaveLinha k{txt(q, "CPF"), escola->codigo, escola->descricao,
                     lotacoes.value(q.value(QStringLiteral("CD_LOTA")).toInt()), txt(q, "FONTE_SIOPE"),
                     txt(q, "SITUACAO"), txt(q, "HORAS_TRAB"), categoria->codigo, categoria->tipo,
                     categoria->descricao, categoria->descTipo};
        Somas& so = linhas[k];
        so.base += valor(q, "SALARIOBASE");
        so.fonte[fonte] += valor(q, "NORMAL");
        if (!q.isNull(QStringLiteral("DT")) || q.value(QStringLiteral("DECIMO")).toCurrency() != sys::Currency()) {
            auto& dec = decimos[{k, txt(q, "MATRICULA")}];
            dec.first += valor(q, "DECIMO");
            dec.second = valor(q, "DT");
        }
    } while ((temLinha = q.next()) && txt(q, "MES_REF") == mes && txt(q, "NOME") == nome);
    for (const auto& [chave, dec] : decimos) {
        const int fonte = chave.first.fonte.toInt() - 1;
        linhas[chave.first].fonte[fonte] += dec.first - dec.second.value_or(sys::Currency());
    }
    for (const auto& [k, so] : linhas) {
        LinhaSiope l;
        l.MES = mes.rightJustified(2, u'0').left(2);
        l.CPF = k.cpf.left(11);
        l.NOME = nome.left(300);
        l.ESCODIGO = k.esCodigo.left(8);
        l.ESDESCRICAO = k.esDescricao.left(255);
        l.CARGAHORARIA = k.horas.left(3);
        l.TIPOCATEGORIA = k.catTipo.left(1);
        l.DESCRICAOTIPOCATEGORIA = k.catDescTipo.left(255);
        l.CATEGORIAPROFISSIONAL = k.catCodigo.left(2);
        l.DESCRICAOCATEGORIA = k.catDesc.left(255);
        if (p.ano.toInt() > 2017) {
            l.CODSITUACAO = k.situacao.left(1);
            l.DESCSITUACAO = descSituacao(k.situacao).left(60);
        }
        l.SALARIOBASE = so.base == sys::Currency() ? sys::Currency::fromCents(1) : so.base;
        l.TOTAL10 = so.fonte[0];
        l.TOTAL40 = so.fonte[1];
        l.TOTAL60 = so.fonte[2];
        l.TOTAL = l.TOTAL10 + l.TOTAL40 + l.TOTAL60;
        bloco.push_back(std::move(l));
    }
    return true;
}

bool SelecaoSiope::proxima(LinhaSiope& l)
{
    while (d->proximaDoBloco >= d->bloco.size())
        if (!d->lerBloco())
            return false;
    l = std::move(d->bloco[d->proximaDoBloco++]);
    if (l.MES != d->mesAnterior) {
        d->mesAnterior = l.MES;
        d->num = 0;
    }
    l.NUM = QString::number(d->num++);
    return true;
}

// ------------------------------------------------------------------ lookups

namespace siope_impl {

sys::Currency somaCreditos(const DbCtx& c, const QString& cpf, const QString& ano, const QString& mes, bool base)
{
    QryTemp q(c.tx);
    abrir(c, q,
          QStringLiteral("select sum(f.VL_TOTAL_PRO) as SOMA from FOLHA f join PROVENTOS p on p.CODIGO = f.CD_PROVENTO "
                         "join VINCULOS_FUNCIONARIO vf on vf.MATRICULA = f.MATRICULA "
                         "join FUNCIONARIO fu on fu.MATRICULA = vf.CD_FUNCIONA "
                         "where fu.CPF = :CPF and f.ANO_REF = :ANO and f.MES_REF = :MES and p.CLASSIFICACAO = 'O' "
                         "and f.VL_TOTAL_PRO > 0")
              + (base ? QStringLiteral(" and f.CPROV in ('SB', 'HL')") : QString()),
          {{QStringLiteral("CPF"), cpf}, {QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}});
    return q.next() ? valor(q, "SOMA") : sys::Currency();
}

} // namespace siope_impl

sys::Currency geraValor(const DbCtx& c, const QString& cpf, const QString& ano, const QString& mes)
{
    return somaCreditos(c, cpf, ano, mes, false);
}

sys::Currency geraSalarioBase(const DbCtx& c, const QString& cpf, const QString& ano, const QString& mes)
{
    const sys::Currency s = somaCreditos(c, cpf, ano, mes, true);
    return s == sys::Currency() ? sys::Currency::fromCents(1) : s;
}

// ------------------------------------------------------------------ the run

SaidaSiope gerar(const DbCtx& c, const ParametrosSiope& p, AndamentoExportacao& andamento,
                 const std::function<void(const ErrosExportacao&)>& mostrarErros)
{
    SaidaSiope s;
    if (p.arquivo.isEmpty() || p.ano.isEmpty()) {
        aviso(c, kInformeAnoBimestre);
        return s;
    }
    const QFileInfo destino(p.arquivo);
    if (!data::componenteValido(destino.fileName())) {
        aviso(c, QStringLiteral("O nome do arquivo \"%1\" não é válido.").arg(destino.fileName()));
        return s;
    }
    if (destino.exists() && !QFile::remove(p.arquivo)) {
        aviso(c, kArquivoEmUso);
        return s;
    }
    const Periodo per = periodo(p.ano, p.bimestre);
    try {
        if (!statusfolha(c, per))
            return s;
        if (!validainformacoes(c, per, s.erros, andamento)) {
            s.resultado = ResultadoSiope::ComErros;
            if (mostrarErros)
                mostrarErros(s.erros);
            return s;
        }

        SelecaoSiope selecao(c, per);
        LinhaSiope linha;
        if (!selecao.proxima(linha)) {
            s.resultado = ResultadoSiope::SemLinhas;
            return s;
        }
        UMalaDireta::LinhasCSV linhas;
        for (const QString& nome : colunasSiope()) {
            UMalaDireta::ColunaCSV col;
            col.nome = nome;
            col.tipo = nome.startsWith(QLatin1String("TOTAL")) || nome == QLatin1String("SALARIOBASE")
                           ? UMalaDireta::TipoColunaCSV::Valor
                           : UMalaDireta::TipoColunaCSV::Texto;
            linhas.colunas.push_back(col);
        }
        bool pendente = true; // the line read above is the first to write
        qint64 n = 0;
        linhas.proxima = [&](std::vector<report::Value>& v) {
            if (!pendente && !selecao.proxima(linha))
                return false;
            pendente = false;
            if (linha.TOTAL < sys::Currency())
                aviso(c, QStringLiteral("Servidor negativo ") + linha.NOME);
            v = {linha.I, linha.NUM, linha.MES, linha.CPF, linha.NOME, linha.ESCODIGO, linha.ESDESCRICAO,
                 linha.CARGAHORARIA, linha.TIPOCATEGORIA, linha.DESCRICAOTIPOCATEGORIA, linha.CATEGORIAPROFISSIONAL,
                 linha.DESCRICAOCATEGORIA, linha.CODSITUACAO, linha.DESCSITUACAO, linha.SALARIOBASE, linha.TOTAL60,
                 linha.TOTAL40, linha.TOTAL10, linha.TOTAL};
            ++n;
            return true;
        };
        UMalaDireta::OpcoesCSV o;
        o.formatoData = QStringLiteral("DD.MM.YYYY");
        o.formatoMoeda = QStringLiteral("###,###,##0.00");
        o.mensagem = true; // a failed write is reported
        o.titulo = true;
        o.vlrExtenso = true;
        o.caixaExtenso = false;
        o.virgulaPorPonto = false;
        // Written under a temporary name beside the file, put in place only when complete.
        const QString temporario = p.arquivo + QStringLiteral(".tmp");
        QFile::remove(temporario);
        MensagensAdiadas mensagens(c.env.mensagens);
        try {
            UMalaDireta::GeraCSV2(temporario, o, linhas, mensagens, [&](int pos, int) {
                andamento.passo(QStringLiteral("Registro "), pos, selecao.total());
            });
        } catch (const UMalaDireta::ErroCSV&) {
            s.resultado = ResultadoSiope::Falhou; // reported by the writer, the file removed
            return s;
        }
        if (!QFile::rename(temporario, p.arquivo)) {
            QFile::remove(temporario);
            aviso(c, QStringLiteral("Erro na geração do Arquivo\rNão foi possível gravar \"%1\".").arg(p.arquivo));
            s.resultado = ResultadoSiope::Falhou;
            return s;
        }
        mensagens.liberar();
        s.linhas = n;
        s.resultado = ResultadoSiope::Gerada;
    } catch (const data::MessageShownError&) {
        s.resultado = ResultadoSiope::Falhou; // SelectSQL has shown its message
    } catch (const std::exception& e) {
        aviso(c, QStringLiteral("Erro na geração do Arquivo\r") + QString::fromUtf8(e.what()));
        s.resultado = ResultadoSiope::Falhou;
    }
    return s;
}

} // namespace courts::siope
