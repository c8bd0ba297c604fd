/*
 * Builds the general summary printed for each organ: its event lines and a closing band of totals,
 * contribution bases and charges. The event lines come from a grouped statement, while the closing
 * figures are gathered by organ code in FigurasOrgao. Those figures are either read at once,
 * through the constructor that takes the calculation engine, or requested from a shared pass and
 * merged by concluir() once that pass is over. Either way the rates are read first and juntar()
 * derives the charges from them. resumoGeralOrgao() then ties both parts together through OCODIGO,
 * looking up the organ's figures only when its closing band prints.
 */
#include "reports/summaries/ResumoGeralOrgao.h"

#include "data/reports/BlocoFechamento.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"

#include <memory>

namespace summaries {

namespace {
namespace resumoorgao_impl {

using data::ExibirLinha;
using data::Figura;
using data::LinhaFechamento;
using data::MontanteFigura;
using data::RegimeFigura;
using data::SelecaoFigura;
using data::ValoresGrupo;
using report::Align;
using report::Band;
using report::BandKind;
using report::Element;
using report::Font;
using sys::Currency;

// Shared by the detail's money columns and by the closing lines other than the count of bonds.
const QString kMascaraOrgao = QStringLiteral("###,###,##0.00");

// Sets only the categories and the scheme; everything else keeps the defaults of SelecaoFigura,
// and callers narrow the result further by flag or classification. An empty list is passed where
// the choice is not made by category.
SelecaoFigura selOrgao(QStringList categorias, RegimeFigura regime)
{
    SelecaoFigura s;
    s.categorias = std::move(categorias);
    s.regime = regime;
    return s; // entering the net pay
}

Currency figOrgao(const ValoresGrupo& g, const char* nome) { return g.valor(QString::fromLatin1(nome)); }

// The label is decoded as UTF-8 because the labels carry accents; the figure's name is a plain
// ASCII key and must match the one under which the value is stored.
LinhaFechamento linhaOrgao(const char* rotulo, const char* nome, ExibirLinha exibir)
{
    return LinhaFechamento::figura(QString::fromUtf8(rotulo), QString::fromLatin1(nome), exibir);
}

// Strictly greater: an organ with a zero or negative INSS base doesn't meet the condition.
bool baseInssPositiva(const ValoresGrupo& g) { return figOrgao(g, "baseInss") > Currency(); }

Element rotuloOrgao(const QString& t, double x, double y, double w, bool negrito = true, Align a = Align::Left)
{
    return Element::label(t, QRectF(x, y, w, 4), a).withFont(Font::courier(8, negrito));
}

} // namespace resumoorgao_impl
} // namespace

using namespace resumoorgao_impl;

// One row per organ and event of the competence, for events that enter the net pay. The bonds are
// counted distinct: a bond with two rows of the same event counts once in QTDE_VINC, while both
// rows add to the totals. The net coalesces each side, so a sum that is null on one side doesn't
// make the difference null. The joins are inner, so a pay row without its match in a joined table
// is left out.
data::CondicaoFiltro sqlEventosOrgao(const ParametrosResumo& p)
{
    data::CondicaoFiltro c{
        QStringLiteral("SELECT O.CODIGO OCODIGO, O.NOME ONOME, O.NUM_ORGAO, F.CD_PROVENTO, P.NOME NPROV, P.INSS, "
                       "COUNT(DISTINCT F.MATRICULA) QTDE_VINC, SUM(F.VL_TOTAL_PRO) TOTAL_PROVENTOS, "
                       "SUM(F.VL_TOTAL_DSP) TOTAL_DESPESAS, "
                       "COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0) TOTAL_LIQUIDO, "
                       "F.ANO_REF||F.MES_REF COMP"
                       " FROM FOLHA F JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
                       " JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
                       " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                       " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                       " WHERE P.ACUM_LIQUIDO = 'S' AND F.ANO_REF||F.MES_REF = :RO_COMP"),
        {{QStringLiteral("RO_COMP"), p.ano + p.mes}}};
    // Has to come before the GROUP BY, since the selection's conditions continue the WHERE.
    // Ordering by organ code first keeps each organ's rows together, and type and order then
    // arrange its events.
    c.append(p.filtro1);
    c.sql += QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, O.CODIGO, O.NUM_ORGAO, O.NOME, P.TIPO, P.ORDEM, P.NOME, "
                            "F.CD_PROVENTO, P.INSS ORDER BY O.CODIGO, O.NUM_ORGAO, P.TIPO, P.ORDEM, F.CD_PROVENTO");
    return c;
}

