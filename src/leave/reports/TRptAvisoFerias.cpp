/*
 * Builds the data and the layout of the vacation notice, with its receipt on the same form. dados
 * reads the pay items behind the vacation base, one row each, then the payroll's sums, the
 * dependants and the full list of items, and writes the notice's totals and texts back onto those
 * rows. definicao lays out a group per notice, with the base rows as its detail and the full list
 * as a child report. The two share column names and the pair MATRICULA and INIAQUIS, which
 * identifies a notice in both sources, so a change to either must be carried to the other.
 */
#include "leave/reports/TRptAvisoFerias.h"

#include "calculation/ImpostosMotor.h"
#include "data/FuncaoGeral.h"
#include "data/UExtenso.h"
#include "leave/reports/TRptReciboFerias.h"

#include <QHash>

#include <map>

namespace leave::reports {

namespace {
namespace aviso_impl {

// Each name is also a column or alias of the first query in dados, which reads its values by these
// names; a name added here needs its column there, in the GROUP BY too unless it is a sum.
const QStringList kBase{QStringLiteral("MATRICULA"), QStringLiteral("NOME"),      QStringLiteral("INIAQUIS"),
                        QStringLiteral("FIMAQUISI"), QStringLiteral("GOZOINI"),   QStringLiteral("GOZOFIM"),
                        QStringLiteral("CD_PROVENTO"), QStringLiteral("PNOME"),   QStringLiteral("VALOR"),
                        QStringLiteral("REF"),       QStringLiteral("MES_REF"),   QStringLiteral("ANO_REF"),
                        QStringLiteral("TIPOFOLHA"), QStringLiteral("DAT_ADMISS"), QStringLiteral("CD_FUNCIONA"),
                        QStringLiteral("CTPS"),      QStringLiteral("SERIE_CTPS"), QStringLiteral("LNOME"),
                        QStringLiteral("CNOME")};
// Columns the first query does not return: dados fills them on the rows already loaded, once the
// other reads are done.
const QStringList kResumo{QStringLiteral("FALTAS"),  QStringLiteral("SALARIO"),     QStringLiteral("BASE_IRRF"),
                          QStringLiteral("DEP"),     QStringLiteral("LIQ"),         QStringLiteral("RETORNO"),
                          QStringLiteral("TEXTO_AVISO"), QStringLiteral("TEXTO_RECIBO")};
// Read by name from the query of the pay items, like kBase from its own. TOTAL_BASE is not here
// because it is computed and added apart.
const QStringList kItens{QStringLiteral("MATRICULA"), QStringLiteral("INIAQUIS"),  QStringLiteral("CD_PROVENTO"),
                         QStringLiteral("PNOME"),     QStringLiteral("REF"),       QStringLiteral("TIPOPROV"),
                         QStringLiteral("VALOR_PRO"), QStringLiteral("VALOR_DSP")};

// The sums of a bond's payroll the summary reads.
struct Somas
{
    // faltas sums the deductions of the pay codes marked 'FA' and salario the earnings of those
    // marked 'SB'; pro and dsp sum all earnings and all deductions, and their difference is the
    // net pay.
    sys::Currency faltas, salario, pro, dsp;
};

// Key of one bond in one payroll. The separator keeps neighbouring parts from running together:
// "1" and "12" would otherwise give the same text as "11" and "2".
QString chaveFolha(const QString& matricula, const QString& ano, const QString& mes, const QString& tipo)
{
    return matricula + u'|' + ano + u'|' + mes + u'|' + tipo;
}

// Trimmed because these texts become lookup keys: a value padded with blanks in one table must
// still match the same value read from another.
QString texto(const report::Value& v)
{
    return report::keyText(v).trimmed();
}

// Anything but a currency, an empty value included, counts as a default amount, so the totals can
// add it up without a test.
sys::Currency dinheiro(const report::Value& v)
{
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    return {};
}

// The competence of the filter's bound values, for the reads of the whole payroll.
FuncaoGeral::SqlParams competencia(const data::CondicaoFiltro& filtro)
{
    // Takes over only the three values that the payroll queries name. The filter may bind more for
    // its own conditions, which those queries do not contain. All three must be present, as both
    // WHERE clauses use them.
    FuncaoGeral::SqlParams p;
    for (const auto& [nome, valor] : filtro.params)
        if (nome == QLatin1String("FB_MES") || nome == QLatin1String("FB_ANO") || nome == QLatin1String("FB_TIPOFOLHA"))
            p.push_back({nome, valor});
    return p;
}

} // namespace aviso_impl
} // namespace

// The amount in figures as both texts quote it, with the same mask as the money columns of the
// layout.
QString TRptAvisoFerias::valorTexto(const sys::Currency& valor)
{
    return QStringLiteral("R$ ") + report::formatNumber(valor, kMascara);
}

// The amount appears twice, in figures and then in words between brackets, both from the same n so
// that they cannot differ.
QString TRptAvisoFerias::textoAviso(const sys::Currency& n)
{
    return QStringLiteral("Comunicamos-lhe que, de acordo com a lei, ser-lhe-ão concedidas férias relativas ao ")
           + QStringLiteral("período acima descrito, ficando à sua disposição a importância de ") + valorTexto(n)
           + QStringLiteral(" (") + UExtenso::Extenso(n).trimmed() + QStringLiteral(") ")
           + QStringLiteral("relativa aos 30 dias de férias, a ser paga antecipadamente.");
}

// Same pairing of figures and words as in textoAviso; dados passes both the same net pay, so
// notice and receipt quote one amount.
QString TRptAvisoFerias::textoRecibo(const sys::Currency& n)
{
    return QStringLiteral("Recebi a quantia de ") + valorTexto(n) + QStringLiteral(" (") + UExtenso::Extenso(n).trimmed()
           + QStringLiteral(") ")
           + QStringLiteral("correspondente às minhas férias ora concedidas e que vou gozar, de acordo com o aviso ")
           + QStringLiteral("que recebi em tempo hábil ao qual dei o meu \"ciente\". Por ser verdade, firmo o presente "
                            "recibo, dando plena e geral quitação.");
}

// Runs in a fixed order: base rows first, then the lookups by bond, person and notice, and last a
// pass that writes the results onto the rows. The lookups are read in whole and matched in memory,
// which avoids a set of queries per notice.
TRptAvisoFerias::Dados TRptAvisoFerias::dados(const FuncaoGeral::DbCtx& c, const data::CondicaoFiltro& filtro,
                                              const data::EntidadeEmUso& entidade, const QDate& hoje)
{
    using namespace aviso_impl;
    // Neither changes the rows: the entity and the date are printed by definicao.
    Q_UNUSED(entidade);
    Q_UNUSED(hoje);
    Dados d;
    // The summary columns come after the base ones because each row is appended with the kBase
    // values alone, matched by position; setValue fills the rest later.
    d.base.setColumns(kBase + kResumo);
    d.itens.setColumns(kItens);
    // Last for the same reason: the rows are appended with the kItens values only, and the total
    // is set once the base is added up.
    d.itens.addColumn(QStringLiteral("TOTAL_BASE"));

    FuncaoGeral::QryTemp q(c.tx);
    // One row per notice, pay code and reference: the same code with two different REF values
    // gives two lines. The filter's text lands right after the WHERE conditions, so it has to
    // continue them and may use the aliases F, P, VF, FE, FUNC, C and L. The inner joins drop a
    // bond without a matching post or department. The ORDER BY keeps the rows of a notice
    // together, which the report's group relies on.
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral(
            "SELECT FE.INIAQUIS, FE.FIMAQUISI, FE.GOZOINI, FE.GOZOFIM, F.CD_PROVENTO, P.NOME AS PNOME, "
            "SUM(F.VL_TOTAL_PRO) AS VALOR, F.REF, F.MES_REF, F.ANO_REF, F.TIPOFOLHA, VF.MATRICULA, VF.DAT_ADMISS, "
            "FUNC.MATRICULA AS CD_FUNCIONA, FUNC.NOME, FUNC.CTPS, FUNC.SERIE_CTPS, L.NOME AS LNOME, C.NOME AS CNOME "
            "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
            "JOIN FERIAS FE ON FE.MATRICULA = VF.MATRICULA AND FE.ANO_REF = F.ANO_REF AND FE.MES_REF = F.MES_REF "
            // the payroll that pays the vacation, never another payroll of its month (a record without a type: any)
            "AND (FE.TIPOFOLHA = F.TIPOFOLHA OR FE.TIPOFOLHA IS NULL) "
            "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
            "JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
            "WHERE F.TIPOPROV = 'P' AND P.AC_FERIAS = 'S' AND P.ACUM_3FERIAS = 'S'")
            + filtro.sql
            + QStringLiteral(
                " GROUP BY FE.INIAQUIS, FE.FIMAQUISI, FE.GOZOINI, FE.GOZOFIM, F.CD_PROVENTO, P.NOME, F.REF, F.MES_REF, "
                "F.ANO_REF, F.TIPOFOLHA, VF.MATRICULA, VF.DAT_ADMISS, FUNC.MATRICULA, FUNC.NOME, FUNC.CTPS, "
                "FUNC.SERIE_CTPS, L.NOME, C.NOME ORDER BY FUNC.NOME, VF.MATRICULA, FE.INIAQUIS, F.CD_PROVENTO"),
        filtro.params, false, c.env);
    while (q.next()) {
        std::vector<report::Value> linha;
        for (const QString& col : kBase)
            linha.push_back(data::valorRelatorio(q.value(col)));
        d.base.appendRow(std::move(linha));
    }
    q.close();
    // No base row means no notice, so the heavier reads of the whole payroll are skipped and both
    // sources go back with their columns but no rows.
    if (d.base.isEmpty())
        return d;

