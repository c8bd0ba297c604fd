#include "courts/reports/RelatoriosCESMA.h"

namespace courts::cesma::reports {

namespace {

using namespace report;

Report base(const EntityInfo& entidade, const QString& titulo, Orientation orientacao = Orientation::Portrait)
{
    Report r;
    r.page = PageSetup::a4(orientacao).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = titulo;
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    return r;
}

struct Campo
{
    const char* rotulo;
    const char* coluna;
    double x, w;
    const char* mascara = "";
};

// A table: the titles on every page, one line per row.
void tabela(Report& r, std::initializer_list<Campo> campos)
{
    const Font titulo = Font::arial(8, true);
    const Font corpo = Font::arial(8);
    Band ch(QStringLiteral("cabecalho"), BandKind::ColumnHeader, 6);
    Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.6);
    for (const Campo& c : campos) {
        ch.add(Element::label(QString::fromUtf8(c.rotulo), QRectF(c.x, 1, c.w, 4)).withFont(titulo));
        det.add(Element::column(QString::fromLatin1(c.coluna), QRectF(c.x, 0.3, c.w, 4), QString::fromLatin1(c.mascara))
                    .withFont(corpo));
    }
    ch.add(Element::hline(0, 5.6, r.width()));
    r.addBand(ch);
    r.addBand(det);
}

// A block per row: "label value" pairs placed on lines of the detail band.
struct Par
{
    const char* rotulo;
    const char* coluna;
    double x, y, wRotulo, wValor;
    const char* mascara = "";
};

void blocos(Report& r, std::initializer_list<Par> pares, double altura)
{
    const Font rotulo = Font::arial(8, true);
    const Font corpo = Font::arial(8);
    Band det(QStringLiteral("detalhe"), BandKind::Detail, altura);
    for (const Par& p : pares) {
        if (*p.rotulo)
            det.add(Element::label(QString::fromUtf8(p.rotulo), QRectF(p.x, p.y, p.wRotulo, 4)).withFont(rotulo));
        det.add(Element::column(QString::fromLatin1(p.coluna), QRectF(p.x + p.wRotulo, p.y, p.wValor, 4),
                                QString::fromLatin1(p.mascara))
                    .withFont(corpo));
    }
    det.add(Element::hline(0, altura - 0.4, r.width()));
    r.addBand(det);
}

} // namespace

Report TRptCriticasOrgaoIN51::definicao(const EntityInfo& entidade)
{
    Report r = base(entidade, QStringLiteral("INCONSISTÊNCIAS CESMA - ÓRGÃOS"));
    Group g;
    g.name = QStringLiteral("orgao");
    g.fields = {QStringLiteral("CODIGO")};
    r.groups << g;
    tabela(r, {{"Código", "CODIGO", 0, 20}, {"Órgão", "NOME", 21, 95}, {"Número", "NUM_ORGAO", 117, 20},
               {"Unidade CESMA", "UNIDADE", 138, 50}});
    return r;
}

Report TRptCriticasCargosIN51::definicao(const EntityInfo& entidade)
{
    Report r = base(entidade, QStringLiteral("INCONSISTÊNCIAS CESMA - CARGOS"));
    tabela(r, {{"Código", "CODIGO", 0, 18}, {"Cargo", "NOME", 19, 70}, {"Especialidade", "ESPECIALIDADE", 90, 32},
               {"Requisitos", "REQUISITO", 123, 32}, {"Carga Horária", "CARGA_HORARIA", 156, 34}});
    return r;
}

Report TRptIN51ExportOrgao::definicao(const EntityInfo& entidade)
{
    Report r = base(entidade, QStringLiteral("SERVIDORES EXPORTADOS CESMA IN51"));
    blocos(r,
           {{"Funcionário:", "NOME", 0, 1, 22, 100},
            {"CPF:", "CPF", 125, 1, 10, 40},
            {"Salário:", "SAL_BRUTO", 0, 6, 22, 30, "##,#0.00"},
            {"Ativo:", "ATIVO", 55, 6, 12, 10},
            {"Data Nomeação:", "DAT_ADMISS", 80, 6, 27, 25, "dd/mm/yyyy"},
            {"Cód. Cargo:", "CD_CARGO", 0, 11, 22, 25},
            {"Cód. Unidade:", "IDENTIFICADOR_UNIDADE", 55, 11, 25, 100}},
           16);
    return r;
}

Report TRptIN51ExportCargo::definicao(const EntityInfo& entidade)
{
    Report r = base(entidade, QStringLiteral("CARGOS EXPORTADOS CESMA IN51"));
    const Font titulo = Font::arial(8, true);
    blocos(r,
           {{"Cód.", "CODIGO_CARGO", 0, 1, 10, 20},
            {"Nome", "NOME", 32, 1, 12, 145},
            {"Especialidade", "ESPECIALIDADE_CARGO_TCEMA", 0, 6, 25, 90},
            {"Carga Horária", "CH_CARGO_TCEMA", 120, 6, 25, 20},
            {"Requisitos", "REQUISITO_CARGO_TCEMA", 0, 11, 25, 90},
            {"Observação", "OBS_CARGO_TCEMA", 120, 11, 22, 68},
            {"Vaga Ampla", "VAGA_AMPLA_CARGO_TCEMA", 0, 21, 25, 15},
            {"Vaga Deficiente", "VAGA_DEFIC_CARGO_TCEMA", 0, 26, 25, 15},
            {"Vaga Cota", "VAGA_COTA_CARGO_TCEMA", 0, 31, 25, 15},
            {"Tipo Normativo", "TIP_NORMAT_CARGO_TCEMA", 60, 21, 28, 40},
            {"Nº Lei", "NR_LEI_CARGO_TCEMA", 60, 26, 28, 25},
            {"Ano da Lei", "ANO_LEI_CARGO_TCEMA", 130, 26, 22, 15},
            {"Data Public.", "DT_PUBLIC_CARGO_TCEMA", 60, 31, 28, 25, "dd/mm/yyyy"},
            {"Meio Public.", "MEIO_PUBLIC_CARGO_TCEMA", 130, 31, 22, 38}},
           37);
    Band& det = r.bands.last();
    det.add(Element::label(QStringLiteral("Informações do Cargo"), QRectF(0, 16, 55, 4)).withFont(titulo));
    det.add(Element::label(QStringLiteral("Informações da Lei/Decreto"), QRectF(60, 16, 70, 4)).withFont(titulo));
    return r;
}

} // namespace courts::cesma::reports
