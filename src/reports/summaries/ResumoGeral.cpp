/*
 * Produces the general payroll summary by competence, with further totals when the run covers an
 * interval. sqlResumoGeral states the event lines, and the FigurasGeral constructor does all the
 * reading of figures. It gathers them by name under a year and month key, keeps those of the whole
 * selection and of the interval apart, and then applies the partial factor and works out the
 * charges. linhasResumoGeral and linhasResumoTotal turn the named figures into closing lines
 * through functions that run later, on the values of a group. The names are plain strings shared
 * by both halves, so a rename has to be made on both sides.
 */
#include "reports/summaries/ResumoGeral.h"
#include "reports/summaries/ResumoFolhaLinhas.h"
#include "reports/summaries/ResumoGeralLinhas.h"

namespace summaries {

namespace {
namespace resumogeral_impl {

using data::ExibirLinha;
using data::Figura;
using data::LinhaFechamento;
using data::MontanteFigura;
using data::RegimeFigura;
using data::SelecaoFigura;
using data::ValoresGrupo;
using sys::Currency;

const QString kTotais = QStringLiteral("###,###,##0.00;-###,###,##0.00");
const QString kForcado = QStringLiteral("###,###,###,#00.00");
const QString kValor = QStringLiteral("###,###,##0.00");

// An empty category list leaves the choice of rows to the regime and to the signs a caller adds
// afterwards. soLiquido is switched off for all the selections built here.
SelecaoFigura selGeral(QStringList categorias, RegimeFigura regime)
{
    SelecaoFigura s;
    s.categorias = std::move(categorias);
    s.regime = regime;
    s.soLiquido = false;
    return s;
}

// Appends texts and bound values in the order given. The parts start with " AND ", so the result
// fits only behind a WHERE that already has a condition.
data::CondicaoFiltro juntarCond(std::initializer_list<data::CondicaoFiltro> partes)
{
    data::CondicaoFiltro c;
    for (const auto& x : partes)
        c.append(x);
    return c;
}

bool intervaloAtivo(const ParametrosResumo& p) { return !p.intervaloInicio.isEmpty(); }

data::CondicaoFiltro condIntervalo(const ParametrosResumo& p)
{
    // The competences are compared as text, which follows the calendar because year and month have
    // a fixed width: "202311" to "202402" covers four months. An empty end closes the interval at
    // its first month.
    return {QStringLiteral(" AND F.ANO_REF||F.MES_REF BETWEEN :RG_INI AND :RG_FIM"),
            {{QStringLiteral("RG_INI"), p.intervaloInicio},
             {QStringLiteral("RG_FIM"), p.intervaloFim.isEmpty() ? p.intervaloInicio : p.intervaloFim}}};
}

// The competences of the figures: the one of the run, or the interval's.
data::CondicaoFiltro condCompetencias(const ParametrosResumo& p)
{
    // A filled interval takes precedence over the run's own month and year, which are then not
    // used in the condition.
    if (intervaloAtivo(p))
        return condIntervalo(p);
    return {QStringLiteral(" AND F.MES_REF = :RG_MES AND F.ANO_REF = :RG_ANO"),
            {{QStringLiteral("RG_MES"), p.mes}, {QStringLiteral("RG_ANO"), p.ano}}};
}

// The chosen bond types over the pay row; every type when none was handed.
data::CondicaoFiltro tiposVinculoGeral(const ParametrosResumo& p)
{
    data::FiltroLista l;
    for (std::int64_t c : p.vinculos)
        l.codigos << QString::number(c);
    // The list names the types to keep, not the ones to leave out.
    l.excluir = false;
    return data::condicaoLista(QStringLiteral("F.VINCULO"), l, QStringLiteral("RG_V"), false);
}

// `sql` already holds the condition's text; its values are bound.
db::Query executarGeral(db::Transaction& tx, const QString& sql, const data::CondicaoFiltro& c, int* comandos)
{
    // executarContando appends the text of the condition it receives, so the condition is passed
    // with an empty text; otherwise it would stand in the statement twice.
    return executarContando(tx, sql, data::CondicaoFiltro{QString(), c.params}, comandos);
}

// Counts are stored among the figures as amounts in whole units, so that one container holds both;
// a null count reads as zero.
Currency qtdeValor(const db::Value& v) { return Currency::fromUnits(v.isNull() ? 0 : v.toInt()); }

QString taxaTexto(const ValoresGrupo& g, const char* nome) { return data::textoTaxa(g.valor(QString::fromLatin1(nome))); }

LinhaFechamento linhaGeral(const char* rotulo, const char* nome, ExibirLinha exibir, const char* nomeQtde = nullptr,
                      const QString& mascara = kValor)
{
    // Captions are UTF-8 because they carry accents, while the figure names are plain ASCII.
    LinhaFechamento l = LinhaFechamento::figura(QString::fromUtf8(rotulo), QString::fromLatin1(nome), exibir);
    l.mascara = mascara;
    if (nomeQtde)
        l.qtde = QString::fromLatin1(nomeQtde);
    return l;
}

// For a line whose amount is worked out from several figures. The function is kept in the line and
// called later, so whatever it captures must be held by value.
LinhaFechamento formulaGeral(const char* rotulo, std::function<Currency(const ValoresGrupo&)> f,
                        ExibirLinha exibir = ExibirLinha::Sempre, const QString& mascara = kValor)
{
    LinhaFechamento l = LinhaFechamento::formula(QString::fromUtf8(rotulo), std::move(f), exibir);
    l.mascara = mascara;
    return l;
}

Currency fig(const ValoresGrupo& g, const char* nome) { return g.valor(QString::fromLatin1(nome)); }

} // namespace resumogeral_impl
} // namespace

using namespace resumogeral_impl;

data::CondicaoFiltro sqlResumoGeral(const ParametrosResumo& p)
{
    // Grouping and ordering share this one list. An event therefore gives separate lines for
    // different categories, payroll types or competences, and the first line belongs to the
    // earliest competence in the result.
    const QString grupo = QStringLiteral("F.ANO_REF, F.MES_REF, P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO, F.CPROV, "
                                         "F.TIPOFOLHA, F.TIPODECIMO");
    // The partial report scales the three amounts by the percentage, its factor kept to
    // two places (33,33 acts as 0,33), each product to the cent.
    const bool parcial = !p.parcial.isZero();
    // Wraps a sum only when a percentage is set; otherwise the sum keeps its own type and
    // precision. With 33,33 a sum of 1000,00 becomes 330,00. The parameter appears three times in
    // the text under one name and is bound once.
    const auto escala = [parcial](const QString& soma) {
        return parcial ? QStringLiteral("CAST(%1 * CAST(CAST(:RG_PARCIAL AS NUMERIC(10,2)) / 100 AS NUMERIC(10,2)) "
                                        "AS NUMERIC(10,2))")
                             .arg(soma)
                       : soma;
    };
    data::CondicaoFiltro c{
        QStringLiteral("SELECT COUNT(DISTINCT F.MATRICULA) QTDE_VINC, "
                       "COALESCE(CAST(COUNT(F.CD_PROVENTO) AS NUMERIC(10,2)),0) QTDE, ")
            + escala(QStringLiteral("SUM(F.VL_TOTAL_PRO)")) + QStringLiteral(" TOTAL_PROVENTOS, ")
            + escala(QStringLiteral("SUM(F.VL_TOTAL_DSP)")) + QStringLiteral(" TOTAL_DESPESAS, ")
            + escala(QStringLiteral("(COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0))"))
            + QStringLiteral(" TOTAL_LIQUIDO, "
                       "P.NOME NPROV, F.CD_PROVENTO, P.TIPO, F.CPROV, F.ANO_REF, F.MES_REF, "
                       "F.ANO_REF||F.MES_REF COMP, F.TIPOFOLHA, F.TIPODECIMO"
                       " FROM FOLHA F JOIN SETOR S ON S.CODIGO = F.CD_SETOR JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA"
                       " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE"
                       " JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
                       " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                       " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE P.ACUM_LIQUIDO = 'S'"),
        {}};
    if (parcial)
        c.params.emplace_back(QStringLiteral("RG_PARCIAL"), db::Value(p.parcial.roundedTo(2)));
    // Follows the WHERE above, so its leading " AND " fits. Outside interval mode no competence
    // condition is added here, and the lines are narrowed by this filter alone.
    c.append(p.filtro1);
    if (intervaloAtivo(p))
        c.append(condIntervalo(p));
    c.sql += QStringLiteral(" GROUP BY ") + grupo + QStringLiteral(" ORDER BY ") + grupo;
    return c;
}

// Turns the percentage into a factor of two places by rounding twice: 33,33 becomes 3333
// hundredths, and dividing these by 100 gives 33 hundredths, so 0,33. Zero comes back as zero,
// which aplicarFator takes as no scaling.
Currency fatorParcial(Currency percentual)
{
    if (percentual.isZero())
        return {};
    const std::int64_t centavos = sys::divRoundHalfAway(percentual.raw(), 100); // to two places
    return Currency::fromCents(sys::divRoundHalfAway(centavos, 100));            // over 100, to two places
}

Currency aplicarFator(Currency valor, Currency fator)
{
    // A zero factor means that no partial percentage applies, so the value passes unchanged
    // instead of becoming zero.
    if (fator.isZero())
        return valor;
    // Both raw values carry the scale, so one scale is divided out again. The product is formed in
    // 128 bits because two scaled amounts can exceed 64 bits.
    return Currency::fromRaw(sys::divRoundHalfAway(__int128(valor.raw()) * fator.raw(), Currency::Scale));
}

QString rotuloRatGeral(const TaxasGeral& t, std::optional<Currency> fap)
{
    // The FAP takes part only if the entity has one above zero and the competence has one
    // recorded; valorRatGeral tests the same, so caption and amount agree. percentual divides by
    // 100, hence the FAP times 100: a RAT of 2 and a FAP of 1,05 give 2 × 105 / 100 = 2,1.
    if (t.fapEntidade > Currency() && fap)
        return u'(' + data::textoTaxa(t.rat) + QStringLiteral("% X ") + data::textoTaxa(*fap) + QStringLiteral(" = ")
               + data::textoTaxa(percentual(t.rat, *fap * 100)) + QStringLiteral("%)");
    return u'(' + data::textoTaxa(t.rat) + QStringLiteral("%  )");
}

Currency valorRatGeral(const TaxasGeral& t, std::optional<Currency> fap, Currency base)
{
    // Multiplies everything first and rounds once, since rounding the rate in between could shift
    // the result. The divisor removes two of the three scales and the percent: 1000 × 2 × 1,05 /
    // 100 = 21. A base of 10 million at these rates already needs more than 64 bits.
    if (t.fapEntidade > Currency() && fap)
        return Currency::fromRaw(sys::divRoundHalfAway(__int128(base.raw()) * t.rat.raw() * fap->raw(),
                                                       __int128(Currency::Scale) * Currency::Scale * 100));
    return percentual(base, t.rat);
}

FigurasGeral::FigurasGeral(db::Transaction& tx, const ParametrosResumo& p, const PrimeiraLinha& primeiraDada,
                           FuncaoGeral::MotorBases& motor, int* comandos, LinhasGeral* linhas)
    : m_primeira(primeiraDada), m_emIntervalo(intervaloAtivo(p))
{
    // Refers to the member, not to the argument. When the event lines are read in the pass below,
    // m_primeira is replaced, and the later uses of this name see the new payroll.
    const PrimeiraLinha& primeira = m_primeira;
    // These two columns form the key of m_competencias. The other sources below build their keys
    // as year, then month too, so that their figures land in the same entry.
    const QStringList grupo = {QStringLiteral("F.ANO_REF"), QStringLiteral("F.MES_REF")};
    const data::CondicaoFiltro c = condCompetencias(p);
    const Currency fator = fatorParcial(p.parcial);

    // ---- entity, configuration
    {
        // Without a standard entity the rates keep their initial values.
        db::Query e(tx, QStringLiteral("SELECT FIRST 1 COALESCE(INSS_EMPRESA, 0), COALESCE(RAT, 0), COALESCE(FAP, 0) "
                                       "FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        e.execute();
        if (comandos)
            ++*comandos;
        if (e.next()) {
            m_taxas.inssEmpresa = e.value(0).toCurrency();
            m_taxas.rat = e.value(1).toCurrency();
            m_taxas.fapEntidade = e.value(2).toCurrency();
        }
    }
    // With no parameter row all three options stay off.
    bool desc13 = false, abaterLm13 = false, abaterDt = false;
    {
        db::Query q(tx, QStringLiteral("SELECT FIRST 1 DESCONTOS_13_PARC1, ABATER_LM13, ABATER_DT FROM PARAMS_SYSTEM"));
        q.execute();
        if (comandos)
            ++*comandos;
        if (q.next()) {
            desc13 = q.value(0).toString().trimmed() == u"S";
            abaterLm13 = q.value(1).toString().trimmed() == u"S";
            abaterDt = q.value(2).toString().trimmed() == u"S";
        }
    }

    // ---- the pay rows of the competences
    const Figura vinculos{QStringLiteral("vinculos"), selGeral({}, RegimeFigura::Todos), MontanteFigura::Vinculos};
    // The sums, FGTS and own-scheme base of the competences and the figures of the whole
    // selection in one pass over the v_filtro selection (the competences met per row).
    data::LeituraFiguras leitura(motor);
    std::unique_ptr<ContribuicaoOutras> outrasEntidades;
    // The empty grouping makes the whole selection a single group, later read back with an empty
    // key.
    data::FigurasFolha toda(tx, data::EscopoFiguras{p.filtro1, {}}, comandos);
    {
        const QString de = m_emIntervalo ? p.intervaloInicio : p.ano + p.mes;
        const QString ate = !m_emIntervalo ? de : p.intervaloFim.isEmpty() ? p.intervaloInicio : p.intervaloFim;
        data::FigurasFolha f(tx, data::EscopoFiguras{p.filtro1, grupo}, comandos);
        // Restricts the grouped figures alone to the competences. The ungrouped ones in toda share
        // the pass but are not given this restriction.
        leitura.restringir(f, data::RestricaoLinhas{de, ate, std::nullopt});
        SelecaoFigura inss = selGeral({}, RegimeFigura::PatronalGeral);
        inss.sinais = {QStringLiteral("INSS")};
        inss.comDp = true;
        // Copies the INSS selection, sign and comDp included, and changes only the regime, so the
        // two bases differ by nothing else.
        SelecaoFigura rat = inss;
        rat.regime = RegimeFigura::RatGeral;
        std::vector<Figura> somas = {
            {QStringLiteral("baseInss"), inss, MontanteFigura::Liquido},
            {QStringLiteral("qtdeInss"), inss, MontanteFigura::Vinculos},
            {QStringLiteral("baseRat"), rat, MontanteFigura::Liquido},
            {QStringLiteral("qtdeRat"), rat, MontanteFigura::Vinculos},
            {QStringLiteral("salfam"), selGeral({QStringLiteral("SF")}, RegimeFigura::RegimeGeral), MontanteFigura::Creditos},
            {QStringLiteral("qtdeSalfam"), selGeral({QStringLiteral("SF")}, RegimeFigura::RegimeGeral), MontanteFigura::Vinculos},
            {QStringLiteral("salfamPm"), selGeral({QStringLiteral("SF")}, RegimeFigura::Proprio), MontanteFigura::Creditos},
            {QStringLiteral("qtdeSalfamPm"), selGeral({QStringLiteral("SF")}, RegimeFigura::Proprio), MontanteFigura::Vinculos},
            {QStringLiteral("salmatPm"), selGeral({QStringLiteral("LM")}, RegimeFigura::Proprio), MontanteFigura::Creditos},
            {QStringLiteral("qtdeSalmatPm"), selGeral({QStringLiteral("LM")}, RegimeFigura::Proprio), MontanteFigura::Vinculos},
            {QStringLiteral("faltas"), selGeral({QStringLiteral("FA")}, RegimeFigura::Todos), MontanteFigura::Debitos},
        };
        // In an interval the same bond may be paid in several months, and adding up monthly counts
        // would count it repeatedly; the interval section counts it once.
        if (!m_emIntervalo)
            somas.push_back(vinculos);
        leitura.somar(f, somas);
        leitura.lerFgts(f, QStringLiteral("fgts"), QStringLiteral("qtdeFgts"));
        SelecaoFigura pm = selGeral({}, RegimeFigura::ProprioPatronal);
        pm.sinais = {QStringLiteral("AC_PMSS")};
        leitura.lerBasePropria(f, QStringLiteral("basePm"), data::DecimoRescisao::ComoNormal, pm);

        // The harmful agent (no competence condition of its own) and the budget totals.
        leitura.lerAgenteNocivo(toda, QStringLiteral("agente"));
        // Without the ABATER_DT option the name is empty and no such debits are summed; the
        // subtraction further down then takes away zero.
        leitura.somar(toda, figurasOrcamento(abaterDt ? QStringLiteral("dtOrcamento") : QString()));
        // Whoever wants the rows must register before ler runs, because the rows go by once.
        if (linhas)
            linhas->ouvir(leitura);
        // The other entities' amounts take the pass's rows when its selection names the pay row alone.
        outrasEntidades = std::make_unique<ContribuicaoOutras>(
            tx, de, ate, QStringList{QStringLiteral("ANO_REF"), QStringLiteral("MES_REF")}, comandos);
        // If the filter mentions a table other than the pay row, nothing is registered and somar
        // reads the rows on its own later.
        if (LinhasResumo::somavel(p.filtro1))
            outrasEntidades->ouvir(leitura);
        leitura.ler();
        if (linhas) {
            // The payroll of the first event line, as the lines' statement gives it.
            linhas->fechar();
            // Cleared first, so a run without event lines ends with an empty payroll type and not
            // with the one handed in.
            m_primeira = PrimeiraLinha{};
            if (const report::DataSource& l = linhas->linhas(); l.hasRow(0)) {
                m_primeira.tipoFolha = report::keyText(l.value(0, QStringLiteral("TIPOFOLHA"))).trimmed();
                m_primeira.tipoDecimo = report::keyText(l.value(0, QStringLiteral("TIPODECIMO"))).trimmed();
            }
        }

        // The maternity pay: its own statement (the twelfths stay the database's).
        data::FigurasFolha m(tx, data::EscopoFiguras{juntarCond({c, p.filtro1}), grupo}, comandos);
        m.lerMaternidade(QStringLiteral("salmat"),
                         abaterLm13 ? data::MaternidadeGeral::Decimo : data::MaternidadeGeral::PrimeiroGrupo,
                         selGeral({QStringLiteral("LM")}, RegimeFigura::RegimeGeral), QStringLiteral("qtdeSalmat"));
        juntar(m, {QStringLiteral("salmat"), QStringLiteral("qtdeSalmat")});
        // The list may name figures that were not asked of f, such as salmat, or vinculos in
        // interval mode. juntar copies only those that are present, so the maternity values merged
        // just before are not overwritten.
        juntar(f, {QStringLiteral("baseInss"), QStringLiteral("qtdeInss"), QStringLiteral("baseRat"),
                   QStringLiteral("qtdeRat"), QStringLiteral("salfam"), QStringLiteral("qtdeSalfam"),
                   QStringLiteral("salfamPm"), QStringLiteral("qtdeSalfamPm"), QStringLiteral("salmatPm"),
                   QStringLiteral("qtdeSalmatPm"), QStringLiteral("faltas"), QStringLiteral("vinculos"),
                   QStringLiteral("fgts"), QStringLiteral("qtdeFgts"), QStringLiteral("salmat"),
                   QStringLiteral("qtdeSalmat"), QStringLiteral("basePm")});
    }

    // ---- the 13th-advance discounts of the chosen bond types (final 13th, DESCONTOS_13_PARC1)
    if (desc13 && primeira.decimoFinal()) {
        data::FigurasFolha f(tx, data::EscopoFiguras{juntarCond({tiposVinculoGeral(p), c, p.filtro1}), grupo}, comandos);
        SelecaoFigura dt;
        dt.categoriasLinha = {QStringLiteral("DT")};
        dt.soLiquido = false;
        f.somar({{QStringLiteral("dt"), dt, MontanteFigura::Debitos}});
        juntar(f, {QStringLiteral("dt")});
    }

    // ---- bank and payslip, by the event flags kept for the competence
    if (linhas) {
        // The second part of the key tells payslip (true) from bank (false). These payments come
        // from the rows already read, which saves the statement in the other branch.
        for (const auto& [chave, pg] : linhas->pagamentos()) {
            ValoresGrupo& g = m_competencias[chave.first];
            g.definir(chave.second ? QStringLiteral("contraCheque") : QStringLiteral("banco"), pg.liquido);
            g.definir(chave.second ? QStringLiteral("qtdeContraCheque") : QStringLiteral("qtdeBanco"),
                      Currency::fromUnits(pg.vinculos));
        }
    } else {
        const data::CondicaoFiltro escopo = juntarCond({c, p.filtro1});
        // The history table decides which events count, by the flag stored for that competence and
        // payroll type, not by the event's present flag. Values of CONTRA_CHEQUE other than N and
        // S are left out.
        db::Query q = executarGeral(
            tx,
            QStringLiteral("SELECT F.ANO_REF, F.MES_REF, VF.CONTRA_CHEQUE, COALESCE(SUM(F.VL_TOTAL_PRO), 0) - "
                           "COALESCE(SUM(F.VL_TOTAL_DSP), 0), COUNT(DISTINCT F.MATRICULA)"
                           " FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                           " JOIN PROVENTOS_HISTORICOS PH ON PH.ANO_REF = F.ANO_REF AND PH.MES_REF = F.MES_REF"
                           " AND PH.TIPOFOLHA = F.TIPOFOLHA AND PH.CD_PROVENTO = F.CD_PROVENTO"
                           " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                           " JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO"
                           " WHERE PH.ACUM_LIQUIDO = 'S' AND VF.CONTRA_CHEQUE IN ('N', 'S')")
                + escopo.sql + QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, VF.CONTRA_CHEQUE"),
            escopo, comandos);
        while (q.next()) {
            ValoresGrupo& g = m_competencias[{q.value(0).toString(), q.value(1).toString()}];
            const bool cc = q.value(2).toString().trimmed() == u"S";
            g.definir(cc ? QStringLiteral("contraCheque") : QStringLiteral("banco"), q.value(3).toCurrency());
            g.definir(cc ? QStringLiteral("qtdeContraCheque") : QStringLiteral("qtdeBanco"), qtdeValor(q.value(4)));
        }
    }

    // ---- other entities, under the mode "2" selection
    {
        // Uses the payroll type settled by the first event line, so it has to come after the pass.
        // The result is keyed by year and month, as requested in the constructor call above.
        const auto outras = outrasEntidades->somar(primeira.tipoFolha, p.filtro2);
        for (auto o = outras.cbegin(); o != outras.cend(); ++o) {
            ValoresGrupo& g = m_competencias[o.key()];
            g.definir(QStringLiteral("outras"), o->valor);
            g.definir(QStringLiteral("qtdeOutras"), Currency::fromUnits(o->vinculos));
        }
    }

    // ---- figures of the whole selection (read with the competences'), the same for every competence
    {
        const ValoresGrupo& g = toda.grupo({});
        paraTodas(QStringLiteral("agente"), g.valor(QStringLiteral("agente")));
        // The DT debits come off the budget total: credits of 1000 with 200 of such debits give
        // 800.
        paraTodas(QStringLiteral("orcamentario"),
                  g.valor(QStringLiteral("orcamentario")) - g.valor(QStringLiteral("dtOrcamento")));
        paraTodas(QStringLiteral("extraorcamentario"), g.valor(QStringLiteral("extraorcamentario")));
    }

    // ---- interval mode: the bonds, the RAT base, the events and the payment types of the interval
    if (m_emIntervalo) {
        const data::CondicaoFiltro escopo = juntarCond({condIntervalo(p), p.filtro1});
        {
            // One ungrouped count over the interval: a bond paid in three months counts once.
            // Through paraTodas the same number appears under each competence.
            data::FigurasFolha f(tx, data::EscopoFiguras{escopo, {}}, comandos);
            f.somar({vinculos});
            paraTodas(QStringLiteral("vinculos"), f.grupo({}).valor(QStringLiteral("vinculos")));
        }
        {
            // Reads the interval's RAT base straight from the events marked for INSS, or of
            // category DP, for bond types subject to RAT. Being an aggregate without grouping, it
            // returns one row even when nothing matches.
            db::Query q = executarGeral(
                tx,
                QStringLiteral("SELECT COUNT(DISTINCT F.MATRICULA), COALESCE(SUM(F.VL_TOTAL_PRO), 0) - "
                               "COALESCE(SUM(F.VL_TOTAL_DSP), 0) FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                               " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                               " JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN VINCULOS V ON V.CODIGO = F.VINCULO"
                               " WHERE (P.INSS = 'S' OR P.CPROV = 'DP') AND V.DESC_RAT = 'S'")
                    + escopo.sql,
                escopo, comandos);
            if (q.next()) {
                m_intervalo.definir(QStringLiteral("qtdeRat"), qtdeValor(q.value(0)));
                // Scaled here because the loop at the end treats only the figures held by
                // competence, not those of m_intervalo.
                m_intervalo.definir(QStringLiteral("baseRat"), aplicarFator(q.value(1).toCurrency(), fator));
            }
        }
        {
            m_eventos.setColumns({QStringLiteral("CD_PROVENTO"), QStringLiteral("NPROV"), QStringLiteral("INSS"),
                                  QStringLiteral("TIPO"), QStringLiteral("QTDE_FUNC"), QStringLiteral("TOTAL_PRO"),
                                  QStringLiteral("TOTAL_DSP")});
            const QString grupoEventos = QStringLiteral("P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO, P.INSS");
            // COUNT without DISTINCT counts pay rows: an event paid to one bond in three months
            // gives 3. Rows with neither a credit nor a debit different from zero are left out,
            // null amounts included.
            db::Query q = executarGeral(
                tx,
                QStringLiteral("SELECT F.CD_PROVENTO, P.NOME, P.INSS, P.TIPO, COUNT(F.MATRICULA), "
                               "SUM(F.VL_TOTAL_PRO), SUM(F.VL_TOTAL_DSP) FROM FOLHA F"
                               " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                               " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                               " WHERE ((F.VL_TOTAL_PRO <> 0) OR (F.VL_TOTAL_DSP <> 0))")
                    + escopo.sql + QStringLiteral(" GROUP BY ") + grupoEventos + QStringLiteral(" ORDER BY ")
                    + grupoEventos,
                escopo, comandos);
            Currency prov, dsp, inss;
            while (q.next()) {
                const Currency pro = q.value(5).toCurrency(), de = q.value(6).toCurrency();
                const bool incide = q.value(2).toString().trimmed() == u"S";
                const QString tipo = q.value(3).toString().trimmed();
                m_eventos.appendRow({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                                     tipo, std::int64_t(q.value(4).toInt()), pro, de});
                prov += pro;
                dsp += de;
                // Builds the contribution base from the events marked for INSS: credits add,
                // debits subtract. A credit of 1000 and a debit of 150 leave 850; an event of
                // another type changes nothing.
                if (incide && tipo == u"+")
                    inss += pro;
                else if (incide && tipo == u"-")
                    inss -= de;
            }
            m_intervalo.definir(QStringLiteral("totprovgeral"), prov);
            m_intervalo.definir(QStringLiteral("totdspgeral"), dsp);
            m_intervalo.definir(QStringLiteral("totalInss"), inss);
        }
        {
            m_pagamentos.setColumns({QStringLiteral("TIPO_PAG"), QStringLiteral("TOTAL_LIQ"), QStringLiteral("QTDE_FUNC")});
            // Narrows the interval further to the chosen bond types, which the statements for
            // events and bonds above do not add on their own.
            const data::CondicaoFiltro pag = juntarCond({escopo, tiposVinculoGeral(p)});
            db::Query q = executarGeral(
                tx,
                QStringLiteral("SELECT VF.CONTRA_CHEQUE, COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0), "
                               "COUNT(DISTINCT F.MATRICULA) FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                               " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                               " WHERE ((F.VL_TOTAL_PRO <> 0) OR (F.VL_TOTAL_DSP <> 0))")
                    + pag.sql + QStringLiteral(" GROUP BY VF.CONTRA_CHEQUE ORDER BY VF.CONTRA_CHEQUE"),
                pag, comandos);
            while (q.next()) {
                const QString cc = q.value(0).toString().trimmed();
                // A value other than S or N keeps its row and its amount, with an empty
                // description.
                m_pagamentos.appendRow({cc == u"S"   ? QStringLiteral("Pagamento em Contra Cheque")
                                        : cc == u"N" ? QStringLiteral("Pagamento em Banco")
                                                     : QString(),
                                        q.value(1).toCurrency(), std::int64_t(q.value(2).toInt())});
            }
        }
    }

    // ---- the competences' rates
    {
        // The rates table has its own column names, so the text is written anew and only the bound
        // values of condIntervalo are reused. The parameter names must therefore match the ones
        // used there.
        const data::CondicaoFiltro quando =
            m_emIntervalo ? data::CondicaoFiltro{QStringLiteral(" WHERE ANO||MES BETWEEN :RG_INI AND :RG_FIM"),
                                                 condIntervalo(p).params}
                          : data::CondicaoFiltro{QStringLiteral(" WHERE ANO = :RG_ANO AND MES = :RG_MES"),
                                                 {{QStringLiteral("RG_ANO"), p.ano}, {QStringLiteral("RG_MES"), p.mes}}};
        db::Query q = executarGeral(tx,
                               QStringLiteral("SELECT ANO, MES, FAP, COALESCE(PERC_OUTRAS_INSS, 0), "
                                              "COALESCE(PERC_PMSS, 0), COALESCE(PM_FUND_RESERVA, 0) FROM FAP_COMPETENCIA")
                                   + quando.sql,
                               quando, comandos);
        while (q.next()) {
            ValoresGrupo& g = m_competencias[{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()}];
            // A missing FAP and a FAP of zero are different cases, and an absent figure reads as
            // zero. temFap records that a value exists: without it the RAT stands alone, with it
            // even a zero takes part in the product.
            if (!q.value(2).isNull()) {
                g.definir(QStringLiteral("fap"), q.value(2).toCurrency());
                g.definir(QStringLiteral("temFap"), Currency::fromUnits(1));
            }
            g.definir(QStringLiteral("percOutras"), q.value(3).toCurrency());
            g.definir(QStringLiteral("percPmss"), q.value(4).toCurrency());
            g.definir(QStringLiteral("fundoReserva"), q.value(5).toCurrency());
        }
    }

    // ---- the partial factor, the charges
    for (auto it = m_competencias.begin(); it != m_competencias.end(); ++it) {
        ValoresGrupo& g = *it;
        // Scaling comes before the charges so that these are worked out on the reduced bases.
        // Running it twice over the same entries would apply the factor twice.
        for (const char* nome :
             {"dt", "baseInss", "baseRat", "salfam", "salmat", "salfamPm", "salmatPm", "fgts", "banco", "contraCheque"})
            g.definir(QString::fromLatin1(nome), aplicarFator(fig(g, nome), fator));
        const Currency dt = fig(g, "dt");
        // The 13th-advance discount leaves the base before the rate applies: a base of 10000 with
        // 1000 of discount at 20 gives 9000 × 20 / 100 = 1800. The RAT below uses the same
        // reduction.
        g.definir(QStringLiteral("patronal"), percentual(fig(g, "baseInss") - dt, m_taxas.inssEmpresa));
        std::optional<Currency> fap;
        if (!fig(g, "temFap").isZero())
            fap = fig(g, "fap");
        g.definir(QStringLiteral("rat"), valorRatGeral(m_taxas, fap, fig(g, "baseRat") - dt));
        g.definir(QStringLiteral("ptrPm"), percentual(fig(g, "basePm"), fig(g, "percPmss")));
        g.definir(QStringLiteral("reservaPm"), percentual(fig(g, "basePm"), fig(g, "fundoReserva")));
    }
}

// Adds the listed figures to the entry of their competence, creating it if needed. A figure
// already there under the same name is replaced, not added to, so the order of the calls matters
// when names repeat.
void FigurasGeral::juntar(data::FigurasFolha& f, const QStringList& nomes)
{
    f.completar([&](const QStringList& chave, ValoresGrupo& valores) {
        ValoresGrupo& g = m_competencias[chave];
        for (const QString& n : nomes)
            if (valores.tem(n))
                g.definir(n, valores.valor(n));
    });
}

void FigurasGeral::paraTodas(const QString& nome, Currency valor) { m_comum.definir(nome, valor); }

// Returns a copy: the competence's own figures with those of the whole selection laid over them.
// An unknown competence gives an entry with the shared figures alone, and nothing is stored by
// asking.
data::ValoresGrupo FigurasGeral::competencia(const QString& ano, const QString& mes) const
{
    ValoresGrupo g = m_competencias.value({ano, mes});
    // Only the names in this list get through. A new figure set with paraTodas has to be added
    // here to reach the closing lines. In a single month vinculos is not among the shared ones, so
    // the competence's own count remains.
    for (const char* nome : {"agente", "orcamentario", "extraorcamentario", "vinculos"}) {
        const QString chave = QString::fromLatin1(nome);
        if (m_comum.tem(chave))
            g.definir(chave, m_comum.valor(chave));
    }
    return g;
}

// The order of the pushes is the order of the lines. proventos, descontos, liquido and dtLinhas
// are not set by FigurasGeral; the caller must add them to the group before the lines are
// evaluated.
std::vector<LinhaFechamento> linhasResumoGeral(const TaxasGeral& t, bool decimoFinal)
{
    // Adds a second condition to the line: it also needs an INSS base different from zero.
    // soDecimo fills the same field, so applying both to one line would keep only the outer one.
    const auto comBase = [](LinhaFechamento l) {
        l.tambem = [](const ValoresGrupo& g) { return !fig(g, "baseInss").isZero(); };
        return l;
    };
    const auto comTaxa = [](LinhaFechamento l, std::function<QString(const ValoresGrupo&)> f) {
        l.taxa = std::move(f);
        return l;
    };
    // Captures the flag by value, as the condition is evaluated after this function has returned.
    const auto soDecimo = [decimoFinal](LinhaFechamento l) {
        l.tambem = [decimoFinal](const ValoresGrupo&) { return decimoFinal; };
        return l;
    };
    std::vector<LinhaFechamento> l;
    l.push_back(linhaGeral("Total de Proventos", "proventos", ExibirLinha::Sempre, nullptr, kTotais));
    l.push_back(linhaGeral("Total de Descontos", "descontos", ExibirLinha::Sempre, nullptr, kTotais));
    // Both 13th lines take the same advance, dtLinhas, off their total: credits of 5000 and debits
    // of 2600 with an advance of 2000 show 3000 and 600.
    l.push_back(soDecimo(formulaGeral("Total Proventos Parc. Final 13º c/Adiant. Deduzido",
                                 [](const ValoresGrupo& g) { return fig(g, "proventos") - fig(g, "dtLinhas"); })));
    l.push_back(soDecimo(formulaGeral("Total Descontos Parc. Final 13º sem Desc. Adiantamento",
                                 [](const ValoresGrupo& g) { return fig(g, "descontos") - fig(g, "dtLinhas"); })));
    l.push_back(linhaGeral("Total Líquido", "liquido", ExibirLinha::Sempre, nullptr, kTotais));
    // Shows the base after the 13th-advance discount, the same amount the employer's INSS was
    // worked out on.
    l.push_back(comBase(formulaGeral("Base de Cálculo p/ Inss",
                                [](const ValoresGrupo& g) { return fig(g, "baseInss") - fig(g, "dt"); }, ExibirLinha::Sempre,
                                QStringLiteral("###,###,###,#0.00"))));
    l.push_back(linhaGeral("Total Sal. Família INSS", "salfam", ExibirLinha::DiferenteDeZero, "qtdeSalfam"));
    l.push_back(linhaGeral("Total Sal. Maternidade INSS", "salmat", ExibirLinha::Sempre, "qtdeSalmat"));
    // The entity's rate does not vary by competence, so its text is made once and copied into the
    // function.
    const QString inssEmpresa = u'(' + data::textoTaxa(t.inssEmpresa) + QStringLiteral("%)");
    l.push_back(comBase(comTaxa(linhaGeral("INSS Empresa", "patronal", ExibirLinha::Sempre, "qtdeInss", kForcado),
                                [inssEmpresa](const ValoresGrupo&) { return inssEmpresa; })));
    l.push_back(linhaGeral("Agente Nocivo", "agente", ExibirLinha::MaiorQueZero));
    l.push_back(comBase(comTaxa(linhaGeral("Alíquota RAT X FAP", "rat", ExibirLinha::Sempre, "qtdeRat", kForcado),
                                [t](const ValoresGrupo& g) {
                                    // Rebuilds the optional FAP just as the constructor did, so
                                    // that the caption names the factor that went into the amount.
                                    std::optional<Currency> fap;
                                    if (!fig(g, "temFap").isZero())
                                        fap = fig(g, "fap");
                                    return rotuloRatGeral(t, fap);
                                })));
    l.push_back(comTaxa(linhaGeral("Total Outras Entidades", "outras", ExibirLinha::Sempre, "qtdeOutras",
                              QStringLiteral("###,##0.00")),
                        [](const ValoresGrupo& g) { return u'(' + taxaTexto(g, "percOutras") + QStringLiteral("%)"); }));
    l.push_back(formulaGeral("Base p/ Prev. Municipal", [](const ValoresGrupo& g) { return fig(g, "basePm") - fig(g, "dt"); }));
    l.push_back(linhaGeral("Total Sal. Fam. Prev. Mun.", "salfamPm", ExibirLinha::DiferenteDeZero, "qtdeSalfamPm"));
    l.push_back(linhaGeral("Total Sal. Mat. Prev. Mun.", "salmatPm", ExibirLinha::DiferenteDeZero, "qtdeSalmatPm"));
    l.push_back(comTaxa(linhaGeral("Valor Patronal Prev. Municipal", "ptrPm", ExibirLinha::MaiorQueZero),
                        [](const ValoresGrupo& g) { return QStringLiteral("( ") + taxaTexto(g, "percPmss") + QStringLiteral("% )"); }));
    LinhaFechamento reserva =
        comTaxa(linhaGeral("Fundo Reserva Prev. Municipal", "reservaPm", ExibirLinha::Sempre),
                [](const ValoresGrupo& g) { return u'(' + taxaTexto(g, "fundoReserva") + QStringLiteral("%)"); });
    // Ties the line to the employer's share: it appears whenever that share is above zero, even if
    // the reserve itself is zero, and disappears together with it.
    reserva.tambem = [](const ValoresGrupo& g) { return fig(g, "ptrPm") > Currency(); };
    l.push_back(reserva);
    l.push_back(formulaGeral("Total Líquido menos Sal. Fam., Lic. Mat e Faltas", [](const ValoresGrupo& g) {
        return fig(g, "liquido") - (fig(g, "salmatPm") + fig(g, "salfamPm") + fig(g, "salfam") + fig(g, "salmat"));
    }));
    l.push_back(formulaGeral("Total Proventos menos Sal. Fam , Lic Mat e Faltas", [](const ValoresGrupo& g) {
        return fig(g, "proventos") - fig(g, "salfamPm") - fig(g, "salmatPm") - fig(g, "salfam") - fig(g, "salmat") - fig(g, "faltas");
    }));
    l.push_back(linhaGeral("Total FGTS", "fgts", ExibirLinha::DiferenteDeZero, "qtdeFgts"));
    l.push_back(linhaGeral("Total Orçamentário", "orcamentario", ExibirLinha::Sempre));
    l.push_back(linhaGeral("Total Extra-Orçamentário", "extraorcamentario", ExibirLinha::Sempre));
    l.push_back(linhaGeral("Pagamento em Banco:", "banco", ExibirLinha::DiferenteDeZero, "qtdeBanco", kForcado));
    l.push_back(linhaGeral("Pagamento em Contra Cheque:", "contraCheque", ExibirLinha::DiferenteDeZero, "qtdeContraCheque",
                      kForcado));
    l.push_back(linhaGeral("Total de Vínculos:", "vinculos", ExibirLinha::Sempre, nullptr, QStringLiteral("0")));
    return l;
}

// The closing lines for an interval as a whole. They read the totals kept in m_intervalo, not
// those of a competence, and the employer's share is worked out here from totalInss.
std::vector<LinhaFechamento> linhasResumoTotal(const TaxasGeral& t)
{
    std::vector<LinhaFechamento> l;
    l.push_back(linhaGeral("Total de Proventos", "totprovgeral", ExibirLinha::Sempre));
    l.push_back(linhaGeral("Total de Descontos", "totdspgeral", ExibirLinha::Sempre));
    l.push_back(formulaGeral("Total Líquido", [](const ValoresGrupo& g) { return fig(g, "totprovgeral") - fig(g, "totdspgeral"); }));
    l.push_back(linhaGeral("Base de Cálculo p/ Inss", "totalInss", ExibirLinha::Sempre));
    // The employer's share alone: RAT has a line of its own.
    LinhaFechamento empresa = formulaGeral("INSS Empresa", [t](const ValoresGrupo& g) {
        return percentual(fig(g, "totalInss"), t.inssEmpresa);
    });
    const QString inss = u'(' + data::textoTaxa(t.inssEmpresa) + QStringLiteral("%)");
    empresa.taxa = [inss](const ValoresGrupo&) { return inss; };
    empresa.qtde = QStringLiteral("qtdeInss");
    l.push_back(empresa);
    // RAT with the entity's FAP.
    const bool comFap = t.fapEntidade > Currency();
    LinhaFechamento rat = formulaGeral(
        "Alíquota RAT",
        [t, comFap](const ValoresGrupo& g) {
            // The same single rounding as in valorRatGeral: a base of 5000 with a RAT of 2 and a
            // FAP of 1,05 gives 105, against 100 without a FAP.
            return comFap ? Currency::fromRaw(sys::divRoundHalfAway(__int128(fig(g, "baseRat").raw()) * t.rat.raw()
                                                                        * t.fapEntidade.raw(),
                                                                    __int128(Currency::Scale) * Currency::Scale * 100))
                          : percentual(fig(g, "baseRat"), t.rat);
        },
        ExibirLinha::Sempre, comFap ? kForcado : kValor);
    // With a FAP the text reads "(RAT X FAP 2% X 1,05 )", naming both factors without their
    // product, unlike the caption of a single competence.
    const QString textoRat = comFap ? QStringLiteral("(RAT X FAP ") + data::textoTaxa(t.rat) + QStringLiteral("% X ")
                                          + data::textoTaxa(t.fapEntidade) + QStringLiteral(" )")
                                    : QStringLiteral("(RAT ") + data::textoTaxa(t.rat) + QStringLiteral("%  )");
    rat.taxa = [textoRat](const ValoresGrupo&) { return textoRat; };
    rat.qtde = QStringLiteral("qtdeRat");
    l.push_back(rat);
    return l;
}

} // namespace summaries
