#include "reports/listings/reports/TRptSalFunc.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeral.h"
#include "data/reports/TRptPer.h"

namespace listings::reports {

namespace {
namespace rptsalfunc_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::DataSource;
using report::Element;
using report::Font;
using report::Value;

const QString kDetalhe = QStringLiteral("###,###,###.00");
const QString kTotal = QStringLiteral("###,###,##0.00");

Font fonteSF(bool negrito = false) { return Font::arial(8, negrito); }

Element rotuloSF(const QString& t, double x, double y, double w, bool negrito = true, Align a = Align::Left)
{
    return Element::label(t, QRectF(x, y, w, 4), a).withFont(fonteSF(negrito));
}

std::int64_t codigo(const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    if (const auto* s = std::get_if<QString>(&v))
        return s->trimmed().toLongLong();
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return c->raw() / sys::Currency::Scale;
    return -1;
}

QHash<std::int64_t, QString> nomes(db::Transaction& tx, const char* tabela)
{
    QHash<std::int64_t, QString> r;
    db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME FROM %1").arg(QString::fromLatin1(tabela)));
    q.execute();
    while (q.next())
        r.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    return r;
}

struct Nivel
{
    const char* coluna;
    QHash<std::int64_t, QString> RegistrosSalFunc::*tabela;
};
const Nivel kNiveis[] = {{"CD_ORGAO", &RegistrosSalFunc::orgaos},
                         {"CD_FONTE", &RegistrosSalFunc::fontes},
                         {"CD_SETOR", &RegistrosSalFunc::setores},
                         {"CD_LOTA", &RegistrosSalFunc::lotacoes}};

QString rotuloGrupo(const QString& campo)
{
    if (campo == u"CD_ORGAO")
        return QStringLiteral("Órgão: ");
    if (campo == u"CD_FONTE")
        return QStringLiteral("Fonte: ");
    if (campo == u"CD_LOTA")
        return QStringLiteral("Lotação: ");
    if (campo == u"CD_SETOR")
        return QStringLiteral("Setor: ");
    return QStringLiteral("Órg./Set./Lot.: ");
}

} // namespace rptsalfunc_impl
} // namespace

RegistrosSalFunc RegistrosSalFunc::ler(db::Transaction& tx, const OpcoesSalFunc& o)
{
    using namespace rptsalfunc_impl;
    RegistrosSalFunc r;
    const QStringList campos = o.campoAgrupamento.split(u';', Qt::SkipEmptyParts);
    if (campos.contains(QStringLiteral("CD_ORGAO")))
        r.orgaos = nomes(tx, "ORGAO");
    if (campos.contains(QStringLiteral("CD_FONTE")))
        r.fontes = nomes(tx, "FONTE");
    if (campos.contains(QStringLiteral("CD_SETOR")))
        r.setores = nomes(tx, "SETOR");
    if (campos.contains(QStringLiteral("CD_LOTA")))
        r.lotacoes = nomes(tx, "LOTACAO");
    if (o.filtro && !o.vinculos.isEmpty()) {
        data::FiltroLista tipos;
        tipos.excluir = false;
        for (std::int64_t v : o.vinculos)
            tipos.codigos << QString::number(v);
        const data::CondicaoFiltro c = data::condicaoLista(QStringLiteral("CODIGO"), tipos, QStringLiteral("SV"), false);
        db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS WHERE 1 = 1") + c.sql
                            + QStringLiteral(" ORDER BY CODIGO"));
        for (const auto& [n, v] : c.params)
            q.bind(n, v);
        q.execute();
        while (q.next())
            r.vinculos << qMakePair(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    }
    return r;
}

QStringList TRptSalFunc::linhasGrupo(const OpcoesSalFunc& o, const RegistrosSalFunc& reg, const report::DataSource& d,
                                     int row)
{
    using namespace rptsalfunc_impl;
    QStringList linhas;
    for (const QString& campo : o.campoAgrupamento.split(u';', Qt::SkipEmptyParts))
        for (const Nivel& n : kNiveis)
            if (campo == QLatin1String(n.coluna)) {
                const std::int64_t c = codigo(d.value(row, campo));
                const auto& tabela = reg.*(n.tabela);
                if (tabela.contains(c))
                    linhas << QString::number(c) + QStringLiteral(" - ") + tabela.value(c);
            }
    return linhas;
}

