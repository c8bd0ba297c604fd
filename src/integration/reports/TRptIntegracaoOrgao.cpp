#include "TRptIntegracaoOrgao.h"

#include "platform/dataset/ClientDataset.h"
#include "platform/system/Currency.h"

namespace integration::reports {

namespace {

using report::Align;
using report::Band;
using report::BandKind;
using report::Element;

const QString kMascara = QStringLiteral("###,###,###,##0.00");
const char* const kValores[] = {"VLR_ORC", "VLR_EXTRA", "VLR_DSP", "TOTAL_PROVENTO", "TOTAL_DESCONTO", "TOTAL_LIQUIDO"};

// Columns of the amounts (mm from the left of a landscape page's body).
constexpr double kOrc = 130, kExtra = 180, kDsp = 230, kLargura = 45;

QString agregado(const char* campo, int nivel)
{
    return QStringLiteral("%1_%2").arg(QString::fromLatin1(campo)).arg(nivel);
}

// A closing band: the three columns' sums and the three total lines.
Band totais(const QString& nome, BandKind kind, int grupo, const QString& titulo, int nivel)
{
    Band b(nome, kind, 22, grupo);
    b.add(Element::hline(0, 0.5, 277));
    b.add(Element::label(titulo, QRectF(0, 1.5, 80, 4.5)).bold());
    b.add(Element::sum(agregado("VLR_ORC", nivel), QRectF(kOrc, 1.5, kLargura, 4.5), kMascara).bold());
    b.add(Element::sum(agregado("VLR_EXTRA", nivel), QRectF(kExtra, 1.5, kLargura, 4.5), kMascara).bold());
    b.add(Element::sum(agregado("VLR_DSP", nivel), QRectF(kDsp, 1.5, kLargura, 4.5), kMascara).bold());
    const struct
    {
        const char* texto;
        const char* campo;
    } linhas[] = {{"Total Proventos ------------------------------------------->", "TOTAL_PROVENTO"},
                  {"Total Descontos ------------------------------------------->", "TOTAL_DESCONTO"},
                  {"Total Líquido ------------------------------------------->", "TOTAL_LIQUIDO"}};
    double y = 7;
    for (const auto& l : linhas) {
        b.add(Element::label(QString::fromUtf8(l.texto), QRectF(60, y, 120, 4.5)));
        b.add(Element::sum(agregado(l.campo, nivel), QRectF(kExtra, y, kLargura, 4.5), kMascara));
        y += 4.8;
    }
    return b;
}

Band cabecalho(const QString& nome, int grupo, const QString& rotulo, const char* cod, const char* desc)
{
    Band b(nome, BandKind::GroupHeader, 6, grupo);
    b.add(Element::label(rotulo, QRectF(0, 1, 20, 4.5)).bold());
    b.add(Element::column(QString::fromLatin1(cod), QRectF(20, 1, 15, 4.5)).bold());
    b.add(Element::column(QString::fromLatin1(desc), QRectF(36, 1, 120, 4.5)).bold());
    return b;
}

} // namespace

report::Report TRptIntegracaoOrgao(const report::EntityInfo& entidade)
{
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Landscape);
    report::FrameOptions o;
    o.title = QStringLiteral("RESUMO GERAL INTEGRAÇÃO");
    o.titleCaption = QStringLiteral("RELATORIO:");
    report::addPageFrame(r, entidade, o);

    report::Group competencia;
    competencia.name = QStringLiteral("competencia");
    competencia.fields = {QStringLiteral("COMPETENCIA"), QStringLiteral("TIPOFOLHA")};
    competencia.pageBreakBefore = true;
    r.groups << competencia;
    const char* const chaves[] = {"CAMPO_GROUP_1", "CAMPO_GROUP_2", "CAMPO_GROUP_3"};
    for (int i = 0; i < 3; ++i) {
        report::Group g;
        g.name = QStringLiteral("grupo%1").arg(i + 1);
        g.fields = {QString::fromLatin1(chaves[i])};
        g.pageBreakBefore = i < 2;
        r.groups << g;
    }

    Band comp(QStringLiteral("cabCompetencia"), BandKind::GroupHeader, 7, 0);
    comp.add(Element::label(QStringLiteral("Competência:"), QRectF(0, 1, 25, 4.5)).bold());
    comp.add(Element::column(QStringLiteral("COMPETENCIA"), QRectF(25, 1, 30, 4.5)).bold());
    comp.add(Element::label(QStringLiteral("Tipo de Folha:"), QRectF(60, 1, 25, 4.5)).bold());
    comp.add(Element::column(QStringLiteral("TIPOFOLHA"), QRectF(85, 1, 30, 4.5)).bold());
    r.addBand(comp);
    r.addBand(cabecalho(QStringLiteral("cabOrgao"), 1, QStringLiteral("Órgão:"), "COD_ORGAO", "DESC_ORGAO"));
    r.addBand(cabecalho(QStringLiteral("cabSetor"), 2, QStringLiteral("Setor :"), "COD_SETOR", "DESC_SETOR"));
    Band vinc = cabecalho(QStringLiteral("cabVinculo"), 3, QStringLiteral("Vínculo:"), "COD_VINCULO", "DESC_VINCULO");
    vinc.add(Element::label(QStringLiteral("Total de Descontos"), QRectF(kDsp, 1, kLargura, 4.5), Align::Right));
    r.addBand(vinc);

