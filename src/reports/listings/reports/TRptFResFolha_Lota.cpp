#include "reports/listings/reports/TRptFResFolha_Lota.h"

#include "data/reports/BlocoFechamento.h"
#include "platform/report/Format.h"

namespace listings::reports {

namespace {
namespace resfolhalota_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::DataSource;
using report::Element;
using report::Font;
using report::PrintContext;
using report::Value;

const QString kMascara = QStringLiteral("###,###,##0.00");
// A zero total prints empty.
const QString kMascaraEvento = QStringLiteral("###,###,##0.00;-###,###,##0.00;''");

} // namespace resfolhalota_impl
} // namespace

ExecucaoResumoLotacaoAntigo::ExecucaoResumoLotacaoAntigo(db::Transaction& tx, OpcoesResumoLotacaoAntigo opcoes)
    : m_opcoes(std::move(opcoes))
{
    m_eventos = eventosResumoLotacaoAntigo(tx, m_opcoes, &m_comandos);
    m_pagamentos = pagamentosResumoLotacaoAntigo(tx, m_opcoes, &m_comandos);
    m_figuras.emplace(tx, m_opcoes, m_eventos, &m_comandos);
    if (m_opcoes.assinaturaGestor) {
        db::Query q(tx, QStringLiteral("SELECT FIRST 1 GESTOR, CARGO_GEST FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        q.execute();
        ++m_comandos;
        if (q.next()) {
            m_gestor = q.value(0).toString().trimmed();
            m_cargoGestor = q.value(1).toString().trimmed();
        }
    }
}

report::Document ExecucaoResumoLotacaoAntigo::documento(const report::EntityInfo& entidade,
                                                        report::PageStorage storage)
{
    using namespace resfolhalota_impl;
    report::Report r;
    r.title = TRptFResFolha_Lota::titulo();
    r.page = report::PageSetup::letter();
    const double W = r.width();
    const Font normal = Font::arial(8), negrito = Font::arial(8, true);
    constexpr double h = 4.2;
    const auto rotulo = [&](const QString& t, double x, double y, double w, Align a = Align::Left) {
        return Element::label(t, QRectF(x, y, w, h), a).withFont(negrito);
    };
    const auto coluna = [&](const char* campo, double x, double y, double w, const QString& mascara = {},
                            Align a = Align::Left) {
        return Element::column(QString::fromLatin1(campo), QRectF(x, y, w, h), mascara, a).withFont(normal);
    };

    report::FrameOptions fo;
    fo.title = TRptFResFolha_Lota::titulo();
    fo.dateTime = false;
    report::addPageFrame(r, entidade, fo);

    report::Group lotacao;
    lotacao.name = QStringLiteral("lotacao");
    lotacao.fields = {QStringLiteral("CD_LOTA")};
    lotacao.pageBreakBefore = true;
    r.groups << lotacao;

    constexpr double xQtde = 100, xPro = 120, xDsp = 150, wV = 28;
    const double xTot = W - wV;
    {
        Band b(QStringLiteral("cabLotacao"), BandKind::GroupHeader, 3 * h + 2, 0);
        b.add(rotulo(QStringLiteral("Lotação :"), 0, 0.5, 18));
        b.add(coluna("CD_LOTA", 18, 0.5, 14).named(QStringLiteral("codigo")));
        b.add(coluna("NOME", 32, 0.5, 100).named(QStringLiteral("lotacao")));
        b.add(Element::expr(
                  [](const DataSource& d, int row) -> Value {
                      return report::keyText(d.value(row, QStringLiteral("MES"))) + QStringLiteral(" de ")
                             + report::keyText(d.value(row, QStringLiteral("ANO_REF")));
                  },
                  QRectF(0, 0.5 + h, 80, h))
                  .withFont(negrito)
                  .named(QStringLiteral("competencia")));
        const double y = 1 + 2 * h;
        b.add(rotulo(QStringLiteral("Cód."), 0, y, 12));
        b.add(rotulo(QStringLiteral("Descrição"), 13, y, 80));
        b.add(rotulo(QStringLiteral("Qtde."), xQtde, y, 18, Align::Right));
        b.add(rotulo(QStringLiteral("Proventos"), xPro, y, wV, Align::Right));
        b.add(rotulo(QStringLiteral("Descontos"), xDsp, y, wV, Align::Right));
        b.add(rotulo(QStringLiteral("Totais"), xTot, y, wV, Align::Right));
        b.add(Element::hline(0, 3 * h + 1.5, W, 0.2));
        r.addBand(b);
    }
    {
        Band d(QStringLiteral("evento"), BandKind::Detail, h);
        d.add(coluna("CD_PROVENTO", 0, 0, 12));
        d.add(coluna("NPROV", 13, 0, 85));
        d.add(coluna("QTDEEVE", xQtde, 0, 18, QString(), Align::Right));
        d.add(coluna("TOTAL_PROVENTOS", xPro, 0, wV, kMascaraEvento, Align::Right));
        d.add(coluna("TOTAL_DESPESAS", xDsp, 0, wV, kMascaraEvento, Align::Right));
        r.addBand(d);
    }

    // The posting's figures, then its payment types.
    const FigurasResumoLotacaoAntigo* fig = &*m_figuras;
    report::ChildReport c;
    c.name = QStringLiteral("pagamentos");
    c.data = &m_pagamentos;
    c.masterFields = {QStringLiteral("CD_LOTA")};
    c.childFields = {QStringLiteral("CD_LOTA")};
    c.attachGroup = 0;
    data::LayoutFechamento lf;
    lf.xRotulo = 13;
    lf.larguraRotulo = 85;
    lf.xQtde = xQtde;
    lf.larguraQtde = 18;
    lf.xValor = xTot;
    lf.larguraValor = wV;
    lf.alturaLinha = h;
    lf.fonte = negrito;
    c.bands << data::bandaFechamento(QStringLiteral("resumo"), BandKind::ChildHeader, -1, fig->linhas(), lf,
                                     [fig](const PrintContext& ctx) {
                                         return &fig->lotacao(report::keyText(ctx.value(QStringLiteral("CD_LOTA"))));
                                     });
    Band p(QStringLiteral("pagamento"), BandKind::ChildDetail, h);
    p.add(Element::column(QStringLiteral("TIPO_PAG"), QRectF(13, 0, 85, h)).withFont(negrito));
    p.add(coluna("QTDE_FUNC", xQtde, 0, 18, QString(), Align::Right));
    p.add(coluna("TOTAL_LIQ", xTot, 0, wV, kMascara, Align::Right));
    c.bands << p;
    report::Aggregate vinculos;
    vinculos.name = QStringLiteral("vinculos");
    vinculos.field = QStringLiteral("QTDE_FUNC");
    c.aggregates << vinculos;
    Band t(QStringLiteral("totalVinculos"), BandKind::ChildFooter, 3 * h + 8);
    t.add(rotulo(QStringLiteral("Total de Vínculos:"), 13, 0.5, 85));
    t.add(Element::sum(QStringLiteral("vinculos"), QRectF(xQtde, 0.5, 18, h), QStringLiteral("0"), Align::Right)
              .withFont(negrito)
              .named(QStringLiteral("totalVinculos")));
    t.add(Element::label(QStringLiteral("Pague-se em  ____ /____ /________"), QRectF(0, 2 * h + 2, W, h), Align::Center)
              .withFont(normal));
    if (m_opcoes.assinaturaGestor) {
        t.height += 3 * h + 4;
        const double y = 3 * h + 8;
        t.add(Element::label(QStringLiteral(" _________________________________________________"), QRectF(0, y, W, h),
                             Align::Center)
                  .withFont(normal));
        t.add(Element::label(m_gestor, QRectF(0, y + h, W, h), Align::Center).withFont(normal).named(QStringLiteral("gestor")));
        t.add(Element::label(m_cargoGestor, QRectF(0, y + 2 * h, W, h), Align::Center)
                  .withFont(normal)
                  .named(QStringLiteral("cargoGestor")));
    }
    c.bands << t;
    r.children << c;
    return report::layout(r, m_eventos, nullptr, storage);
}

} // namespace listings::reports