// Loads all the rows into memory, so the report no longer depends on the query. The result is what
// resumoGeralOrgao() expects as its events, under the statement's column names.
report::DataSource lerEventosOrgao(db::Transaction& tx, const ParametrosResumo& p, int* comandos)
{
    db::Query q = executarContando(tx, QString(), sqlEventosOrgao(p), comandos);
    const data::ColunasRelatorio colunas(q, {});
    report::DataSource eventos;
    eventos.setColumns(colunas.nomes);
    while (q.next())
        eventos.appendRow(colunas.linha(q));
    return eventos;
}

// Shows the effective rate when there is a FAP above zero: a RAT of 2 and a FAP of 1.5 give 2 x
// 150 / 100 = 3 as the result after the equals sign. With a null or zero FAP only the RAT appears.
// The test is the same as in juntar(), so that the label and the amount follow the same case;
// change both together.
QString rotuloRatOrgao(const TaxasOrgao& t)
{
    if (t.fap && *t.fap > Currency())
        return u'(' + data::textoTaxa(t.rat) + QStringLiteral("% X ") + data::textoTaxa(*t.fap) + QStringLiteral(" = ")
               + data::textoTaxa(percentual(t.rat, *t.fap * 100)) + QStringLiteral("%)");
    return u'(' + data::textoTaxa(t.rat) + QStringLiteral("%)");
}

namespace {
namespace resumoorgao_impl {

// Starts with AND because it is appended to a WHERE already begun. The value is year and month
// joined, "2026" and "03" giving "202603", so the month needs its leading zero to match.
data::CondicaoFiltro competenciaOrgao(const ParametrosResumo& p)
{
    return {QStringLiteral(" AND F.ANO_REF||F.MES_REF = :RO_COMP"), {{QStringLiteral("RO_COMP"), p.ano + p.mes}}};
}

// The organ's sums, each over the rows of its own selection.
std::vector<Figura> somasOrgao()
{
    // The INSS base is picked by the event's INSS flag within the general scheme, not by category.
    SelecaoFigura inss = selOrgao({}, RegimeFigura::Geral);
    inss.sinais = {QStringLiteral("INSS")};
    SelecaoFigura orc = selOrgao({}, RegimeFigura::Todos);
    orc.classificacao = QStringLiteral("O");
    // Each name must also be in the list juntar() copies, or the figure is read and then never
    // reaches the organ's group. The FGTS, the own-scheme base and the harmful-agent figure are
    // missing here because the constructors request them by calls of their own.
    return {
        {QStringLiteral("baseInss"), inss, MontanteFigura::Liquido},
        {QStringLiteral("vinculos"), selOrgao({}, RegimeFigura::Todos), MontanteFigura::Vinculos},
        {QStringLiteral("salfam"), selOrgao({QStringLiteral("SF")}, RegimeFigura::Geral), MontanteFigura::Creditos},
        {QStringLiteral("orcamentario"), orc, MontanteFigura::Creditos},
        {QStringLiteral("salfamPm"), selOrgao({QStringLiteral("SF")}, RegimeFigura::Proprio), MontanteFigura::Creditos},
        // The employees' INSS and own-scheme contribution with the thirteenth's, as the guides count them.
        {QStringLiteral("empregadosInss"), selOrgao(data::categoriasInssEmpregados(), RegimeFigura::PatronalRat),
         MontanteFigura::Debitos},
        {QStringLiteral("empregadosPm"), selOrgao(data::categoriasPrevidenciaPropriaEmpregados(), RegimeFigura::Todos),
         MontanteFigura::Debitos},
        {QStringLiteral("salmat"), selOrgao({QStringLiteral("LM")}, RegimeFigura::Geral), MontanteFigura::Creditos},
        {QStringLiteral("salmatPm"), selOrgao({QStringLiteral("LM")}, RegimeFigura::Proprio), MontanteFigura::Creditos},
        {QStringLiteral("ds"), selOrgao({QStringLiteral("DS")}, RegimeFigura::Todos), MontanteFigura::Creditos},
        {QStringLiteral("dt"), selOrgao({QStringLiteral("DT")}, RegimeFigura::Todos), MontanteFigura::Debitos},
        {QStringLiteral("ir"), selOrgao({QStringLiteral("IR")}, RegimeFigura::Todos), MontanteFigura::Debitos},
    };
}

// Used by both constructors, so the own-scheme base covers the same selection whichever way it is
// read. The scheme here is ProprioOuOptante, unlike the family and maternity figures of the own
// scheme, which take Proprio alone.
SelecaoFigura basePropriaOrgao()
{
    SelecaoFigura pm = selOrgao({}, RegimeFigura::ProprioOuOptante);
    pm.sinais = {QStringLiteral("AC_PMSS")};
    return pm;
}

} // namespace resumoorgao_impl
} // namespace

