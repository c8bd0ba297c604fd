#include "payroll/reports/TRptAutonomos.h"

#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"

namespace payroll::reports {

namespace {

const char* const kColunas[] = {"CODIGO", "NOME", "DATANASC", "RG", "CPF", "PIS", "RUA", "NRUA", "BAIRRO", "CIDADE",
                                "UF", "CEP", "ANO_REF", "MES_REF", "REMUNERACAO", "INSS", "CD_AUTONOMO", "NR_RECIBO",
                                "LIQUIDO", "IRRF", "ISS", "DESCRICAO_SERVICO", "CBO_COD", "ID_CBO", "CBO_NOME",
                                "CATEGORIA", "AGENT_NOCIV"};

QString texto(const report::DataSource& d, int row, const char* col)
{
    const report::Value& v = d.value(row, QString::fromLatin1(col));
    if (const QString* s = std::get_if<QString>(&v))
        return *s;
    return {};
}

} // namespace

report::DataSource TRptAutonomos::linhas(const FuncaoGeral::DbCtx& c, const Escolha& e)
{
    QStringList colunas;
    for (const char* col : kColunas)
        colunas << QString::fromLatin1(col);
    report::DataSource rows(colunas);

    QString sql = QStringLiteral(
        "SELECT A.CODIGO, A.NOME, A.DATANASC, A.RG, A.CPF, A.PIS, COALESCE(A.RUA, '') AS RUA, "
        "COALESCE(A.NRUA, '') AS NRUA, COALESCE(A.BAIRRO, '') AS BAIRRO, COALESCE(A.CIDADE, '') AS CIDADE, "
        "COALESCE(A.UF, '') AS UF, COALESCE(A.CEP, '') AS CEP, AL.ANO_REF, AL.MES_REF, AL.REMUNERACAO, AL.INSS, "
        "AL.CD_AUTONOMO, AL.NR_RECIBO, AL.LIQUIDO, AL.IRRF, AL.ISS, AL.DESCRICAO_SERVICO, AL.CBO AS CBO_COD, "
        "C.ID_CBO, C.NOME AS CBO_NOME, "
        "CASE AL.CATEGORIA WHEN 13 THEN '13- CONTRIBUINTE INDIVIDUAL - TRABALHADOR AUTÔNOMO OU A ESTE EQUIPARADO' "
        "WHEN 15 THEN '15- CONTRIBUINTE INDIVIDUAL - TRANSPORTADOR AUTÔNOMO COM CONTRIBUIÇÃO SOBRE REMUNERAÇÃO ' "
        "WHEN 0 THEN '00- SEM CATEGORIA ' ELSE '00' END AS CATEGORIA, "
        "CASE AL.AGENT_NOCIV WHEN '01' THEN '01- Não Exposto (já esteve exposto)' "
        "WHEN '02' THEN '02- Exposto (aposentadoria especial 15 anos de trabalho)' "
        "WHEN '03' THEN '03- Exposto (aposentadoria especial 20 anos de trabalho)' "
        "WHEN '04' THEN '04- Exposto (aposentadoria especial 25 anos de trabalho)' "
        "WHEN '05' THEN '05- Não Exposto - Duplo Vínculo (nunca esteve exposto)' "
        "WHEN '06' THEN '06- Não Exposto - Duplo Vínculo (já esteve exposto)' "
        "WHEN '07' THEN '07- Exposto - Duplo Vínculo (aposentadoria especial 15 anos de trabalho)' "
        "WHEN '08' THEN '08- Exposto - Duplo Vínculo (aposentadoria especial 20 anos de trabalho)' "
        "WHEN '09' THEN '09- Exposto - Duplo Vínculo (aposentadoria especial 25 anos de trabalho)' "
        "ELSE '00- Não Exposto (nunca esteve exposto)' END AS AGENT_NOCIV "
        // Outer join: a payment whose occupation code is not in CBO ("000000") is still listed.
        "FROM AUTONOMOS A JOIN AUTONOMOS_LANCAMENTOS AL ON A.CODIGO = AL.CD_AUTONOMO "
        "LEFT JOIN CBO C ON AL.CBO = C.ID_CBO WHERE 1 = 1");
    FuncaoGeral::SqlParams params;
    auto numero = [](const QString& t) {
        bool ok = false;
        const qlonglong n = t.trimmed().toLongLong(&ok);
        return ok && n >= 0 ? std::optional<qlonglong>(n) : std::nullopt;
    };
    // Each value as the number it is; one that is no number finds nothing.
    auto condicao = [&](const QString& valor, const QString& sqlTexto, const QString& nome, int largura) {
        if (valor.trimmed().isEmpty())
            return true;
        const auto n = numero(valor);
        if (!n)
            return false;
        sql += sqlTexto;
        if (largura > 0)
            params.emplace_back(nome, db::Value(QStringLiteral("%1").arg(*n, largura, 10, QLatin1Char('0'))));
        else
            params.emplace_back(nome, db::Value(std::int64_t(*n)));
        return true;
    };
    if (!condicao(e.ano, QStringLiteral(" AND AL.ANO_REF = :ANO"), QStringLiteral("ANO"), 4)
        || !condicao(e.mes, QStringLiteral(" AND AL.MES_REF = :MES"), QStringLiteral("MES"), 2)
        || !condicao(e.cbo, QStringLiteral(" AND AL.CBO = :CBO"), QStringLiteral("CBO"), 6)
        || !condicao(e.autonomo, QStringLiteral(" AND A.CODIGO = :CODIGO"), QStringLiteral("CODIGO"), 0))
        return rows;
    // By worker; his payments by competence, so the blocks of one worker print in order.
    sql += QStringLiteral(" ORDER BY A.CODIGO, AL.ANO_REF, AL.MES_REF, AL.CODIGO");

    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, sql, params, true, c.env);
    while (q.next()) {
        std::vector<report::Value> v;
        for (const QString& col : colunas)
            v.push_back(data::valorRelatorio(q.value(col)));
        rows.appendRow(std::move(v));
    }
    q.close();
    return rows;
}

