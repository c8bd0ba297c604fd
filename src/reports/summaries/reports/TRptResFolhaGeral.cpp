#include "reports/summaries/reports/TRptResFolhaGeral.h"

#include "calculation/ImpostosMotor.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/TituloDecimo.h"
#include "data/reports/BlocoFechamento.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "reports/summaries/ResumoFolhaLinhas.h"
#include "reports/summaries/ResumoGeralLinhas.h"
#include "reports/summaries/reports/TRptResumosFolha.h"

namespace summaries::reports {

namespace {
namespace resfolhageral_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::DataSource;
using report::Element;
using report::Font;
using report::PrintContext;
using report::Value;
using sys::Currency;

constexpr double kLetra = 8 * 0.6 * 25.4 / 72.0; // a Courier New character at 8 points, in mm

Element rotuloGeral(const QString& t, double x, double y, double w, bool negrito = true, Align a = Align::Left)
{
    return Element::label(t, QRectF(x, y, w, 4), a).withFont(Font::courier(8, negrito));
}

Currency dinheiroGeral(const Value& v)
{
    if (const auto* c = std::get_if<Currency>(&v))
        return *c;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return Currency::fromUnits(*i);
    return {};
}

QString textoGeral(const DataSource& d, int row, const QString& coluna) { return report::keyText(d.value(row, coluna)); }

} // namespace resfolhageral_impl
} // namespace

using namespace resfolhageral_impl;

