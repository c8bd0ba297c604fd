/*
 * Checks the filter form of the customised employee report and turns its choices into one SQL
 * statement with its parameters. The check comes first, since the statement builder relies on
 * year, month and payroll type being filled together and on month-bound fields having them. The
 * builder collects columns, conditions and order one after the other, noting along the way which
 * sources these name, and only then writes the FROM clause, so that each source used is also
 * joined. With a competence most structure data is read from the monthly bond row (VFF), otherwise
 * from the bond itself (VF). Grouping adds its own columns, joins and leading sort keys.
 */
#include "reports/employees/reports/RelFuncPerConsulta.h"

#include "data/FuncaoGeralLookups.h"

namespace reports::employees {

namespace consulta_rfp {

const QString kMsgCompleta = QStringLiteral(
    "Para tirar esse relatório com essas informações é necessário preencher os campos ano , mês e tipo de folha");

// An empty string counts as not numeric. The test is made by character and not with toInt(), which
// would also accept a sign or surrounding blanks.
bool soDigitos(const QString& s)
{
    for (const QChar c : s)
        if (!c.isDigit())
            return false;
    return !s.isEmpty();
}

// Stores a value and returns the marker to put into the SQL, so form input reaches the statement
// as parameters. It keeps a reference to the list, which must outlive it. C++ does not fix the
// order in which the arguments of one call are evaluated, so two markers in the same arg() may be
// numbered either way round; each still belongs to its own value.
class Parametros
{
public:
    explicit Parametros(FuncaoGeral::SqlParams& p) : m_p(p) {}
    QString operator()(const db::Value& v)
    {
        // Numbered from the present size of the list, before appending: the first value is P1,
        // returned as :P1.
        const QString nome = QStringLiteral("P%1").arg(m_p.size() + 1);
        m_p.emplace_back(nome, v);
        return u':' + nome;
    }

private:
    FuncaoGeral::SqlParams& m_p;
};

} // namespace consulta_rfp
using namespace consulta_rfp;

// Text that is no number becomes 0, and QDate rejects year 0 and months outside 1 to 12, so bad or
// blank input gives a null date. Year 2024 and month 2 give 29.02.2024.
QDate SelecaoRelFuncPer::ultimoDia() const
{
    const QDate d(ano.toInt(), mes.toInt(), 1);
    return d.isValid() ? QDate(d.year(), d.month(), d.daysInMonth()) : QDate();
}

// Returns the message of the first rule broken, or an empty string when the form can be used. The
// tests on year, month and payroll type together allow just two states: all three filled or all
// three blank.
QString criticarFormulario(const SelecaoRelFuncPer& s, int camposEscolhidos, const QStringList& aliases)
{
    if (camposEscolhidos == 0)
        return QStringLiteral("É necessário selecionar pelo menos um campo.");
    if (!s.ano.isEmpty() && (s.ano.size() != 4 || !soDigitos(s.ano)))
        return QStringLiteral("O campo ano deve possuir 4 caracteres ou ficar em branco.");
    if (!s.ano.isEmpty() && (s.mes.isEmpty() || s.tipoFolha.isEmpty()))
        return QStringLiteral(
            "Se campo \"Ano\" estiver preenchido os Campos \"Mês\" e \"Tipo de Folha\" também devem ser preenchidos");
    const QString regra4 = QStringLiteral(
        "Se campo \"Mês\" estiver preenchido os Campos \"Ano\" e \"Tipo de Folha\" também devem ser preenchidos");
    if (!s.mes.isEmpty() && (s.ano.isEmpty() || s.tipoFolha.isEmpty()))
        return regra4;
    if (!s.tipoFolha.isEmpty() && (s.ano.isEmpty() || s.mes.isEmpty()))
        return regra4;
    // The gross pay and the pension bases exist only per competence.
    bool porCompetencia = !s.evento.trimmed().isEmpty();
    // The comparison is case-sensitive, so the aliases have to come in upper case, as the
    // catalogue writes them.
    for (const QString& a : aliases)
        if (a == QLatin1String("SBRUTO") || a == QLatin1String("VG") || a == QLatin1String("VGD"))
            porCompetencia = true;
    // The joins for these sources name VFF, which montarFrom adds only with a competence, and the
    // event condition needs a month to look in.
    if (porCompetencia && !s.comCompetencia())
        return kMsgCompleta;
    return {};
}

// The number in front of each text is the case that agrupamento() handles, so the two must be
// changed together.
QStringList itensAgrupamento()
{
    return {QStringLiteral("1 - Órgão"),         QStringLiteral("2 - Setor"),
            QStringLiteral("3 - Fonte"),         QStringLiteral("4 - Depto"),
            QStringLiteral("5 - Cargo"),         QStringLiteral("6 - Lotação"),
            QStringLiteral("7 - Unidade Orçamentária"), QStringLiteral("8 - Fonte/Setor"),
            QStringLiteral("9 - Nível Salarial"), QStringLiteral("10 - Lotação/Cargo"),
            QStringLiteral("11 - Cargo/Setor"),  QStringLiteral("12 - Órgão/Cargo"),
            QStringLiteral("13 - Órgão/Lotação")};
}

// Gives the extra columns, joins and sort keys for grouping n, and the column names and titles for
// the group headings. Two-level groupings also fill the outer heading (cod1, desc1, tit1);
// single-level ones leave it blank. A number outside 1 to 13 returns an empty grouping, which
// makes montarConsulta sort without groups.
Agrupamento agrupamento(int n, bool comp)
{
    // Starts with a comma because the text is appended straight to the field list. OG gives
    // ",OG.CODIGO CD_ORG_GRUP , OG.NOME NOME_ORG_GRUP ".
    auto col = [](const char* a, const char* cd, const char* nome, const char* campoNome = "NOME") {
        return QStringLiteral(",%1.CODIGO %2 , %1.%4 %3 ")
            .arg(QLatin1String(a), QLatin1String(cd), QLatin1String(nome), QLatin1String(campoNome));
    };
    const QString OG = col("OG", "CD_ORG_GRUP", "NOME_ORG_GRUP");
    const QString SG = col("SG", "CD_SET_GRUP", "NOME_SET_GRUP");
    const QString FG = col("FG", "CD_FON_GRUP", "NOME_FON_GRUP");
    const QString DG = col("DG", "CD_DEP_GRUP", "NOME_DEP_GRUP");
    const QString CG = col("CG", "CD_CAR_GRUP", "NOME_CAR_GRUP");
    const QString LG = col("LG", "CD_LOT_GRUP", "NOME_LOT_GRUP");
    const QString UOG = col("UOG", "CD_UO_GRUP", "NOME_UO_GRUP");
    const QString NSG = col("NSG", "CD_NSAL_GRUP", "NOME_NSAL_GRUP", "REF");
    // Takes the code column from the monthly row with a competence and from the bond without: the
    // ORGAO join ends in VFF.CD_ORGAO or VF.ORGAO. People are thus grouped by where they stood in
    // that month.
    auto join = [comp](const char* tabela, const char* a, const char* vff, const char* vf) {
        return QStringLiteral(" LEFT JOIN %1 %2 ON %2.CODIGO = %3 ")
            .arg(QLatin1String(tabela), QLatin1String(a), QLatin1String(comp ? vff : vf));
    };
    const QString jOG = join("ORGAO", "OG", "VFF.CD_ORGAO", "VF.ORGAO");
    const QString jSG = join("SETOR", "SG", "VFF.CD_SETOR", "VF.SETOR");
    const QString jFG = join("FONTE", "FG", "VFF.CD_FONTE", "VF.FONTE");
    const QString jDG = join("DEPARTAMENTO", "DG", "VFF.CD_DEPTO", "VF.DEPARTAMENTO");
    const QString jCG = join("CARGOS", "CG", "VFF.CD_CARGO", "VF.CARGO");
    const QString jLG = join("LOTACAO", "LG", "VFF.CD_LOTA", "VF.LOTACAO");
    const QString jUOG = join("UNID_ORC", "UOG", "VFF.CD_UNID_ORC", "VF.CD_UNID_ORC");
    // Salary level is tied to the bond even with a competence.
    const QString jNSG = QStringLiteral(" LEFT JOIN NIVEL_SALARIO NSG ON NSG.CODIGO = VF.CD_NIVSAL ");
    const QString jCG2 = join("CARGOS ", "CG", "VFF.CD_CARGO", "VF.CARGO");
    const QString jOG2 = join("ORGAO ", "OG", "VFF.CD_ORGAO", "VF.ORGAO");
    // Used with the salary level grouping, so that both of its levels are read from the bond and
    // not from different moments.
    const QString jCGvf = QStringLiteral(" LEFT JOIN CARGOS CG ON CG.CODIGO = VF.CARGO ");

    const QString org = QStringLiteral("Órgão:"), setor = QStringLiteral("Setor:"), fonte = QStringLiteral("Fonte:"),
                  cargo = QStringLiteral("Cargo:"), lot = QStringLiteral("Lotação:");
    Agrupamento g;
    auto interno = [&g](const char* cod, const char* desc, const QString& tit) {
        g.cod = QLatin1String(cod);
        g.desc = QLatin1String(desc);
        g.tit = tit;
    };
    auto externo = [&g](const char* cod, const char* desc, const QString& tit) {
        g.cod1 = QLatin1String(cod);
        g.desc1 = QLatin1String(desc);
        g.tit1 = tit;
    };
    auto define = [&g](const QString& colunas, const QString& joins, const QString& orderBy) {
        g.colunas = colunas;
        g.joins = joins;
        g.orderBy = orderBy;
    };
    switch (n) {
    case 1:
        define(OG, jOG, QStringLiteral(" ORDER BY OG.CODIGO"));
        interno("CD_ORG_GRUP", "NOME_ORG_GRUP", QStringLiteral("Órgão:"));
        break;
    case 2:
        // Grouping by sector also has the body as outer level. The outer code is sorted first here
        // and in the other two-level cases, which keeps the rows of each outer group together.
        define(OG + SG, jOG + jSG, QStringLiteral(" ORDER BY OG.CODIGO,SG.CODIGO"));
        externo("CD_ORG_GRUP", "NOME_ORG_GRUP", org);
        interno("CD_SET_GRUP", "NOME_SET_GRUP", setor);
        break;
    case 3:
        define(FG, jFG, QStringLiteral(" ORDER BY FG.CODIGO"));
        interno("CD_FON_GRUP", "NOME_FON_GRUP", fonte);
        break;
    case 4:
        define(DG, jDG, QStringLiteral(" ORDER BY  DG.CODIGO"));
        interno("CD_DEP_GRUP", "NOME_DEP_GRUP", QStringLiteral("Departamento:"));
        break;
    case 5:
        define(CG, jCG, QStringLiteral(" ORDER BY CG.CODIGO"));
        interno("CD_CAR_GRUP", "NOME_CAR_GRUP", cargo);
        break;
    case 6:
        define(LG, jLG, QStringLiteral(" ORDER BY  LG.CODIGO"));
        interno("CD_LOT_GRUP", "NOME_LOT_GRUP", QStringLiteral("Lotação:"));
        break;
    case 7:
        define(UOG + OG, jOG + jUOG, QStringLiteral(" ORDER BY  OG.CODIGO,UOG.CODIGO"));
        externo("CD_ORG_GRUP", "NOME_ORG_GRUP", org);
        interno("CD_UO_GRUP", "NOME_UO_GRUP", QStringLiteral("Unid. Orç.:"));
        break;
    case 8:
        define(FG + SG, jFG + jSG, QStringLiteral(" ORDER BY  FG.CODIGO,SG.CODIGO"));
        externo("CD_FON_GRUP", "NOME_FON_GRUP", fonte);
        interno("CD_SET_GRUP", "NOME_SET_GRUP", setor);
        break;
    case 9:
        define(CG + NSG, jCGvf + jNSG, QStringLiteral(" ORDER BY  CG.CODIGO,NSG.CODIGO"));
        externo("CD_CAR_GRUP", "NOME_CAR_GRUP", cargo);
        interno("CD_NSAL_GRUP", "NOME_NSAL_GRUP", QStringLiteral("Nível Salarial:"));
        break;
    case 10:
        define(LG + CG, jLG + jCG2, QStringLiteral(" ORDER BY  LG.CODIGO,CG.CODIGO"));
        externo("CD_LOT_GRUP", "NOME_LOT_GRUP", lot);
        interno("CD_CAR_GRUP", "NOME_CAR_GRUP", cargo);
        break;
    case 11:
        define(CG + SG, jCG2 + jSG, QStringLiteral(" ORDER BY  CG.CODIGO,SG.CODIGO"));
        externo("CD_CAR_GRUP", "NOME_CAR_GRUP", cargo);
        interno("CD_SET_GRUP", "NOME_SET_GRUP", setor);
        break;
    case 12:
        define(OG + CG, jOG2 + jCG, QStringLiteral(" ORDER BY  OG.CODIGO,CG.CODIGO"));
        externo("CD_ORG_GRUP", "NOME_ORG_GRUP", org);
        interno("CD_CAR_GRUP", "NOME_CAR_GRUP", cargo);
        break;
    case 13:
        define(OG + LG, jOG2 + jLG, QStringLiteral(" ORDER BY  OG.CODIGO,LG.CODIGO"));
        externo("CD_ORG_GRUP", "NOME_ORG_GRUP", org);
        interno("CD_LOT_GRUP", "NOME_LOT_GRUP", lot);
        break;
    default:
        break;
    }
    return g;
}

// Pads the title with dots to 10 characters and fits the whole to 60 plus a leading blank, so the
// filter lines have equal width: "Setor" with 5 and SAUDE starts " Setor..... : 5-SAUDE". A title
// over 10 characters is not cut by itself, only by the limit of 60.
QString linhaFiltro(const QString& titulo, const QString& codigo, const QString& nome)
{
    const QString texto = titulo.leftJustified(10, u'.') + QStringLiteral(" : ") + codigo + u'-' + nome;
    return u' ' + texto.left(60).leftJustified(60, u' ');
}

// Expects a form that criticarFormulario has accepted. Parameters are added while the WHERE text
// is built; the select list, joins and order carry none.
Consulta montarConsulta(const SelecaoRelFuncPer& s, const QList<CampoCatalogo>& escolhidos)
{
    Consulta c;
    Parametros p(c.params);
    const bool comp = s.comCompetencia();
    const Agrupamento g = agrupamento(s.agrupar, comp);

    // SELECT list.
    QStringList colunas;
    QStringList aliases;
    for (const CampoCatalogo& f : escolhidos) {
        if (!aliases.contains(f.alias.toUpper()))
            aliases << f.alias.toUpper();
        // Event fields have no expression and are left out of the columns.
        if (!f.campoSql.isEmpty())
            colunas << f.campoSql;
    }
    QString sql = QStringLiteral(" SELECT ") + colunas.join(u',') + g.colunas;

    // WHERE.
    QString w = QStringLiteral(" WHERE 1 = 1 ");
    for (const char* a : {"REM", "SLIQ"}) {
        const QString al = QString::fromLatin1(a);
        if (!aliases.contains(al))
            continue;
        // Without a competence the latest month is the greatest year and month joined as text,
        // such as '202403', which sorts properly only while the month has two digits. The IS NULL
        // tests keep bonds for which the left join found no pay row. With a competence the year
        // and month are compared directly, which drops such bonds.
        if (!comp)
            w += QStringLiteral(" AND (%1.ANO||%1.MES IS NULL OR %1.ANO||%1.MES = (SELECT MAX(ANO||MES) FROM "
                                "REMUNERACAO)) AND ( %1.TIPOFOLHA = 'N' OR %1.TIPOFOLHA IS NULL )")
                     .arg(al);
        else
            w += QStringLiteral(" AND %1.ANO = %2 AND %1.MES = %3 AND ( %1.TIPOFOLHA = 'N' OR %1.TIPOFOLHA IS NULL )")
                     .arg(al, p(s.ano), p(s.mes));
    }
    if (comp)
        w += QStringLiteral(" AND  VFF.MES_REF = %1 AND VFF.ANO_REF = %2 AND VFF.TIPOFOLHA = %3")
                 .arg(p(s.mes), p(s.ano), p(s.tipoFolha));
    auto inteiro = [](const QString& t) { return FuncaoGeral::ParamInteiro(t); };
    // Must be set by each condition that names FUNC in the simple filters and below; otherwise the
    // statement could name a source that is not joined.
    bool pessoa = false;
    // The advanced lists replace the simple fields, event included. They test the bond's own
    // columns even with a competence, while the simple fields switch to VFF.
    if (s.avancado) {
        // One marker per code: bodies 1 and 2 give " AND VF.ORGAO in(:P1,:P2)" if no value came
        // before. An empty list adds no condition, whether it is meant to include or to exclude.
        auto lista = [&](const char* coluna, const ListaAvancada& l, bool texto) {
            if (l.codigos.isEmpty())
                return;
            QStringList marcas;
            for (const QString& cod : l.codigos)
                marcas << p(texto ? FuncaoGeral::ParamTexto(cod.trimmed(), 8) : inteiro(cod));
            w += QStringLiteral(" AND %1 %2(%3)")
                     .arg(QLatin1String(coluna), l.selecao ? QStringLiteral("in") : QStringLiteral("not in"),
                          marcas.join(u','));
        };
        lista("VF.MATRICULA", s.lvFunc, true);
        lista("VF.ORGAO", s.lvOrg, false);
        lista("VF.LOTACAO", s.lvLot, false);
        lista("VF.CARGO", s.lvCar, false);
        lista("VF.DEPARTAMENTO", s.lvDep, false);
        lista("VF.SETOR", s.lvSet, false);
        lista("VF.FONTE", s.lvFon, false);
    } else {
        auto cond = [&](const QString& valor, const QString& coluna, bool texto) {
            if (valor.trimmed().isEmpty())
                return;
            w += QStringLiteral(" AND %1 = %2").arg(coluna, p(texto ? db::Value(valor.trimmed()) : inteiro(valor)));
        };
        const QString vf = comp ? QStringLiteral("VFF.") : QStringLiteral("VF.");
        // Keeps the bonds that have this event in the payroll of the chosen month and type.
        if (comp && !s.evento.trimmed().isEmpty())
            w += QStringLiteral(" AND VFF.MATRICULA  in (select matricula from folha where cd_provento = %1 and "
                                "mes_ref = %2 and ano_ref = %3 and tipofolha = %4)")
                     .arg(p(inteiro(s.evento)), p(s.mes), p(s.ano), p(s.tipoFolha));
        if (!s.matricula.trimmed().isEmpty())
            w += QStringLiteral(" AND %1MATRICULA = %2").arg(vf, p(FuncaoGeral::ParamTexto(s.matricula.trimmed(), 8)));
        if (!s.funcionario.trimmed().isEmpty())
            pessoa = true;
        cond(s.funcionario, QStringLiteral("FUNC.MATRICULA"), false);
        cond(s.orgao, comp ? QStringLiteral("VFF.CD_ORGAO") : QStringLiteral("VF.ORGAO"), false);
        cond(s.unidOrc, comp ? QStringLiteral("VFF.CD_UNID_ORC") : QStringLiteral("VF.CD_UNID_ORC"), false);
        cond(s.lotacao, comp ? QStringLiteral("VFF.CD_LOTA") : QStringLiteral("VF.LOTACAO"), false);
        cond(s.cargo, comp ? QStringLiteral("VFF.CD_CARGO") : QStringLiteral("VF.CARGO"), false);
        cond(s.depto, comp ? QStringLiteral("VFF.CD_DEPTO") : QStringLiteral("VF.DEPARTAMENTO"), false);
        cond(s.setor, comp ? QStringLiteral("VFF.CD_SETOR") : QStringLiteral("VF.SETOR"), false);
        cond(s.fonte, comp ? QStringLiteral("VFF.CD_FONTE") : QStringLiteral("VF.FONTE"), false);
    }
    // Both ends are needed; a single date is ignored. BETWEEN includes both days.
    if (s.admissaoIni.isValid() && s.admissaoFim.isValid())
        w += QStringLiteral(" AND VF.DAT_ADMISS BETWEEN %1 AND %2").arg(p(s.admissaoIni), p(s.admissaoFim));
    if (s.mesNascimento > 0) {
        w += QStringLiteral(" AND EXTRACT(MONTH FROM FUNC.DATANASC)= %1").arg(p(s.mesNascimento));
        pessoa = true;
    }
    if (s.mesAdmissao > 0)
        w += QStringLiteral(" AND EXTRACT(MONTH FROM VF.DAT_ADMISS)= %1").arg(p(s.mesAdmissao));
    if (s.desligIni.isValid() && s.desligFim.isValid())
        w += QStringLiteral(" AND VF.DATA_DESLIG BETWEEN %1 AND %2").arg(p(s.desligIni), p(s.desligFim));
    // No bond type ticked lists nothing (an empty list would be refused by the database).
    QStringList tipos;
    for (const QString& v : s.vinculos)
        tipos << p(inteiro(v));
    w += QStringLiteral(" AND VF.VINCULO IN (%1) ").arg(tipos.isEmpty() ? QStringLiteral("NULL") : tipos.join(u','));
    if (!s.chMensal.trimmed().isEmpty())
        w += QStringLiteral(" AND VF.HORAS_TRAB = %1").arg(p(inteiro(s.chMensal)));
    if (!s.chSemanal.trimmed().isEmpty())
        w += QStringLiteral(" AND VF.HORA_SEM = %1").arg(p(inteiro(s.chSemanal)));
    // Matches on the first letter, the same one the catalogue decodes, so a choice starting with C
    // gives 'C%' and also finds longer stored values.
    if (!s.estadoCivil.isEmpty()) {
        w += QStringLiteral(" AND FUNC.ESTADO_CIVIL LIKE %1").arg(p(s.estadoCivil.left(1) + u'%'));
        pessoa = true;
    }
    // Two characters here, as these codes run from 01 to 09.
    if (!s.grauInstrucao.isEmpty()) {
        w += QStringLiteral(" AND FUNC.GRAU_INSTRUCAO LIKE %1").arg(p(s.grauInstrucao.left(2) + u'%'));
        pessoa = true;
    }
    if (s.sexo == 0 || s.sexo == 1) {
        w += s.sexo == 0 ? QStringLiteral(" AND FUNC.SEXO = 'M'") : QStringLiteral(" AND FUNC.SEXO = 'F'");
        pessoa = true;
    }
    // Adds nothing when neither option is chosen. The values are literals from the calls below and
    // not form input, so they need no parameters.
    auto duas = [&w](DuasVias v, const char* coluna, const char* primeiro, const char* segundo) {
        if (v == DuasVias::Nenhum)
            return;
        w += QStringLiteral(" AND %1 = '%2'")
                 .arg(QLatin1String(coluna), QLatin1String(v == DuasVias::Primeiro ? primeiro : segundo));
    };
    duas(s.ativo, "VF.ATIVO", "S", "N");
    duas(s.processa, "VF.PROCESSA", "S", "N");
    // Here, as for PIRRF and CONTRA_CHEQUE, the first option selects 'N', the reverse of the two
    // lines above.
    duas(s.inss, "VF.PINSS", "N", "S");
    duas(s.irrf, "VF.PIRRF", "N", "S");
    duas(s.aposentado, "VF.APOSENTADO", "S", "N");
    duas(s.conta, "VF.CONTRA_CHEQUE", "N", "S");
    // "Nível Médio" is stored as 'N' (not superior), "Nível Superior" as 'S'.
    duas(s.nivel, "VF.NIVEL", "N", "S");
    duas(s.optantePm, "VF.OPT_PM", "S", "N");

    // ORDER BY from the choices only.
    const QChar o = s.ordem.isEmpty() ? QChar() : s.ordem.at(0);
    QString campoOrdem;
    // Record which source the sort column needs, so that it is joined even if no chosen field uses
    // it.
    bool ordemPessoa = false, ordemPosse = false;
    // Only the first character of the choice counts. An empty or unknown choice falls to the last
    // branch and sorts by name.
    if (o == u'2') {
        campoOrdem = QStringLiteral("FUNC.MATRICULA");
        ordemPessoa = true;
    } else if (o == u'3') {
        campoOrdem = QStringLiteral("VF.DAT_ADMISS");
    } else if (o == u'4') {
        campoOrdem = QStringLiteral("FT.DATA_POSSE");
        ordemPosse = true;
    } else if (o == u'5') {
        campoOrdem = QStringLiteral("VF.DATA_DESLIG");
    } else {
        campoOrdem = QStringLiteral("FUNC.NOME");
        ordemPessoa = true;
    }
    // Group keys go first and the chosen column sorts within the group: " ORDER BY OG.CODIGO
    // ,FUNC.NOME".
    const QString ordem = g.orderBy.isEmpty() ? QStringLiteral(" ORDER BY ") + campoOrdem
                                              : g.orderBy + QStringLiteral(" ,") + campoOrdem;

    // FROM: the chosen fields' sources, and those the conditions and order name.
    QStringList fontes = aliases;
    if (ordemPosse && !fontes.contains(QStringLiteral("FT")))
        fontes << QStringLiteral("FT");
    // Done after all conditions and the order are known, since either may call for FUNC.
    const QStringList emUso = aliasesEmUso(fontes, pessoa || ordemPessoa);
    sql += montarFrom(emUso, comp, g.joins) + w + ordem;

    // Age and years of service are then worked out at the end of the chosen month: 2024 and 02 put
    // cast('29.02.2024' as DATE) in place of current_date. The replacement is case-sensitive and
    // covers the whole statement, so it has to run last. Without year and month the database's own
    // date stays.
    if (!s.ano.isEmpty() && !s.mes.isEmpty()) {
        const QDate fim = s.ultimoDia();
        if (fim.isValid())
            sql.replace(QStringLiteral("current_date"),
                        QStringLiteral(" cast('%1' as DATE)").arg(fim.toString(QStringLiteral("dd.MM.yyyy"))));
    }
    c.sql = sql;
    return c;
}

} // namespace reports::employees