report::Report TRptAutonomos::definicao(const report::EntityInfo& entidade, const Opcoes& o)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.showCnpjInFooter = false;   // the footer: the entity's name over its address
    fo.title = QStringLiteral("RELATÓRIO DE AUTÔNOMOS");
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font txt = Font::arial(8);
    const QString mascara = QStringLiteral("##,#0.00");

    // One block per payment.
    Group g;
    g.name = QStringLiteral("pagamento");
    g.fields = {QStringLiteral("NOME"), QStringLiteral("REMUNERACAO"), QStringLiteral("ANO_REF"),
                QStringLiteral("MES_REF"), QStringLiteral("DESCRICAO_SERVICO"), QStringLiteral("NR_RECIBO")};
    r.groups.append(g);
    Band b(QStringLiteral("bloco"), BandKind::GroupHeader, 10, 0);
    double y = 1.5;
    const double passo = 5;
    auto rotulo = [&](const QString& t, double x, double largura) {
        b.add(Element::label(t, QRectF(x, y, largura, 4)).withFont(rot));
    };
    auto campo = [&](const QString& f, double x, double largura, const QString& mask = {}, Align a = Align::Left) {
        b.add(Element::column(f, QRectF(x, y, largura, 4), mask, a).withFont(txt));
    };
    auto expr = [&](RowFunction fn, double x, double largura, const QString& mask = {}, Align a = Align::Left) {
        b.add(Element::expr(std::move(fn), QRectF(x, y, largura, 4), mask, a).withFont(txt));
    };
    b.add(Element::hline(0, 0.5, w));
    rotulo(QStringLiteral("Nome"), 1, 12);
    campo(QStringLiteral("NOME"), 13, 80);
    rotulo(QStringLiteral("CPF"), 95, 8);
    campo(QStringLiteral("CPF"), 103, 28);
    rotulo(QStringLiteral("Mês/Ano do Serviço"), 132, 30);
    expr([](const DataSource& d, int row) { return Value(texto(d, row, "MES_REF") + "/" + texto(d, row, "ANO_REF")); },
         162, 25);
    y += passo;
    rotulo(QStringLiteral("PIS/PASEP"), 1, 16);
    campo(QStringLiteral("PIS"), 17, 30);
    rotulo(QStringLiteral("RG"), 60, 8);
    campo(QStringLiteral("RG"), 68, 40);
    rotulo(QStringLiteral("Nascimento"), 132, 20);
    campo(QStringLiteral("DATANASC"), 152, 25, QStringLiteral("dd/mm/yyyy"));
    y += passo;
    if (o.categoria) {
        rotulo(QStringLiteral("Categoria"), 1, 16);
        campo(QStringLiteral("CATEGORIA"), 17, w - 18);
        y += passo;
    }
    if (o.cbo) {
        rotulo(QStringLiteral("CBO"), 1, 16);
        expr([](const DataSource& d, int row) {
            return Value(texto(d, row, "CBO_COD") + QStringLiteral("-") + texto(d, row, "CBO_NOME"));
        }, 17, w - 18);
        y += passo;
    }
    const char* const valores[][2] = {{"Remuneração", "REMUNERACAO"}, {"INSS", "INSS"}, {"IRRF", "IRRF"},
                                      {"ISS", "ISS"}, {"Líquido", "LIQUIDO"}};
    double x = 1;
    for (const auto& [cap, col] : valores) {
        rotulo(QString::fromUtf8(cap), x, 18);
        const QString coluna = QString::fromLatin1(col);
        expr([coluna](const DataSource& d, int row) {
            const Value& v = d.value(row, coluna);
            return std::holds_alternative<std::monostate>(v) ? Value(sys::Currency()) : v;
        }, x + 18, 18, mascara, Align::Right);
        x += 38;
    }
    y += passo;
    rotulo(QStringLiteral("Descrição do Serviço"), 1, 32);
    campo(QStringLiteral("DESCRICAO_SERVICO"), 33, w - 34);
    y += passo;
    if (o.agenteNocivo) {
        rotulo(QStringLiteral("Agente Nocivo"), 1, 22);
        campo(QStringLiteral("AGENT_NOCIV"), 23, w - 24);
        y += passo;
    }
    if (o.endereco) {
        rotulo(QStringLiteral("Logradouro"), 1, 18);
        campo(QStringLiteral("RUA"), 19, 85);
        rotulo(QStringLiteral("Nº"), 106, 6);
        campo(QStringLiteral("NRUA"), 112, 14);
        rotulo(QStringLiteral("Bairro"), 128, 11);
        campo(QStringLiteral("BAIRRO"), 139, w - 140);
        y += passo;
        rotulo(QStringLiteral("Cidade"), 1, 18);
        campo(QStringLiteral("CIDADE"), 19, 85);
        rotulo(QStringLiteral("UF"), 106, 6);
        campo(QStringLiteral("UF"), 112, 14);
        rotulo(QStringLiteral("CEP"), 128, 11);
        campo(QStringLiteral("CEP"), 139, 30);
        y += passo;
    }
    b.height = y + 1;
    r.addBand(b);
    return r;
}

} // namespace payroll::reports
