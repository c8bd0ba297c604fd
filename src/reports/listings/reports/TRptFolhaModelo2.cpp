#include "reports/listings/reports/TRptFolhaModelo2.h"

#include "reports/listings/reports/LegendaColuna.h"

#include "data/FuncaoGeral.h"
#include "platform/report/Format.h"

namespace listings::reports {

namespace {
namespace modelo2_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::Element;
using report::Font;
using report::PrintContext;

const QString kMascara = QStringLiteral("###,###,###,##0.00");

} // namespace modelo2_impl
} // namespace

QString TRptFolhaModelo2::tituloPagina(const OpcoesFolhaAgrupamento& o)
{
    QString competencia = FuncaoGeral::Comp_Extenso(o.escolhas.ano + o.escolhas.mes);
    competencia.replace(QStringLiteral(" de "), QStringLiteral("/"));
    return QStringLiteral("Folha de Pagamento - ") + competencia + QStringLiteral("(") + o.tipoFolha.trimmed()
           + QStringLiteral(")");
}

report::Report TRptFolhaModelo2::definicao(const OpcoesFolhaAgrupamento& o, const report::EntityInfo& entidade)
{
    using namespace modelo2_impl;
    report::Report r;
    r.title = titulo();
    r.page = report::PageSetup::a4();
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

    // The heading: the entity, its CNPJ, the emission date, the competence, the pages.
    {
        Band b(QStringLiteral("cabecalho"), BandKind::PageHeader, 3 * h + 2);
        b.add(Element::label(entidade.name, QRectF(0, 0.5, W - 50, h)).withFont(negrito).named(QStringLiteral("entidade")));
        b.add(Element::sys(report::SystemValue::PageOfPages, QRectF(W - 50, 0.5, 50, h), Align::Right).withFont(normal));
        b.add(rotulo(QStringLiteral("CNPJ:"), 0, 0.5 + h, 12));
        b.add(Element::label(report::formatCnpj(entidade.cnpj), QRectF(12, 0.5 + h, 50, h)).withFont(normal));
        b.add(rotulo(QStringLiteral("Data:"), W - 50, 0.5 + h, 12));
        b.add(Element::label(o.emissao, QRectF(W - 38, 0.5 + h, 38, h)).withFont(normal).named(QStringLiteral("emissao")));
        b.add(Element::label(tituloPagina(o), QRectF(0, 0.5 + 2 * h, W, h), Align::Center)
                  .withFont(negrito)
                  .named(QStringLiteral("titulo")));
        b.add(Element::hline(0, 3 * h + 1.5, W, 0.2));
        r.addBand(b);
    }

    report::Group matricula;
    matricula.name = QStringLiteral("matricula");
    matricula.fields = {QStringLiteral("MATRICULA")};
    r.groups << matricula;
    for (const auto& [nome, campo] : {std::pair{"somaProv", "PROV_VALOR"}, std::pair{"somaDesc", "DESC_VALOR"}}) {
        report::Aggregate a;
        a.name = QString::fromLatin1(nome);
        a.field = QString::fromLatin1(campo);
        a.resetGroup = 0;
        r.aggregates.append(a);
    }

    const double meio = W / 2;
    {
        Band b(QStringLiteral("cabFuncionario"), BandKind::GroupHeader, 4 * h + 2, 0);
        b.add(rotulo(QStringLiteral("Funcionário:"), 0, 0.5, 24));
        b.add(coluna("NOME", 24, 0.5, meio - 24).named(QStringLiteral("nome")));
        b.add(rotulo(QStringLiteral("Admissão:"), meio, 0.5, 20));
        b.add(coluna("DAT_ADMISS", meio + 20, 0.5, 30, QStringLiteral("dd/mm/yyyy")).named(QStringLiteral("admissao")));
        b.add(rotulo(QStringLiteral("Cargo:"), 0, 0.5 + h, 24));
        b.add(coluna("CARGO", 24, 0.5 + h, meio - 24).named(QStringLiteral("cargo")));
        b.add(rotulo(QStringLiteral("Salário Base:"), meio, 0.5 + h, 26));
        b.add(coluna("SALARIO_BASE", meio + 26, 0.5 + h, 30, QStringLiteral("###,###,##0.00"), Align::Right)
                  .named(QStringLiteral("salarioBase")));
        b.add(rotulo(QStringLiteral("Dep. SF:"), 0, 0.5 + 2 * h, 24));
        b.add(coluna("DEP_SF", 24, 0.5 + 2 * h, 20).named(QStringLiteral("depSf")));
        b.add(rotulo(QStringLiteral("Dep. IRRF:"), meio, 0.5 + 2 * h, 24));
        b.add(coluna("DEP_IRRF", meio + 24, 0.5 + 2 * h, 20).named(QStringLiteral("depIrrf")));
        b.add(rotulo(QStringLiteral("P R O V E N T O S"), 0, 0.5 + 3 * h, meio, Align::Center));
        b.add(rotulo(QStringLiteral("D E S C O N T O S"), meio, 0.5 + 3 * h, meio, Align::Center));
        b.add(Element::hline(0, 4 * h + 1, W, 0.2));
        r.addBand(b);
    }
    {
        Band d(QStringLiteral("linha"), BandKind::Detail, h);
        const QRectF caixaProv(0, 0, meio - 51, h), caixaDesc(meio, 0, meio - 51, h);
        d.add(Element::label(QString(), caixaProv).withFont(normal).named(QStringLiteral("provNome")));
        d.add(coluna("PROV_REF", meio - 50, 0, 18));
        d.add(coluna("PROV_VALOR", meio - 32, 0, 30, kMascara, Align::Right));
        d.add(Element::label(QString(), caixaDesc).withFont(normal).named(QStringLiteral("descNome")));
        d.add(coluna("DESC_REF", W - 50, 0, 18));
        d.add(coluna("DESC_VALOR", W - 32, 0, 32, kMascara, Align::Right));
        // The employee's lines without an event (its data lines, its totals line) print nothing here.
        d.beforePrint = [caixaProv, caixaDesc](PrintContext& ctx) {
            ctx.print = !report::isNull(ctx.value(QStringLiteral("PROV_COD")))
                        || !report::isNull(ctx.value(QStringLiteral("DESC_COD")));
            // The events' captions within their columns (a vacation period's is longer than them).
            legendaNaColuna(*ctx.band->element(QStringLiteral("provNome")), caixaProv,
                            report::keyText(ctx.value(QStringLiteral("PROV_NOME"))));
            legendaNaColuna(*ctx.band->element(QStringLiteral("descNome")), caixaDesc,
                            report::keyText(ctx.value(QStringLiteral("DESC_NOME"))));
        };
        r.addBand(d);
    }
    {
        Band t(QStringLiteral("totalFuncionario"), BandKind::GroupFooter, h + 2, 0);
        t.add(Element::hline(0, 0.3, W, 0.2));
        t.add(rotulo(QStringLiteral("Total"), 0, 0.8, 30));
        t.add(Element::sum(QStringLiteral("somaProv"), QRectF(meio - 32, 0.8, 30, h), kMascara, Align::Right)
                  .withFont(negrito)
                  .named(QStringLiteral("totalProventos")));
        t.add(rotulo(QStringLiteral("Total"), meio, 0.8, 30));
        t.add(Element::sum(QStringLiteral("somaDesc"), QRectF(W - 32, 0.8, 32, h), kMascara, Align::Right)
                  .withFont(negrito)
                  .named(QStringLiteral("totalDescontos")));
        r.addBand(t);
    }
    return r;
}

ExecucaoFolhaModelo2::ExecucaoFolhaModelo2(db::Transaction& tx, OpcoesFolhaAgrupamento opcoes)
    : m_opcoes(std::move(opcoes)), m_figuras(tx)
{
    // This layout orders by organ and sector, and by posting only with that grouping.
    OpcoesFolhaAgrupamento o = m_opcoes;
    if (o.agrupamento != AgrupamentoFlexivel::OrgaoSetorLotacao)
        o.agrupamento = AgrupamentoFlexivel::OrgaoSetor;
    filtroPagamentosAgrupamento(o);
    m_figuras.preparar(o.escolhas.ano, o.escolhas.mes, o.escolhas.tipoFolha, false, false, false, false, false);
    m_linhas = cursorLinhasAgrupamento(tx, o, m_figuras, m_figuras.contador());
}

report::Document ExecucaoFolhaModelo2::documento(const report::EntityInfo& entidade, report::PageStorage storage)
{
    return report::layout(TRptFolhaModelo2::definicao(m_opcoes, entidade), m_linhas, nullptr, storage);
}

} // namespace listings::reports
