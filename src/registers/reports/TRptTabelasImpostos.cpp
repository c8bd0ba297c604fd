#include "registers/reports/TRptTabelasImpostos.h"

#include "data/reports/EntidadeRelatorio.h"

#include <optional>
#include <tuple>

namespace registers::reports {

namespace {
namespace tabelas_impostos_impl {

const QString kValor = QStringLiteral("###,##0.00");
const QString kPercentual = QStringLiteral("###,##0.00 %");
const QString kPercentualFino = QStringLiteral("###,##0.0000 %");

// The rows of a statement, its columns renamed as the report prints them.
report::DataSource ler(const FuncaoGeral::DbCtx& c, const QString& sql, const FuncaoGeral::SqlParams& params,
                       const QStringList& colunas)
{
    report::DataSource rows(colunas);
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, sql, params, false, c.env);
    while (q.next()) {
        std::vector<report::Value> linha;
        for (int i = 0; i < colunas.size(); ++i)
            linha.push_back(data::valorRelatorio(q.value(i)));
        rows.appendRow(std::move(linha));
    }
    q.close();
    return rows;
}

std::optional<sys::Currency> dinheiro(const report::Value& v)
{
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return sys::Currency::fromUnits(*i);
    return std::nullopt;
}

report::Value produto(const report::Value& a, const report::Value& b)
{
    const auto x = dinheiro(a);
    const auto y = dinheiro(b);
    if (!x || !y)
        return {};
    return *x * *y;
}

report::Value soma(const report::Value& a, const report::Value& b)
{
    const auto x = dinheiro(a);
    const auto y = dinheiro(b);
    if (!x || !y)
        return {};
    return *x + *y;
}

using namespace report;

const Font kTitulo = Font::arial(10, true);
const Font kSecao = Font::arial(9, true);
const Font kCabecalho = Font::arial(8, true);
const Font kCorpo = Font::arial(8);

// Left edges and widths of the columns DE, ATÉ, ALÍQUOTA/QUOTA, DEDUÇÃO.
constexpr double kColX[] = {20, 62, 104, 146};
constexpr double kColW = 36;

Band secao(const QString& nome, const QString& titulo, const QStringList& colunas, double w, bool tituloGeral = false)
{
    const double topo = tituloGeral ? 7 : 0;
    Band b(nome, BandKind::ChildDetail, topo + 13);
    if (tituloGeral)
        b.add(Element::column(QStringLiteral("TITULO"), QRectF(0, 1, w, 5.5), {}, Align::Center)
                  .withFont(kTitulo)
                  .named(QStringLiteral("tituloAno")));
    b.add(Element::label(titulo, QRectF(0, topo + 1.5, w, 5), Align::Center).withFont(kSecao).named(nome + "Titulo"));
    b.add(Element::box(QRectF(kColX[0] - 2, topo + 7, kColX[colunas.size() - 1] + kColW + 4 - kColX[0], 5.4), 0.2,
                       QColor(225, 225, 225)));
    for (int i = 0; i < colunas.size(); ++i)
        b.add(Element::label(colunas[i], QRectF(kColX[i], topo + 7.7, kColW, 4), Align::Right).withFont(kCabecalho));
    return b;
}

Band linhas(const QString& nome, const QStringList& campos, const QStringList& mascaras)
{
    Band b(nome, BandKind::ChildDetail, 4.6);
    for (int i = 0; i < campos.size(); ++i)
        b.add(Element::column(campos[i], QRectF(kColX[i], 0.3, kColW, 4), mascaras[i], Align::Right)
                  .withFont(kCorpo)
                  .named(nome + "_" + campos[i]));
    return b;
}

// Caption and value lines: "TETO MÁXIMO -" 908,86.
Band valores(const QString& nome, BandKind kind, const QList<std::tuple<QString, QString, QString>>& linhas,
             const QString& titulo = {})
{
    const double topo = titulo.isEmpty() ? 1.5 : 8;
    Band b(nome, kind, topo + 5 * double(linhas.size()) + 1.5);
    if (!titulo.isEmpty())
        b.add(Element::label(titulo, QRectF(0, 2, 190, 5), Align::Center).withFont(kSecao).named(nome + "Titulo"));
    double y = topo;
    for (const auto& [legenda, campo, mascara] : linhas) {
        b.add(Element::label(legenda, QRectF(kColX[0], y, 80, 4.5)).withFont(kCabecalho));
        b.add(Element::column(campo, QRectF(kColX[0] + 80, y, 30, 4.5), mascara, Align::Right)
                  .withFont(kCorpo)
                  .named(QStringLiteral("valor_") + campo));
        y += 5;
    }
    return b;
}

ChildReport filho(const QString& nome, const DataSource& dados, const Band& banda)
{
    ChildReport c;
    c.name = nome;
    c.data = &dados;
    c.attachGroup = -1;
    c.bands << banda;
    return c;
}

} // namespace tabelas_impostos_impl
} // namespace

