#include "TRptIntegracaoOrgao.h"

#include "platform/dataset/ClientDataset.h"
#include "platform/system/Currency.h"

#include <algorithm>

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
    // A sum over no amount prints as zero.
    const int somas = int(b.elements.size());
    for (int i = 0; i < somas; ++i)
        if (b.elements[i].kind == report::ElementKind::Aggregate) {
            b.elements[i].name = QStringLiteral("soma%1").arg(i);
            b.add(Element::label(QStringLiteral("0,00"), b.elements[i].rect, Align::Right)
                      .withFont(b.elements[i].font)
                      .named(QStringLiteral("zero%1").arg(i))
                      .hidden());
        }
    b.beforePrint = [somas](report::PrintContext& c) {
        for (int i = 0; i < somas; ++i) {
            Element* soma = c.band->element(QStringLiteral("soma%1").arg(i));
            if (!soma)
                continue;
            const bool nulo = report::isNull(c.aggregate(soma->aggregate));
            soma->visible = !nulo;
            c.band->element(QStringLiteral("zero%1").arg(i))->visible = nulo;
        }
    };
    return b;
}

// A group's header. The innermost level that starts on a new page also shows
// the levels around it, whose own headers it replaces: a page never holds an
// outer header alone.
void linhaCompetencia(Band& b, double y)
{
    b.add(Element::label(QStringLiteral("Competência:"), QRectF(0, y, 25, 4.5)).bold());
    b.add(Element::column(QStringLiteral("COMPETENCIA"), QRectF(25, y, 30, 4.5)).bold());
    b.add(Element::label(QStringLiteral("Tipo de Folha:"), QRectF(60, y, 25, 4.5)).bold());
    b.add(Element::column(QStringLiteral("TIPOFOLHA"), QRectF(85, y, 30, 4.5)).bold());
}

void linhaGrupo(Band& b, double y, const QString& rotulo, const char* cod, const char* desc)
{
    b.add(Element::label(rotulo, QRectF(0, y, 20, 4.5)).bold());
    b.add(Element::column(QString::fromLatin1(cod), QRectF(20, y, 15, 4.5)).bold());
    b.add(Element::column(QString::fromLatin1(desc), QRectF(36, y, 120, 4.5)).bold());
}

Band colunasItens(const QString& nome, int grupo)
{
    Band colunas(nome, BandKind::ColumnHeader, 6, grupo);
    colunas.add(Element::label(QStringLiteral("Cód. Item"), QRectF(0, 1, 20, 4.5)).bold());
    colunas.add(Element::label(QStringLiteral("Desc. Item"), QRectF(20, 1, 100, 4.5)).bold());
    colunas.add(Element::label(QStringLiteral("Total Orçamentário"), QRectF(kOrc, 1, kLargura, 4.5), Align::Right).bold());
    colunas.add(
        Element::label(QStringLiteral("Total Extra Orçamentário"), QRectF(kExtra, 1, kLargura, 4.5), Align::Right).bold());
    colunas.add(Element::label(QStringLiteral("Total de descontos"), QRectF(kDsp, 1, kLargura, 4.5), Align::Right).bold());
    colunas.borderBottom = true;
    return colunas;
}

} // namespace

