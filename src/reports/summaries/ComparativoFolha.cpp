#include "reports/summaries/ComparativoFolha.h"

#include "platform/report/RowSpool.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace summaries {

namespace {
namespace comparativo_impl {

const sys::Currency kTolerancia = *sys::Currency::parse(QStringLiteral("0.10"));

// The columns of a pay row's structure in the rows statement, in AtributoEstrutura order.
const char* const kCodigos[NumAtributos] = {"F.CD_ORGAO", "F.CD_SETOR", "F.CD_LOTA", "F.CD_CARGO",
                                            "F.VINCULO",  "F.CD_FONTE", "F.CD_DEPTO"};

// The movement lines' order and captions.
struct Movimento
{
    AtributoEstrutura atributo;
    const char* anterior;
    const char* atual;
};
const Movimento kMovimentos[] = {
    {AtOrgao, "Órgão anterior: ", "  Órgão atual :"},   {AtSetor, "Setor anterior: ", "  Setor atual :"},
    {AtCargo, "Cargo anterior: ", "  Cargo atual :"},   {AtLotacao, "Lot.  anterior: ", "  Lot.  atual :"},
    {AtVinculo, "Vinc. anterior: ", "  Vinc. atual :"}, {AtFonte, "Fonte anterior: ", "  Fonte atual :"},
    {AtDepto, "Depto anterior: ", "  Depto atual :"},
};

QString textoCodigo(const std::optional<std::int64_t>& c)
{
    return c ? QString::number(*c) : QString();
}

QString parteMovimento(const std::optional<std::int64_t>& codigo, const QString& nome)
{
    return FuncaoGeral::PadleftChar(textoCodigo(codigo), u' ', 3) + QStringLiteral("-")
           + FuncaoGeral::PadRightChar(nome.left(30), u' ', 30);
}

bool ignorado(const EventoComparado& e, const ParametrosComparativo& p)
{
    if (p.somenteFixos && !e.fixo)
        return true;
    const QString codigo = QString::number(e.evento);
    return std::any_of(p.eventosIgnorados.begin(), p.eventosIgnorados.end(),
                       [&](const QString& c) { return c.trimmed() == codigo; });
}

std::optional<std::int64_t> codigoDe(const db::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

} // namespace comparativo_impl
} // namespace

using namespace comparativo_impl;

QString validarCompetenciasComparativo(const QString& anoAtual, const QString& mesAtual, const QString& anoAnterior,
                                       const QString& mesAnterior)
{
    const QString atual = anoAtual.trimmed() + mesAtual.left(2);
    const QString anterior = anoAnterior.trimmed() + mesAnterior.left(2);
    if (anoAnterior.trimmed().isEmpty() || mesAnterior.left(2).trimmed().isEmpty() || !(atual > anterior))
        return QStringLiteral("As competências selecionadas estão inválidas.");
    return {};
}

sys::Currency EventoComparado::valor(const QString& competencia) const
{
    const auto it = valores.find(competencia);
    return it == valores.end() ? sys::Currency() : it->second;
}

VinculoComparado compararVinculo(const std::vector<PagamentoComparado>& pagamentos, const ParametrosComparativo& p)
{
    VinculoComparado r;
    const QString atual = p.competenciaAtual();
    const QString anterior = p.competenciaAnterior();
    for (const PagamentoComparado& pg : pagamentos) {
        EventoComparado* alvo = nullptr;
        for (EventoComparado& e : r.eventos)
            if (e.evento == pg.evento && e.valor(pg.competencia).isZero()) {
                alvo = &e;
                break;
            }
        if (!alvo) {
            r.eventos.push_back(EventoComparado{pg.evento, pg.nomeEvento, pg.credito, pg.ordem, pg.fixo, {}});
            alvo = &r.eventos.back();
        }
        alvo->valores[pg.competencia] = pg.valor;
        if (pg.competencia == atual) {
            r.atual = pg.estrutura;
        } else {
            r.anterior = pg.estrutura;
        }
    }

    for (const EventoComparado& e : r.eventos) {
        if (ignorado(e, p))
            continue;
        if ((e.valor(atual) - e.valor(anterior)).abs() > kTolerancia) {
            r.listado = true;
            break;
        }
    }
    for (int a = 0; a < NumAtributos; ++a) {
        if (!r.anterior.codigo[a]) {
            r.anterior.codigo[a] = r.atual.codigo[a];
            r.anterior.nome[a] = r.atual.nome[a];
        }
        if (!r.atual.codigo[a]) {
            r.atual.codigo[a] = r.anterior.codigo[a];
            r.atual.nome[a] = r.anterior.nome[a];
        }
        if (p.ignorarMovimento[a]) {
            r.anterior.codigo[a] = r.atual.codigo[a];
            r.anterior.nome[a] = r.atual.nome[a];
        }
        if (r.anterior.codigo[a] != r.atual.codigo[a])
            r.listado = true;
    }
    return r;
}

QStringList linhasMovimentacao(const EstruturaFolha& anterior, const EstruturaFolha& atual)
{
    QStringList linhas;
    for (const Movimento& m : kMovimentos) {
        const int a = m.atributo;
        if (textoCodigo(anterior.codigo[a]) == textoCodigo(atual.codigo[a]))
            continue;
        linhas << QString::fromUtf8(m.anterior) + parteMovimento(anterior.codigo[a], anterior.nome[a])
                      + QString::fromUtf8(m.atual) + parteMovimento(atual.codigo[a], atual.nome[a]);
    }
    return linhas;
}

QStringList colunasComparativo()
{
    return {QStringLiteral("MATRICULA"),  QStringLiteral("NOME_FUNC"),   QStringLiteral("VINCULO"),
            QStringLiteral("HORAS_TRAB"), QStringLiteral("DTA_ADMISS"),  QStringLiteral("CD_CARGO"),
            QStringLiteral("CARGO"),      QStringLiteral("CD_ORGAO"),    QStringLiteral("ORGAO"),
            QStringLiteral("CD_SETOR"),   QStringLiteral("SETOR"),       QStringLiteral("TIPOFOLHA"),
            QStringLiteral("CD_PROVENTO"), QStringLiteral("EVENTO"),     QStringLiteral("TIPO"),
            QStringLiteral("ORDEM"),      QStringLiteral("VL_ANTERIOR"), QStringLiteral("VL_ATUAL"),
            QStringLiteral("DIF"),        QStringLiteral("TOTAL"),       QStringLiteral("MOVIMENTACOES"),
            QStringLiteral("LIQ_ANTERIOR"), QStringLiteral("LIQ_ATUAL")};
}

namespace {
namespace comparativo_impl {

// The bond's data printed in its heading.
// What the report shows of a bond besides its rows.
struct DadosVinculo
{
    QString nome;
    report::Value horas;
    report::Value admissao;
};

// The selection of the bonds: the typed codes over the pay rows, the bond types and the bank over the bond.
data::CondicaoFiltro selecao(const ParametrosComparativo& p)
{
    data::FiltroBaseEscolhas e = p.escolhas;
    e.filtrarVinculos = false;
    data::CondicaoFiltro c;
    c.sql = QStringLiteral(" AND F.ANO_REF BETWEEN :CMP_ANO_ANT AND :CMP_ANO_ATU"
                           " AND F.ANO_REF || F.MES_REF BETWEEN :CMP_ANT AND :CMP_ATU"
                           " AND F.TIPOFOLHA = :CMP_TIPO AND NOT F.TIPOFOLHA = 'P'");
    c.params = {{QStringLiteral("CMP_ANO_ANT"), db::Value(p.anoAnterior)},
                {QStringLiteral("CMP_ANO_ATU"), db::Value(p.anoAtual)},
                {QStringLiteral("CMP_ANT"), db::Value(p.competenciaAnterior())},
                {QStringLiteral("CMP_ATU"), db::Value(p.competenciaAtual())},
                {QStringLiteral("CMP_TIPO"), db::Value(p.tipoFolha)}};
    data::FiltroLista tipos;
    tipos.excluir = false;
    for (std::int64_t v : p.escolhas.vinculos)
        tipos.codigos << QString::number(v);
    if (p.escolhas.filtrarVinculos) {
        if (tipos.codigos.isEmpty())
            throw data::FiltroBaseErro(data::validarEscolhas(p.escolhas));
        c.append(data::condicaoLista(QStringLiteral("VF.VINCULO"), tipos, QStringLiteral("CMP_VINC"), false));
    }
    c.append(data::filtroBase(e, data::FiltroSobre::Folha, false));
    if (e.avancado)
        c.append(data::filtroBanco(e));
    else if (!p.banco.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND VF.BANCO = :CMP_BANCO");
        c.params.push_back({QStringLiteral("CMP_BANCO"), FuncaoGeral::ParamTexto(p.banco.trimmed(), 3)});
    }
    return c;
}

} // namespace comparativo_impl
} // namespace

ResultadoComparativo compararFolhas(const FuncaoGeral::DbCtx& c, const ParametrosComparativo& p,
                                    const Progresso& progresso, bool* cancelado)
{
    if (cancelado)
        *cancelado = false;
    ResultadoComparativo r;
    r.linhas = report::DataSource(colunasComparativo());
    const data::CondicaoFiltro sel = selecao(p);

    // The bonds with a pay row of the interval that matches the selection, by registration:
    // only their registrations are kept, the rest comes with their rows.
    std::vector<QString> vinculos;
    {
        auto qv = FuncaoGeral::CriaQryTemp(c.tx);
        FuncaoGeral::SelectSQL(
            *qv,
            QStringLiteral("SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF "
                           "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                           "JOIN MUNICIPIO M ON M.COD_IBGE = FUNC.COD_IBGE "
                           "JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                           "JOIN SETOR S ON S.CODIGO = VF.SETOR JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                           "JOIN FONTE FO ON FO.CODIGO = VF.FONTE JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO "
                           "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                           "WHERE EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA")
                + sel.sql + QStringLiteral(") ORDER BY VF.MATRICULA"),
            sel.params, false, c.env);
        ++r.comandos;
        while (qv->next())
            vinculos.push_back(qv->value(0).toString());
    }
    r.vinculos = int(vinculos.size());
    if (vinculos.empty())
        return r;

    // The names of the structure codes and the events, read once.
    std::array<QHash<std::int64_t, QString>, NumAtributos> nomes;
    const char* const tabelas[NumAtributos] = {"ORGAO", "SETOR", "LOTACAO", "CARGOS", "VINCULOS", "FONTE", "DEPARTAMENTO"};
    for (int a = 0; a < NumAtributos; ++a) {
        auto q = FuncaoGeral::CriaQryTemp(c.tx);
        FuncaoGeral::SelectSQL(*q, QStringLiteral("SELECT CODIGO, NOME FROM %1").arg(QString::fromLatin1(tabelas[a])), {},
                               false, c.env);
        ++r.comandos;
        while (q->next())
            nomes[a].insert(q->value(0).toInt(), q->value(1).toString());
    }
    struct Evento
    {
        QString nome, ordem;
        bool credito, fixo;
    };
    QHash<std::int64_t, Evento> eventos;
    {
        auto q = FuncaoGeral::CriaQryTemp(c.tx);
        FuncaoGeral::SelectSQL(*q, QStringLiteral("SELECT CODIGO, NOME, TIPO, ORDEM, FIXO FROM PROVENTOS "
                                                  "WHERE ACUM_LIQUIDO = 'S'"),
                               {}, false, c.env);
        ++r.comandos;
        while (q->next())
            eventos.insert(q->value(0).toInt(), Evento{q->value(1).toString(), q->value(3).toString(),
                                                       q->value(2).toString() == u"+", q->value(4).toString() != u"N"});
    }

    // Every pay row of the interval and type, by registration: each bond's rows are read
    // through its registration's index as the bonds come in order (nothing sorted but a
    // bond's own rows, here), with the bond's name, hours and admission.
    QString colunas;
    for (int a = 0; a < NumAtributos; ++a)
        colunas += QStringLiteral(", %1").arg(QString::fromLatin1(kCodigos[a]));
    auto qp = FuncaoGeral::CriaQryTemp(c.tx);
    FuncaoGeral::SelectSQL(
        *qp,
        QStringLiteral("SELECT VF.MATRICULA, F.ANO_REF || CASE WHEN F.TIPODECIMO = 'F' THEN '13' ELSE F.MES_REF END, "
                       "F.CD_PROVENTO, COALESCE(F.VL_TOTAL_PRO, 0), COALESCE(F.VL_TOTAL_DSP, 0)")
            + colunas
            + QStringLiteral(", F.CODIGO, FUNC.NOME, VF.HORAS_TRAB, VF.DAT_ADMISS FROM VINCULOS_FUNCIONARIO VF "
                             "LEFT JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                             "LEFT JOIN FOLHA F ON F.MATRICULA = VF.MATRICULA "
                             "AND F.ANO_REF BETWEEN :CMP_ANO_ANT AND :CMP_ANO_ATU "
                             "AND F.ANO_REF || F.MES_REF BETWEEN :CMP_ANT AND :CMP_ATU AND F.TIPOFOLHA = :CMP_TIPO "
                             "ORDER BY VF.MATRICULA"),
        {{QStringLiteral("CMP_ANO_ANT"), db::Value(p.anoAnterior)},
         {QStringLiteral("CMP_ANO_ATU"), db::Value(p.anoAtual)},
         {QStringLiteral("CMP_ANT"), db::Value(p.competenciaAnterior())},
         {QStringLiteral("CMP_ATU"), db::Value(p.competenciaAtual())},
         {QStringLiteral("CMP_TIPO"), db::Value(p.tipoFolha)}},
        false, c.env);
    ++r.comandos;
    const int kColCodigo = 5 + NumAtributos;

    bool temLinha = qp->next();
    std::vector<std::pair<std::int64_t, PagamentoComparado>> lidos; // a bond's rows by their CODIGO
    std::vector<PagamentoComparado> pagamentos;
    // The listed lines wait in a temporary file; only their sort keys and places stay here.
    struct Listada
    {
        QString matricula, tipo, ordem;
        report::RowSpool::Place lugar;
    };
    auto spool = std::make_shared<report::RowSpool>();
    std::vector<Listada> listadas;
    const QString credito = QStringLiteral("C"), debito = QStringLiteral("D");
    int posicao = 0;
    const QString atual = p.competenciaAtual(), anterior = p.competenciaAnterior();
    for (const QString& matricula : vinculos) {
        // Rows of registrations before this bond belong to bonds not selected.
        while (temLinha && qp->value(0).toString() < matricula)
            temLinha = qp->next();
        lidos.clear();
        DadosVinculo v;
        bool dados = false;
        while (temLinha && qp->value(0).toString() == matricula) {
            if (!dados) {
                v = {qp->value(kColCodigo + 1).toString(), data::valorRelatorio(qp->value(kColCodigo + 2)),
                     data::valorRelatorio(qp->value(kColCodigo + 3))};
                dados = true;
            }
            const auto ev = qp->value(kColCodigo).isNull() ? eventos.constEnd() : eventos.constFind(qp->value(2).toInt());
            // Only the events that count in net pay.
            if (ev != eventos.constEnd()) {
                PagamentoComparado pg;
                pg.competencia = qp->value(1).toString();
                pg.evento = ev.key();
                pg.nomeEvento = ev->nome;
                pg.credito = ev->credito;
                pg.ordem = ev->ordem;
                pg.fixo = ev->fixo;
                pg.valor = pg.credito ? qp->value(3).toCurrency() : qp->value(4).toCurrency();
                for (int a = 0; a < NumAtributos; ++a) {
                    pg.estrutura.codigo[a] = codigoDe(qp->value(5 + a));
                    if (pg.estrutura.codigo[a])
                        pg.estrutura.nome[a] = nomes[a].value(*pg.estrutura.codigo[a]);
                }
                lidos.emplace_back(qp->value(kColCodigo).toInt(), std::move(pg));
            }
            temLinha = qp->next();
        }
        // The bond's rows by competence, then as written.
        std::sort(lidos.begin(), lidos.end(), [](const auto& a, const auto& b) {
            return std::tie(a.second.competencia, a.first) < std::tie(b.second.competencia, b.first);
        });
        pagamentos.clear();
        for (auto& l : lidos)
            pagamentos.push_back(std::move(l.second));
        const VinculoComparado vc = compararVinculo(pagamentos, p);
        if (vc.listado) {
            ++r.listados;
            sys::Currency liqAnt, liqAtu;
            for (const EventoComparado& e : vc.eventos) {
                if (e.credito) {
                    liqAnt += e.valor(anterior);
                    liqAtu += e.valor(atual);
                } else {
                    liqAnt -= e.valor(anterior);
                    liqAtu -= e.valor(atual);
                }
            }
            const QString movimentos = linhasMovimentacao(vc.anterior, vc.atual).join(u'\n');
            const auto cod = [](const std::optional<std::int64_t>& x) -> report::Value {
                return x ? report::Value(*x) : report::Value();
            };
            for (const EventoComparado& e : vc.eventos) {
                sys::Currency total;
                for (const auto& [comp, valor] : e.valores)
                    total += valor;
                const QString& tipo = e.credito ? credito : debito;
                const report::RowSpool::Place lugar = spool->append(
                    {matricula, v.nome, vc.atual.nome[AtVinculo], v.horas, v.admissao, cod(vc.atual.codigo[AtCargo]),
                     vc.atual.nome[AtCargo], cod(vc.atual.codigo[AtOrgao]), vc.atual.nome[AtOrgao],
                     cod(vc.atual.codigo[AtSetor]), vc.atual.nome[AtSetor], p.tipoFolhaTexto, e.evento, e.nomeEvento,
                     tipo, e.ordem, e.valor(anterior), e.valor(atual), e.valor(atual) - e.valor(anterior), total,
                     movimentos, liqAnt, liqAtu});
                listadas.push_back({matricula, tipo, e.ordem, lugar});
            }
        }
        ++posicao;
        if (progresso.avancar && !progresso.avancar(posicao, r.vinculos)) {
            if (cancelado)
                *cancelado = true;
            r.linhas = report::DataSource(colunasComparativo());
            r.listados = 0;
            return r;
        }
    }
    // Credits before debits, then the event's order as text; an event's rows keep their order.
    std::stable_sort(listadas.begin(), listadas.end(), [](const Listada& a, const Listada& b) {
        return std::tie(a.matricula, a.tipo, a.ordem) < std::tie(b.matricula, b.tipo, b.ordem);
    });
    std::vector<report::RowSpool::Place> ordem;
    ordem.reserve(listadas.size());
    for (const Listada& l : listadas)
        ordem.push_back(l.lugar);
    listadas = {};
    r.linhas = report::RowSpool::cursor(std::move(spool), colunasComparativo(), std::move(ordem));
    return r;
}

} // namespace summaries