    Band colunas(QStringLiteral("colunas"), BandKind::ColumnHeader, 6, 0);
    colunas.add(Element::label(QStringLiteral("Cód. Item"), QRectF(0, 1, 20, 4.5)).bold());
    colunas.add(Element::label(QStringLiteral("Desc. Item"), QRectF(20, 1, 100, 4.5)).bold());
    colunas.add(Element::label(QStringLiteral("Total Orçcamentário"), QRectF(kOrc, 1, kLargura, 4.5), Align::Right).bold());
    colunas.add(
        Element::label(QStringLiteral("Total Extra Orçamentário"), QRectF(kExtra, 1, kLargura, 4.5), Align::Right).bold());
    colunas.add(Element::label(QStringLiteral("Total de descontos"), QRectF(kDsp, 1, kLargura, 4.5), Align::Right).bold());
    colunas.borderBottom = true;
    r.addBand(colunas);

    Band detalhe(QStringLiteral("detalhe"), BandKind::Detail, 4.5);
    detalhe.add(Element::column(QStringLiteral("COD_ITEM"), QRectF(0, 0, 20, 4.5)));
    detalhe.add(Element::column(QStringLiteral("DESC_ITEM"), QRectF(20, 0, 105, 4.5)));
    detalhe.add(Element::column(QStringLiteral("VLR_ORC"), QRectF(kOrc, 0, kLargura, 4.5), kMascara, Align::Right));
    detalhe.add(Element::column(QStringLiteral("VLR_EXTRA"), QRectF(kExtra, 0, kLargura, 4.5), kMascara, Align::Right));
    detalhe.add(Element::column(QStringLiteral("VLR_DSP"), QRectF(kDsp, 0, kLargura, 4.5), kMascara, Align::Right));
    r.addBand(detalhe);

    r.addBand(totais(QStringLiteral("totVinculo"), BandKind::GroupFooter, 3, QStringLiteral("Totais por Vínculo"), 3));
    r.addBand(totais(QStringLiteral("totSetor"), BandKind::GroupFooter, 2, QStringLiteral("Totais por Setor"), 2));
    r.addBand(totais(QStringLiteral("totOrgao"), BandKind::GroupFooter, 1, QStringLiteral("Totais por Orgao"), 1));
    r.addBand(totais(QStringLiteral("totGeral"), BandKind::Summary, -1, QStringLiteral("Totais Gerais"), -1));

    for (const char* campo : kValores)
        for (int nivel : {-1, 1, 2, 3}) {
            report::Aggregate a;
            a.name = agregado(campo, nivel);
            a.field = QString::fromLatin1(campo);
            a.resetGroup = nivel;
            r.aggregates << a;
        }

    // The levels the rows leave empty print neither header nor totals.
    r.beforePrint = [](report::PrintContext& c) {
        const struct
        {
            const char* chave;
            const char* cab;
            const char* tot;
        } niveis[] = {{"CAMPO_GROUP_1", "cabOrgao", "totOrgao"},
                      {"CAMPO_GROUP_2", "cabSetor", "totSetor"},
                      {"CAMPO_GROUP_3", "cabVinculo", "totVinculo"}};
        for (const auto& n : niveis) {
            const bool vazio = !c.data || !c.data->hasRow(0)
                || report::keyText(c.data->value(0, QString::fromLatin1(n.chave))).trimmed().isEmpty();
            if (vazio) {
                c.report.band(QString::fromLatin1(n.cab))->visible = false;
                c.report.band(QString::fromLatin1(n.tot))->visible = false;
                if (report::Group* g = c.report.group(QStringLiteral("grupo%1").arg(QString::fromLatin1(n.chave).right(1))))
                    g->pageBreakBefore = false;
            }
        }
    };
    return r;
}

report::DataSource dadosResumo(ds::ClientDataset& cds)
{
    QStringList colunas;
    for (int i = 0; i < cds.fieldCount(); ++i)
        colunas << cds.field(i).name();
    colunas << QStringLiteral("TOTAL_PROVENTO") << QStringLiteral("TOTAL_DESCONTO") << QStringLiteral("TOTAL_LIQUIDO");
    report::DataSource d(colunas);
    for (cds.first(); !cds.eof(); cds.next()) {
        std::vector<report::Value> linha;
        for (int i = 0; i < cds.fieldCount(); ++i) {
            const ds::Field& f = cds.field(i);
            if (f.kind() == ds::FieldKind::Numeric)
                linha.push_back(f.isNull() ? report::Value() : report::Value(f.asCurrency()));
            else
                linha.push_back(report::Value(f.asString()));
        }
        const sys::Currency orc = cds.fieldByName(QStringLiteral("VLR_ORC")).asCurrency();
        const sys::Currency extra = cds.fieldByName(QStringLiteral("VLR_EXTRA")).asCurrency();
        const sys::Currency dsp = cds.fieldByName(QStringLiteral("VLR_DSP")).asCurrency();
        linha.push_back(report::Value(orc + extra));
        linha.push_back(report::Value(dsp));
        linha.push_back(report::Value(orc + extra - dsp));
        d.appendRow(std::move(linha));
    }
    cds.first();
    return d;
}

report::Report relatorioErrosIntegracao()
{
    report::Report r;
    r.page = report::PageSetup::a4();
    Band b(QStringLiteral("detalhe"), BandKind::Detail, 5);
    Element memo = Element::memo(QString(), QRectF(0, 0, r.width(), 5), QStringLiteral("DESCRICAO"));
    memo.font = report::Font::arial(9);
    b.add(memo);
    r.addBand(b);
    return r;
}

report::DataSource dadosErros(ds::ClientDataset& erros)
{
    report::DataSource d({QStringLiteral("DESCRICAO")});
    for (erros.first(); !erros.eof(); erros.next())
        d.appendRow({report::Value(erros.fieldByName(QStringLiteral("DESCRICAO")).asString().replace(u'\r', u'\n'))});
    return d;
}

} // namespace integration::reports