// Both constructors call this first, as juntar() needs the rates and the closing lines need the
// answer about the 13th. It runs three statements and adds each to the counter when one is given.
void FigurasOrgao::lerTaxas(db::Transaction& tx, const ParametrosResumo& p, int* comandos)
{
    data::CondicaoFiltro escopo = competenciaOrgao(p);
    escopo.append(p.filtro1);
    // ---- rates: the entity's, the competence's
    {
        // Null rates become zero here. Without a default entity the two rates keep their initial
        // values.
        db::Query e(tx, QStringLiteral("SELECT FIRST 1 COALESCE(INSS_EMPRESA, 0), COALESCE(RAT, 0) FROM ENTIDADE "
                                       "WHERE ENT_PADRAO = 'S'"));
        e.execute();
        if (comandos)
            ++*comandos;
        if (e.next()) {
            m_taxas.inssEmpresa = e.value(0).toCurrency();
            m_taxas.rat = e.value(1).toCurrency();
        }
        // FAP is deliberately selected without COALESCE, unlike its neighbours, so that a missing
        // factor can be told from a stored one.
        db::Query f(tx, QStringLiteral("SELECT FIRST 1 FAP, COALESCE(PERC_PMSS, 0), COALESCE(PM_FUND_RESERVA, 0) "
                                       "FROM FAP_COMPETENCIA WHERE ANO = :ANO AND MES = :MES"));
        f.bind(QStringLiteral("ANO"), p.ano);
        f.bind(QStringLiteral("MES"), p.mes);
        f.execute();
        if (comandos)
            ++*comandos;
        if (f.next()) {
            // A null leaves the factor unset, and the RAT is then applied alone.
            if (!f.value(0).isNull())
                m_taxas.fap = f.value(0).toCurrency();
            m_taxas.percPmss = f.value(1).toCurrency();
            m_taxas.fundoReserva = f.value(2).toCurrency();
        }
    }
    // ---- a final 13th?
    {
        // The 1 = 1 gives the appended conditions, which begin with AND, something to follow. Only
        // F and VF are joined here, so conditions in filtro1 can use no other alias.
        db::Query q(tx, QStringLiteral("SELECT FIRST 1 F.TIPOFOLHA, F.TIPODECIMO FROM FOLHA F"
                                       " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA WHERE 1 = 1")
                            + escopo.sql);
        for (const auto& [nome, valor] : escopo.params)
            q.bind(nome, valor);
        q.execute();
        if (comandos)
            ++*comandos;
        // A single row decides for the whole selection: payroll type D with 13th type F. The
        // values are trimmed so that padding blanks don't spoil the comparison, and a selection
        // without rows gives false.
        m_decimoFinal = q.next() && q.value(0).toString().trimmed() == u"D" && q.value(1).toString().trimmed() == u"F";
    }
}

// Reads everything before returning, so the figures are ready at once and a later concluir() finds
// nothing pending. The competence goes into the scope's own conditions here, while the other
// constructor states it as a restriction on the pass.
FigurasOrgao::FigurasOrgao(db::Transaction& tx, const ParametrosResumo& p, FuncaoGeral::MotorBases& motor,
                           int* comandos)
{
    lerTaxas(tx, p, comandos);
    data::CondicaoFiltro escopo = competenciaOrgao(p);
    escopo.append(p.filtro1);
    // Grouping by the organ's code alone gives keys of one element, the form orgao() builds for
    // its lookup.
    data::FigurasFolha f(tx, data::EscopoFiguras{escopo, {QStringLiteral("F.CD_ORGAO")}}, comandos);
    f.somar(somasOrgao());
    f.lerFgts(QStringLiteral("fgts"));
    f.lerBasePropria(QStringLiteral("basePm"), motor, data::DecimoRescisao::ComoNormal, basePropriaOrgao());
    f.lerAgenteNocivo(QStringLiteral("agente"));
    juntar(f);
}

