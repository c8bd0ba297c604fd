// The base schema of a new database: tables and column types as the catalogue
// holds them, generators, triggers and procedures, the rows every database
// starts with, keys filled by the database, the pay-row rules and the audit
// records that land in the audit database.

#include "NomesForjados.h"
#include "TestDatabase.h"

#include "data/AuditMove.h"
#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using testsupport::TestDatabase;

namespace {

// The main and the audit database are both opened through this one set of parameters, so the two
// kinds of attachment differ in their path and nothing else.
db::ConnectParams paramsFor(const QString& path)
{
    db::ConnectParams p;
    p.database = path; // embedded engine: no password checked
    return p;
}

// A copy of the template databases with the main one attached.
struct SchemaDb
{
    // Members are built in the order they are declared: files must come first because the
    // initialiser of att asks it for the path. Destruction runs the other way, so the connection
    // goes away before files does. Swapping the two lines would read files before it exists.
    TestDatabase files{testsupport::Eventos::DoTeste};
    db::Attachment att = db::Attachment::attach(paramsFor(files.mainPath()));
};

// Column type as written in DDL, from the catalogue ("NUMERIC(9,3) NOT NULL DEFAULT 'N'").
QString describeColumn(db::Transaction& tx, const QString& table, const QString& column)
{
    // The type lives in rdb$fields, reached through the column's rdb$field_source, while the null
    // flag is taken from the column's own row. For the default, coalesce prefers the one written
    // on the column and falls back to the one of the underlying field, so a default inherited from
    // a domain also appears in the text.
    db::Query q(tx,
                "select f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_precision, f.rdb$field_scale, "
                "f.rdb$character_length, f.rdb$character_set_id, f.rdb$field_length, rf.rdb$null_flag, "
                "coalesce(rf.rdb$default_source, f.rdb$default_source) "
                "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                "where rf.rdb$relation_name = :T and rf.rdb$field_name = :C");
    q.bind("T", table).bind("C", column);
    q.execute();
    // A column that is not in the catalogue gives this word instead of an error, so a test can
    // also assert that a column is absent.
    if (!q.next())
        return "missing";
    // The numeric catalogue columns can be null, for instance the precision of a character column.
    // The values read here take part in the text only in the branches where the type makes them
    // meaningful.
    const int type = int(q.value(0).toInt());
    const int subType = int(q.value(1).toInt());
    const int precision = int(q.value(2).toInt());
    const int scale = int(q.value(3).toInt());
    const int chars = int(q.value(4).toInt());
    const int charset = int(q.value(5).toInt());
    QString text;
    // Firebird stores NUMERIC and DECIMAL as scaled integers, with the scale as zero or a negative
    // number. The sub-type (1 or 2) is tested as well because a NUMERIC(9,0) has scale 0 and would
    // otherwise read as INTEGER. DECIMAL columns come out as NUMERIC too.
    const bool scaled = scale < 0 || subType == 1 || subType == 2;
    switch (type) {
    // These are the 16, 32 and 64 bit integer types. A NUMERIC(18,2) is held as type 16 with
    // precision 18 and scale -2, and negating the scale gives back the 2 of the declaration.
    case 7: case 8: case 16:
        if (scaled)
            text = QString("NUMERIC(%1,%2)").arg(precision).arg(-scale);
        else
            text = type == 7 ? "SMALLINT" : type == 8 ? "INTEGER" : "BIGINT";
        break;
    // Lengths come from the character count and not from rdb$field_length, which counts bytes and
    // would be larger in a multi-byte character set.
    case 14: text = QString("CHAR(%1)").arg(chars); break;
    case 37: text = QString("VARCHAR(%1)").arg(chars); break;
    case 12: text = "DATE"; break;
    case 13: text = "TIME"; break;
    case 35: text = "TIMESTAMP"; break;
    // Sub-type 1 marks a text blob; the other sub-types are written as plain BLOB.
    case 261: text = subType == 1 ? "BLOB TEXT" : "BLOB"; break;
    // An unlisted type keeps its number in the text, so a failed comparison shows which code has
    // to be added here.
    default: text = QString("type %1").arg(type);
    }
    // Character set 1 is OCTETS in Firebird, meaning raw bytes. It is spelled out because such a
    // column has the same type code and length as an ordinary text column.
    if ((type == 14 || type == 37) && charset == 1)
        text += " OCTETS";
    // NOT NULL goes before the default, so the expected strings in the cases have to follow that
    // order.
    if (q.value(7).toInt() == 1)
        text += " NOT NULL";
    // The catalogue keeps the default as it was typed, with the word DEFAULT included. Collapsing
    // white space and raising the case makes the comparison independent of layout, so "default
    // current_timestamp" reads "DEFAULT CURRENT_TIMESTAMP". The expected text must therefore be in
    // upper case, literals included.
    const QString def = q.value(8).toString().simplified();
    if (!def.isEmpty())
        text += " " + def.toUpper();
    return text;
}

// The query passed in has to select a count and contain the parameter :N, which receives the name.
// Unquoted names are held in upper case in the catalogue, so callers must pass them that way.
bool exists(db::Transaction& tx, const QString& sql, const QString& name)
{
    return db::scalar(tx, sql, {{"N", name}}).toInt() > 0;
}

// A step of 0 reads the generator without moving it, which lets a test compare the value before
// and after an insert. The generator's name is part of the statement because an identifier cannot
// be bound as a parameter.
std::int64_t generatorValue(db::Transaction& tx, const QString& generator)
{
    // The name comes from the test's own table, not from outside.
    return db::scalar(tx, "select gen_id(" + generator + ", 0) from rdb$database").toInt();
}

// The smallest structure a pay row needs: organ 1, unit 1, sector 1, post 1 and
// the blank posting, source and department 0 that every database holds.
void insertStructure(db::Transaction& tx)
{
    // The order follows the references: the unit carries the organ's key and the sector carries
    // the unit's, so each parent must be there first. Keys are given explicitly because
    // insertPayRow and insertBond refer to them as the literal 1.
    tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (1, 'SECRETARIA DE ADMINISTRACAO', '01')");
    tx.execute("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM) values (1, 'GABINETE', 1, '01')");
    tx.execute("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (1, 'PESSOAL', 1, 0, 0)");
    tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
               "values (1, 'AUXILIAR', '5- EXECUCAO', 1500, '411010', 'N')");
    // The two events differ in FIXO: event 1 is 'S' and event 2 is 'N'. The pay-row test relies on
    // this, since insertPayRow writes 'S' in the row for either event and an 'N' found later can
    // only have come from the event.
    tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
               "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
               "AC_ISS, CLASSIFICACAO) values (1, 'SALARIO BASE', '+', 'S', 'M', 'S', 'S', 'N', 'S', 'S', 'S', "
               "'S', 'SB', 'S', 'N', 'N', 'S', 'N', 'O')");
    tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
               "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
               "AC_ISS, CLASSIFICACAO) values (2, 'GRATIFICACAO', '+', 'N', 'M', 'S', 'S', 'N', 'S', 'N', 'N', "
               "'N', 'GR', 'N', 'N', 'N', 'N', 'N', 'O')");
}

// Inserts a pay row as the competence opening does: key left to the database.
std::int64_t insertPayRow(db::Transaction& tx, int event, const sys::Currency& base, const QString& cprov = "SB")
{
    // CODIGO is sent as an explicit null, and RETURNING hands back the key that was filled in. The
    // literals are what the tests look for later: person 7, registration '0000123' and quantity
    // 30. The structure codes need insertStructure to have run in this database, and the zeros
    // refer to rows the database starts with.
    db::Query q(tx,
                "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, "
                "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) "
                "values (null, current_date, '2026', '03', 'maria', 7, '0000123', :EVENT, :CPROV, 'P', 'M', "
                "'S', 30, :BASE, 'C', 'N', '1', 1, 1, 1, 0, 0, 0, 1) returning CODIGO");
    q.bind("EVENT", event).bind("CPROV", cprov).bind("BASE", base);
    q.execute();
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(q.next());
    return q.value(0).toInt();
}