    // The whole payroll's sums per bond, read once.
    const FuncaoGeral::SqlParams comp = competencia(filtro);
    QHash<QString, Somas> somas;
    // Unlike the base query this one does not look at the vacation flags of the pay codes, so PRO
    // and DSP cover everything the bond was paid and charged in that payroll. It also returns
    // bonds without a notice, whose sums are simply never looked up.
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral(
            "SELECT F.MATRICULA, F.ANO_REF, F.MES_REF, F.TIPOFOLHA, "
            "SUM(CASE WHEN P.CPROV = 'FA' THEN F.VL_TOTAL_DSP END) AS FALTAS, "
            "SUM(CASE WHEN P.CPROV = 'SB' THEN F.VL_TOTAL_PRO END) AS SALARIO, "
            "SUM(F.VL_TOTAL_PRO) AS PRO, SUM(F.VL_TOTAL_DSP) AS DSP "
            "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "WHERE F.MES_REF = :FB_MES AND F.ANO_REF = :FB_ANO AND F.TIPOFOLHA = :FB_TIPOFOLHA "
            "GROUP BY F.MATRICULA, F.ANO_REF, F.MES_REF, F.TIPOFOLHA"),
        comp, false, c.env);
    while (q.next()) {
        Somas s;
        s.faltas = q.value(QStringLiteral("FALTAS")).toCurrency();
        s.salario = q.value(QStringLiteral("SALARIO")).toCurrency();
        s.pro = q.value(QStringLiteral("PRO")).toCurrency();
        s.dsp = q.value(QStringLiteral("DSP")).toCurrency();
        // The positions 0 to 3 follow the SELECT and must stay in the order chaveFolha expects:
        // bond, year, month, payroll type.
        somas.insert(chaveFolha(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                q.value(2).toString().trimmed(), q.value(3).toString().trimmed()),
                     s);
    }
    q.close();

    QHash<std::int64_t, std::int64_t> dependentes;
    // Counted per person, not per bond: the key is matched below with CD_FUNCIONA, so two bonds of
    // one person show the same number. Dependants without a name do not count.
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT D.COD_FUNCIO, COUNT(*) FROM DEPENDENTES D WHERE D.NOME IS NOT NULL "
                                          "AND D.NOME <> '' GROUP BY D.COD_FUNCIO"),
                           {}, false, c.env);
    while (q.next())
        dependentes.insert(q.value(0).toInt(), q.value(1).toInt());
    q.close();

    // The pay items of every notice, earnings first.
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral(
            "SELECT F.MATRICULA, FE.INIAQUIS, F.CD_PROVENTO, P.NOME AS PNOME, F.REF, F.TIPOPROV, "
            "COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS VALOR_PRO, COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS VALOR_DSP "
            "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "JOIN FERIAS FE ON FE.MATRICULA = F.MATRICULA AND FE.MES_REF = F.MES_REF AND FE.ANO_REF = F.ANO_REF "
            "AND FE.TIPOFOLHA = F.TIPOFOLHA "
            "WHERE F.MES_REF = :FB_MES AND F.ANO_REF = :FB_ANO AND F.TIPOFOLHA = :FB_TIPOFOLHA "
            "GROUP BY F.MATRICULA, FE.INIAQUIS, F.TIPOPROV, F.CD_PROVENTO, P.NOME, F.REF "
            "ORDER BY F.MATRICULA, FE.INIAQUIS, F.TIPOPROV DESC, F.CD_PROVENTO"),
        comp, false, c.env);
    while (q.next()) {
        std::vector<report::Value> linha;
        for (const QString& col : kItens)
            linha.push_back(data::valorRelatorio(q.value(col)));
        d.itens.appendRow(std::move(linha));
    }
    q.close();

    // Per notice: the base's total on its items, the summary and the texts on its rows.
    const auto chaveAviso = [](const report::DataSource& ds, int i) {
        // Used on both sources, which is what lets a total taken from the base rows find the items
        // of the same notice.
        return texto(ds.value(i, QStringLiteral("MATRICULA"))) + u'|' + report::keyText(ds.value(i, QStringLiteral("INIAQUIS")));
    };
    // First pass: adds up VALOR per notice and name. Base rows of 1,000.00 and 333.33 in one
    // notice give 1,333.33.
    QHash<QString, sys::Currency> totalBase;
    for (int i = 0; i < d.base.rowCount(); ++i)
        totalBase[chaveAviso(d.base, i) + u'|' + texto(d.base.value(i, QStringLiteral("NOME")))] += dinheiro(d.base.value(i, QStringLiteral("VALOR")));
    // Second pass: stores that total under the notice alone, since the items carry no name. Each
    // row of a notice writes the same 1,333.33 again, so the repetition does no harm.
    QHash<QString, sys::Currency> totalPorAviso;
    for (int i = 0; i < d.base.rowCount(); ++i)
        totalPorAviso[chaveAviso(d.base, i)] = totalBase.value(chaveAviso(d.base, i) + u'|' + texto(d.base.value(i, QStringLiteral("NOME"))));
    // Every item gets its notice's total, so that the child report can print it from whichever row
    // it stands on. An item whose notice has no base row gets a default amount.
    for (int i = 0; i < d.itens.rowCount(); ++i)
        d.itens.setValue(i, QStringLiteral("TOTAL_BASE"), totalPorAviso.value(chaveAviso(d.itens, i)));

    // The income-tax base the payslip of the paying payroll prints, the one its tax took (after the
    // dependants or the simplified discount), each payroll read once.
    std::map<QString, QHash<QString, sys::Currency>> basesIrrf;
    // The results are written on each base row, not once per notice, because the header and footer
    // bands of the group take their values from the rows.
    for (int i = 0; i < d.base.rowCount(); ++i) {
        const QString ano = texto(d.base.value(i, QStringLiteral("ANO_REF")));
        const QString mes = texto(d.base.value(i, QStringLiteral("MES_REF")));
        const QString tipo = texto(d.base.value(i, QStringLiteral("TIPOFOLHA")));
        const QString matricula = texto(d.base.value(i, QStringLiteral("MATRICULA")));
        // A bond missing from the sums yields a default Somas. With earnings of 3,000.00 and
        // deductions of 500.00, liquido is 2,500.00.
        const Somas s = somas.value(chaveFolha(matricula, ano, mes, tipo));
        const sys::Currency liquido = s.pro - s.dsp;
        // The bases come for a whole payroll at a time, so the first row of a payroll pays for the
        // call and the following ones find the result in the map.
        auto folha = basesIrrf.find(ano + mes + tipo);
        if (folha == basesIrrf.end())
            folha = basesIrrf.emplace(ano + mes + tipo, calculation::BasesIrrfMes(c.tx, ano, mes, tipo)).first;
        const sys::Currency baseIrrf = folha->second.value(matricula);
        // Without a whole number in CD_FUNCIONA there is no person to look up, and DEP becomes 0,
        // as it does for a person without dependants.
        const auto* pessoa = std::get_if<std::int64_t>(&d.base.value(i, QStringLiteral("CD_FUNCIONA")));
        d.base.setValue(i, QStringLiteral("FALTAS"), s.faltas);
        d.base.setValue(i, QStringLiteral("SALARIO"), s.salario);
        d.base.setValue(i, QStringLiteral("BASE_IRRF"), baseIrrf);
        d.base.setValue(i, QStringLiteral("DEP"), std::int64_t(pessoa ? dependentes.value(*pessoa) : 0));
        d.base.setValue(i, QStringLiteral("LIQ"), liquido);
        // The return is the calendar day after the last day of enjoyment, with no regard to
        // weekends or holidays: an end on 31/03 gives 01/04. Without an end date the column stays
        // unset.
        if (const auto* fim = std::get_if<QDate>(&d.base.value(i, QStringLiteral("GOZOFIM"))))
            d.base.setValue(i, QStringLiteral("RETORNO"), fim->addDays(1));
        // Both texts quote the net pay of the whole payroll, not the total of the vacation base.
        d.base.setValue(i, QStringLiteral("TEXTO_AVISO"), textoAviso(liquido));
        d.base.setValue(i, QStringLiteral("TEXTO_RECIBO"), textoRecibo(liquido));
    }
    return d;
}

