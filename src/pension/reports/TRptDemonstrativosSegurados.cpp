#include "pension/reports/TRptDemonstrativosSegurados.h"

namespace pension::reports {

namespace {
namespace segurados_rpt_impl {

using report::Align;
using report::BandKind;
using report::Element;

struct Coluna
{
    const char* titulo;
    const char* campo;
    double largura; // mm
    QString mascara;
    Align align = Align::Left;
};

report::Report tabela(CabecalhoDemonstrativo c, const QString& numero, const QString& titulo,
                      const std::vector<Coluna>& colunas)
{
    report::Report r;
    r.page = report::PageSetup::letter(report::Orientation::Landscape);
    c.numero = numero;
    c.somenteFixos = true;
    c.endereco.clear();
    adicionarMolduraDemonstrativo(r, c);
    const double w = r.width();
    report::Band cab(QStringLiteral("colunas"), BandKind::ColumnHeader, 12);
    cab.add(Element::label(titulo, QRectF(0, 0, w, 5), Align::Center).bold().size(9));
    report::Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.5);
    double x = 0;
    for (const Coluna& col : colunas) {
        cab.add(Element::label(QString::fromUtf8(col.titulo), QRectF(x, 6.5, col.largura - 1, 4), col.align).bold().size(7));
        if (*col.campo) {
            Element e = Element::column(QString::fromLatin1(col.campo), QRectF(x, 0.5, col.largura - 1, 3.8),
                                        col.mascara, col.align);
            det.add(e.size(7));
        }
        x += col.largura;
    }
    cab.add(Element::hline(0, 11, w));
    r.addBand(cab);
    r.addBand(det);
    return r;
}

} // namespace segurados_rpt_impl
} // namespace

CabecalhoDemonstrativo cabecalhoDosDados(const report::DataSource& linhas, const QString& numero,
                                         const QByteArray& logo, const QString& usuario)
{
    CabecalhoDemonstrativo c;
    c.numero = numero;
    c.logo = logo;
    c.usuario = usuario;
    c.somenteFixos = true;
    if (linhas.rowCount() > 0) {
        c.entidade = report::keyText(linhas.value(0, QStringLiteral("RAZAO_SOCIAL"))).trimmed();
        c.mes = report::keyText(linhas.value(0, QStringLiteral("MES_REF"))).trimmed();
        c.ano = report::keyText(linhas.value(0, QStringLiteral("ANO_REF"))).trimmed();
    }
    return c;
}

report::Report TRptDemonstrativo14::definicao(const CabecalhoDemonstrativo& c)
{
    using segurados_rpt_impl::Coluna;
    return segurados_rpt_impl::tabela(
        c, QStringLiteral("14"), QStringLiteral("DEMONSTRATIVO Nº 14: SERVIDORES MUNICIPAIS ATIVOS"),
        {{"NOME", "NOME", 55},
         {"CPF", "CPF", 22},
         {"PISPASEP", "PIS_PASEP", 20},
         {"TIPO ADMISSÃO", "TPADMMARANHAODEMONSTRATIVO", 22},
         {"DATA ADMISSÃO", "DAT_ADMISS", 20, QStringLiteral("dd/mm/yyyy")},
         {"CARGO", "CNOME", 40},
         {"ÓRGÃO - LOTAÇÃO", "OSNOME", 56},
         {"REMUNERAÇÃO", "TOTAL", 24, QStringLiteral("###,##0.00"), report::Align::Right}});
}

report::Report TrptDemonstrativoN15::definicao(const CabecalhoDemonstrativo& c)
{
    using segurados_rpt_impl::Coluna;
    return segurados_rpt_impl::tabela(
        c, QStringLiteral("15"), QStringLiteral("DEMONSTRATIVO Nº 15: RELAÇÃO DE SEGURADOS E PENSIONISTAS"),
        {{"Beneficiário", "NOME", 75},
         {"CPF", "CPF", 25},
         {"Data Inscrição Segurado", "DATA_INSCR_SEGURADO_DEMONS", 38, QStringLiteral("dd/mm/yyyy")},
         {"Data da Concessão Benefício", "DATA_CONSESSAO_SEGURADO_DEMONS", 40, QStringLiteral("dd/mm/yyyy")},
         {"Tipo Benefício", "TPBENEFICIOMARANHAODEMONST", 32},
         {"Valor Benefício", "TOTAL", 29, QStringLiteral("###,##0.00"), report::Align::Right}});
}

report::Report TrptDemonstrativo25::definicao(const CabecalhoDemonstrativo& c, const QString& foraDaPatronal)
{
    using segurados_rpt_impl::Coluna;
    const QString m = QStringLiteral("###,###,####0.00");
    report::Report r = segurados_rpt_impl::tabela(
        c, QStringLiteral("25"), QStringLiteral("DEMONSTRATIVO Nº 25: CONTRIBUIÇÕES PREVIDENCIÁRIAS SOBRE A FOLHA"),
        {{"COMPETENCIA", "COMPETENCIA", 24},
         {"ÓRGÃO", "ONOME_RELATORIO", 70},
         {"FOLHA DE PAGAMENTO", "TPFOLHA", 32},
         {"COTA PARTE EMPREGADOS", "COTA_EMPREGADO", 36, m, report::Align::Right},
         {"COTA PARTE EMPREGADOR", "COTA_EMPREGADOR", 36, m, report::Align::Right},
         {"REGIME PREVIDÊNCIA", "REGIME", 30},
         {"DOCUMENTO", "", 30}}); // left blank for the document written by hand
    if (!foraDaPatronal.isEmpty()) {
        report::Band fim(QStringLiteral("foraDaPatronal"), report::BandKind::Summary, 10);
        fim.add(report::Element::memo(foraDaPatronal, QRectF(0, 1.5, r.width(), 8)).bold().size(8));
        r.addBand(fim);
    }
    return r;
}

} // namespace pension::reports