// The expected strings are written exactly as describeColumn composes them, so a change to its
// wording or order has to be made in the cases too. They sample the various types, nullable and
// required columns, and columns with and without a default.
TEST(SchemaCatalogue, ColumnsHaveTheirTypesWidthsDefaultsAndRequiredFlags)
{
    SchemaDb sdb;
    db::Transaction tx(sdb.att);
    struct Case { const char* table; const char* column; const char* expected; };
    const std::vector<Case> cases = {
        {"FOLHA", "CODIGO", "INTEGER NOT NULL"},
        {"FOLHA", "MATRICULA", "VARCHAR(8) NOT NULL"},
        {"FOLHA", "QUANTIDADE", "NUMERIC(9,3) NOT NULL"},
        {"FOLHA", "BASE_CALCULO", "NUMERIC(9,3) NOT NULL"},
        {"FOLHA", "VL_TOTAL_PRO", "NUMERIC(18,2)"},
        {"FOLHA", "BASE_PM", "NUMERIC(10,2)"},
        {"FOLHA", "TIPODECIMO", "CHAR(1) NOT NULL DEFAULT 'N'"},
        {"FOLHA", "VINCULO", "INTEGER NOT NULL DEFAULT 0"},
        {"FOLHA", "CODIGO_MOD_SIOPE", "INTEGER"},
        {"PARAMS_SYSTEM", "UF", "CHAR(2) NOT NULL"},
        {"PARAMS_SYSTEM", "SALBASE", "CHAR(2) DEFAULT '02'"},
        {"PARAMS_SYSTEM", "PERC_AD_DEC", "NUMERIC(10,2) NOT NULL DEFAULT 50"},
        {"PARAMS_SYSTEM", "ID_CONECTION", "BIGINT NOT NULL DEFAULT 0"},
        {"PARAMS_SYSTEM", "INST_PRINCIPAL", "VARCHAR(1) NOT NULL DEFAULT 'S'"},
        {"PARAMS_SYSTEM", "CAMINHO_SIM", "VARCHAR(500) NOT NULL"},
        {"USUARIONEW", "SENHA_USUARIO", "VARCHAR(128) NOT NULL"},
        {"USUARIO_TABELA", "NOME_USUARIO", "VARCHAR(8) NOT NULL"},
        {"USUARIO_TABELA", "NOME_TABELA", "VARCHAR(15) OCTETS NOT NULL"},
        {"USUARIO_TABELA", "LER_TABELA", "VARCHAR(6) OCTETS NOT NULL"},
        {"ENTIDADE", "FAP", "NUMERIC(4,4) NOT NULL DEFAULT 0"},
        {"ENTIDADE", "LOGO_ENT", "BLOB"},
        {"ENTIDADE", "CONVBB", "VARCHAR(20)"},
        {"PROVENTOS", "INF_TCM", "CHAR(1) NOT NULL DEFAULT 'S'"},
        {"PROVENTOS", "VALOR", "NUMERIC(18,3)"},
        {"VINCULOS", "TIPO_VINCULO", "VARCHAR(2)"},
        {"VINCULOS", "ALIQ_FGTS", "NUMERIC(18,2) NOT NULL DEFAULT 8.00"},
        {"VINCULOS_FUNCIONARIO", "HORAS_DIA", "INTEGER NOT NULL DEFAULT 0"},
        {"VINCULOS_FUNCIONARIO", "ORD_SEFIP", "CHAR(1) DEFAULT '2'"},
        {"VINCULOS_FUNCIONARIO", "DV_AGENCIA", "VARCHAR(1)"},
        {"DEPENDENTES", "TIPO_DEP", "VARCHAR(2) NOT NULL DEFAULT '01'"},
        {"FUNCIONARIO", "TIPO_PIS_PASEP", "CHAR(1) NOT NULL DEFAULT '2'"},
        {"FUNCIONARIO", "DATAREG", "TIMESTAMP"},
        {"HORARIOS_TRABALHO", "MANHA_ENTRADA", "TIME"},
        {"CONTAS_ENTIDADE", "COD_CONV", "VARCHAR(12)"},
        {"CONCESSAO_ITENS_HISTORICO", "DTA_HORA", "TIMESTAMP DEFAULT CURRENT_TIMESTAMP"},
        {"TEMPO_SERVICO", "DTA_FINAL", "DATE NOT NULL"},
        {"IT_ALTERA", "SQL_ALTERA", "VARCHAR(10000)"},
        {"EVENTOS_USUARIOS", "USUARIO", "VARCHAR(8)"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports the whole set of differing
    // columns, each with its table and name.
    for (const Case& c : cases)
        EXPECT_EQ(describeColumn(tx, c.table, c.column), c.expected) << c.table << "." << c.column;
}

// Every column and constraint that the login's schema maintenance looks for
// (and adds, or ends the program when it cannot): a new database has them all,
// so the first login changes nothing.
const std::vector<std::pair<const char*, const char*>> kProbedColumns = {
    {"SETOR",
     "CD_ORGAO CD_SUBENT CD_FONTE CD_DEPTO CD_UNID_ORC NUM_UNIDADEGESTORA "
     "ID_CODIGO_UGESTORAADM ATIVO REF INF_TCM"},
    {"PROVENTOS",
     "AC_PMSS TIPOBASE VALOR_FIXO AC_SUPCHORARIA PERMITE_REPETICAO AC_MARGEM_CONS "
     "CONSIGNACAO COD_PROV_OLD PENSAO_ALIMENTICIA CD_TCE AC_TRIENIO VLR_BASEFIXA "
     "USAR_FATOR_PERC FATOR_PERC TETO_MUNICIPAL AC_DUENIO MEDIA13 INF_TCM"},
    {"ORGAO", "CPF_RESP CNPJ CD_SUBENT NUM_ORGAO COMP_VIG CD_UG SIOPE CD_IN51_TCEMA CARGO_RESP"},
    {"VINCULOS_FUNCIONARIO",
     "SALARIO_BASE ID_HORARIO OBS COD_ADM FIXAR_BASE_PM BASE_PM SAL_PROP_CH OPT_PM "
     "HORAS_DIA TURNO SITUACAO_FUNCIONAL DTA_INI_CONTR_TEMP DTA_FIM_CONTR_TEMP "
     "DTA_ALTERACAOVF TP_ATOPESSOALPI TP_INATIVACAO DTA_MOVIMENTACAOPI "
     "REGIME_TRABALHOPI SIT_FUNCIONALSAGRES DTA_OBITOSAGRES MATRICULA_PESIONISTASAGRES "
     "LOTACAO2 CD_ORGAO_CONCURSO CH_ADIC TIPO_CONTA DEDICACAO_EXCLUSIVA_SIAI "
     "INSTITUIDOR_PENSAO_SIAI DTA_INCLUSAO_SIAI FORMA_AFASTAMENTO_ANEXO_27 "
     "DATA_AFASTAMENTO_ANEXO_27 NUM_LEI DATA_LEI DATA_PUBLIC TIPO_LEI COMP_DESLIG "
     "CD_CATEGORIATRAB CATEGORIA_SITUACAO TETO_MUNICIPAL DATA_INSCR_SEGURADO_DEMONS "
     "DATA_CONSESSAO_SEGURADO_DEMONS OBSERVACAO SITUACAO_SIOPE ORD_SEFIP MOTIV_AFAST"},
    {"PARAMS_SYSTEM",
     "CAMINHO_SIM TIPOBASE_OUTRA ORGS_SF_ORC FECHA_FOLHA ADIANT_DECIMO ABAT_IRRF "
     "CODULTPAGBRA NUMREMPAGBRA NUMREMPAGCAI NUMREMPAGBB SEQPAGDATA DESCONTOS_13_PARC1 "
     "CAB_CERT_TEMP_SERV DEC_PROPORCIONAL TEXTO_REQ_FERIAS LIC_MATERNIDADE AUX_DOENCA "
     "TRANSF_FOLHA_COMP_ANT TRANSF_FOLHA_COMPL CALCULOS_NOVOS PERMIT_DUPLIC_EVE "
     "MAX_HORAS_EXTRAS COMP_ABERTA CAD_FERIAS_AUTOMATICO FRM_FERIAS_AUTOMATICO "
     "PERC_AD_DEC PERGUNTA_TERCO_MANUTENCAO COD_MUN_TCMPA RET_REG_ABR_BUSCA "
     "MODELO_CONTRACHEQUE_PADRAO REL_ORG_UO_FON_SET CAMINHO_INTEGRACAO INTEGRADO "
     "COD_MUN_DODID COD_ENT_DODID COD_UG_SAGRES BASE_PMSS13 TIPO_ENT_TCM "
     "ID_UGESTORA_PRINCIPAL BLOQ_MOV_RETROATIVO INST_PRINCIPAL PERMITIR_CH_DIF "
     "VERSAO_BANCO TIPO_AGRUP_SAGRES_PB CALC_IRRF_INDIV CALC_INSS_INDIV DIG_PM_INSS_IR "
     "ID_CONECTION ASSOCIAR_USUSARIO_EVENTO COD_UG_SIAI NOME_RESP_GERAL CPF_RESP_GERAL "
     "EMAIL_RESP_GERAL TELEFONE_RESP_GERAL NOME_RESP_ENVIO CPF_RESP_ENVIO "
     "EMAIL_RESP_ENVIO TELEFONE_RESP_ENVIO SEQ_SIAI CALC_FOL_FECHAMENTO "
     "INS_EVE_LIC_MED CD_ORG_TCMPA HAB_APR DESAVITAR_LM_XD NOT_DESC_IRRF_MENOS_10 ASS1 "
     "ASS2 ASS3 CARGOASS1 CARGOASS2 CARGOASS3 VLR_TETO_REMUNERATORIO MES_CAD_SF1 "
     "MES_CAD_SF2 LIMITAANUENIO QTDEATS CALC_SF_PROPORCIONAL AUTARQUIA "
     "TEXTOAVISOPREVIO NREM_PG_BRADESCO MARGEM_CONSIG_PERC ASS_RESP_FOLHA "
     "ASS_RESP_CONTABIL CARGO_RESP_FOLHA CARGO_RESP_CONTABIL ABATER_DT ABATER_LM13 "
     "SALBASE"},
    {"ENTIDADE",
     "PERC_PMSS INST_PREV SIGLA FGTS TETOPM TABINSS_SFPM PADRAOPCAIXA FAP ENT_PADRAO "
     "PISO_PM_SM SIAFI LOGO_ENT LOGO_IPM PERC_OUTRAS_INSS PM_FUND_RESERVA SEQ_CAIXA "
     "GESTOR IPM CONVBB MCIBB SETEX"},
    {"FOLHA", "VINCULO TIPODECIMO TIPOFALTA CD_LOTA2 CH_DIF BASE_PM CD_FUNCAO REF IDENTIFICADOR"},
    {"VINCULOS",
     "REG_PREV CALC_FGTS AUTONOMO TIPO_VINCULO CONSIGNA TIPO_ATS CD_REGIME_SAGRES_PI "
     "CD_VINCULO_SAGRES_PI TIPO_REGIME_JURIDICO_SIAI TIPO_FORMA_INGRESSO_SIAI "
     "TIPO_SITUACAO_FUNCIONAL_SIAI TIPO_PENSAO_SIAI TIPO_VINCULO_SIAI "
     "DTA_INICIO_VINCUL0_SIAI DTA_FIM_VINCUL0_SIAI REGIME_JURIDICO CARENCIA_ATS "
     "FORMA_INGRESSO_ANEXO_27 NOT_SB CATEGORIA_SITUACAO ALIQ_FGTS "
     "TPADMMARANHAODEMONSTRATIVO TPBENEFICIOMARANHAODEMONST TPFOLHA SITUACAO_SIOPE"},
    {"DEPENDENTES",
     "TIPO_DEP DEP_SF CPF RG CD_PROVENTO CD_DESCONTO MATRICULA_PENSIONISTA IDADE_IRRF "
     "BANCO DTA_INCLUSAO AGENCIA CONTA DTA_VENC_SF TIPOCONTA"},
    {"UNID_ORC", "CD_ORG_TCM CD_ORGAO NUM_UO COD_TCE CD_UG"},
    {"FUNCIONARIO_TCMCE", "NUM_EXP_CCOMISS DTA_EXP_CCOMISS TIPO_EXP_CCOMISS"},
    {"LOTACAO", "CD_SUBENT CD_ORGAO CD_FONTE CD_SETOR ESCOLA_SIOPE_ID"},
    {"FP_GERADA", "TIPO_FECHAMENTO COD_FECHAMENTO TIPOFOLHA CD_ORGAO"},
    {"RESCISAO",
     "DTA_AVISO FERIAS_VENCIDAS ANO_REF MES_REF TIPOFOLHA COD_ADC_INSAL COD_ADC_PERIC "
     "COD_PENSAO COD_REM_MES_ANT DADOS_CALCULO"},
    {"CONTAS_ENTIDADE",
     "COD_CONV CD_ENT CD_ORGAO COD_ORG_BANCO TIPO_COMPROMISSO NR_COMPROMISSO "
     "TIPO_PAGAMENTO CD_VAN"},
    {"AFASTAMENTO", "MES_INI ANO_INI MES_FIM ANO_FIM COD_MOV_SEFIP COD_RET_SEFIP PAG_INST OBS"},
    {"FUNCIONARIO",
     "CID_NASC_ESTRANGEIRO PAIS_ESTRANGEIRO SIT_IMOVEL ID_CURSO ID_ESPECIALIZACAO "
     "RACA_COR RELIGIAO_CULTO RELIGIAO_CULTO_OUTRO SIT_IMOVEL_OUTROS EMAIL "
     "TIPO_PIS_PASEP CAMINHO_FOTO DTA_VAL_NRCONSELHO DTA_ALTERACAO FOTO CNH"},
    {"HORARIOS_TRABALHO", "TOLERANCIA"},
    {"AP_OUT", "NR_DEP TIPO_PIS_PASEP PIS_PASEP"},
    {"FERIAS", "ANO_REF MES_REF TIPOFOLHA"},
    {"EVENTOS_NIV_SAL", "CD_NIVSAL"},
    {"NIVEL_SALARIO", "CARGA_HORARIA CD_CARGO CD_CLASSE"},
    {"CARGOS",
     "CD_CARREIRA CARGO_ACUMULACAO ESCOLARIDADE CARGA_HORARIA OBS TIPO_CARGO_SAGRES "
     "CD_TCE TIPO_ATS CBOCAGED CBOBRADESCO TIPO_CARGO_ANEXO_27 NIVEL_FUNCIONAL NR_LEI "
     "NATUREZA_CARGO CATEGORIA_PROF_SIOPE_ID"},
    {"ORGAO_COMISSIONADOS", "CD_ORGAO CD_NIVSAL LEI DTA_LEI"},
    {"CONCESSAO_ITENS", "TIPO_BASE"},
    {"TIPOS_FOLHA", "TIPO_DECIMO ZAD_OVOV_UVUDU"},
    {"EMPRESTIMO", "COMP_ATUAL"},
    {"MENSAGENS_CC", "TIPOFOLHA MENSAGEM6"},
    {"CARGO_SAGRESPA", "QTDE_VAGAS NUMERO_ATO DTA_ATO"},
    {"FONTE", "FONTES_SAGRESPI COD_TCE FUNDEB ORGAO FONTE_SIOPE INF_SIOPE"},
    {"TP_VINCULOSSAGRES", "DESCRICAO"},
    {"INTEGRAFOL100", "CDCFPAGEN"},
    {"TP_ATOPESSOAL", "TIPOS_CARGO_SAGRES DESC_SAGRES_PB"},
    {"AUTONOMOS_LANCAMENTOS", "CBO CATEGORIA NR_RECIBO IRRF ISS DESCRICAO_SERVICO AGENT_NOCIV"},
    {"VINC_FUNC_SAGRESPA", "NUMPROCESSTCMPA"},
    {"TOTALIZADOR_EVENTOS", "TIPO_SOMA"},
    {"AUTONOMOS", "RG DTA_EMISS_RG"},
    {"PROVENTOS_SAGRESPA", "REM_BASE"},
    {"VINCULOS_HISTORICOS", "USUARIO DATA_HORA"},
    {"DIARIAS", "DTA_PAG DTA_ATO QUANT_DIAS VAL_UNITARIO OBSERVACAO MEIA_DIARIA"},
    {"LAYOUT_IMPORT_EVE", "COL_MAT POS_MAT_INI POS_MAT_FIM COL_CPF POS_CPF_INI POS_CPF_FIM TIPO_REG_VLR"},
    {"SINDICATO", "COD_SINDICAL"},
    {"UNIDADES_GESTORAS", "CD_TIPO_UG_SAGRES"},
    {"BENEFICIO_RPPS", "CPF_EXSERV NOME_EXSERV DTA_APOSENTADORIA"},
    {"TIPO_AFAST", "CD_PROVENTO"},
    {"HISTORICO_REGISTROS", "METADADOS"},
    {"FERIADOS", "DIA MES ANO"},
    {"RETORNO_MARGEM", "PRIMEIRO_DESCONTO_FOLHA DATA_VENC_PRIMEIRA_PARCELA DATA_AVERBACAO"},
    {"TCE_PI_CODIGO_UGESTORAADM", "ATIVO"},
    {"USUARIONEW", "PERFIL_USUARIO CPF_USUARIO"},
    {"VINC_FUNC_OCORRENCIAS", "ALERTA"},
};
// The names are searched in rdb$indices. Firebird backs a foreign key or unique constraint with an
// index that takes the constraint's name unless another is given, so a single lookup serves
// constraints and plain indexes alike.
const std::vector<const char*> kProbedConstraints = {
    "FK_SETOR_FONTE", "FK_SETOR_DEPTO", "FK_SETOR_UNID_ORC", "FK_ORGAO_UG",
    "FK_VF_LOTA2", "FK_VF_ORGCONC", "FK_VINCULOS_FUNCIONARIO_1", "FK_VINCULOS_FUNCIONARIO_2",
    "FK_VINCULOS_FUNCIONARIO_MAT_SAG", "FK_VINCULOS_FUNCIONARIO_MAT_SIA", "FK_VINCULOS_FUNCIONARIO_3", "FK_VF_UO",
    "FK_FOL_LOTA2", "FK_VINCULOS_TP_REGIME_TRABALHO", "FK_VINCULOS_TP_VINCULO_SAGRES", "FK_DEP_PROV",
    "FK_DEP_DESC", "FK_DEP_VF", "FK_UO_ORGAO", "FK_LOTACAO_ORGAO",
    "FK_LOTACAO_FONTE", "FK_LOTA_SETOR", "IDX_FUNCIONARIO_CPF", "FK_NIV_SAL_CARGO",
    "FK_CLASSE_NIVSAL", "FK_CARGO_CARREIRA", "FK_CBOBRADESCO", "FK_ORG_COM_ORGAO",
    "FK_ORG_COM_CARGO", "IDX_CR_MATRICULA_EVE1", "UNQ_UN_CARGO_SAGRESPA", "FK_EVENTOS_SIAI_RN_PROVENTOS",
    "FK_EVENTOS_SIAI_RN_SIAI", "FK_TIPO_AFAST_1", "ORGAO_SAGRESPA_UNQ_IDX1",
};

// This test walks kProbedColumns and kProbedConstraints against the catalogue. When the login
// maintenance starts to look for another column, it belongs in those lists as well as in the base
// schema, otherwise the gap would not show here.
TEST(SchemaCatalogue, NewDatabaseNeedsNoSchemaChangeAtLogin)
{
    SchemaDb sdb;
    db::Transaction tx(sdb.att);
    // The statement is prepared once and run again for each column with new parameters, which is
    // why the loop closes its cursor before the next round.
    db::Query col(tx, "select count(*) from rdb$relation_fields where rdb$relation_name = :T and rdb$field_name = :C");
    int checked = 0;
    for (const auto& [table, columns] : kProbedColumns) {
        // The lists are adjacent string literals that the compiler joins, so a line that continues
        // on the next must end in a space. Without it the last name of one line and the first of
        // the next would fuse into one name that no table has.
        for (const QString& column : QString(columns).split(' ', Qt::SkipEmptyParts)) {
            col.bind("T", table).bind("C", column);
            col.execute();
            // A count returns a row even when it is zero, so having no row means that the query
            // itself failed. The test stops there, while a missing column is merely recorded and
            // the loop goes on.
            ASSERT_TRUE(col.next());
            EXPECT_EQ(col.value(0).toInt(), 1) << table << "." << column.toStdString();
            col.close();
            ++checked;
        }
    }
    // A list that was lost or split wrongly would make the loop run too few times and still pass,
    // so the number of lookups is checked too. The limit is a floor and need not change when
    // columns are added.
    EXPECT_GT(checked, 300); // the list is read whole
    for (const char* name : kProbedConstraints)
        EXPECT_TRUE(exists(tx, "select count(*) from rdb$indices where rdb$index_name = :N", name)) << name;
    // Columns the maintenance drops are not there to begin with.
    EXPECT_EQ(describeColumn(tx, "SETOR", "COD_ORGAO"), "missing");
    // The holiday table is expected to hold DIA, MES and ANO, as listed in kProbedColumns, and no
    // single date column.
    EXPECT_EQ(describeColumn(tx, "FERIADOS", "DATA"), "missing");
    // The spelling is deliberate: it lacks the L of DTA_ALTERACAOVF, which kProbedColumns requires
    // in the same table. Correcting it here would make the check fail, because the column with the
    // L does exist.
    EXPECT_EQ(describeColumn(tx, "VINCULOS_FUNCIONARIO", "DTA_ATERACAOVF"), "missing");
    // The named maintenance steps find their tables and rows.
    EXPECT_TRUE(exists(tx, "select count(*) from rdb$relations where rdb$relation_name = :N", "ATUALIZA_DDL"));
    EXPECT_TRUE(exists(tx, "select count(*) from rdb$relations where rdb$relation_name = :N", "TEMPO_SERVICO"));
    // Exceptions are database objects of their own in Firebird, with their own catalogue table, so
    // this lookup differs from the two above it.
    EXPECT_TRUE(exists(tx, "select count(*) from rdb$exceptions where rdb$exception_name = :N", "EP_PARADA"));
}

// These objects are checked by name alone; what several of them do is exercised by the key,
// pay-row and audit tests further down. A failure here next to failures there points to a missing
// object and not to a wrong body.
TEST(SchemaCatalogue, GeneratorsTriggersProceduresAndConstraintsExist)
{
    SchemaDb sdb;
    db::Transaction tx(sdb.att);
    for (const char* gen : {"GEN_FOLHA", "GEN_SALARIO", "GEN_SIND", "GEN_FUNCIONARIO_ID", "GEN_PIRRF_ID",
                            "GEN_FUNC_DIGITAL_FOTO_ID", "GEN_CONCESSAO_ITENS_HIST_ID", "GEN_TEMPO_SERVICO_ID",
                            "GEN_ORDENADOR_DESPESA_ID", "GEN_EVENTOS_USUARIOS_ID", "GEN_VINCULOS_FUNCIONARIO_ID"})
        EXPECT_TRUE(exists(tx, "select count(*) from rdb$generators where rdb$generator_name = :N", gen)) << gen;

    // A trigger can be in the catalogue and still be switched off. A null in the inactive flag
    // means active, as 0 does, so coalesce turns null into 0 before the comparison.
    for (const char* trg : {"TEMPO_SERVICO_BI", "FOLHA_BI", "TRG_FOLHA_INSERIR", "TRG_FOLHA_EDITAR", "LOG_FOLHA",
                            "LOG_FUNCIONARIO", "LOG_VINCULOS_FUNCIONARIO", "LOG_PROVENTOS", "TIPOS_FOLHA_BU0",
                            "TRG_CONTEXT_USER_TRANSACTION"})
        EXPECT_TRUE(exists(tx,
                           "select count(*) from rdb$triggers where rdb$trigger_name = :N "
                           "and coalesce(rdb$trigger_inactive, 0) = 0",
                           trg))
            << trg;

    for (const char* proc : {"SET_CONTEXT_USER", "GET_CONTEXT_USER", "LOG_INSERT_OPER", "LOG_INSERT_DATA",
                             "LOG_REMOVE_EMPTY_OPER", "ADD_LOG"})
        EXPECT_TRUE(exists(tx, "select count(*) from rdb$procedures where rdb$procedure_name = :N", proc)) << proc;

    // Constraints the login's schema maintenance looks for by name: present from the start.
    for (const char* idx : {"FK_FOL_ORGAO", "FK_FOL_UO", "FK_FOL_SETOR", "FK_FOL_LOTA", "FK_FOL_LOTA2",
                            "FK_FOL_DEPTO", "FK_FOL_CARGO", "FK_FOLHA_MOD_SIOPE", "FK_VF_UO", "FK_VF_LOTA2",
                            "FK_VF_ORGCONC", "FK_VINCULOS_FUNCIONARIO_1", "FK_VINCULOS_FUNCIONARIO_MAT_SAG",
                            "FK_VINCULOS_TP_VINCULO_SAGRES", "FK_DEP_VF", "FK_SETOR_UNID_ORC", "FK_LOTA_SETOR",
                            "FK_ORGAO_UG", "FK_CBOBRADESCO", "IDX_CR_MATRICULA_EVE1", "IDX_FUNCIONARIO_CPF",
                            "UNQ_UN_CARGO_SAGRESPA", "ORGAO_SAGRESPA_UNQ_IDX1", "VINCULOS_TCMCE_IDX1",
                            "PK_TEMPO_SERVICO"})
        EXPECT_TRUE(exists(tx, "select count(*) from rdb$indices where rdb$index_name = :N", idx)) << idx;
}

TEST(SchemaRows, NewDatabaseHoldsConfigurationPayrollTypesAndBlankCodes)
{
    SchemaDb sdb;
    db::Transaction tx(sdb.att);
    // The single row is a precondition of the next query, which reads PARAMS_SYSTEM without a
    // where clause or an order.
    EXPECT_EQ(db::scalar(tx, "select count(*) from PARAMS_SYSTEM").toInt(), 1);
    db::Query cfg(tx, "select FECHA_FOLHA, PERMIT_DUPLIC_EVE, INST_PRINCIPAL, PERC_AD_DEC, SALBASE, ABAT_IRRF, "
                      "ID_CONECTION from PARAMS_SYSTEM");
    cfg.execute();
    ASSERT_TRUE(cfg.next());
    EXPECT_EQ(cfg.value(0).toString(), "S");
    EXPECT_EQ(cfg.value(1).toString(), "S");
    EXPECT_EQ(cfg.value(2).toString(), "S");
    // Raw currency values carry four decimals, so 500000 stands for 50.0000, the same number as
    // the column's default.
    EXPECT_EQ(cfg.value(3).toCurrency(), sys::Currency::fromRaw(500000));
    // The starting row holds '01' although the column's default is '02', as the catalogue test
    // shows. The row therefore has to set this value itself and cannot lean on the default.
    EXPECT_EQ(cfg.value(4).toString(), "01");
    EXPECT_EQ(cfg.value(5).toString(), "01");
    EXPECT_EQ(cfg.value(6).toInt(), 0);

    db::Query types(tx, "select COD_TIPO, TIPO_DECIMO, ZAD_OVOV_UVUDU, NOME from TIPOS_FOLHA order by CODIGO");
    types.execute();
    QStringList got;
    // The three short codes of a row are joined into one string so that content and order are
    // compared together. The first row, with 'N', 'N' and 'NO', becomes "NNNO"; the second, with
    // 'C', 'N' and 'C1', becomes "CNC1".
    while (types.next())
        got << types.value(0).toString() + types.value(1).toString() + types.value(2).toString();
    // The order is that of CODIGO, so renumbering the starting rows breaks this comparison even if
    // their contents stay the same.
    EXPECT_EQ(got, QStringList({"NNNO", "CNC1", "DADA", "DFDF", "PNXX", "ANXX", "FNXX", "ONC2"}));
    // The accented letter also shows that the text survived the way from the schema script to the
    // client with the right character set.
    EXPECT_EQ(db::scalar(tx, "select NOME from TIPOS_FOLHA where COD_TIPO = 'F'").toString(), "Adiantamento de Férias");

    // These are the rows with code 0 that a record points to when it has no real source,
    // department or posting, as the rows of insertStructure and insertPayRow do. The table name is
    // put in by arg because it cannot be a parameter.
    for (const char* table : {"FONTE", "DISTRITO", "DEPARTAMENTO", "LOTACAO"})
        EXPECT_EQ(db::scalar(tx, QString("select count(*) from %1 where CODIGO = 0").arg(table)).toInt(), 1) << table;
    EXPECT_EQ(db::scalar(tx, "select count(*) from IT_ALTERA where COD_ALTERA = '0001'").toInt(), 1);
    EXPECT_EQ(db::scalar(tx, "select count(*) from TP_APR").toInt(), 11);

    // The fixed payroll types are guarded; the complementary one is not.
    EXPECT_THROW(tx.execute("update TIPOS_FOLHA set NOME = 'X' where COD_TIPO = 'N'"), db::Error);
    // The returned 1 is the number of rows changed, so a guard that silently skipped the update
    // would be noticed. It also shows that the transaction is still usable after the refused
    // statement above it.
    EXPECT_EQ(tx.execute("update TIPOS_FOLHA set NOME = 'Complementar' where COD_TIPO = 'C'"), 1);
}

// Each case names the generator, an insert that leaves the key out, and a query for the highest
// key. After the insert that key must be one above the generator's earlier value.
TEST(SchemaKeys, KeysLeftNullAreFilledFromTheirGeneratorAndGivenKeysKept)
{
    SchemaDb sdb;
    db::Transaction tx(sdb.att);
    struct Case { const char* generator; const char* insert; const char* readKey; };
    const std::vector<Case> cases = {
        {"GEN_TEMPO_SERVICO_ID",
         "insert into TEMPO_SERVICO (CD_FUNCIONA, QTDE_FALTAS, DTA_INICIO, DTA_FINAL, QTDE_SUSPENSAO, "
         "QTDE_LICENCA, QTDE_OUTROS) values (5, 0, '2025-01-01', '2025-12-31', 0, 0, 0)",
         "select max(CODIGO) from TEMPO_SERVICO"},
        {"GEN_SALARIO", "insert into CAD_SALARIO (DAT_VIRG, VALOR) values ('2026-01-01', 1518)",
         "select max(CODIGO) from CAD_SALARIO"},
        {"GEN_PIRRF_ID", "insert into PIRRF (MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) values ('04', '2015', 189.59, 1903.98)",
         "select max(COD_TAB) from PIRRF"},
        {"GEN_INSS_DESC_PREV_ID",
         "insert into INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, ANO_VIRG, MES_VIRG) values (0.01, 1556.94, 8, '2016', '01')",
         "select max(CODIGO) from INSS_DESC_PREV"},
        {"GEN_DEPARTAMENTO_ID", "insert into DEPARTAMENTO (NOME) values ('OBRAS')", "select max(CODIGO) from DEPARTAMENTO"},
        {"GEN_ORDENADOR_DESPESA_ID", "insert into ORDENADOR_DESPESA (MATRICULA, ANO, MES) values ('0000001', '2026', '01')",
         "select max(COD) from ORDENADOR_DESPESA"},
    };
    for (const Case& c : cases) {
        // The value has to be read before the insert, which moves the generator. If it stood at 4,
        // the new row must have key 5. Reading a relative value keeps the test independent of how
        // many keys the starting rows used up.
        const std::int64_t before = generatorValue(tx, c.generator);
        tx.execute(c.insert);
        // The highest key is the new one only while the generator is not behind the rows already
        // present. A starting row with a larger key would make this fail, which is the wanted
        // signal, since later inserts would run into that key.
        EXPECT_EQ(db::scalar(tx, c.readKey).toInt(), before + 1) << c.insert;
    }
    // A key the caller gives (typed post codes, code 0 rows) is kept.
    tx.execute("insert into DEPARTAMENTO (CODIGO, NOME) values (500, 'DIGITADO')");
    // The row is found under 500, so the trigger did not replace the key it was given.
    EXPECT_EQ(db::scalar(tx, "select NOME from DEPARTAMENTO where CODIGO = 500").toString(), "DIGITADO");
}

// A bond with a key of its own (the bonds' generator is left alone).
void insertBond(db::Transaction& tx, int key, const QString& registration)
{
    // The key comes from the caller, so the insert does not use up a number the test is about to
    // predict. Organ, unit, sector and post 1 must exist, so insertStructure has to run first. The
    // registration is the other value that varies, and the test uses it to occupy numbers.
    tx.execute("insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
               "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, "
               "CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
               "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) values (:K, :M, 7, 1, 1, 1, "
               "1, 1, 0, 0, 0, 200, 40, '2020-02-01', 'S', 'S', '001', '00001', '000000000001', 'N', '00', 'N', 'N', "
               "'N', 'N', 'N', 'N', 'N', 'N', 'N')",
               {{"K", key}, {"M", registration}});
}

// Two bonds take the next two numbers as their registrations while the generator stays where it
// was. The procedure then has to step over both.
TEST(SchemaKeys, RegistrationsForImportedBondsSkipNumbersInUse)
{
    SchemaDb sdb;
    db::Transaction tx(sdb.att);
    insertStructure(tx);
    // With the generator at 10, next is 11. The bonds occupy '0000011' and '0000012', the first
    // call must return 13 and the second 14.
    const std::int64_t next = generatorValue(tx, "GEN_VINCULOS_FUNCIONARIO_ID") + 1;
    // Registrations are text of seven digits with zeros in front, so the number is padded to the
    // stored form. Without the padding it would not be the registration that the procedure has to
    // avoid.
    insertBond(tx, 900001, QString::number(next).rightJustified(7, '0'));
    insertBond(tx, 900002, QString::number(next + 1).rightJustified(7, '0'));
    EXPECT_EQ(db::scalar(tx, "execute procedure SP_GEN_VINCULOS_FUNCIONARIO_ID").toInt(), next + 2);
    // No bond was stored with the number from the first call, so the second can only differ
    // because the generator itself has moved on.
    EXPECT_EQ(db::scalar(tx, "execute procedure SP_GEN_VINCULOS_FUNCIONARIO_ID").toInt(), next + 3);
    // A registration is unique among bonds.
    EXPECT_THROW(insertBond(tx, 900003, QString::number(next).rightJustified(7, '0')), db::Error);
}

// The steps build on one another in a single transaction: a row for event 1, two rows for event 2,
// then updates of the second of these. The counts expected at each point depend on that order, so
// a new insert for event 2 must not be placed between them.
TEST(SchemaPayRows, PayRowsKeepGrantedItemHistoryAndGrants)
{
    SchemaDb sdb;
    db::Transaction tx(sdb.att);
    insertStructure(tx);

    // Amounts reach NUMERIC(9,3) rounded half away from zero.
    const std::int64_t first = insertPayRow(tx, 1, sys::Currency::fromRaw(12345675)); // 1234.5675
    // The raw value 12345675 is 1234.5675. With three decimals it becomes 1234.568, read back as
    // 12345680; cutting off the last digit would give 12345670.
    EXPECT_EQ(db::scalar(tx, "select BASE_CALCULO from FOLHA where CODIGO = :C", {{"C", first}}).toCurrency(),
              sys::Currency::fromRaw(12345680));
    // The generator's current value equals the returned key, so the key was drawn from GEN_FOLHA
    // and the insert took no second number.
    EXPECT_EQ(first, generatorValue(tx, "GEN_FOLHA"));

    // The first row of an event records it in the history with the event's own fixed flag.
    db::Query hist(tx, "select count(*), max(VALOR), max(QTDE), max(FIXO), max(CON_CD_FUNCIONA), "
                       "min(DTA_HORA) from CONCESSAO_ITENS_HISTORICO where MATRICULA = '0000123' and CONC_CD_PROVENTO = 2");
    // This row carries FIXO 'S' while event 2 is defined with 'N', which makes it possible to see
    // below which of the two the history took.
    insertPayRow(tx, 2, sys::Currency::fromRaw(1000000), "GR");
    hist.execute();
    ASSERT_TRUE(hist.next());
    EXPECT_EQ(hist.value(0).toInt(), 1);
    EXPECT_EQ(hist.value(1).toCurrency(), sys::Currency::fromRaw(1000000));
    // The quantity 30 written by insertPayRow is 300000 in raw form.
    EXPECT_EQ(hist.value(2).toCurrency(), sys::Currency::fromRaw(300000));
    EXPECT_EQ(hist.value(3).toString(), "N");
    EXPECT_EQ(hist.value(4).toInt(), 7);
    EXPECT_TRUE(hist.value(5).toDateTime().isValid());
    // The same prepared query is run again after the next insert, so its cursor has to be closed
    // first.
    hist.close();

    // A later row of the same event updates the latest history row instead of adding one.
    const std::int64_t second = insertPayRow(tx, 2, sys::Currency::fromRaw(2500000), "GR");
    hist.execute();
    ASSERT_TRUE(hist.next());
    EXPECT_EQ(hist.value(0).toInt(), 1);
    // The count stays at 1 and the value goes from 100 to 250, so the row was rewritten. The count
    // alone would not tell an update from an ignored insert.
    EXPECT_EQ(hist.value(1).toCurrency(), sys::Currency::fromRaw(2500000));
    hist.close();

    // Updating a pay row adds the missing grant, then keeps its value in step.
    EXPECT_EQ(db::scalar(tx, "select count(*) from CONCESSAO_ITENS").toInt(), 0);
    tx.execute("update FOLHA set VL_TOTAL_PRO = 250 where CODIGO = :C", {{"C", second}});
    db::Query grant(tx, "select count(*), max(VALOR), max(FIXO) from CONCESSAO_ITENS "
                        "where MATRICULA = '0000123' and CONC_CD_PROVENTO = 2");
    grant.execute();
    ASSERT_TRUE(grant.next());
    EXPECT_EQ(grant.value(0).toInt(), 1);
    EXPECT_EQ(grant.value(1).toCurrency(), sys::Currency::fromRaw(2500000));
    // The flag is again the event's 'N' and not the 'S' held by the pay row.
    EXPECT_EQ(grant.value(2).toString(), "N");
    grant.close();
    // VL_TOTAL_PRO stays at 250 while the base goes to 300. The grant is then expected at 300,
    // which shows that it follows BASE_CALCULO and not the total.
    tx.execute("update FOLHA set BASE_CALCULO = 300 where CODIGO = :C", {{"C", second}});
    grant.execute();
    ASSERT_TRUE(grant.next());
    EXPECT_EQ(grant.value(0).toInt(), 1);
    EXPECT_EQ(grant.value(1).toCurrency(), sys::Currency::fromRaw(3000000));
    grant.close();

    // A granted event is unique per bond.
    EXPECT_THROW(tx.execute("insert into CONCESSAO_ITENS (CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA) "
                            "values (2, 7, '0000123')"),
                 db::Error);

    // Structure rows used by pay rows cannot be deleted.
    try {
        // A try block is used because the kind of error matters, and EXPECT_THROW would not give
        // access to the error object. FAIL leaves the test if the delete goes through.
        tx.execute("delete from ORGAO where CODIGO = 1");
        FAIL() << "organ with pay rows deleted";
    } catch (const db::Error& e) {
        // A failed delete for another reason, such as a lost connection, must not pass, so the
        // error has to identify itself as a foreign key violation. The server's text is printed if
        // it does not.
        EXPECT_TRUE(e.isForeignKeyViolation()) << e.serverText().toStdString();
    }
    // A pay row whose structure code does not exist is refused.
    EXPECT_THROW(tx.execute("update FOLHA set CD_SETOR = 99 where CODIGO = :C", {{"C", first}}), db::Error);
}

// Rows of the audit database, seen from an attachment of its own.
// What was committed is moved there first, as the program does after a commit.
std::map<QString, QString> auditColumns(SchemaDb& sdb, const QString& table, const QString& operation,
                                        std::int64_t key, QString* user)
{
    // The attachment is declared before the transaction that uses it, so the transaction is
    // destroyed first. The caller must have committed its change beforehand, otherwise the move
    // does not see the records.
    db::Attachment audit = db::Attachment::attach(paramsFor(sdb.files.auditPath()));
    data::moveAuditRecords(sdb.att, audit);
    db::Transaction tx(audit);
    // The inner join returns nothing for an operation without column records, so an empty result
    // can mean either no operation or one without data. Tests that need to tell these apart query
    // LOG_OPERATIONS directly.
    db::Query q(tx, "select O.USER_FOLHA, D.COLUMN_NAME, D.OLD_VALUE, D.NEW_VALUE from LOG_OPERATIONS O "
                    "join LOG_DATA D on D.IDLOGOPER = O.IDLOGOPER "
                    "where O.TABLE_NAME = :T and O.OPERATION = :OP and O.PK1 = :K");
    // The audit tables keep the key as text, since they serve tables with different kinds of keys,
    // so the number is converted before it is bound.
    q.bind("T", table).bind("OP", operation).bind("K", QString::number(key));
    q.execute();
    std::map<QString, QString> cols;
    while (q.next()) {
        // The operator is written only when a row is found, so the caller's string keeps its
        // earlier content if there is none. A null pointer means that the caller does not need the
        // name.
        if (user)
            *user = q.value(0).toString();
        // Old and new value are joined with a bar, and a null gives empty text on its side: an
        // insert reads "|1500.000". Two operations of the same kind on the same key share this
        // map, and the one read later replaces columns with the same name.
        cols[q.value(1).toString()] = q.value(2).toString() + "|" + q.value(3).toString();
    }
    return cols;
}

// The test follows one pay row through insert, update and a delete that is undone, and after each
// step looks at what reached the audit database. The counts near the end cover the whole history
// of the table, so a further change to FOLHA would alter them.
TEST(SchemaAudit, ChangesOfPayRowsLandInTheAuditDatabaseWithTheOperator)
{
    SchemaDb sdb;
    db::Transaction tx(sdb.att);
    insertStructure(tx);
    tx.commit();

    // The operator's name is given once per connection and holds for later transactions.
    tx.start(sdb.att);
    tx.execute("execute procedure SET_CONTEXT_USER('maria')");
    tx.commit();
    tx.start(sdb.att);
    // Variables in USER_TRANSACTION last for one transaction in Firebird. Finding the name here,
    // in a transaction that never set it, means that it was put there again when the transaction
    // started.
    EXPECT_EQ(db::scalar(tx, "select rdb$get_context('USER_TRANSACTION', 'User_ID') from rdb$database").toString(),
              "maria");

    const std::int64_t row = insertPayRow(tx, 1, sys::Currency::fromRaw(15000000));
    // A retaining commit publishes the row but leaves tx open, so the updates below go on without
    // another start.
    tx.commitRetaining(); // the audit record is committed with the change, seen by another attachment

    QString user;
    auto inserted = auditColumns(sdb, "FOLHA", "I", row, &user);
    EXPECT_EQ(user, "maria");
    // The insert in insertPayRow names 24 columns, and TIPODECIMO and VINCULO are required columns
    // with defaults, which accounts for 26. A column added to that insert, or a new default in
    // FOLHA, can change the number.
    EXPECT_EQ(inserted.size(), 26u); // the listed columns that are not null in the row
    // The text has as many decimals as the column: three for BASE_CALCULO here, two for
    // VL_TOTAL_PRO further down.
    EXPECT_EQ(inserted["BASE_CALCULO"], "|1500.000");
    EXPECT_EQ(inserted["MATRICULA"], "|0000123");
    // Looking up with brackets would add an empty entry to the map, so absence is tested with
    // count.
    EXPECT_EQ(inserted.count("VL_TOTAL_PRO"), 0u);

    tx.execute("update FOLHA set VL_TOTAL_PRO = 1500, REF = 'X' where CODIGO = :C", {{"C", row}});
    tx.execute("update FOLHA set CODIGO_MOD_SIOPE = null where CODIGO = :C", {{"C", row}}); // not audited
    tx.commitRetaining();
    auto updated = auditColumns(sdb, "FOLHA", "A", row, nullptr);
    // Two columns changed value, so exactly two are recorded. The unchanged columns of the row do
    // not appear in an update.
    EXPECT_EQ(updated.size(), 2u);
    EXPECT_EQ(updated["VL_TOTAL_PRO"], "|1500.00");
    EXPECT_EQ(updated["REF"], "|X");

    // The totals need LOG_OPERATIONS without the join that auditColumns applies, so the test opens
    // the audit database itself.
    db::Attachment audit = db::Attachment::attach(paramsFor(sdb.files.auditPath()));
    data::moveAuditRecords(sdb.att, audit);
    db::Transaction atx(audit);
    // The update that changed no recorded column left no operation behind.
    EXPECT_EQ(db::scalar(atx, "select count(*) from LOG_OPERATIONS O where TABLE_NAME = 'FOLHA' and not exists "
                              "(select 1 from LOG_DATA D where D.IDLOGOPER = O.IDLOGOPER)").toInt(), 0);
    // One insert and one recorded update make 2; the update of CODIGO_MOD_SIOPE contributes
    // nothing.
    EXPECT_EQ(db::scalar(atx, "select count(*) from LOG_OPERATIONS where TABLE_NAME = 'FOLHA'").toInt(), 2);
    atx.commit();

    tx.execute("delete from FOLHA where CODIGO = :C", {{"C", row}});
    tx.rollback(); // a change rolled back leaves no audit record either
    data::moveAuditRecords(sdb.att, audit);
    // A new transaction is begun after the second move, so its view of the audit database includes
    // anything that move may have written.
    db::Transaction atx2(audit);
    EXPECT_EQ(db::scalar(atx2, "select count(*) from LOG_OPERATIONS where OPERATION = 'D'").toInt(), 0);
}

// The name tests the character set and the path tests the length. Both are stored by one insert
// and read back as separate column records of the same operation.
TEST(SchemaAudit, AccentedAndLongValuesArriveWholeInTheAuditDatabase)
{
    SchemaDb sdb;
    db::Transaction tx(sdb.att);
    // The path has 7 + 300 + 4 = 311 characters, which is more than the 255 that the plain value
    // column is expected to hold.
    const QString path = QString("/fotos/") + QString(300, QChar('a')) + ".jpg";
    db::Query q(tx, "insert into FUNCIONARIO (NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, "
                    "RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, "
                    "NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE, CAMINHO_FOTO) values ("
                    ":NOME, '1980-05-17', '12345678909', 'RUA A', '10', 'CENTRO', '60000000', '2304400', '07', "
                    "'123', 'SSP', '2000-01-01', '1', '1', '1', 'S', 'M', '1-BRASILEIRO(A)', '2304400', "
                    "'1 CAPAZ', 'MARIA', :PATH) returning MATRICULA");
    q.bind("NOME", QString("JOÃO CONCEIÇÃO")).bind("PATH", path);
    q.execute();
    ASSERT_TRUE(q.next());
    const std::int64_t person = q.value(0).toInt();
    // The cursor of the insert is closed before the commit, once the generated key has been read.
    q.close();
    tx.commit();

    db::Attachment audit = db::Attachment::attach(paramsFor(sdb.files.auditPath()));
    data::moveAuditRecords(sdb.att, audit);
    db::Transaction atx(audit);
    db::Query d(atx, "select D.NEW_VALUE, D.NEW_BLOB from LOG_DATA D join LOG_OPERATIONS O on O.IDLOGOPER = D.IDLOGOPER "
                     "where O.TABLE_NAME = 'FUNCIONARIO' and O.PK1 = :K and D.COLUMN_NAME = :C");
    d.bind("K", QString::number(person)).bind("C", "NOME");
    d.execute();
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.value(0).toString(), "JOÃO CONCEIÇÃO");
    // A value that fits is stored once, and the blob stays null.
    EXPECT_TRUE(d.value(1).isNull());
    d.close();
    d.bind("K", QString::number(person)).bind("C", "CAMINHO_FOTO");
    d.execute();
    ASSERT_TRUE(d.next());
    // For a long value the text column holds the first 255 characters and the blob holds the full
    // 311. A reader of the audit data therefore has to prefer the blob whenever it is not null.
    EXPECT_EQ(d.value(0).toString(), path.left(255));
    EXPECT_EQ(d.value(1).toString(), path);
}

TEST(SchemaAudit, TableLoggingAddsAnAuditTriggerOnlyForExistingTables)
{
    SchemaDb sdb;
    db::Transaction tx(sdb.att);
    // The procedure creates a trigger named LOG_ followed by the table name. The commit that
    // follows is needed because Firebird completes a change of structure when the transaction
    // commits.
    tx.execute("execute procedure ADD_LOG('DEPARTAMENTO')");
    tx.commit();
    tx.start(sdb.att);
    EXPECT_TRUE(exists(tx, "select count(*) from rdb$triggers where rdb$trigger_name = :N", "LOG_DEPARTAMENTO"));
    // Running it again, or on a table that has its audit trigger already, changes nothing.
    tx.execute("execute procedure ADD_LOG('DEPARTAMENTO')");
    // LOG_FOLHA belongs to the base schema, so this call meets an existing trigger that it did not
    // create itself.
    tx.execute("execute procedure ADD_LOG('FOLHA')");
    EXPECT_THROW(tx.execute("execute procedure ADD_LOG('NAO_EXISTE')"), db::Error);
    // The argument has to be the name of a table as a whole. A text that merely begins with one is
    // refused like an unknown name, and is not run as a statement.
    EXPECT_THROW(tx.execute("execute procedure ADD_LOG('FOLHA; drop table FOLHA')"), db::Error);
    tx.commit();

    tx.start(sdb.att);
    tx.execute("execute procedure SET_CONTEXT_USER('joao')");
    // The table had no audit trigger at the start of the test, so the records found below can only
    // come from the one just created.
    tx.execute("insert into DEPARTAMENTO (CODIGO, NOME) values (42, 'OBRAS')");
    tx.commit();
    QString user;
    auto cols = auditColumns(sdb, "DEPARTAMENTO", "I", 42, &user);
    EXPECT_EQ(user, "joao");
    EXPECT_EQ(cols["NOME"], "|OBRAS");
    // The key column is recorded among the data as well, besides serving as PK1 in the search.
    EXPECT_EQ(cols["CODIGO"], "|42");
}

// A name ADD_LOG would paste into the trigger that is not a plain identifier,
// whether an ordinary column's or the key's, is refused naming the table and the
// column, and no trigger is made; a table carrying the names shaped to turn the
// trigger into code gets none, and the database its default would write into
// stays empty whatever is then written to the table.
TEST(SchemaAudit, TableLoggingRefusesAColumnWhoseNameIsNotPlainAndMakesNothing)
{
    SchemaDb sdb;
    // Each change of structure gets a transaction of its own and is committed at once, because the
    // following steps open new transactions that must already see it.
    const auto ddl = [&sdb](const QString& sql) {
        db::Transaction t(sdb.att);
        t.executeImmediate(sql);
        t.commit();
    };
    // An empty result means that the call succeeded and was committed. On an error the transaction
    // is rolled back and the server's text is returned, so the caller can check what was named in
    // it.
    const auto addLog = [&sdb](const QString& table) -> QString {
        db::Transaction t(sdb.att);
        try {
            t.execute(QStringLiteral("execute procedure ADD_LOG(:T)"), {{QStringLiteral("T"), table}});
        } catch (const db::Error& e) {
            t.rollback();
            return e.serverText();
        }
        t.commit();
        return QString();
    };
    const auto triggers = [&sdb](const QString& trigger) {
        db::Transaction t(sdb.att);
        const bool found = exists(t, "select count(*) from rdb$triggers where rdb$trigger_name = :N", trigger);
        t.commit();
        return found;
    };

    // The flag tells whether the name goes to an ordinary column or to the primary key, which the
    // trigger uses in a different place. Lower case, a leading space and an apostrophe are
    // included because a quoted identifier may contain them, even though they do no more than
    // differ from a plain name.
    const struct
    {
        const char* name;
        bool key;
    } cases[] = {{"A)THEN--", false}, {"\nEXECUTE STATEMENT NEW.B;/*", false}, {"*/IF(NEW.--", false},
                 {"\nA", false}, {"nome", false}, {" NOME", false}, {"NOME'", false}, {"K)--", true}};
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // Inside a quoted identifier a double quote is written twice. None of the present names
        // has one, but a case added later may. The undoubled name is kept for the message, which
        // shows it as stored.
        const QString quoted = QString(name).replace(u'"', QStringLiteral("\"\""));
        // DEPARTAMENTO already has its key, so the key case needs a small table of its own.
        if (c.key)
            ddl(QStringLiteral("CREATE TABLE TESTE_CHAVE (\"%1\" INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10))")
                    .arg(quoted));
        else
            ddl(QStringLiteral("ALTER TABLE DEPARTAMENTO ADD \"%1\" INTEGER").arg(quoted));
        const QString table = c.key ? QStringLiteral("TESTE_CHAVE") : QStringLiteral("DEPARTAMENTO");
        const QString error = addLog(table);
        // Both values go into one arg call, which fills the places in a single pass. With two
        // chained calls, a percent sign and digit inside the table name could be taken for a
        // placeholder.
        EXPECT_TRUE(error.contains(QStringLiteral("Nome de coluna inválido: %1.\"%2\"").arg(table, name)))
            << c.name << " -> " << error.toStdString();
        EXPECT_FALSE(triggers(QStringLiteral("LOG_") + table)) << c.name;
        // The column or table is removed before the next round, so each refusal is caused by the
        // one name under test.
        ddl(c.key ? QStringLiteral("DROP TABLE TESTE_CHAVE")
                  : QStringLiteral("ALTER TABLE DEPARTAMENTO DROP \"%1\"").arg(quoted));
    }
    // Without them the table gets its trigger as before.
    EXPECT_EQ(addLog(QStringLiteral("DEPARTAMENTO")), QString());
    // With the odd columns gone the same table is accepted, so the refusals came from the names
    // and not from the table.
    EXPECT_TRUE(triggers(QStringLiteral("LOG_DEPARTAMENTO")));

    const QString alvo = sdb.files.dir() + QStringLiteral("/alvo.fdb");
    testsupport::criarAlvo(alvo);
    // PROVENTOS has its audit trigger from the start, and with the trigger in place ADD_LOG would
    // leave the table alone. Dropping it makes the procedure build a new one and so look at the
    // column names.
    ddl(QStringLiteral("DROP TRIGGER LOG_PROVENTOS"));
    testsupport::forjarColunas(sdb.att, QStringLiteral("PROVENTOS"), alvo);
    EXPECT_TRUE(addLog(QStringLiteral("PROVENTOS")).contains(QStringLiteral("Nome de coluna inválido: PROVENTOS.\"A)THEN--\"")));
    EXPECT_FALSE(triggers(QStringLiteral("LOG_PROVENTOS")));
    {
        // The block ends the transaction and destroys it before the target is read, so whatever
        // the insert set off has been committed by then.
        db::Transaction t(sdb.att);
        // The insert does not name the added columns, so they take whatever default they carry, as
        // they would in an ordinary insert by the program.
        t.execute("insert into PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                  "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO) values "
                  "(9922, 'LICENÇA MATERNIDADE', 'S', 'S', 'N', 'S', 'N', 'N', 'S', 'LM', 'N', 'N', 'N', 'N', 'N', 'E')");
        t.commit();
    }
    // Zero rows after a committed insert shows that writing to the table did not reach the other
    // database.
    EXPECT_EQ(testsupport::linhasNoAlvo(alvo), 0);
}

} // namespace