// Describes the layout only. The main rows are expected to be the base of dados and itens its
// items; hoje goes into the place and date line above which people sign.
report::Report TRptAvisoFerias::definicao(const data::EntidadeEmUso& en, const report::DataSource& itens, const QDate& hoje)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    EntityInfo info;
    info.name = en.razaoSocial;
    info.cnpj = en.inscricao;
    info.address = en.linhaEndereco();
    FrameOptions fo;
    fo.title = QStringLiteral("AVISO DE FÉRIAS");
    addPageFrame(r, info, fo);
    // Taken after the page is set, as it depends on paper and margins. Elements at the right are
    // placed back from w, so they follow a change of margin.
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font cor = Font::arial(8);
    const Font secao = Font::arial(9, true);
    const QString data = QStringLiteral("dd/mm/yyyy");
    const QString lugar = en.municipio.trimmed() + QStringLiteral(", ") + FuncaoGeral::dataextenso(hoje);

    Group g;
    g.name = QStringLiteral("aviso");
    // A notice is a bond plus the start of its acquisition period, the name being the same
    // throughout. A new group starts when one of these changes from one row to the next, so the
    // rows must arrive sorted as dados sorts them.
    g.fields = {QStringLiteral("MATRICULA"), QStringLiteral("NOME"), QStringLiteral("INIAQUIS")};
    g.pageBreakBefore = true;
    r.groups << g;

    Band cab(QStringLiteral("dadosAviso"), BandKind::GroupHeader, 62, 0);
    // Places a caption and, right after it, its value. The rectangle of the element passed in is
    // overwritten here, which is why the calls below leave it empty.
    auto par = [&](double x, double y, const QString& cap, double capW, const Element& v, double vw) {
        cab.add(Element::label(cap, QRectF(x, y, capW, 4.5)).withFont(rot));
        Element e = v;
        e.rect = QRectF(x + capW, y, vw, 4.5);
        cab.add(e.withFont(cor));
    };
    par(0, 1, QStringLiteral("Matrícula:"), 18, Element::column(QStringLiteral("MATRICULA"), {}), 25);
    par(45, 1, QStringLiteral("Funcionário:"), 22, Element::column(QStringLiteral("NOME"), {}), w - 110);
    par(w - 40, 1, QStringLiteral("Admissão:"), 17, Element::column(QStringLiteral("DAT_ADMISS"), {}, data), 23);
    par(0, 6, QStringLiteral("Lotação:"), 18, Element::column(QStringLiteral("LNOME"), {}), 80);
    par(100, 6, QStringLiteral("Cargo:"), 12, Element::column(QStringLiteral("CNOME"), {}), w - 112);
    par(0, 11, QStringLiteral("CTPS:"), 18, Element::column(QStringLiteral("CTPS"), {}), 25);
    par(45, 11, QStringLiteral("Série:"), 12, Element::column(QStringLiteral("SERIE_CTPS"), {}), 20);
    par(80, 11, QStringLiteral("DV"), 8, Element::label(QString(), {}), 10);
    // The returned function runs when a row is printed, after definicao has ended, so it holds
    // copies of the column names and the mask and no references. It yields text such as
    // "01/02/2023 a 31/01/2024".
    auto periodo = [data](const QString& a, const QString& b) {
        return [a, b, data](const DataSource& d, int row) -> Value {
            return formatValue(d.value(row, a), data) + QStringLiteral(" a ") + formatValue(d.value(row, b), data);
        };
    };
    cab.add(Element::hline(0, 16.5, w));
    par(0, 18, QStringLiteral("Período de Aquisição"), 36, Element::expr(periodo(QStringLiteral("INIAQUIS"), QStringLiteral("FIMAQUISI")), {}), 45);
    par(0, 23, QStringLiteral("Período de Gozo"), 36, Element::expr(periodo(QStringLiteral("GOZOINI"), QStringLiteral("GOZOFIM")), {}), 45);
    par(0, 28, QStringLiteral("Retorno ao Serviço"), 36, Element::column(QStringLiteral("RETORNO"), {}, data), 45);
    cab.add(Element::hline(0, 33.5, w));
    cab.add(Element::label(QStringLiteral("BASE DE CÁLCULO DA REMUNERAÇÃO DAS FÉRIAS"), QRectF(0, 35, w, 5), Align::Center).withFont(secao));
    cab.add(Element::label(QStringLiteral("Base de Cálculo Mensal/Horário/Tarefa/Outros"), QRectF(0, 40, 80, 4.5)).withFont(rot));
    par(85, 40, QStringLiteral("Faltas"), 14, Element::column(QStringLiteral("FALTAS"), {}, kMascara, Align::Right), 25);
    par(w - 60, 40, QStringLiteral("Salário Contratual"), 32, Element::column(QStringLiteral("SALARIO"), {}, kMascara, Align::Right), 28);
    cab.add(Element::label(QStringLiteral("DEMONSTRATIVO DA BASE DE CÁLCULO"), QRectF(0, 47, w, 5), Align::Center).withFont(secao));
    cab.add(Element::label(QStringLiteral("Evento"), QRectF(0, 53, 90, 4.5)).withFont(rot));
    cab.add(Element::label(QStringLiteral("Referência"), QRectF(100, 53, 30, 4.5), Align::Right).withFont(rot));
    cab.add(Element::label(QStringLiteral("Valor"), QRectF(w - 40, 53, 40, 4.5), Align::Right).withFont(rot));
    cab.add(Element::hline(0, 58, w));
    r.addBand(cab);

    // One line per base row; their sum is printed below them by the header of the child report.
    Band det(QStringLiteral("demonstrativo"), BandKind::Detail, 4.5);
    det.add(Element::expr([](const DataSource& d, int row) -> Value {
                return formatValue(d.value(row, QStringLiteral("CD_PROVENTO"))) + QStringLiteral(" - ")
                       + formatValue(d.value(row, QStringLiteral("PNOME")));
            }, QRectF(0, 0.2, 95, 4)).withFont(cor));
    det.add(Element::column(QStringLiteral("REF"), QRectF(100, 0.2, 30, 4), {}, Align::Right).withFont(cor));
    det.add(Element::column(QStringLiteral("VALOR"), QRectF(w - 40, 0.2, 40, 4), kMascara, Align::Right).withFont(cor));
    r.addBand(det);

    ChildReport rem;
    rem.name = QStringLiteral("remuneracao");
    // Only the address is kept: the caller's source must stay alive, and in place, until the
    // report has been printed.
    rem.data = &itens;
    // The items of all notices sit in one source. These pairs, compared in this order, pick those
    // of the current notice; MATRICULA alone would mix two vacation records of one bond.
    rem.masterFields = {QStringLiteral("MATRICULA"), QStringLiteral("INIAQUIS")};
    rem.childFields = {QStringLiteral("MATRICULA"), QStringLiteral("INIAQUIS")};
    rem.attachGroup = 0;
    // Also closes the block above: its first line is the total of the base. It is read from
    // TOTAL_BASE of the items, as this band belongs to the child report and sees the child's rows.
    Band rc(QStringLiteral("cabRemuneracao"), BandKind::ChildHeader, 18);
    rc.add(Element::hline(0, 0.5, w));
    rc.add(Element::label(QStringLiteral("Total"), QRectF(100, 1, 30, 4.5), Align::Right).withFont(rot));
    rc.add(Element::column(QStringLiteral("TOTAL_BASE"), QRectF(w - 40, 1, 40, 4.5), kMascara, Align::Right).withFont(rot));
    rc.add(Element::label(QStringLiteral("REMUNERAÇÃO"), QRectF(0, 7, w, 5), Align::Center).withFont(secao));
    rc.add(Element::label(QStringLiteral("Evento"), QRectF(0, 13, 90, 4.5)).withFont(rot));
    rc.add(Element::label(QStringLiteral("Referência"), QRectF(90, 13, 25, 4.5), Align::Right).withFont(rot));
    rc.add(Element::label(QStringLiteral("Provento"), QRectF(w - 75, 13, 35, 4.5), Align::Right).withFont(rot));
    rc.add(Element::label(QStringLiteral("Desconto"), QRectF(w - 35, 13, 35, 4.5), Align::Right).withFont(rot));
    rem.bands << rc;
    Band rd(QStringLiteral("itemRemuneracao"), BandKind::ChildDetail, 4.5);
    rd.add(Element::expr([](const DataSource& d, int row) -> Value {
               return formatValue(d.value(row, QStringLiteral("CD_PROVENTO"))) + QStringLiteral(" - ")
                      + formatValue(d.value(row, QStringLiteral("PNOME")));
           }, QRectF(0, 0.2, 90, 4)).withFont(cor));
    rd.add(Element::column(QStringLiteral("REF"), QRectF(90, 0.2, 25, 4), {}, Align::Right).withFont(cor));
    rd.add(Element::column(QStringLiteral("VALOR_PRO"), QRectF(w - 75, 0.2, 35, 4), kMascara, Align::Right).withFont(cor));
    rd.add(Element::column(QStringLiteral("VALOR_DSP"), QRectF(w - 35, 0.2, 35, 4), kMascara, Align::Right).withFont(cor));
    rem.bands << rd;
    Band rf(QStringLiteral("totRemuneracao"), BandKind::ChildFooter, 6);
    rf.add(Element::hline(0, 0.5, w));
    rf.add(Element::sum(QStringLiteral("SOMA_PRO"), QRectF(w - 75, 1, 35, 4.5), kMascara).withFont(rot));
    rf.add(Element::sum(QStringLiteral("SOMA_DSP"), QRectF(w - 35, 1, 35, 4.5), kMascara).withFont(rot));
    rem.bands << rf;
    // The names must equal those given to the two sums in the footer band, which is how each sum
    // finds its aggregate.
    rem.aggregates << Aggregate{QStringLiteral("SOMA_PRO"), AggregateKind::Sum, QStringLiteral("VALOR_PRO")}
                   << Aggregate{QStringLiteral("SOMA_DSP"), AggregateKind::Sum, QStringLiteral("VALOR_DSP")};
    // Added last because the list takes a copy: bands or aggregates put into rem after this line
    // would not reach the report.
    r.children << rem;

    // First of the footer bands, which are added in the order they appear on the form: summary,
    // notice text, signatures, then the receipt's heading, text and signatures.
    Band res(QStringLiteral("resumo"), BandKind::GroupFooter, 9, 0);
    res.add(Element::box(QRectF(0, 1, w, 6.5), 0.2, QColor(235, 235, 235)));
    auto resumo = [&](double x, const QString& cap, double capW, const QString& col, const QString& mascara = {}) {
        res.add(Element::label(cap, QRectF(x + 1, 2, capW, 4.5)).withFont(rot));
        res.add(Element::column(col, QRectF(x + 1 + capW, 2, 28, 4.5), mascara).withFont(cor));
    };
    resumo(0, QStringLiteral("Base IRRF:"), 18, QStringLiteral("BASE_IRRF"), kMascara);
    resumo(50, QStringLiteral("Dep.:"), 10, QStringLiteral("DEP"));
    res.add(Element::label(QStringLiteral("FGTS Contr. Soc:"), QRectF(90, 2, 28, 4.5)).withFont(rot));
    res.add(Element::label(QStringLiteral("0,00"), QRectF(118, 2, 15, 4.5)).withFont(cor));
    resumo(w - 55, QStringLiteral("Liq. Receber:"), 24, QStringLiteral("LIQ"), kMascara);
    r.addBand(res);

    // Three signature lines share the width with gaps of 10 between them. With w at 190, c is
    // about 56.67 and the lines start at 0, 66.67 and 133.33, so the last one ends at the right
    // edge. Notice and receipt both use it, each with its own band.
    auto assinaturas = [&](Band& b, double y) {
        const double c = (w - 20) / 3;
        const QString caps[] = {QStringLiteral("Empregado"), QStringLiteral("Empregador"),
                                QStringLiteral("Ass. do Resp. em Caso do Empregado Menor")};
        for (int i = 0; i < 3; ++i) {
            b.add(Element::hline(i * (c + 10), y, c));
            b.add(Element::label(caps[i], QRectF(i * (c + 10), y + 0.5, c, 4), Align::Center).withFont(Font::arial(7)));
        }
        b.add(Element::label(lugar, QRectF(0, y + 6, w, 4.5), Align::Right).withFont(cor));
    };

    // Each text in a band of its own: a band grows with its text, and what follows moves down with it.
    Band av(QStringLiteral("aviso"), BandKind::GroupFooter, 8, 0);
    // The memo takes its text from the column dados filled; the height given is only a start.
    Element ta = Element::memo(QString(), QRectF(0, 1, w, 5), QStringLiteral("TEXTO_AVISO")).withFont(Font::arial(9));
    ta.align = Align::Justify;
    av.add(ta.named(QStringLiteral("QRRichText1")));
    r.addBand(av);
    Band avAss(QStringLiteral("assinaturaAviso"), BandKind::GroupFooter, 22, 0);
    assinaturas(avAss, 10);
    r.addBand(avAss);

    // Fixed lines only. The receipt's long text has the next band to itself, so its growth cannot
    // run into these lines.
    Band rec(QStringLiteral("recibo"), BandKind::GroupFooter, 19, 0);
    rec.add(Element::hline(0, 1, w, 0.4));
    rec.add(Element::label(QStringLiteral("RECIBO DE FÉRIAS"), QRectF(0, 3, w, 5), Align::Center).withFont(secao));
    rec.add(Element::label(QStringLiteral("Empresa:"), QRectF(0, 9, 18, 4.5)).withFont(rot));
    rec.add(Element::label(en.razaoSocial, QRectF(18, 9, w - 18, 4.5)).withFont(cor));
    rec.add(Element::label(QStringLiteral("Empregado:"), QRectF(0, 14, 18, 4.5)).withFont(rot));
    rec.add(Element::column(QStringLiteral("NOME"), QRectF(18, 14, w - 18, 4.5)).withFont(cor));
    r.addBand(rec);
    Band recTexto(QStringLiteral("textoRecibo"), BandKind::GroupFooter, 8, 0);
    Element tr = Element::memo(QString(), QRectF(0, 1, w, 5), QStringLiteral("TEXTO_RECIBO")).withFont(Font::arial(9));
    tr.align = Align::Justify;
    recTexto.add(tr.named(QStringLiteral("QRRichText2")));
    r.addBand(recTexto);
    // Separate from the text for the same reason as assinaturaAviso: the signatures move down when
    // the receipt's text takes more lines.
    Band recAss(QStringLiteral("assinaturaRecibo"), BandKind::GroupFooter, 22, 0);
    assinaturas(recAss, 10);
    r.addBand(recAss);
    return r;
}

} // namespace leave::reports