report::Report TRptIntegracaoOrgao(const report::EntityInfo& entidade)
{
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Landscape);
    report::FrameOptions o;
    o.title = QStringLiteral("RESUMO GERAL INTEGRAÇÃO");
    o.titleCaption = QStringLiteral("RELATÓRIO:");
    report::addPageFrame(r, entidade, o);

    report::Group competencia;
    competencia.name = QStringLiteral("competencia");
    competencia.fields = {QStringLiteral("COMPETENCIA"), QStringLiteral("TIPOFOLHA")};
    r.groups << competencia;
    const char* const chaves[] = {"CAMPO_GROUP_1", "CAMPO_GROUP_2", "CAMPO_GROUP_3"};
    for (int i = 0; i < 3; ++i) {
        report::Group g;
        g.name = QStringLiteral("grupo%1").arg(i + 1);
        g.fields = {QString::fromLatin1(chaves[i])};
        r.groups << g;
    }

    Band comp(QStringLiteral("cabCompetencia"), BandKind::GroupHeader, 7, 0);
    linhaCompetencia(comp, 1);
    r.addBand(comp);
    r.addBand(colunasItens(QStringLiteral("colunas0"), 0));
    Band orgao(QStringLiteral("cabOrgao"), BandKind::GroupHeader, 13, 1);
    linhaCompetencia(orgao, 1);
    linhaGrupo(orgao, 7, QStringLiteral("Órgão:"), "COD_ORGAO", "DESC_ORGAO");
    r.addBand(orgao);
    r.addBand(colunasItens(QStringLiteral("colunas1"), 1));
    Band setor(QStringLiteral("cabSetor"), BandKind::GroupHeader, 19, 2);
    linhaCompetencia(setor, 1);
    linhaGrupo(setor, 7, QStringLiteral("Órgão:"), "COD_ORGAO", "DESC_ORGAO");
    linhaGrupo(setor, 13, QStringLiteral("Setor :"), "COD_SETOR", "DESC_SETOR");
    r.addBand(setor);
    r.addBand(colunasItens(QStringLiteral("colunas2"), 2));
    Band vinc(QStringLiteral("cabVinculo"), BandKind::GroupHeader, 6, 3);
    linhaGrupo(vinc, 1, QStringLiteral("Vínculo:"), "COD_VINCULO", "DESC_VINCULO");
    vinc.add(Element::label(QStringLiteral("Total de Descontos"), QRectF(kDsp, 1, kLargura, 4.5), Align::Right));
    r.addBand(vinc);
    r.addBand(colunasItens(QStringLiteral("colunas3"), 3));

    Band detalhe(QStringLiteral("detalhe"), BandKind::Detail, 4.5);
    detalhe.add(Element::column(QStringLiteral("COD_ITEM"), QRectF(0, 0, 20, 4.5)));
    detalhe.add(Element::column(QStringLiteral("DESC_ITEM"), QRectF(20, 0, 105, 4.5)));
    detalhe.add(Element::column(QStringLiteral("VLR_ORC"), QRectF(kOrc, 0, kLargura, 4.5), kMascara, Align::Right));
    detalhe.add(Element::column(QStringLiteral("VLR_EXTRA"), QRectF(kExtra, 0, kLargura, 4.5), kMascara, Align::Right));
    detalhe.add(Element::column(QStringLiteral("VLR_DSP"), QRectF(kDsp, 0, kLargura, 4.5), kMascara, Align::Right));
    r.addBand(detalhe);

    r.addBand(totais(QStringLiteral("totVinculo"), BandKind::GroupFooter, 3, QStringLiteral("Totais por Vínculo"), 3));
    r.addBand(totais(QStringLiteral("totSetor"), BandKind::GroupFooter, 2, QStringLiteral("Totais por Setor"), 2));
    r.addBand(totais(QStringLiteral("totOrgao"), BandKind::GroupFooter, 1, QStringLiteral("Totais por Órgão"), 1));
    r.addBand(totais(QStringLiteral("totGeral"), BandKind::Summary, -1, QStringLiteral("Totais Gerais"), -1));

    for (const char* campo : kValores)
        for (int nivel : {-1, 1, 2, 3}) {
            report::Aggregate a;
            a.name = agregado(campo, nivel);
            a.field = QString::fromLatin1(campo);
            a.resetGroup = nivel;
            r.aggregates << a;
        }

    // The levels the rows leave empty print neither header nor totals; the
    // innermost level left prints the column titles and breaks the pages.
    r.beforePrint = [](report::PrintContext& c) {
        const auto vazio = [&](const char* chave) {
            return !c.data || !c.data->hasRow(0)
                || report::keyText(c.data->value(0, QString::fromLatin1(chave))).trimmed().isEmpty();
        };
        const bool nivel[] = {true, !vazio("CAMPO_GROUP_1"), !vazio("CAMPO_GROUP_2"), !vazio("CAMPO_GROUP_3")};
        const char* const cab[] = {"cabCompetencia", "cabOrgao", "cabSetor", "cabVinculo"};
        const char* const tot[] = {nullptr, "totOrgao", "totSetor", "totVinculo"};
        int ultimo = 0;
        for (int i = 1; i < 4; ++i)
            if (nivel[i])
                ultimo = i;
        const int quebra = std::min(ultimo, 2);
        for (int i = 0; i < 4; ++i) {
            c.report.band(QString::fromLatin1(cab[i]))->visible = nivel[i] && (i >= quebra);
            if (tot[i])
                c.report.band(QString::fromLatin1(tot[i]))->visible = nivel[i];
            c.report.band(QStringLiteral("colunas%1").arg(i))->visible = i == ultimo;
            c.report.groups[i].pageBreakBefore = i == quebra;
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