// Only places requests with the pass; no organ has figures until the pass has run and concluir()
// is called. The rates and the 13th's answer are already available, since lerTaxas() runs its own
// statements. The requests must mirror those of the other constructor for both to give the same
// summary.
FigurasOrgao::FigurasOrgao(db::Transaction& tx, const ParametrosResumo& p, data::LeituraFiguras& leitura, int* comandos)
{
    lerTaxas(tx, p, comandos);
    // Kept in a member because the requests refer to this object after the constructor returns; it
    // must stay alive until concluir() has merged it.
    m_pendentes = std::make_unique<data::FigurasFolha>(
        tx, data::EscopoFiguras{p.filtro1, {QStringLiteral("F.CD_ORGAO")}}, comandos);
    data::FigurasFolha& f = *m_pendentes;
    const QString comp = p.ano + p.mes;
    // The same competence as both ends limits the figures to that single month, as filtro1 alone
    // doesn't carry this summary's competence condition.
    leitura.restringir(f, data::RestricaoLinhas{comp, comp, std::nullopt});
    leitura.somar(f, somasOrgao());
    leitura.lerFgts(f, QStringLiteral("fgts"));
    leitura.lerBasePropria(f, QStringLiteral("basePm"), data::DecimoRescisao::ComoNormal, basePropriaOrgao());
    leitura.lerAgenteNocivo(f, QStringLiteral("agente"));
}

FigurasOrgao::~FigurasOrgao() = default;

// To be called after the pass. Dropping the pending reader makes a second call harmless, and
// without one, as after the immediate constructor, nothing happens.
void FigurasOrgao::concluir()
{
    if (!m_pendentes)
        return;
    juntar(*m_pendentes);
    m_pendentes.reset();
}

// Copies the figures read into the organs' groups, then adds the amounts that depend on the rates.
// The second step runs over the finished map, because each derived amount needs its bases in
// place.
void FigurasOrgao::juntar(data::FigurasFolha& f)
{
    f.completar([this](const QStringList& chave, ValoresGrupo& v) {
        ValoresGrupo& g = m_orgaos[chave];
        for (const QString& n : {QStringLiteral("baseInss"), QStringLiteral("vinculos"), QStringLiteral("fgts"),
                                 QStringLiteral("basePm"), QStringLiteral("salfam"), QStringLiteral("orcamentario"),
                                 QStringLiteral("salfamPm"), QStringLiteral("empregadosInss"),
                                 QStringLiteral("empregadosPm"), QStringLiteral("salmat"), QStringLiteral("salmatPm"),
                                 QStringLiteral("ds"), QStringLiteral("dt"), QStringLiteral("ir"),
                                 QStringLiteral("agente")})
            if (v.tem(n))
                g.definir(n, v.valor(n));
    });
    const TaxasOrgao& t = m_taxas;
    for (auto it = m_orgaos.begin(); it != m_orgaos.end(); ++it) {
        ValoresGrupo& g = *it;
        const Currency base = figOrgao(g, "baseInss");
        const Currency pm = figOrgao(g, "basePm");
        g.definir(QStringLiteral("ptrPm"), percentual(pm, t.percPmss));
        g.definir(QStringLiteral("reservaPm"), percentual(pm, t.fundoReserva));
        const Currency patronal = percentual(base, t.inssEmpresa);
        // Multiplies base, FAP and RAT before rounding once, half away from zero, instead of
        // rounding the combined rate first. Three scaled integers are multiplied, so dividing by
        // the scale twice leaves a scaled amount, and the 100 turns the percentage into a
        // fraction. A base of 1000.00 with FAP 1.5 and RAT 2 gives 30.00. The 128-bit type keeps
        // the product from overflowing 64 bits.
        const Currency rat = t.fap && *t.fap > Currency()
                                 ? Currency::fromRaw(sys::divRoundHalfAway(__int128(base.raw()) * t.fap->raw() * t.rat.raw(),
                                                                           __int128(Currency::Scale) * Currency::Scale * 100))
                                 : percentual(base, t.rat);
        g.definir(QStringLiteral("patronal"), patronal);
        g.definir(QStringLiteral("rat"), rat);
        // Contributions withheld and owed, less the family and maternity pay: 800 withheld, 2000
        // patronal, 300 of RAT and 50 of family pay give 3050.
        g.definir(QStringLiteral("gps"), figOrgao(g, "empregadosInss") + patronal + rat - figOrgao(g, "salfam")
                                             - figOrgao(g, "salmat"));
    }
}

