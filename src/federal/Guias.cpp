/*
 * Builds the SQL of the social-security guides and of the income-tax DARF as text with bound
 * parameters, leaving its execution to the caller. For a guide, the chosen grouping is first
 * turned into select and grouping expressions, which consultaGuia then wraps around a view whose
 * rows carry one amount and its kind. Filter conditions are appended together with their
 * parameters, so text and values must travel as a pair. Around the queries stand helpers for
 * option labels, competences, due dates and the thirteenth-salary instalment; two of these read
 * FOLHA directly.
 */
#include "federal/Guias.h"

#include "data/FuncaoGeral.h"

namespace federal {

namespace {
namespace guias_impl {

// agrupamentoDoTexto casts a position in this list to AgrupamentoGuia, so the order here must
// follow the enum's values.
const char* const kAgrupamentos[] = {"1 - Geral", "2 - Por Órgão", "3 - Por Órgão/Setor", "4 - Por Órgão/Fonte",
                                     "5 - Por Fonte/Lotação", "6 - Por Fonte"};

// The kinds each view delivers, in the order of the guide's columns.
const char* const kTiposGps[] = {"BASE_INSS", "PATRONAL", "OUTRAS", "RAT", "SAL_FAM", "LIC_MAT", "EMPREGADOS",
                                 "AGENTE_NOCIVO"};
// Each name serves twice: as the TIPO value sought in the view and as the column alias that the
// sums refer to. A different spelling on either side breaks the query or leaves the amount at
// zero.
const char* const kTiposGpm[] = {"BASE_PM", "PATRONAL_PM", "RESERVA_PM", "SAL_FAM_PM", "AUX_DOENCA", "LIC_MAT_PM",
                                 "EMPREGADOS_PM"};

// The first entity marked default: the one of the organs without a sub-entity.
const QString kEntidadePadrao =
    QStringLiteral("(SELECT FIRST 1 E0.CODIGO FROM ENTIDADE E0 WHERE E0.ENT_PADRAO = 'S' ORDER BY E0.CODIGO)");

QString soma(const QString& tipo)
{
    // X is the derived table of consultaGuia. A kind without rows sums to NULL, and a single NULL
    // would turn the whole VALOR expression into NULL, hence the zero.
    return QStringLiteral("COALESCE(SUM(X.%1), 0)").arg(tipo);
}
// A sum kept to cents; wide enough for any payroll.
QString somaCentavos(const QString& tipo)
{
    return QStringLiteral("CAST(ROUND(%1, 2) AS NUMERIC(18,2))").arg(soma(tipo));
}
// Keeps four decimals: a sum of 10.1264 stays so here, while somaCentavos makes it 10.13.
QString somaPlena(const QString& tipo)
{
    return QStringLiteral("CAST(%1 AS NUMERIC(18,4))").arg(soma(tipo));
}

// The pieces of the guide query that depend on the grouping; textos fills them and consultaGuia
// places them.
struct Textos
{
    QString orgao, setor, fonte; // select expressions
    // Also used as the ORDER BY list, so the order of the entries decides the order of the guides.
    QStringList grupo;           // grouping columns, in order
    // Brings its own leading comma, because it is inserted directly after the FONTE column.
    QString extra;               // extra select columns
};

Textos textos(const ParametrosGuia& p)
{
    // A heading that the grouping does not use is still selected, as an empty constant, so the
    // result has the same ORGAO, SETOR and FONTE columns for every grouping. Being constants, they
    // need no GROUP BY entry.
    const QString vazio = QStringLiteral("CAST('' AS VARCHAR(200))");
    // True for the thirteenth-salary view as well, which shares the GPM columns.
    const bool gpm = p.view != ViewGuia::Gps;
    const bool n = p.numerado;
    Textos t{vazio, vazio, vazio, {}, {}};
    const QString orgaoTexto = n ? QStringLiteral("O.NUM_ORGAO || ' - ' || O.NOME") : QStringLiteral("O.NOME");
    const QString fonteTexto =
        n ? QStringLiteral("CAST(FO.CODIGO AS VARCHAR(10)) || ' - ' || FO.NOME") : QStringLiteral("FO.NOME");
    switch (p.agrupamento) {
    case AgrupamentoGuia::Geral:
        break;
    case AgrupamentoGuia::Orgao:
        t.orgao = orgaoTexto;
        // Numbered guides sort by organ number, the others by name. Without numbers, O.CODIGO
        // keeps two organs of the same name on separate guides.
        t.grupo = n ? QStringList{"O.NUM_ORGAO", "O.NOME"} : QStringList{"O.NOME", "O.CODIGO"};
        break;
    case AgrupamentoGuia::OrgaoSetor: {
        t.orgao = orgaoTexto;
        const QString uo = QStringLiteral("CAST(S.CD_UNID_ORC AS VARCHAR(10))");
        // The numbered sector line joins organ, budget unit and sector. GPM puts a '0' before the
        // unit whatever its length, GPS only before a one-character unit. With organ 02 and sector
        // 001, unit 5 gives 0205001 in both, while unit 12 gives 02012001 in GPM and 0212001 in
        // GPS.
        if (!n)
            t.setor = QStringLiteral("S.NOME");
        else if (gpm)
            t.setor = QStringLiteral("O.NUM_ORGAO || '0' || %1 || S.NUM_SETOR || ' - ' || S.NOME").arg(uo);
        else
            t.setor = QStringLiteral("O.NUM_ORGAO || IIF(CHAR_LENGTH(%1) = 1, '0', '') || %1 || S.NUM_SETOR || ' - ' "
                                     "|| S.NOME")
                          .arg(uo);
        // May be selected without an aggregate because the numbered grouping below contains the
        // same column.
        if (n && !gpm)
            t.extra = QStringLiteral(", S.CD_UNID_ORC");
        t.grupo = n ? QStringList{"O.NOME", "S.NOME", "O.NUM_ORGAO", "S.NUM_SETOR", "S.CD_UNID_ORC"}
                    : QStringList{"O.NOME", "S.NOME", "O.CODIGO", "S.CODIGO"};
        if (n && gpm)
            t.grupo << QStringLiteral("O.CODIGO");
        break;
    }
    case AgrupamentoGuia::OrgaoFonte:
        t.orgao = orgaoTexto;
        t.fonte = fonteTexto;
        t.grupo = n ? QStringList{"O.NOME", "FO.NOME", "O.NUM_ORGAO", "FO.CODIGO"}
                    : QStringList{"O.NOME", "FO.NOME", "O.CODIGO", "FO.CODIGO"};
        break;
    case AgrupamentoGuia::FonteLotacao:
        // One guide per source and posting, the posting on the sector line.
        t.fonte = fonteTexto;
        // Needs the alias L, which consultaGuia joins for the GPM views alone. This grouping must
        // therefore not be combined with the GPS view, and opcoesAgrupamentoGps does not offer it.
        t.setor = n ? QStringLiteral("FO.NOME || '  -  ' || L.NOME") : QStringLiteral("L.NOME");
        t.grupo = QStringList{"FO.NOME", "L.NOME", "FO.CODIGO", "L.CODIGO"};
        break;
    case AgrupamentoGuia::Fonte:
        t.fonte = fonteTexto;
        t.grupo = QStringList{"FO.NOME", "FO.CODIGO"};
        break;
    }
    return t;
}

QString nomeView(ViewGuia v)
{
    switch (v) {
    case ViewGuia::Gps:
        return QStringLiteral("VIEW_DADOS_GPS");
    case ViewGuia::Gpm:
        return QStringLiteral("VIEW_DADOS_GPM");
    case ViewGuia::Gpm13:
        return QStringLiteral("VIEW_DADOS_GPM13");
    }
    return {};
}

// The bank of the basic selections or the advanced bank list, bound.
data::CondicaoFiltro condicaoBanco(const data::FiltroBaseEscolhas& e, const QString& banco, const QString& nome)
{
    // In advanced mode the bank list of the selections decides and the single bank passed in is
    // ignored.
    if (e.avancado)
        return data::filtroBanco(e, QStringLiteral("VF.BANCO"));
    data::CondicaoFiltro c;
    // A blank bank adds neither condition nor parameter. The parameter name comes from the caller
    // and must not clash with another one in the same statement.
    if (!banco.trimmed().isEmpty()) {
        c.sql = QStringLiteral(" AND VF.BANCO = :%1").arg(nome);
        c.params.emplace_back(nome, db::Value(banco.trimmed()));
    }
    return c;
}

} // namespace guias_impl
} // namespace

// Leaves out the grouping by source and posting, so grouping by source moves up from number 6 to
// number 5.
QStringList opcoesAgrupamentoGps()
{
    using namespace guias_impl;
    return {QString::fromUtf8(kAgrupamentos[0]), QString::fromUtf8(kAgrupamentos[1]),
            QString::fromUtf8(kAgrupamentos[2]), QString::fromUtf8(kAgrupamentos[3]), QStringLiteral("5 - Por Fonte")};
}

QStringList opcoesAgrupamentoGpm()
{
    QStringList l;
    for (const char* t : guias_impl::kAgrupamentos)
        l << QString::fromUtf8(t);
    return l;
}

AgrupamentoGuia agrupamentoDoTexto(const QString& texto)
{
    // This label exists only in the GPS list, where its number differs, so the search below would
    // miss it and fall back to Geral. Other labels resolve by position: "4 - Por Órgão/Fonte" is
    // at index 3.
    if (texto == QLatin1String("5 - Por Fonte"))
        return AgrupamentoGuia::Fonte;
    const QStringList l = opcoesAgrupamentoGpm();
    const int i = l.indexOf(texto);
    return i < 0 ? AgrupamentoGuia::Geral : AgrupamentoGuia(i);
}

// Works in three levels: the inner selection spreads each view row over one column per kind, the
// middle one sums these by competence, structure and entity, and the outer one joins the registers
// and computes the guide's totals. Parameters are gathered in q.params as the conditions are
// added.
data::CondicaoFiltro consultaGuia(const ParametrosGuia& p)
{
    using namespace guias_impl;
    // Checked first because the entity is dereferenced further down when it is bound.
    if (!p.entidade)
        throw data::FiltroBaseErro(QStringLiteral("Selecione a entidade."));
    const bool gps = p.view == ViewGuia::Gps;
    data::CondicaoFiltro q;
    const data::CondicaoFiltro filtro = data::filtroBase(p.escolhas, data::FiltroSobre::Folha, true);
    const data::CondicaoFiltro banco = condicaoBanco(p.escolhas, p.banco, QStringLiteral("GUIA_BANCO"));

    // The inner selection: one column per kind, the row's entity attached.
    QString interna = QStringLiteral("SELECT F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.CD_ORGAO, F.CD_SETOR, F.CD_FONTE, "
                                     "F.CD_LOTA, ");
    if (gps)
        for (const char* t : kTiposGps)
            interna += QStringLiteral("IIF(F.TIPO = '%1', F.VALOR, NULL) AS %1, ").arg(QLatin1String(t));
    else
        for (const char* t : kTiposGpm)
            interna += QStringLiteral("IIF(F.TIPO = '%1', F.VALOR, NULL) AS %1, ").arg(QLatin1String(t));
    // The constant condition lets each filter be appended as a further " AND ..." without knowing
    // whether it is the first. The filters refer to the aliases used here, such as VF for the
    // bank, so renaming one breaks them.
    interna += QStringLiteral("COALESCE(O.CD_SUBENT, %1) AS CD_ENT FROM %2 F JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
                              "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA WHERE 1 = 1")
                   .arg(kEntidadePadrao, nomeView(p.view))
             + filtro.sql + banco.sql;
    q.params = filtro.params;
    q.params.insert(q.params.end(), banco.params.begin(), banco.params.end());
    // Applies when both dates are valid; a single date leaves the admission unfiltered. Both ends
    // of the period are included.
    if (!gps && p.admissaoInicio.isValid() && p.admissaoFim.isValid()) {
        interna += QStringLiteral(" AND F.MATRICULA IN (SELECT VA.MATRICULA FROM VINCULOS_FUNCIONARIO VA WHERE "
                                  "VA.DAT_ADMISS BETWEEN :GUIA_ADM_INI AND :GUIA_ADM_FIM)");
        q.params.emplace_back(QStringLiteral("GUIA_ADM_INI"), db::Value(p.admissaoInicio));
        q.params.emplace_back(QStringLiteral("GUIA_ADM_FIM"), db::Value(p.admissaoFim));
    }

    const Textos t = textos(p);
    QString sql = QStringLiteral("SELECT %1 AS ORGAO, %2 AS SETOR, %3 AS FONTE%4, E.RAZAO_SOCIAL, "
                                 "E.ENDERECO || ', ' || E.NRUA AS ENDERECO, E.CEP, E.TELEFONE, M.NOME_MUNICIPIO, "
                                 "M.COD_UF, E.GPS, E.INSCRICAO, ")
                      .arg(t.orgao, t.setor, t.fonte, t.extra);
    if (gps) {
        const QStringList arred{"PATRONAL", "OUTRAS", "RAT", "SAL_FAM", "EMPREGADOS", "AGENTE_NOCIVO"};
        for (const QString& k : arred)
            sql += somaCentavos(k) + QStringLiteral(" AS %1, ").arg(k);
        sql += somaPlena(QStringLiteral("BASE_INSS")) + QStringLiteral(" AS BASE_INSS, ");
        sql += somaPlena(QStringLiteral("LIC_MAT")) + QStringLiteral(" AS LIC_MAT, ");
        // Each part is rounded before it is added, so the total matches amounts shown in cents:
        // two parts of 10.004 make 20.00, not 20.01. Example: PATRONAL 200, RAT 10, EMPREGADOS 80
        // and AGENTE_NOCIVO 0, less SAL_FAM 15 and LIC_MAT 25, give 250 as VALOR_SEM_OUTRAS; with
        // OUTRAS 58, VALOR is 308.
        const QString semOutras = somaCentavos(QStringLiteral("PATRONAL")) + " + " + somaCentavos(QStringLiteral("RAT"))
                                + " + " + somaCentavos(QStringLiteral("EMPREGADOS")) + " + "
                                + somaCentavos(QStringLiteral("AGENTE_NOCIVO")) + " - "
                                + somaCentavos(QStringLiteral("SAL_FAM")) + " - "
                                + somaCentavos(QStringLiteral("LIC_MAT"));
        sql += QStringLiteral("%1 + %2 AS VALOR, %1 AS VALOR_SEM_OUTRAS, ")
                   .arg(semOutras, somaCentavos(QStringLiteral("OUTRAS")));
    } else {
        for (const char* k : {"BASE_PM", "SAL_FAM_PM", "AUX_DOENCA", "EMPREGADOS_PM"})
            sql += somaPlena(QLatin1String(k)) + QStringLiteral(" AS %1, ").arg(QLatin1String(k));
        // The reserve has no column of its own: it is included in PATRONAL_PM, rounded to cents,
        // while the employer's part keeps four decimals.
        const QString patronal = QStringLiteral("(%1 + %2)").arg(somaPlena(QStringLiteral("PATRONAL_PM")),
                                                                 somaCentavos(QStringLiteral("RESERVA_PM")));
        // With the entity in use being the pension institute itself, the maternity pay is not deducted.
        const QString licMat = QStringLiteral("IIF((SELECT FIRST 1 E1.IPM FROM ENTIDADE E1 WHERE E1.ENT_PADRAO = 'S' "
                                              "ORDER BY E1.CODIGO) = 'S', CAST(0 AS NUMERIC(18,4)), %1)")
                                   .arg(somaPlena(QStringLiteral("LIC_MAT_PM")));
        sql += patronal + QStringLiteral(" AS PATRONAL_PM, ") + licMat + QStringLiteral(" AS LIC_MAT_PM, ");
        // Uses the same patronal and licMat expressions as the columns, so the total agrees with
        // them. With PATRONAL_PM 900, RESERVA_PM 50, EMPREGADOS_PM 400, SAL_FAM_PM 20, LIC_MAT_PM
        // 100 and AUX_DOENCA 30, VALOR is 1200, or 1300 where maternity pay counts as zero. That
        // choice follows the entity marked default, not p.entidade.
        sql += QStringLiteral("%1 + %2 - %3 - %4 - %5 AS VALOR, ")
                   .arg(patronal, somaPlena(QStringLiteral("EMPREGADOS_PM")), somaPlena(QStringLiteral("SAL_FAM_PM")),
                        licMat, somaPlena(QStringLiteral("AUX_DOENCA")));
        sql += QStringLiteral("E.INST_PREV || ' - ' || E.SIGLA AS INSTITUTO, E.PERC_PMSS, ");
    }
    // The view's rows are summed by competence, structure and entity first, so that the registers
    // below are joined to those few sums rather than to every row (the sums of the sums are the
    // same exact amounts).
    QString somadas = QStringLiteral("SELECT Y.ANO_REF, Y.MES_REF, Y.TIPOFOLHA, Y.CD_ORGAO, Y.CD_SETOR, Y.CD_FONTE, "
                                     "Y.CD_LOTA, Y.CD_ENT");
    // Generic because the two arrays differ in length; taking them by reference keeps the length
    // that the range loop needs. A kind absent from a group stays NULL here and becomes zero in
    // the outer sum.
    const auto somarTipos = [&somadas](const auto& tipos) {
        for (const char* k : tipos)
            somadas += QStringLiteral(", SUM(Y.%1) AS %1").arg(QLatin1String(k));
    };
    if (gps)
        somarTipos(kTiposGps);
    else
        somarTipos(kTiposGpm);
    somadas += QStringLiteral(" FROM (") + interna
             + QStringLiteral(") Y GROUP BY Y.ANO_REF, Y.MES_REF, Y.TIPOFOLHA, Y.CD_ORGAO, Y.CD_SETOR, Y.CD_FONTE, "
                              "Y.CD_LOTA, Y.CD_ENT");
    // These are inner joins: a sum whose entity, municipality, organ, sector or source has no
    // register drops out of the guide.
    sql += QStringLiteral("X.ANO_REF, X.MES_REF, X.TIPOFOLHA FROM (") + somadas
         + QStringLiteral(") X JOIN ENTIDADE E ON E.CODIGO = X.CD_ENT JOIN MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE "
                          "JOIN ORGAO O ON O.CODIGO = X.CD_ORGAO JOIN SETOR S ON S.CODIGO = X.CD_SETOR "
                          "JOIN FONTE FO ON FO.CODIGO = X.CD_FONTE");
    if (!gps)
        sql += QStringLiteral(" JOIN LOTACAO L ON L.CODIGO = X.CD_LOTA");
    // The entity is the one attached to the row's organ, so choosing the default entity also
    // brings in the organs without a sub-entity.
    sql += QStringLiteral(" WHERE E.CODIGO = :GUIA_ENTIDADE GROUP BY ");
    q.params.emplace_back(QStringLiteral("GUIA_ENTIDADE"), db::Value(*p.entidade));
    QStringList grupo = t.grupo;
    // Plain columns of the outer SELECT have to appear here, so a new one must be added in both
    // places. Competence and kind of payroll are included, which gives separate guides per month
    // and per payroll kind.
    grupo << QStringLiteral("X.ANO_REF") << QStringLiteral("X.MES_REF") << QStringLiteral("X.TIPOFOLHA")
          << QStringLiteral("E.RAZAO_SOCIAL") << QStringLiteral("E.ENDERECO") << QStringLiteral("E.NRUA")
          << QStringLiteral("E.CEP") << QStringLiteral("E.TELEFONE") << QStringLiteral("M.NOME_MUNICIPIO")
          << QStringLiteral("M.COD_UF") << QStringLiteral("E.GPS") << QStringLiteral("E.INSCRICAO");
    if (!gps)
        grupo << QStringLiteral("E.INST_PREV") << QStringLiteral("E.SIGLA") << QStringLiteral("E.PERC_PMSS");
    sql += grupo.join(QStringLiteral(", "));
    // The general grouping has no columns of its own, and an ORDER BY without a list would be a
    // syntax error.
    if (!t.grupo.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + t.grupo.join(QStringLiteral(", "));
    q.sql = sql;
    return q;
}

// The thirteenth salary takes 13 in place of the month: "13/2027" here, "2027/13" in
// competenciaGpm.
QString competenciaGps(const QString& ano, const QString& mes, bool decimo)
{
    return (decimo ? QStringLiteral("13") : mes) + u'/' + ano;
}

QString competenciaGpm(const QString& ano, const QString& mes, bool decimo)
{
    return ano + u'/' + (decimo ? QStringLiteral("13") : mes);
}

bool folhaDecimoFinal(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha)
{
    // Other kinds of payroll are answered without a query. For a thirteenth, one row marked 'F' is
    // enough.
    if (tipoFolha != QLatin1String("D"))
        return false;
    FuncaoGeral::QryTemp q(tx);
    q.open(QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M AND TIPOFOLHA = :T AND "
                          "TIPODECIMO = 'F'"),
           {{QStringLiteral("A"), db::Value(ano)}, {QStringLiteral("M"), db::Value(mes)},
            {QStringLiteral("T"), db::Value(tipoFolha)}});
    return q.next();
}

// The row with the lowest CODIGO speaks for the whole payroll. A payroll without rows gives an
// empty text, which conferirParcelaFinal accepts with either setting.
QString tipoDecimoPrimeiraLinha(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha)
{
    FuncaoGeral::QryTemp q(tx);
    q.open(QStringLiteral("SELECT FIRST 1 TIPODECIMO FROM FOLHA WHERE TIPOFOLHA = :T AND ANO_REF = :A AND "
                          "MES_REF = :M ORDER BY CODIGO"),
           {{QStringLiteral("A"), db::Value(ano)}, {QStringLiteral("M"), db::Value(mes)},
            {QStringLiteral("T"), db::Value(tipoFolha)}});
    if (!q.next())
        return {};
    return q.value(0).toString().trimmed();
}

// Returns a message only when the option contradicts the stored kind: final instalment ticked
// against 'A', or unticked against 'F'. Any other kind yields an empty text, meaning no objection.
QString conferirParcelaFinal(bool parcelaFinal, const QString& tipoDecimo)
{
    if (parcelaFinal && tipoDecimo == QLatin1String("A"))
        return QStringLiteral("Existe uma folha de décimo como parcela de adiantamento,desmarque a opção parcela "
                              "final.");
    if (!parcelaFinal && tipoDecimo == QLatin1String("F"))
        return QStringLiteral("Existe uma folha de décimo aberta como parcela final,marque a opção parcela final.");
    return {};
}

QString linhaFiltroGuia(AgrupamentoGuia a, bool orgao, bool setor, bool fonte)
{
    // The three flags count for the general grouping alone: orgao and fonte set give "FILTRO:
    // GERAL, ÓRGÃO, FONTE". The other groupings return a fixed text, empty for the two that start
    // from the source.
    switch (a) {
    case AgrupamentoGuia::Orgao:
        return QStringLiteral("FILTRO: ÓRGÃO");
    case AgrupamentoGuia::OrgaoSetor:
        return QStringLiteral("FILTRO: SETOR");
    case AgrupamentoGuia::OrgaoFonte:
        return QStringLiteral("FILTRO: FONTE");
    case AgrupamentoGuia::FonteLotacao:
    case AgrupamentoGuia::Fonte:
        return {};
    case AgrupamentoGuia::Geral:
        break;
    }
    QString s = QStringLiteral("FILTRO: GERAL");
    if (orgao)
        s += QStringLiteral(", ÓRGÃO");
    if (setor)
        s += QStringLiteral(", SETOR");
    if (fonte)
        s += QStringLiteral(", FONTE");
    return s;
}

QStringList memoVinculos(const QStringList& entradas, int largura)
{
    QStringList linhas;
    QString linha;
    for (int i = 0; i < entradas.size(); ++i) {
        // Each entry is cut or padded to exactly largura characters after one space, so the
        // columns line up in a fixed-width font. Seven entries of width 20 give lines of 63, 63
        // and 21 characters.
        linha += u' ' + entradas[i].left(largura).leftJustified(largura, u' ');
        if (i % 3 == 2) {
            linhas << linha;
            linha.clear();
        }
    }
    // Keeps the last line when the number of entries is not a multiple of three.
    if (!linha.isEmpty())
        linhas << linha;
    return linhas;
}

// ----------------------------------------------------------------- DARF

std::optional<QString> bancoDarf(const QString& texto)
{
    const QString t = texto.trimmed();
    // Blank input is valid and gives an empty text; nullopt is kept for input that is no bank
    // code.
    if (t.isEmpty())
        return QString();
    if (t.size() > 3)
        return std::nullopt;
    // Compares with '0' to '9' because QChar::isDigit would also accept digits of other scripts.
    // "1" becomes "001", while "12a" and "0001" are refused.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return t.rightJustified(3, u'0');
}

// Adds up the income-tax deductions, one row per deduction name. The entity is the one marked
// default, whichever organ the pay row belongs to, unlike the guides, which follow the organ's
// sub-entity.
data::CondicaoFiltro consultaDarf(const data::FiltroBaseEscolhas& e, const QString& banco)
{
    data::CondicaoFiltro q;
    const data::CondicaoFiltro filtro = data::filtroBase(e, data::FiltroSobre::Folha, true);
    q.sql = QStringLiteral(
        "SELECT E.RAZAO_SOCIAL, E.INSCRICAO, E.TELEFONE, P.NOME, COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS VALOR "
        "FROM FOLHA F, FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF, CARGOS C, ORGAO O, SETOR S, LOTACAO L, FONTE FO, "
        "DEPARTAMENTO D, VINCULOS V, PROVENTOS P, MUNICIPIO MU, ENTIDADE E "
        "WHERE FUNC.MATRICULA = F.CD_FUNCIONA AND VF.MATRICULA = F.MATRICULA AND C.CODIGO = F.CD_CARGO "
        "AND O.CODIGO = F.CD_ORGAO AND S.CODIGO = F.CD_SETOR AND L.CODIGO = F.CD_LOTA AND FO.CODIGO = F.CD_FONTE "
        "AND D.CODIGO = F.CD_DEPTO AND V.CODIGO = F.VINCULO AND P.CODIGO = F.CD_PROVENTO "
        "AND MU.COD_IBGE = FUNC.COD_IBGE AND E.CODIGO = (SELECT FIRST 1 E0.CODIGO FROM ENTIDADE E0 "
        "WHERE E0.ENT_PADRAO = 'S' ORDER BY E0.CODIGO) AND P.TIPO = '-' AND F.CPROV = 'IR'");
    // Conditions have to be appended before the GROUP BY that closes the statement.
    q.sql += filtro.sql;
    q.params = filtro.params;
    if (e.avancado) {
        const data::CondicaoFiltro b = data::filtroBanco(e, QStringLiteral("VF.BANCO"));
        q.sql += b.sql;
        q.params.insert(q.params.end(), b.params.begin(), b.params.end());
    } else if (!banco.isEmpty()) {
        const auto b = bancoDarf(banco);
        // An invalid code stops with the operator's message rather than running a query that would
        // find nothing.
        if (!b)
            throw data::FiltroBaseErro(data::mensagemCodigoInvalido(QStringLiteral("banco"), banco));
        q.sql += QStringLiteral(" AND VF.BANCO = :DARF_BANCO");
        q.params.emplace_back(QStringLiteral("DARF_BANCO"), db::Value(*b));
    }
    q.sql += QStringLiteral(" GROUP BY E.RAZAO_SOCIAL, E.INSCRICAO, E.TELEFONE, P.NOME");
    return q;
}

// Gives the last day of the month as "DD/MM/YYYY", zero-padded: February 2027 becomes
// "28/02/2027".
QString periodoApuracaoDarf(int ano, int mes)
{
    return QStringLiteral("%1/%2/%3")
        .arg(FuncaoGeral::lastdayofmonth(mes, ano), 2, 10, QChar(u'0'))
        .arg(mes, 2, 10, QChar(u'0'))
        .arg(ano, 4, 10, QChar(u'0'));
}

QString vencimentoDarf(int ano, int mes)
{
    // Stepping the competence rather than the month number carries the year over: December 2027
    // goes in as "202712", and the resulting "202801" is written "20/01/2028". The day stays 20
    // whatever weekday it falls on.
    const QString comp = FuncaoGeral::CompInc(QStringLiteral("%1%2").arg(ano, 4, 10, QChar(u'0')).arg(mes, 2, 10, QChar(u'0')), 1);
    return QStringLiteral("20/%1/%2").arg(comp.mid(4, 2), comp.left(4));
}

} // namespace federal
