#include "courts/OficioTemporarios.h"

#include "courts/ColunasConsulta.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"
#include "data/UExtenso.h"
#include "platform/report/Format.h"

namespace courts::oficio {

using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace {

QString texto(const QryTemp& q, const char* coluna) { return textoColuna(q, coluna); }
QDate data(const QryTemp& q, const char* coluna) { return dataColuna(q, coluna); }

bool mensal(const OpcoesOficio& o) { return o.tipo == TipoOficio::Mensal; }

// The period, the bond types and filters over the bonds, and the temporary classes; the same
// text serves the selection and its per-unit sub-selection.
data::CondicaoFiltro filtroOficio(const OpcoesOficio& o)
{
    data::CondicaoFiltro c;
    c.params.emplace_back(QStringLiteral("OF_ANO"), db::Value(o.escolhas.ano));
    if (mensal(o)) {
        if (!o.escolhas.mes.isEmpty()) {
            c.sql += QStringLiteral(" AND F.MES_REF = :OF_MES");
            c.params.emplace_back(QStringLiteral("OF_MES"), db::Value(o.escolhas.mes));
        }
        c.sql += QStringLiteral(" AND F.ANO_REF = :OF_ANO AND F.TIPOFOLHA = :OF_TIPO");
        c.params.emplace_back(QStringLiteral("OF_TIPO"), db::Value(o.escolhas.tipoFolha));
    } else {
        c.sql += QStringLiteral(" AND F.ANO_REF = :OF_ANO AND F.MES_REF IN (:OF_M1, :OF_M2, :OF_M3, :OF_M4)");
        const QStringList meses = mesesQuadrimestre(o.quadrimestre);
        for (int i = 0; i < 4; ++i)
            c.params.emplace_back(QStringLiteral("OF_M%1").arg(i + 1), db::Value(meses.value(i)));
    }
    c.append(data::filtroBase(o.escolhas, data::FiltroSobre::Vinculo, false));
    c.sql += QStringLiteral(" AND V.TIPO_VINCULO IN ('8', '3', '9')");
    return c;
}

// The joins both sub-selections share over the credit rows of the period.
const QString kJuncoesUnidade = QStringLiteral(
    " FROM FOLHA F JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
    "LEFT JOIN UNIDADES_GESTORAS UG ON UG.CODIGO = O.CD_UG "
    "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
    "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
    "JOIN MUNICIPIO MUN ON MUN.COD_IBGE = FUNC.COD_IBGE "
    "JOIN CARGOS C ON C.CODIGO = VF.CARGO "
    "JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
    "LEFT JOIN VINC_FUNC_SAGRESPA VFS ON VFS.MATRICULA = F.MATRICULA ");

// The events with INSS incidence in each payroll of the year (and, for the selection, the
// INSS event itself).
QString incidencia(bool comEventoINSS)
{
    return QStringLiteral(
               "JOIN (SELECT PH.ANO_REF, PH.MES_REF, PH.TIPOFOLHA, PH.CD_PROVENTO FROM PROVENTOS_HISTORICOS PH "
               "JOIN PROVENTOS P ON P.CODIGO = PH.CD_PROVENTO WHERE PH.ANO_REF = :OF_ANO AND ")
           + (comEventoINSS ? QStringLiteral("(PH.INSS = 'S' OR P.CPROV = 'IN')") : QStringLiteral("PH.INSS = 'S'"))
           + QStringLiteral(" GROUP BY PH.ANO_REF, PH.MES_REF, PH.TIPOFOLHA, PH.CD_PROVENTO) PH "
                            "ON PH.ANO_REF = F.ANO_REF AND PH.MES_REF = F.MES_REF AND PH.TIPOFOLHA = F.TIPOFOLHA "
                            "AND PH.CD_PROVENTO = F.CD_PROVENTO ");
}

const QString kEncargo = QStringLiteral("(FC.INSS_EMPRESA + (FC.RAT * FC.FAP)) / 100");

// Per managing unit: the contracts of the month, or the total declared for the period (the
// pay plus the employer's share). The period's months may carry different rates: their
// amounts are added per unit, so each unit gives one row.
QString subSelecao(const OpcoesOficio& o, const QString& filtro)
{
    if (mensal(o))
        return QStringLiteral("SELECT COUNT(DISTINCT F.MATRICULA) NUM_CONTRATOS, UG.CODIGO CD_UG") + kJuncoesUnidade
               + QStringLiteral("WHERE F.TIPOPROV = 'P'") + filtro + QStringLiteral(" GROUP BY UG.CODIGO");
    const QString liquido = QStringLiteral("(COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0))");
    return QStringLiteral("SELECT G.CD_UG, SUM(G.VALOR_GERAL) VALOR_GERAL FROM (SELECT ") + liquido
           + QStringLiteral(" + CAST(") + liquido + QStringLiteral(" * ") + kEncargo
           + QStringLiteral(" AS NUMERIC(18, 2)) VALOR_GERAL, UG.CODIGO CD_UG") + kJuncoesUnidade + incidencia(false)
           + QStringLiteral("LEFT JOIN FAP_COMPETENCIA FC ON FC.ANO = F.ANO_REF AND FC.MES = F.MES_REF "
                            "WHERE F.TIPOPROV = 'P'")
           + filtro + QStringLiteral(" GROUP BY UG.CODIGO, FC.INSS_EMPRESA, FC.RAT, FC.FAP) G GROUP BY G.CD_UG");
}

QString sqlSelecao(const OpcoesOficio& o, const QString& filtro)
{
    const bool m = mensal(o);
    QString sql = QStringLiteral(
        "SELECT F.MATRICULA, UG.CODIGO CD_UG, UG.NUM_UG CD_ORGAO, UG.NOME ORGAO, O.CPF_RESP CPF_ORDENADOR, "
        "O.RESPONSAVEL NOME_ORDENADOR, FUNC.NOME, FUNC.CPF, C.NOME CARGO, C.SALARIO_BASE, VF.DTA_INI_CONTR_TEMP, "
        "VF.DTA_FIM_CONTR_TEMP, ");
    if (m)
        sql += QStringLiteral("F.MES_REF, ");
    sql += QStringLiteral("F.ANO_REF, COALESCE(VFS.NUMPROCESSTCMPA, 'INDEFINIDO') NRCONTRATO, "
                          "COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP1), 0) REMUNERACAO, ");
    sql += m ? QStringLiteral("Q.NUM_CONTRATOS, ") : QStringLiteral("COALESCE(Q.VALOR_GERAL, 0) VALOR_GERAL, ");
    sql += QStringLiteral("CAST(COALESCE(SUM(F.VL_TOTAL_PRO), 0) * ") + kEncargo
           + QStringLiteral(" AS NUMERIC(18, 2)) + COALESCE(SUM(F.VL_TOTAL_DSP), 0) INSS, S.NOME SETOR, "
                            "C.NOME || ' ' || S.NOME CARGO_LOTA "
                            // Each pay row carries its debits other than the INSS event's.
                            "FROM (SELECT CASE WHEN P.CPROV <> 'IN' THEN COALESCE(F.VL_TOTAL_DSP, 0) END VL_TOTAL_DSP1, "
                            "F.* FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO) F "
                            "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
                            "LEFT JOIN UNIDADES_GESTORAS UG ON UG.CODIGO = O.CD_UG "
                            "JOIN SETOR S ON S.CODIGO = F.CD_SETOR "
                            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                            "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                            "JOIN MUNICIPIO MUN ON MUN.COD_IBGE = FUNC.COD_IBGE "
                            "JOIN CARGOS C ON C.CODIGO = F.CD_CARGO "
                            "JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                            "LEFT JOIN VINC_FUNC_SAGRESPA VFS ON VFS.MATRICULA = F.MATRICULA ")
           + incidencia(true)
           + QStringLiteral("LEFT JOIN FAP_COMPETENCIA FC ON FC.ANO = F.ANO_REF AND FC.MES = F.MES_REF JOIN (")
           + subSelecao(o, filtro) + QStringLiteral(") Q ON Q.CD_UG = UG.CODIGO WHERE 1 = 1") + filtro
           + QStringLiteral(" GROUP BY UG.CODIGO, UG.NUM_UG, UG.NOME, O.CPF_RESP, O.RESPONSAVEL, FUNC.NOME, FUNC.CPF, "
                            "F.MATRICULA, C.NOME, C.SALARIO_BASE, VF.DTA_INI_CONTR_TEMP, VF.DTA_FIM_CONTR_TEMP, "
                            "VFS.NUMPROCESSTCMPA, S.NOME, FC.INSS_EMPRESA, FC.RAT, FC.FAP, F.ANO_REF, O.NUM_ORGAO");
    sql += m ? QStringLiteral(", F.MES_REF, Q.NUM_CONTRATOS") : QStringLiteral(", Q.VALOR_GERAL");
    // The letters are grouped by managing unit.
    sql += QStringLiteral(" ORDER BY UG.NUM_UG, UG.CODIGO, FUNC.NOME, F.MATRICULA");
    if (m)
        sql += QStringLiteral(", F.MES_REF");
    return sql;
}

} // namespace

QStringList mesesQuadrimestre(int quadrimestre)
{
    if (quadrimestre < 1 || quadrimestre > 3)
        return {};
    QStringList r;
    for (int i = 1; i <= 4; ++i)
        r << QStringLiteral("%1").arg((quadrimestre - 1) * 4 + i, 2, 10, QLatin1Char('0'));
    return r;
}

QString checarOficio(const OpcoesOficio& o)
{
    if (o.tipo == TipoOficio::Quadrimestral && (o.quadrimestre < 1 || o.quadrimestre > 3))
        return QStringLiteral("Preencha o campo quadrimestre");
    if (o.tipo == TipoOficio::Mensal && o.contador == 0 && o.caracteresFixos.isEmpty())
        return QStringLiteral("Preencha o campo contador e/ou o campo \"Caracteres Fixos\" para o seja gerado o número "
                              "do ofício no relatório");
    return {};
}

std::vector<LinhaOficio> selecionarOficio(const FuncaoGeral::DbCtx& c, const OpcoesOficio& o)
{
    const data::CondicaoFiltro f = filtroOficio(o);
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, sqlSelecao(o, f.sql), f.params, true, c.env);
    const bool m = mensal(o);
    std::vector<LinhaOficio> r;
    while (q.next()) {
        LinhaOficio l;
        l.matricula = texto(q, "MATRICULA");
        l.cdUg = q.value(QStringLiteral("CD_UG")).toInt();
        l.cdOrgao = texto(q, "CD_ORGAO");
        l.orgao = texto(q, "ORGAO");
        l.cpfOrdenador = texto(q, "CPF_ORDENADOR");
        l.nomeOrdenador = texto(q, "NOME_ORDENADOR");
        l.nome = texto(q, "NOME");
        l.cpf = texto(q, "CPF");
        l.cargo = texto(q, "CARGO");
        l.setor = texto(q, "SETOR");
        l.cargoLota = texto(q, "CARGO_LOTA");
        l.salarioBase = q.value(QStringLiteral("SALARIO_BASE")).toCurrency();
        l.inicio = data(q, "DTA_INI_CONTR_TEMP");
        l.fim = data(q, "DTA_FIM_CONTR_TEMP");
        if (m)
            l.mesRef = texto(q, "MES_REF");
        l.anoRef = texto(q, "ANO_REF");
        l.nrContrato = texto(q, "NRCONTRATO");
        l.remuneracao = q.value(QStringLiteral("REMUNERACAO")).toCurrency();
        if (!q.isNull(QStringLiteral("INSS")))
            l.inss = q.value(QStringLiteral("INSS")).toCurrency();
        if (m)
            l.numContratos = int(q.value(QStringLiteral("NUM_CONTRATOS")).toInt());
        else
            l.valorGeral = q.value(QStringLiteral("VALOR_GERAL")).toCurrency();
        r.push_back(std::move(l));
    }
    return r;
}

QStringList criticarOficio(const std::vector<LinhaOficio>& linhas)
{
    QStringList r;
    for (const LinhaOficio& l : linhas) {
        QStringList achados;
        if (l.cpfOrdenador.isEmpty())
            achados << QStringLiteral("    CPF do Gestor não foi informado no cadastro de Órgãos.");
        if (!l.inicio.isValid() || !l.fim.isValid())
            achados << QStringLiteral("    Período de vigência do contrato não está preenchido corretamente.");
        if (achados.isEmpty())
            continue;
        r << l.matricula + u'-' + l.nome;
        r << achados;
    }
    return r;
}

QString tituloErrosOficio(const QString& competencia, bool primeiraPagina)
{
    const QString comp = competencia.size() == 6 ? FuncaoGeral::Comp_Extenso(competencia).toUpper() : QString();
    return (primeiraPagina ? QStringLiteral("RELATÓRIO  : CRÍTICAS DO OFÍCIO DE CONTRATOS TEMPORÁRIOS DO ECONTAS")
                           : QStringLiteral("RELATÓRIO  : CRÍTICAS DO OFÍCIO DE CONTRATOS TEMPORÁRIOS DO ECONTAS"))
           + QStringLiteral("                  COMPETÊNCIA: ") + comp;
}

BuscaOrdenador::BuscaOrdenador(const FuncaoGeral::DbCtx& c) : m_c(c) {}

Ordenador BuscaOrdenador::buscar(const QString& cpf)
{
    Ordenador r;
    if (cpf.trimmed().isEmpty())
        return r;
    QryTemp q(m_c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT FUNC.NOME, FUNC.RG, FUNC.CPF, FUNC.EMAIL, FUNC.RUA || ',' || FUNC.NRUA || "
                                          "',' || FUNC.CEP || ',' || FUNC.BAIRRO || ',' || MUN.NOME_MUNICIPIO || '-' || "
                                          "MUN.COD_UF ENDERECO FROM FUNCIONARIO FUNC JOIN MUNICIPIO MUN "
                                          "ON MUN.COD_IBGE = FUNC.COD_IBGE WHERE FUNC.CPF = :CPF"),
                           {{QStringLiteral("CPF"), db::Value(cpf)}}, false, m_c.env);
    if (q.next()) {
        r.encontrado = true;
        r.nome = texto(q, "NOME");
        r.rg = texto(q, "RG");
        r.email = texto(q, "EMAIL");
        r.endereco = texto(q, "ENDERECO");
    }
    return r;
}