// An unknown code gets a shared empty group instead of an error, so an organ with events but no
// figures still prints. The reference otherwise points into the map, so callers copy the group
// before changing it.
const data::ValoresGrupo& FigurasOrgao::orgao(const QString& codigo) const
{
    static const ValoresGrupo vazio;
    const auto it = m_orgaos.constFind(QStringList{codigo});
    return it == m_orgaos.cend() ? vazio : *it;
}

// The order of insertion is the order of the lines in the band. Proventos, descontos and liquido
// are not among the figures of FigurasOrgao: the closing band sets them from the event lines'
// aggregates before these lines are evaluated.
std::vector<LinhaFechamento> linhasResumoGeralOrgao(const TaxasOrgao& t, bool decimoFinal)
{
    // Adds the positive INSS base as a further condition. On lines marked Sempre it is the one
    // that decides, so patronal, RAT and GPS disappear together when there is no base.
    const auto comBase = [](LinhaFechamento l) {
        l.tambem = baseInssPositiva;
        return l;
    };
    // The flag is captured by value, as the condition is evaluated at print time, after this
    // function has returned.
    const auto soDecimo = [decimoFinal](LinhaFechamento l) {
        l.tambem = [decimoFinal](const ValoresGrupo&) { return decimoFinal; };
        return l;
    };
    std::vector<LinhaFechamento> l;
    l.push_back(linhaOrgao("Total de Proventos", "proventos", ExibirLinha::Sempre));
    l.push_back(linhaOrgao("Total de Descontos", "descontos", ExibirLinha::Sempre));
    l.push_back(linhaOrgao("Total Líquido", "liquido", ExibirLinha::Sempre));
    l.push_back(linhaOrgao("Base P/Cálculo do INSS", "baseInss", ExibirLinha::MaiorQueZero));
    l.push_back(linhaOrgao("Total S. Família. INSS", "salfam", ExibirLinha::MaiorQueZero));
    l.push_back(linhaOrgao("Total S. Maternidade INSS", "salmat", ExibirLinha::MaiorQueZero));
    l.push_back(linhaOrgao("Total Empregados INSS", "empregadosInss", ExibirLinha::MaiorQueZero));
    LinhaFechamento empresa = comBase(linhaOrgao("INSS Empresa", "patronal", ExibirLinha::Sempre));
    const QString taxaEmpresa = u'(' + data::textoTaxa(t.inssEmpresa) + QStringLiteral("%)");
    // The rate is the same for every organ, so its text is made once and the group is ignored.
    empresa.taxa = [taxaEmpresa](const ValoresGrupo&) { return taxaEmpresa; };
    l.push_back(empresa);
    l.push_back(linhaOrgao("Agente Nocivo", "agente", ExibirLinha::DiferenteDeZero));
    LinhaFechamento rat = comBase(linhaOrgao("Alíquota RAT X FAP", "rat", ExibirLinha::Sempre));
    const QString taxaRat = rotuloRatOrgao(t);
    rat.taxa = [taxaRat](const ValoresGrupo&) { return taxaRat; };
    l.push_back(rat);
    l.push_back(comBase(linhaOrgao("Total GPS", "gps", ExibirLinha::Sempre)));
    // The two 13th lines as the payroll listing's organ summary takes them, in a final 13th only.
    l.push_back(soDecimo(LinhaFechamento::formula(
        QStringLiteral("Total de Proventos Parc. Final 13º c/Adiant. Deduzido"),
        [](const ValoresGrupo& g) { return figOrgao(g, "ds") - figOrgao(g, "dt"); })));
    // Adds the own-scheme and INSS contributions and the income tax, 300 + 500 + 200 = 1000 for
    // example. The DT debits stay out because the line above has already subtracted them from the
    // DS credits.
    l.push_back(soDecimo(LinhaFechamento::formula(
        QStringLiteral("Total de Descontos Parc. Final 13º sem Desc. Adiantamento"), [](const ValoresGrupo& g) {
            return figOrgao(g, "empregadosPm") + figOrgao(g, "empregadosInss") + figOrgao(g, "ir");
        })));
    l.push_back(linhaOrgao("Base P/Cálculo Prev. Municipal", "basePm", ExibirLinha::MaiorQueZero));
    l.push_back(linhaOrgao("Total S. Família Prev. Municipal", "salfamPm", ExibirLinha::MaiorQueZero));
    l.push_back(linhaOrgao("Total S. Mat. Prev. Municipal", "salmatPm", ExibirLinha::MaiorQueZero));
    l.push_back(linhaOrgao("Valor Patronal Prev. Municipal", "ptrPm", ExibirLinha::MaiorQueZero));
    l.push_back(linhaOrgao("Fundo de Reserva Prev. Municipal", "reservaPm", ExibirLinha::Sempre));
    // Needs both conditions: an FGTS other than zero and a positive INSS base.
    LinhaFechamento fgts = linhaOrgao("Total FGTS", "fgts", ExibirLinha::DiferenteDeZero);
    fgts.tambem = baseInssPositiva;
    l.push_back(fgts);
    l.push_back(linhaOrgao("Total Empregados Prev. Municipal", "empregadosPm", ExibirLinha::MaiorQueZero));
    l.push_back(linhaOrgao("Total Orçamentário", "orcamentario", ExibirLinha::Sempre));
    LinhaFechamento vinculos = linhaOrgao("Total de Vínculos", "vinculos", ExibirLinha::Sempre);
    // A count, so no decimals. This mask also exempts the line from the loop below.
    vinculos.mascara = QStringLiteral("0");
    l.push_back(vinculos);
    // Overwrites every mask other than "0", so a new line with another format of its own must be
    // set after this loop or be exempted in it.
    for (LinhaFechamento& x : l)
        if (x.mascara != u"0")
            x.mascara = kMascaraOrgao;
    return l;
}