using namespace tabelas_impostos_impl;

DadosTabelasImpostos TRptTabelasImpostos::dados(const FuncaoGeral::DbCtx& c, const QString& ano)
{
    DadosTabelasImpostos d;
    d.ano = ano;
    const FuncaoGeral::SqlParams porAno = {{QStringLiteral("ANO"), FuncaoGeral::ParamTexto(ano, 4)}};
    d.inss = ler(c,
                 QStringLiteral("SELECT MINIMO, MAXIMO, SERV_PERC, TETOMAX FROM INSS_DESC_PREV WHERE ANO_VIRG = :ANO "
                                "ORDER BY MINIMO, MAXIMO, SERV_PERC, TETOMAX"),
                 porAno, {QStringLiteral("DE"), QStringLiteral("ATE"), QStringLiteral("ALIQUOTA"), QStringLiteral("TETOMAX")});
    // The latest version of all, by its validity compared as text; among
    // versions of one validity, the first created.
    const QString ultimaVersao =
        QStringLiteral("(SELECT FIRST 1 COD_TAB FROM PIRRF ORDER BY ANO_VIRG || MES_VIRG DESC, COD_TAB)");
    const report::DataSource versao =
        ler(c, QStringLiteral("SELECT DED_DEP FROM PIRRF WHERE COD_TAB = ") + ultimaVersao, {},
            {QStringLiteral("DED_DEP")});
    d.irrf = ler(c,
                 QStringLiteral("SELECT VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO FROM ITENS_IRRF WHERE COD_TAB = ")
                     + ultimaVersao + QStringLiteral(" ORDER BY VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO"),
                 {}, {QStringLiteral("DE"), QStringLiteral("ATE"), QStringLiteral("ALIQUOTA"), QStringLiteral("DEDUCAO")});
    d.reducaoIrrf = ler(c,
                        QStringLiteral("SELECT FIRST 1 MES_VIRG || '/' || ANO_VIRG, LIMITE_ISENCAO, REDUCAO_MAXIMA, "
                                       "PARCELA_FIXA, PERC_RENDIMENTO, LIMITE_SUPERIOR FROM IRRF_REDUCAO "
                                       "WHERE ANO_VIRG || MES_VIRG <= :FIM ORDER BY ANO_VIRG || MES_VIRG DESC, CODIGO"),
                        {{QStringLiteral("FIM"), FuncaoGeral::ParamTexto(ano + QStringLiteral("12"), 6)}},
                        {QStringLiteral("VIGENCIA"), QStringLiteral("LIMITE_ISENCAO"), QStringLiteral("REDUCAO_MAXIMA"),
                         QStringLiteral("PARCELA_FIXA"), QStringLiteral("PERC_RENDIMENTO"),
                         QStringLiteral("LIMITE_SUPERIOR")});
    d.salarioFamilia = ler(c,
                           QStringLiteral("SELECT MINIMO, MAXIMO, VALOR FROM INSS_SAL_FAMILIA WHERE ANO_VIRG = :ANO "
                                          "ORDER BY MINIMO, MAXIMO, VALOR, IDADE_MAX"),
                           porAno, {QStringLiteral("DE"), QStringLiteral("ATE"), QStringLiteral("QUOTA")});
    const report::DataSource entidade =
        ler(c,
            QStringLiteral("SELECT FIRST 1 INSS_EMPRESA, FAP, RAT, PERC_PMSS, PM_FUND_RESERVA FROM ENTIDADE "
                           "WHERE ENT_PADRAO = 'S' ORDER BY CODIGO"),
            {},
            {QStringLiteral("INSS_EMPRESA"), QStringLiteral("FAP"), QStringLiteral("RAT"), QStringLiteral("PERC_PMSS"),
             QStringLiteral("PM_FUND_RESERVA")});

    d.parametros = report::DataSource({QStringLiteral("TITULO"), QStringLiteral("ANO"), QStringLiteral("TETOMAX"),
                                       QStringLiteral("INSS_EMPRESA"), QStringLiteral("FAP"), QStringLiteral("RAT"),
                                       QStringLiteral("RAT_ATUALIZADO"), QStringLiteral("PATRONAL_RAT"),
                                       QStringLiteral("DED_DEP"), QStringLiteral("PERC_PMSS"),
                                       QStringLiteral("PM_FUND_RESERVA")});
    auto ent = [&entidade](const char* coluna) {
        return entidade.isEmpty() ? report::Value() : entidade.value(0, QString::fromLatin1(coluna));
    };
    const report::Value ratAtualizado = produto(ent("RAT"), ent("FAP"));
    d.parametros.appendRow(std::vector<report::Value>{
        report::Value(QStringLiteral("TABELAS DE REFERÊNCIA - ") + ano), report::Value(ano),
        d.inss.isEmpty() ? report::Value() : d.inss.value(0, QStringLiteral("TETOMAX")), ent("INSS_EMPRESA"),
        ent("FAP"), ent("RAT"), ratAtualizado, soma(ent("INSS_EMPRESA"), ratAtualizado),
        versao.isEmpty() ? report::Value() : versao.value(0, QStringLiteral("DED_DEP")), ent("PERC_PMSS"),
        ent("PM_FUND_RESERVA")});
    return d;
}