QString numeroOficio(int contador, const QString& fixos)
{
    if (contador <= 0)
        return fixos;
    return FuncaoGeral::PadleftChar(QString::number(contador) + fixos, u'0', 10);
}

const QString kTextoBaseMensal = QStringLiteral(
    "O(a) <<ORGAO>>, através do ordenador de despesas, Sr(a). <<ORDENADOR>>, ( RG <<RG>>, CPF <<CPF>>, endereço "
    "<<ENDERECO>> <<EMAIL>>), informa e declara que, a mídia digital, anexa ao Ofício nº <<NUMERO_OFICIO>>, contém o "
    "total de uma(pastas/diretórios), contendo o total de <<TOTAL_CONTRATOS>> contratos temporários, celebrados no "
    "mês de <<MES>>, do exercício de <<ANO>>, conforme relatório a seguir:");

const QString kTextoBaseQuadrimestral = QStringLiteral(
    "O(a) <<ORGAO>>, através do ordenador de despesas, Sr(a). <<ORDENADOR>>, ( RG <<RG>>, CPF <<CPF>>, endereço "
    "<<ENDERECO>> <<EMAIL>>), informa e declara que no <<QUADRIMESTRE>>, do exercício de <<ANO>>,celebrou e manteve "
    "a contratação temporária dos servidores abaixo enumerados importando em uma despesa declarada, junto à "
    "prestação de contas, do montante de R$ <<VALOR>>(<<VALOR_EXTENSO>>),as quais respaldadas nos contratos "
    "temporários, igualmente referidos:");