report::Report TRptSalFunc::definicao(const OpcoesSalFunc& o, const RegistrosSalFunc& reg,
                                      const report::EntityInfo& entidade)
{
    using namespace rptsalfunc_impl;
    report::Report r;
    r.title = titulo();
    r.page = report::PageSetup::a4();
    const double W = r.width();
    report::FrameOptions fo;
    fo.title = titulo();
    report::addPageFrame(r, entidade, fo);
    const bool agrupado = !o.campoAgrupamento.isEmpty();

    // The filter band, once under the first page's header.
    if (o.filtro) {
        Band f(QStringLiteral("filtros"), BandKind::Title, 0);
        double y = 0.5;
        f.add(rotuloSF(QStringLiteral("FILTROS:"), 0, y, 30));
        y += 4.5;
        const auto par = [&](const QString& t, const QString& v, double x) {
            f.add(rotuloSF(t, x, y, 20));
            f.add(rotuloSF(v, x + 20, y, W / 2 - 22, false));
        };
        const QString todos = QStringLiteral("TODOS"), todas = QStringLiteral("TODAS");
        par(QStringLiteral("ÓRGÃO:"), o.orgao.isEmpty() ? todos : o.orgao, 0);
        par(QStringLiteral("FONTE:"), o.fonte.isEmpty() ? todas : o.fonte, W / 2);
        y += 4;
        par(QStringLiteral("DEPTO:"), o.depto.isEmpty() ? todos : o.depto, 0);
        par(QStringLiteral("SETOR:"), o.setor.isEmpty() ? todos : o.setor, W / 2);
        y += 4;
        par(QStringLiteral("LOTAÇÃO:"), o.lotacao.isEmpty() ? todas : o.lotacao, 0);
        par(QStringLiteral("CARGO:"), o.cargo.isEmpty() ? todos : o.cargo, W / 2);
        y += 4;
        f.add(rotuloSF(QStringLiteral("VÍNCULOS:"), 0, y, 20));
        for (const QString& l : data::reports::TRptPer::linhasVinculos(reg.vinculos)) {
            f.add(Element::label(l, QRectF(20, y, W - 20, 4)).withFont(Font::courier(8)));
            y += 4;
        }
        if (reg.vinculos.isEmpty())
            y += 4;
        f.add(rotuloSF(QStringLiteral("SALÁRIO MÍNIMO: ") + report::formatNumber(o.sal1, kTotal), 0, y, W / 3, false));
        f.add(rotuloSF(QStringLiteral("SALÁRIO MÁXIMO: ") + report::formatNumber(o.sal2, kTotal), W / 3, y, W / 3, false));
        f.add(rotuloSF(QStringLiteral("TIPO DE SALÁRIO ") + o.tipoSalario, 2 * W / 3, y, W / 3, false));
        y += 4.5;
        f.add(Element::hline(0, y, W));
        f.height = y + 0.5;
        r.addBand(f);
    }

    report::Group comp;
    comp.name = QStringLiteral("competencia");
    comp.fields = {QStringLiteral("COMP")};
    comp.pageBreakAfter = true;
    report::Group grupo;
    grupo.name = QStringLiteral("grupo");
    grupo.fields = o.campoAgrupamento.split(u';', Qt::SkipEmptyParts);
    grupo.pageBreakBefore = o.quebra && agrupado;
    r.groups << comp << grupo;
    for (int nivel : {0, 1}) {
        report::Aggregate n;
        n.name = QStringLiteral("linhas%1").arg(nivel);
        n.kind = report::AggregateKind::Count;
        n.resetGroup = nivel;
        report::Aggregate s;
        s.name = QStringLiteral("valor%1").arg(nivel);
        s.field = QStringLiteral("VL_TOTAL");
        s.resetGroup = nivel;
        r.aggregates << n << s;
    }

    {
        Band h(QStringLiteral("cabCompetencia"), BandKind::GroupHeader, 5.5, 0);
        h.add(rotuloSF(QStringLiteral("Competência:"), 0, 0.5, 22));
        h.add(Element::expr(
                  [](const DataSource& d, int row) -> Value {
                      const Value& v = d.value(row, QStringLiteral("COMP"));
                      const auto* s = std::get_if<QString>(&v);
                      return FuncaoGeral::Comp_Extenso(s ? s->trimmed() : QString());
                  },
                  QRectF(22, 0.5, 60, 4))
                  .withFont(fonteSF())
                  .named(QStringLiteral("competencia")));
        h.add(rotuloSF(QStringLiteral("Tipo de Folha:"), 90, 0.5, 24));
        h.add(rotuloSF(o.tipoFolha, 114, 0.5, W - 114, false).named(QStringLiteral("tipoFolha")));
        r.addBand(h);
    }
    if (agrupado) {
        Band h(QStringLiteral("cabGrupo"), BandKind::GroupHeader, 5, 1);
        h.add(rotuloSF(rotuloGrupo(o.campoAgrupamento), 0, 0.5, 28));
        const RegistrosSalFunc* rg = &reg;
        h.add(Element::memo(QString(), QRectF(28, 0.5, W - 28, 4))
                  .withFont(fonteSF(true))
                  .named(QStringLiteral("memo")));
        h.beforePrint = [o, rg](report::PrintContext& ctx) {
            ctx.band->element(QStringLiteral("memo"))->text =
                TRptSalFunc::linhasGrupo(o, *rg, *ctx.data, ctx.row).join(u'\n');
        };
        r.addBand(h);
    }
    {
        Band h(QStringLiteral("titulos"), BandKind::ColumnHeader, 5, 1);
        h.add(rotuloSF(QStringLiteral("Matrícula"), 0, 0.5, 20));
        h.add(rotuloSF(QStringLiteral("Funcionário"), 21, 0.5, 90));
        h.add(rotuloSF(QStringLiteral("Admissão"), 112, 0.5, 20));
        h.add(rotuloSF(QStringLiteral("CPF"), 134, 0.5, 28));
        h.add(rotuloSF(QStringLiteral("Salário"), W - 30, 0.5, 30, true, Align::Right));
        h.add(Element::hline(0, 4.7, W));
        r.addBand(h);
    }
    {
        Band d(QStringLiteral("detalhe"), BandKind::Detail, 4.2);
        d.add(Element::column(QStringLiteral("MATRICULA"), QRectF(0, 0.2, 20, 4)).withFont(fonteSF()));
        d.add(Element::column(QStringLiteral("NOME"), QRectF(21, 0.2, 90, 4)).withFont(fonteSF()));
        d.add(Element::column(QStringLiteral("DAT_ADMISS"), QRectF(112, 0.2, 20, 4)).withFont(fonteSF()));
        d.add(Element::column(QStringLiteral("CPF"), QRectF(134, 0.2, 28, 4)).withFont(fonteSF()));
        d.add(Element::column(QStringLiteral("VL_TOTAL"), QRectF(W - 30, 0.2, 30, 4), kDetalhe, Align::Right)
                  .withFont(fonteSF())
                  .named(QStringLiteral("valor")));
        r.addBand(d);
    }
    const auto total = [&](const QString& nome, int nivel, const QString& vinculos, const QString& valor) {
        Band t(nome, BandKind::GroupFooter, 5.5, nivel);
        t.add(Element::hline(0, 0.3, W));
        t.add(rotuloSF(vinculos, 0, 1, 40));
        t.add(Element::sum(QStringLiteral("linhas%1").arg(nivel), QRectF(40, 1, 20, 4), QStringLiteral("0"), Align::Left)
                  .withFont(fonteSF(true)));
        t.add(rotuloSF(valor, W - 75, 1, 40, true, Align::Right));
        t.add(Element::sum(QStringLiteral("valor%1").arg(nivel), QRectF(W - 35, 1, 35, 4), kTotal).withFont(fonteSF(true)));
        r.addBand(t);
    };
    total(QStringLiteral("totalGrupo"), 1, QStringLiteral("Total de Vínculos :"), QStringLiteral("Valor Total:"));
    if (agrupado)
        total(QStringLiteral("totalCompetencia"), 0, QStringLiteral("Total de Vínculos Geral :"),
              QStringLiteral("Valor Geral:"));
    return r;
}

} // namespace listings::reports