// The report keeps pointers to the events and the figures, so both must outlive its printing.
// Figures requested from a pass must also be concluded by then. W has to exceed 172, where the
// last column starts and takes the remaining width.
report::ChildReport resumoGeralOrgao(const report::DataSource* eventos, const FigurasOrgao& figuras, int grupo,
                                     double W, const QString& dataEmissao)
{
    report::ChildReport c;
    c.name = QStringLiteral("RLSDRESGERAL");
    c.data = eventos;
    // The master's rows need an OCODIGO too, as it selects the event rows of each organ.
    c.masterFields = {QStringLiteral("OCODIGO")};
    c.childFields = {QStringLiteral("OCODIGO")};
    c.attachGroup = grupo;
    // The closing band asks for these aggregates by name, so a renamed one must be changed there
    // as well.
    for (const auto& [nome, campo] : {std::pair{"orgProventos", "TOTAL_PROVENTOS"}, std::pair{"orgDescontos", "TOTAL_DESPESAS"},
                                      std::pair{"orgLiquido", "TOTAL_LIQUIDO"}}) {
        report::Aggregate a;
        a.name = QString::fromLatin1(nome);
        a.field = QString::fromLatin1(campo);
        c.aggregates << a;
    }
    {
        Band h(QStringLiteral("resGeralTitulo"), BandKind::ChildHeader, 21);
        h.add(rotuloOrgao(QStringLiteral("Emissão:"), 0, 1, 18));
        h.add(rotuloOrgao(dataEmissao, 18, 1, 40, false));
        h.add(rotuloOrgao(QStringLiteral("Competência:"), 120, 1, 28));
        h.add(Element::column(QStringLiteral("COMP"), QRectF(148, 1, W - 148, 4)).withFont(Font::courier(8)));
        h.add(Element::label(QStringLiteral("RESUMO GERAL"), QRectF(0, 6, W, 5), Align::Center)
                  .withFont(Font::courier(10, true)));
        h.add(rotuloOrgao(QStringLiteral("Órgão:"), 0, 11.5, 16));
        // Code and name are joined while printing, from the event row at hand.
        h.add(Element::expr([](const report::DataSource& s, int row) -> report::Value {
                  return report::keyText(s.value(row, QStringLiteral("OCODIGO"))) + QStringLiteral(" - ")
                         + report::keyText(s.value(row, QStringLiteral("ONOME")));
              }, QRectF(16, 11.5, W - 16, 4)).withFont(Font::courier(8)));
        h.add(Element::hline(0, 16, W));
        h.add(rotuloOrgao(QStringLiteral("Cód."), 0, 16.5, 12));
        h.add(rotuloOrgao(QStringLiteral("Descrição"), 14, 16.5, 60));
        h.add(rotuloOrgao(QStringLiteral("Qtde."), 90, 16.5, 20, true, Align::Right));
        h.add(rotuloOrgao(QStringLiteral("Proventos"), 112, 16.5, 28, true, Align::Right));
        h.add(rotuloOrgao(QStringLiteral("Descontos"), 142, 16.5, 28, true, Align::Right));
        h.add(rotuloOrgao(QStringLiteral("Totais"), 172, 16.5, W - 172, true, Align::Right));
        h.add(Element::hline(0, 20.8, W));
        c.bands << h;
    }
    {
        // The columns repeat the x positions of the header's labels, so both bands must be moved
        // together. The net has no column here: it is only totalled, for the closing band.
        Band d(QStringLiteral("resGeralEventos"), BandKind::ChildDetail, 4);
        d.add(Element::column(QStringLiteral("CD_PROVENTO"), QRectF(0, 0, 12, 4)).withFont(Font::courier(8)));
        d.add(Element::column(QStringLiteral("NPROV"), QRectF(14, 0, 74, 4)).withFont(Font::courier(8)));
        d.add(Element::column(QStringLiteral("QTDE_VINC"), QRectF(90, 0, 20, 4), QString(), Align::Right)
                  .withFont(Font::courier(8)));
        d.add(Element::column(QStringLiteral("TOTAL_PROVENTOS"), QRectF(112, 0, 28, 4), kMascaraOrgao, Align::Right)
                  .withFont(Font::courier(8)));
        d.add(Element::column(QStringLiteral("TOTAL_DESPESAS"), QRectF(142, 0, 28, 4), kMascaraOrgao, Align::Right)
                  .withFont(Font::courier(8)));
        c.bands << d;
    }
    {
        // Places the closing values under the header's "Totais" label, which starts at the same
        // 172.
        data::LayoutFechamento lf;
        lf.larguraRotulo = 100;
        lf.xValor = 172;
        lf.larguraValor = W - 172;
        lf.margem = 1.5;
        // The band's callback returns a bare pointer, so the group must live beyond each call.
        // Capturing the shared pointer keeps it alive with the callback, and the group is
        // overwritten for each organ printed.
        auto atual = std::make_shared<ValoresGrupo>();
        const FigurasOrgao* f = &figuras;
        // The lines, their rate labels and the 13th's condition are fixed now, from the rates
        // already read; the amounts are fetched by organ at print time.
        Band b = data::bandaFechamento(
            QStringLiteral("resGeralFechamento"), BandKind::ChildFooter, -1,
            linhasResumoGeralOrgao(figuras.taxas(), figuras.decimoFinal()), lf,
            [f, atual](const report::PrintContext& ctx) {
                *atual = f->orgao(report::keyText(ctx.data->value(ctx.row, QStringLiteral("OCODIGO"))));
                // The three totals go into the copy, after the organ's figures have replaced the
                // previous organ's, so the stored groups stay unchanged.
                for (const auto& [nome, agregado] : {std::pair{"proventos", "orgProventos"},
                                                     std::pair{"descontos", "orgDescontos"},
                                                     std::pair{"liquido", "orgLiquido"}}) {
                    const report::Value v = ctx.aggregate(QString::fromLatin1(agregado));
                    // An aggregate that holds no Currency yields a null pointer here, and the line
                    // then shows zero.
                    const auto* x = std::get_if<Currency>(&v);
                    atual->definir(QString::fromLatin1(nome), x ? *x : Currency());
                }
                return atual.get();
            });
        b.add(Element::hline(0, 0.5, W));
        c.bands << b;
    }
    return c;
}

} // namespace summaries