const QString kDeclaracaoOficio = QStringLiteral(
    "Declaro, ainda, para os devidos fins, que nos termos das normativas vigentes, os referidos contratos temporários "
    "foram encaminhados ao TCM-PA, para fins de registro, ou estão sendo encaminhados, nesta oportunidade, juntamente "
    "com a documentação e informações obrigatórias, conforme previsto nos termos da Resolução nº 003/2016/TCM-PA.");

QString textoOficio(const OpcoesOficio& o, const LinhaOficio& l, const Ordenador& ordenador, const QString& numero)
{
    QString t = mensal(o) ? kTextoBaseMensal : kTextoBaseQuadrimestral;
    const QString nome = ordenador.encontrado ? ordenador.nome : kOrdenadorNaoEncontrado;
    t.replace(QStringLiteral("<<ORGAO>>"), l.orgao);
    t.replace(QStringLiteral("<<ORDENADOR>>"), nome);
    t.replace(QStringLiteral("<<RG>>"), ordenador.rg);
    t.replace(QStringLiteral("<<CPF>>"), l.cpfOrdenador);
    t.replace(QStringLiteral("<<EMAIL>>"), QStringLiteral("e email ") + ordenador.email);
    t.replace(QStringLiteral("<<NUMERO_OFICIO>>"), numero);
    t.replace(QStringLiteral("<<ENDERECO>>"), ordenador.endereco);
    t.replace(QStringLiteral("<<TOTAL_CONTRATOS>>"), QString::number(l.numContratos));
    if (!l.mesRef.isEmpty())
        t.replace(QStringLiteral("<<MES>>"), FuncaoGeral::mes_extenso(l.mesRef));
    t.replace(QStringLiteral("<<ANO>>"), l.anoRef);
    t.replace(QStringLiteral("<<VALOR>>"), report::formatNumber(l.valorGeral, QStringLiteral("###,###,##0.00")));
    t.replace(QStringLiteral("<<VALOR_EXTENSO>>"), UExtenso::Extenso(l.valorGeral));
    t.replace(QStringLiteral("<<QUADRIMESTRE>>"), o.textoQuadrimestre);
    return t;
}

QString localEData(const FuncaoGeral::DbCtx& c, const QDate& hoje)
{
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT FIRST 1 M.NOME_MUNICIPIO, M.COD_UF FROM ENTIDADE E JOIN MUNICIPIO M "
                                          "ON M.COD_IBGE = E.COD_IBGE WHERE E.ENT_PADRAO = 'S' ORDER BY E.CODIGO"),
                           {}, false, c.env);
    QString local;
    if (q.next())
        local = texto(q, "NOME_MUNICIPIO") + u'/' + texto(q, "COD_UF");
    return local + u',' + FuncaoGeral::dataextenso(hoje);
}

QString dataVigencia(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("INDEFINIDA");
}

} // namespace courts::oficio