ExecucaoResumoGeral::ExecucaoResumoGeral(db::Transaction& tx, ParametrosResumo p) : m_parametros(std::move(p))
{
    const ParametrosResumo& par = m_parametros;
    const data::CondicaoFiltro sql = sqlResumoGeral(par);
    // The event lines and the payment split from the figures' pass when the selection lets
    // it read their rows, else the lines' own statement.
    std::unique_ptr<LinhasGeral> linhas;
    PrimeiraLinha primeira;
    if (LinhasResumo::somavel(par.filtro1)) {
        linhas = std::make_unique<LinhasGeral>(tx, par, &m_comandos);
    } else {
        db::Query q(tx, sql.sql);
        for (const auto& [nome, valor] : sql.params)
            q.bind(nome, valor);
        q.execute();
        ++m_comandos;
        m_linhas = data::cursorRelatorio(std::move(q));
        if (m_linhas.hasRow(0)) {
            primeira.tipoFolha = textoGeral(m_linhas, 0, QStringLiteral("TIPOFOLHA")).trimmed();
            primeira.tipoDecimo = textoGeral(m_linhas, 0, QStringLiteral("TIPODECIMO")).trimmed();
        }
    }
    m_linhasVinculos = linhasVinculosEscolhidos(tx, par.vinculos, &m_comandos);
    m_motor = std::make_unique<calculation::MotorImpostos>(tx);
    m_figuras = std::make_unique<FigurasGeral>(tx, par, primeira, *m_motor, &m_comandos, linhas.get());
    if (linhas)
        m_linhas = std::move(linhas->linhas());
    {
        db::Query q(tx, QStringLiteral("SELECT FIRST 1 INSCRICAO FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        q.execute();
        ++m_comandos;
        const QString inscricao = q.next() ? q.value(0).toString() : QString();
        // The configured entity's 13th title only for a final 13th.
        m_tipoFolha = m_figuras->primeira().tipoDecimo == u"F"
                          ? data::tituloTipoFolha(par.tipoFolha, par.ano, inscricao, par.cnpjTituloDecimo, false)
                          : par.tipoFolha;
    }
}

ExecucaoResumoGeral::~ExecucaoResumoGeral() = default;

void afastarQtdeDaTaxa(report::Band& b, const QString& id, double xQtde, double larguraQtde)
{
    report::Element* taxa = b.element(id + QStringLiteral("Taxa"));
    report::Element* qtde = b.element(id + QStringLiteral("Qtde"));
    if (!taxa || !qtde)
        return;
    // In its column again, as each group starts.
    qtde->rect.setLeft(xQtde);
    qtde->rect.setWidth(larguraQtde);
    qtde->align = report::Align::Right;
    if (!taxa->visible || !qtde->visible)
        return;
    const double fimTaxa = taxa->rect.left() + double(taxa->text.size()) * kLetra;
    const double inicioQtde = qtde->rect.right() - double(qtde->text.size()) * kLetra;
    const double minimo = fimTaxa + report::ptToMm(5);
    if (inicioQtde < minimo) {
        const double largura = qtde->rect.width();
        qtde->rect.setLeft(minimo);
        qtde->rect.setWidth(largura);
        qtde->align = report::Align::Left;
    }
}

void ExecucaoResumoGeral::registrarEmissao(db::Transaction& tx, const QString& usuario)
{
    FuncaoGeral::addatividade(tx, usuario, QStringLiteral("EMISSAO"), QStringLiteral("RESGERAL"));
}

report::Report ExecucaoResumoGeral::definicao(const report::EntityInfo& entidade) const
{
    const ParametrosResumo& p = m_parametros;
    report::Report r;
    r.title = TRptResFolhaGeral::caption();
    r.page = report::PageSetup::letter();
    r.operatorName = p.usuario;
    const double W = r.width();

    report::FrameOptions fo;
    fo.title = r.title;
    fo.dateTime = p.dataHora;
    fo.info = p.informacao;
    fo.headerHeight = report::pxToMm(p.informacao.isEmpty() ? 50 : 66);
    report::addPageFrame(r, entidade, fo);

    report::Group competencia;
    competencia.name = QStringLiteral("competencia");
    competencia.fields = {QStringLiteral("COMP")};
    competencia.pageBreakAfter = true;
    r.groups << competencia;

    for (const auto& [nome, campo] : {std::pair{"proventos", "TOTAL_PROVENTOS"}, std::pair{"descontos", "TOTAL_DESPESAS"},
                                      std::pair{"liquido", "TOTAL_LIQUIDO"}, std::pair{"dtLinhas", "TOTAL_DESPESAS"}}) {
        report::Aggregate a;
        a.name = QString::fromLatin1(nome);
        a.field = QString::fromLatin1(campo);
        a.resetGroup = 0;
        if (a.name == u"dtLinhas")
            a.condition = [](const DataSource& d, int row) {
                return textoGeral(d, row, QStringLiteral("CPROV")).trimmed() == u"DT";
            };
        r.aggregates << a;
    }

    // ---- the competence's title and the column heads
    {
        Band t(QStringLiteral("tituloCompetencia"), BandKind::GroupHeader, 6, 0);
        t.add(rotuloGeral(QStringLiteral("Competência:"), 0, 1, 26));
        t.add(Element::expr([](const DataSource& s, int row) -> Value {
                  return FuncaoGeral::mes_extenso(textoGeral(s, row, QStringLiteral("MES_REF"))) + QStringLiteral(" de ")
                         + textoGeral(s, row, QStringLiteral("ANO_REF"));
              }, QRectF(26, 1, 60, 4)).withFont(Font::courier(8)).named(QStringLiteral("competencia")));
        t.add(rotuloGeral(QStringLiteral("Tipo:"), 90, 1, 12));
        t.add(rotuloGeral(m_tipoFolha, 102, 1, 60, false).named(QStringLiteral("tipo")));
        t.add(rotuloGeral(QStringLiteral("Emissão:"), 160, 1, 18));
        t.add(rotuloGeral(p.dataEmissao, 178, 1, W - 178, false).named(QStringLiteral("emissao")));
        r.addBand(t);
        Band h(QStringLiteral("cabecalho"), BandKind::ColumnHeader, 5.5, 0);
        h.add(Element::hline(0, 0.2, W));
        h.add(rotuloGeral(QStringLiteral("Cód."), 0, 0.7, 12));
        h.add(rotuloGeral(QStringLiteral("Descrição"), 14, 0.7, 60));
        h.add(rotuloGeral(QStringLiteral("Qtde"), 90, 0.7, 20, true, Align::Right));
        h.add(rotuloGeral(QStringLiteral("Proventos"), 112, 0.7, 28, true, Align::Right));
        h.add(rotuloGeral(QStringLiteral("Despesas"), 142, 0.7, 28, true, Align::Right));
        h.add(rotuloGeral(QStringLiteral("Totais"), 172, 0.7, W - 172, true, Align::Right));
        h.add(Element::hline(0, 5.2, W));
        r.addBand(h);
    }
    // ---- event lines
    {
        const QString mascara = QStringLiteral("###,###,##0.00;-###,###,##0.00");
        Band l(QStringLiteral("eventos"), BandKind::Detail, 4);
        l.add(Element::column(QStringLiteral("CD_PROVENTO"), QRectF(0, 0, 12, 4)).withFont(Font::courier(8)));
        l.add(Element::column(QStringLiteral("NPROV"), QRectF(14, 0, 74, 4)).withFont(Font::courier(8)));
        l.add(Element::column(p.qtdeEventos ? QStringLiteral("QTDE") : QStringLiteral("QTDE_VINC"), QRectF(90, 0, 20, 4),
                              p.qtdeEventos ? QStringLiteral("0") : QString(), Align::Right)
                  .withFont(Font::courier(8)).named(QStringLiteral("qtde")));
        l.add(Element::column(QStringLiteral("TOTAL_PROVENTOS"), QRectF(112, 0, 28, 4), mascara, Align::Right)
                  .withFont(Font::courier(8)));
        l.add(Element::column(QStringLiteral("TOTAL_DESPESAS"), QRectF(142, 0, 28, 4), mascara, Align::Right)
                  .withFont(Font::courier(8)));
        r.addBand(l);
    }
    // ---- closing lines: the count in "Qtde", the amount in "Totais"
    auto ultimo = std::make_shared<data::ValoresGrupo>();
    const FigurasGeral* f = m_figuras.get();
    {
        data::LayoutFechamento lf;
        lf.larguraRotulo = 110;
        lf.xValor = 172;
        lf.larguraValor = W - 172;
        lf.xQtde = 90;
        lf.larguraQtde = 20;
        lf.margem = 1.5;
        const auto linhas = linhasResumoGeral(f->taxas(), f->primeira().decimoFinal());
        int iRat = -1;
        for (size_t i = 0; i < linhas.size(); ++i)
            if (linhas[i].rotulo == u"Alíquota RAT X FAP")
                iRat = int(i);
        Band b = data::bandaFechamento(
            QStringLiteral("fechamento"), BandKind::GroupFooter, 0, linhas, lf, [f, ultimo](const PrintContext& ctx) {
                *ultimo = f->competencia(textoGeral(*ctx.data, ctx.row, QStringLiteral("ANO_REF")),
                                         textoGeral(*ctx.data, ctx.row, QStringLiteral("MES_REF")));
                for (const char* n : {"proventos", "descontos", "liquido", "dtLinhas"})
                    ultimo->definir(QString::fromLatin1(n), dinheiroGeral(ctx.aggregate(QString::fromLatin1(n))));
                return ultimo.get();
            });
        const report::Hook linhasHook = b.beforePrint;
        const QString idRat = QStringLiteral("fechamento") + QString::number(iRat);
        b.beforePrint = [linhasHook, idRat, lf](PrintContext& ctx) {
            linhasHook(ctx);
            afastarQtdeDaTaxa(*ctx.band, idRat, lf.xQtde, lf.larguraQtde);
        };
        b.add(Element::hline(0, 0.5, W));
        r.addBand(b);
    }
    // ---- filters, bond types, note
    {
        Band b(QStringLiteral("filtros"), BandKind::GroupFooter, 5.5 + 4 * double(p.filtros.size()), 0);
        b.visible = p.mostraFiltros && !p.filtros.isEmpty();
        b.add(rotuloGeral(QStringLiteral("FILTROS:"), 0, 1, 30));
        for (int i = 0; i < p.filtros.size(); ++i)
            b.add(rotuloGeral(p.filtros[i], 0, 5 + 4 * i, W, false));
        r.addBand(b);
    }
    {
        Band b(QStringLiteral("vinculos"), BandKind::GroupFooter, 5.5 + 4 * double(m_linhasVinculos.size()), 0);
        b.visible = p.mostraFiltros;
        b.add(rotuloGeral(QStringLiteral("VÍNCULOS:"), 0, 1, 30));
        for (int i = 0; i < m_linhasVinculos.size(); ++i)
            b.add(rotuloGeral(m_linhasVinculos[i], 0, 5 + 4 * i, W, false));
        r.addBand(b);
    }
    {
        Band b(QStringLiteral("observacao"), BandKind::GroupFooter, 6, 0);
        b.visible = !p.observacao.trimmed().isEmpty();
        b.add(rotuloGeral(QStringLiteral("Obs.:"), 0, 1, 12));
        b.add(Element::memo(p.observacao, QRectF(12, 1, W - 12, 4)).withFont(Font::courier(8)));
        r.addBand(b);
    }

    // ---- interval mode: "RESUMO TOTAL" after the last competence
    if (f->emIntervalo()) {
        const auto vazioSeZero = [](const char* coluna) {
            return [c = QString::fromLatin1(coluna)](const DataSource& s, int row) -> Value {
                const Currency x = dinheiroGeral(s.value(row, c));
                return x.isZero() ? QString() : report::formatNumber(x, QStringLiteral("###,###,##0.00"));
            };
        };
        report::ChildReport t;
        t.name = QStringLiteral("resumoTotal");
        t.data = &f->eventosIntervalo();
        t.attachGroup = -2;
        Band h(QStringLiteral("resumoTotalTitulo"), BandKind::ChildHeader, 12);
        h.add(Element::label(QStringLiteral("RESUMO TOTAL"), QRectF(0, 1, W, 5), Align::Center)
                  .withFont(Font::courier(10, true)));
        h.add(Element::hline(0, 6.5, W));
        h.add(rotuloGeral(QStringLiteral("Cód."), 0, 7, 12));
        h.add(rotuloGeral(QStringLiteral("Descrição"), 14, 7, 60));
        h.add(rotuloGeral(QStringLiteral("Qtde."), 90, 7, 20, true, Align::Right));
        h.add(rotuloGeral(QStringLiteral("Proventos"), 112, 7, 28, true, Align::Right));
        h.add(rotuloGeral(QStringLiteral("Descontos"), 142, 7, 28, true, Align::Right));
        h.add(rotuloGeral(QStringLiteral("Totais"), 172, 7, W - 172, true, Align::Right));
        h.add(Element::hline(0, 11.5, W));
        t.bands << h;
        Band d(QStringLiteral("resumoTotalEventos"), BandKind::ChildDetail, 4);
        d.add(Element::column(QStringLiteral("CD_PROVENTO"), QRectF(0, 0, 12, 4)).withFont(Font::courier(8)));
        d.add(Element::column(QStringLiteral("NPROV"), QRectF(14, 0, 74, 4)).withFont(Font::courier(8)));
        d.add(Element::column(QStringLiteral("QTDE_FUNC"), QRectF(90, 0, 20, 4), QString(), Align::Right)
                  .withFont(Font::courier(8)));
        d.add(Element::expr(vazioSeZero("TOTAL_PRO"), QRectF(112, 0, 28, 4), QString(), Align::Right)
                  .withFont(Font::courier(8)));
        d.add(Element::expr(vazioSeZero("TOTAL_DSP"), QRectF(142, 0, 28, 4), QString(), Align::Right)
                  .withFont(Font::courier(8)));
        t.bands << d;
        data::LayoutFechamento lf;
        lf.larguraRotulo = 110;
        lf.xValor = 172;
        lf.larguraValor = W - 172;
        lf.xQtde = 90;
        lf.larguraQtde = 20;
        lf.margem = 1.5;
        auto totais = std::make_shared<data::ValoresGrupo>();
        Band fim = data::bandaFechamento(QStringLiteral("resumoTotalLinhas"), BandKind::ChildFooter, -1,
                                         linhasResumoTotal(f->taxas()), lf, [f, ultimo, totais](const PrintContext&) {
                                             *totais = f->intervalo();
                                             totais->definir(QStringLiteral("qtdeInss"),
                                                             ultimo->valor(QStringLiteral("qtdeInss")));
                                             return totais.get();
                                         });
        const report::Hook linhasHook = fim.beforePrint;
        fim.beforePrint = [linhasHook](PrintContext& ctx) {
            linhasHook(ctx);
            // The "FGTS" line, without figures, after the others.
            const double y = ctx.band->height;
            Element* fgts = ctx.band->element(QStringLiteral("resumoTotalFgts"));
            fgts->rect.moveTop(y);
            ctx.band->height = y + 4;
            ctx.print = true;
        };
        fim.add(rotuloGeral(QStringLiteral("FGTS"), 0, 0, 30).named(QStringLiteral("resumoTotalFgts")));
        t.bands << fim;
        r.children << t;

        report::ChildReport pag;
        pag.name = QStringLiteral("resumoTotalPagamentos");
        pag.data = &f->pagamentosIntervalo();
        pag.attachGroup = -2;
        report::Aggregate soma;
        soma.name = QStringLiteral("qtdePagamentos");
        soma.field = QStringLiteral("QTDE_FUNC");
        pag.aggregates << soma;
        Band pd(QStringLiteral("pagamentos"), BandKind::ChildDetail, 4);
        pd.add(Element::column(QStringLiteral("TIPO_PAG"), QRectF(0, 0, 88, 4)).withFont(Font::courier(8, true)));
        pd.add(Element::column(QStringLiteral("QTDE_FUNC"), QRectF(90, 0, 20, 4), QString(), Align::Right)
                   .withFont(Font::courier(8)));
        pd.add(Element::column(QStringLiteral("TOTAL_LIQ"), QRectF(172, 0, W - 172, 4), QStringLiteral("###,###,##0.00"),
                               Align::Right)
                   .withFont(Font::courier(8)));
        pag.bands << pd;
        Band pf(QStringLiteral("pagamentosTotal"), BandKind::ChildFooter, 5);
        pf.add(rotuloGeral(QStringLiteral("Total de Vínculos:"), 0, 0.5, 60));
        pf.add(Element::sum(QStringLiteral("qtdePagamentos"), QRectF(90, 0.5, 20, 4), QStringLiteral("0"))
                   .withFont(Font::courier(8, true)));
        pag.bands << pf;
        r.children << pag;
    }
    return r;
}

report::Document ExecucaoResumoGeral::documento(const report::EntityInfo& entidade, const report::Progress* progress,
                                                report::PageStorage storage)
{
    return report::layout(definicao(entidade), m_linhas, progress, storage);
}

} // namespace summaries::reports