report::Report TRptTabelasImpostos::definicao(const report::EntityInfo& entidade, const DadosTabelasImpostos& d)
{
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("TABELAS DE REFERÊNCIA");
    fo.dateTime = false;
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();

    // The main data set is the one row of parameters: the INSS section opens
    // on it, the tables follow as its children, the own scheme closes.
    Band inssTitulo = secao(QStringLiteral("inss"), QStringLiteral("INSS"),
                            {QStringLiteral("DE"), QStringLiteral("ATÉ"), QStringLiteral("ALÍQUOTA")}, w, true);
    inssTitulo.kind = BandKind::Detail;
    r.addBand(inssTitulo);

    r.children << filho(QStringLiteral("inssFaixas"), d.inss,
                        linhas(QStringLiteral("inssFaixas"),
                               {QStringLiteral("DE"), QStringLiteral("ATE"), QStringLiteral("ALIQUOTA")},
                               {kValor, kValor, kPercentual}));
    r.children << filho(QStringLiteral("inssRodape"), d.parametros,
                        valores(QStringLiteral("inssRodape"), BandKind::ChildDetail,
                                {{QStringLiteral("TETO MÁXIMO -"), QStringLiteral("TETOMAX"), kValor},
                                 {QStringLiteral("PERCENTUAL PATRONAL FIXO -"), QStringLiteral("INSS_EMPRESA"), kPercentual},
                                 {QStringLiteral("PERCENTUAL FAP -"), QStringLiteral("FAP"), kPercentual},
                                 {QStringLiteral("PERCENTUAL RAT -"), QStringLiteral("RAT"), kPercentual},
                                 {QStringLiteral("RAT ATUALIZADO -"), QStringLiteral("RAT_ATUALIZADO"), kPercentual},
                                 {QStringLiteral("PERCENTUAL PATRONAL + RAT ATUALIZADO -"), QStringLiteral("PATRONAL_RAT"),
                                  kPercentual}}));
    r.children << filho(QStringLiteral("irrfTitulo"), d.parametros,
                        secao(QStringLiteral("irrf"), QStringLiteral("IRRF"),
                              {QStringLiteral("DE"), QStringLiteral("ATÉ"), QStringLiteral("ALÍQUOTA"),
                               QStringLiteral("DEDUÇÃO")},
                              w));
    r.children << filho(QStringLiteral("irrfFaixas"), d.irrf,
                        linhas(QStringLiteral("irrfFaixas"),
                               {QStringLiteral("DE"), QStringLiteral("ATE"), QStringLiteral("ALIQUOTA"),
                                QStringLiteral("DEDUCAO")},
                               {kValor, kValor, kPercentual, kValor}));
    r.children << filho(QStringLiteral("irrfRodape"), d.parametros,
                        valores(QStringLiteral("irrfRodape"), BandKind::ChildDetail,
                                {{QStringLiteral("DEDUÇÃO POR DEPENDENTE -"), QStringLiteral("DED_DEP"), kValor}}));
    r.children << filho(QStringLiteral("irrfReducao"), d.reducaoIrrf,
                        valores(QStringLiteral("irrfReducao"), BandKind::ChildDetail,
                                {{QStringLiteral("VIGÊNCIA -"), QStringLiteral("VIGENCIA"), QString()},
                                 {QStringLiteral("RENDIMENTO COM IMPOSTO ZERADO ATÉ -"), QStringLiteral("LIMITE_ISENCAO"),
                                  kValor},
                                 {QStringLiteral("REDUÇÃO MÁXIMA -"), QStringLiteral("REDUCAO_MAXIMA"), kValor},
                                 {QStringLiteral("PARCELA FIXA DA REDUÇÃO -"), QStringLiteral("PARCELA_FIXA"), kValor},
                                 {QStringLiteral("PERCENTUAL DO RENDIMENTO SUBTRAÍDO -"),
                                  QStringLiteral("PERC_RENDIMENTO"), kPercentualFino},
                                 {QStringLiteral("RENDIMENTO COM REDUÇÃO ATÉ -"), QStringLiteral("LIMITE_SUPERIOR"),
                                  kValor}},
                                QStringLiteral("REDUÇÃO MENSAL DO IRRF")));
    r.children << filho(QStringLiteral("sfTitulo"), d.parametros,
                        secao(QStringLiteral("sf"), QStringLiteral("SALÁRIO FAMÍLIA"),
                              {QStringLiteral("DE"), QStringLiteral("ATÉ"), QStringLiteral("QUOTA")}, w));
    r.children << filho(QStringLiteral("sfFaixas"), d.salarioFamilia,
                        linhas(QStringLiteral("sfFaixas"),
                               {QStringLiteral("DE"), QStringLiteral("ATE"), QStringLiteral("QUOTA")},
                               {kValor, kValor, kValor}));

    const bool previdenciaPropria =
        !d.parametros.isEmpty() && !report::isNull(d.parametros.value(0, QStringLiteral("PERC_PMSS")));
    if (previdenciaPropria)
        r.addBand(valores(QStringLiteral("previdenciaMunicipal"), BandKind::Summary,
                          {{QStringLiteral("PERCENTUAL PATRONAL -"), QStringLiteral("PERC_PMSS"), kPercentual},
                           {QStringLiteral("PERCENTUAL FUNDO DE RESERVA -"), QStringLiteral("PM_FUND_RESERVA"),
                            kPercentual}},
                          QStringLiteral("PREVIDÊNCIA MUNICIPAL")));
    return r;
}

report::Document TRptTabelasImpostos::documento(const FuncaoGeral::DbCtx& c, const QString& ano)
{
    const DadosTabelasImpostos d = dados(c, ano);
    return report::layout(definicao(data::entidadeRelatorio(c, true), d), d.parametros);
}

} // namespace registers::reports
