/* Application core: the configuration row, column labels, operation history,
   activity counts, saved filter screens and the reference lists the lookups read. */

/* The configuration of the installation: exactly one row (CODIGO 1, see 95_rows.sql). */
CREATE TABLE PARAMS_SYSTEM (
    CODIGO                      INTEGER NOT NULL,
    NREM_PG_BB                  INTEGER,
    NREM_ABERTURA_BB            INTEGER,
    NREM_PASEP_FOPAG            INTEGER,
    NREM_INSC_PASEP             INTEGER,
    NREM_CCBB                   INTEGER,
    UF                          CHAR(2) NOT NULL,
    HORA_EXTRA                  CHAR(2) NOT NULL,
    ANUENIO                     CHAR(2) NOT NULL,
    TERCOFERIAS                 CHAR(2) NOT NULL,
    D13_SALARIO                 CHAR(2) NOT NULL,
    LICENSA_MATERNIDADE         CHAR(2) NOT NULL,
    SALARIO_FAMILIA             CHAR(2) NOT NULL,
    FERIASCHAR                  CHAR(2) NOT NULL,
    FALTA                       CHAR(2) NOT NULL,
    CONTRIBUICAO_SINDICAL       CHAR(2) NOT NULL,
    CONTRIBUICAO_ASSOCIATIVA    CHAR(2) NOT NULL,
    INSS                        CHAR(2) NOT NULL,
    IMPOSTO_DE_RENDA            CHAR(2) NOT NULL,
    CONTRIBUICAO_CONFEDERATIVA  CHAR(2) NOT NULL,
    CONTRIBUICAO_ASSISTENCIAL   CHAR(2) NOT NULL,
    LAST_COMPMES                CHAR(2) NOT NULL,
    LAST_COMPANO                CHAR(4) NOT NULL,
    F_COMPLEMENTAR              CHAR(1) NOT NULL,
    COD_MUN                     VARCHAR(3) NOT NULL,
    SALBASE                     CHAR(2) DEFAULT '02',
    GER_MATRICULA               CHAR(2),
    CAMINHO_SIM                 VARCHAR(500) NOT NULL,
    TIPOBASE_OUTRA              CHAR(2),
    ORGS_SF_ORC                 VARCHAR(60),
    FECHA_FOLHA                 CHAR(1) DEFAULT 'S' NOT NULL,
    ADIANT_DECIMO               CHAR(2) DEFAULT '01' NOT NULL,
    ABAT_IRRF                   CHAR(2) DEFAULT '01' NOT NULL,
    CODULTPAGBRA                INTEGER,
    NUMREMPAGBRA                INTEGER,
    NUMREMPAGCAI                INTEGER,
    NUMREMPAGBB                 INTEGER,
    SEQPAGDATA                  CHAR(6),
    DESCONTOS_13_PARC1          CHAR(1) DEFAULT 'N' NOT NULL,
    CAB_CERT_TEMP_SERV          VARCHAR(300),
    DEC_PROPORCIONAL            CHAR(2) DEFAULT '01' NOT NULL,
    LIC_MATERNIDADE             CHAR(2) DEFAULT '01' NOT NULL,
    AUX_DOENCA                  CHAR(2) DEFAULT '01' NOT NULL,
    TRANSF_FOLHA_COMP_ANT       CHAR(1) DEFAULT 'N' NOT NULL,
    TRANSF_FOLHA_COMPL          CHAR(1) DEFAULT 'N' NOT NULL,
    CALCULOS_NOVOS              CHAR(1) DEFAULT 'N' NOT NULL,
    PERMIT_DUPLIC_EVE           CHAR(1) DEFAULT 'S' NOT NULL,
    MAX_HORAS_EXTRAS            INTEGER,
    COMP_ABERTA                 VARCHAR(6),
    CAD_FERIAS_AUTOMATICO       CHAR(1),
    FRM_FERIAS_AUTOMATICO       CHAR(1),
    PERC_AD_DEC                 NUMERIC(10,2) DEFAULT 50 NOT NULL,
    PERGUNTA_TERCO_MANUTENCAO   CHAR(1) DEFAULT 'N' NOT NULL,
    COD_MUN_TCMPA               VARCHAR(3) NOT NULL,
    RET_REG_ABR_BUSCA           VARCHAR(1),
    MODELO_CONTRACHEQUE_PADRAO  INTEGER,
    ADCIONAL_NOTURNO            CHAR(2) NOT NULL,
    REL_ORG_UO_FON_SET          INTEGER,
    CAMINHO_INTEGRACAO          VARCHAR(100),
    INTEGRADO                   CHAR(1) DEFAULT 'N' NOT NULL,
    COD_MUN_DODID               VARCHAR(6),
    COD_ENT_DODID               VARCHAR(6),
    COD_UG_SAGRES               VARCHAR(6),
    BASE_PMSS13                 VARCHAR(1),
    TIPO_ENT_TCM                VARCHAR(1),
    ID_UGESTORA_PRINCIPAL       INTEGER,
    BLOQ_MOV_RETROATIVO         VARCHAR(1) DEFAULT 'S' NOT NULL,
    TEXTO_REQ_FERIAS            VARCHAR(500),
    INST_PRINCIPAL              VARCHAR(1) DEFAULT 'S' NOT NULL,
    PERMITIR_CH_DIF             VARCHAR(1) DEFAULT 'N' NOT NULL,
    VERSAO_BANCO                INTEGER,
    TIPO_AGRUP_SAGRES_PB        VARCHAR(1) DEFAULT '1' NOT NULL,
    CALC_IRRF_INDIV             CHAR(1) DEFAULT 'N' NOT NULL,
    DIG_PM_INSS_IR              CHAR(1) DEFAULT 'N' NOT NULL,
    ID_CONECTION                BIGINT DEFAULT 0 NOT NULL,
    ASSOCIAR_USUSARIO_EVENTO    CHAR(1),
    NOME_RESP_GERAL             VARCHAR(100),
    CPF_RESP_GERAL              VARCHAR(15),
    EMAIL_RESP_GERAL            VARCHAR(60),
    TELEFONE_RESP_GERAL         VARCHAR(15),
    NOME_RESP_ENVIO             VARCHAR(100),
    CPF_RESP_ENVIO              VARCHAR(15),
    EMAIL_RESP_ENVIO            VARCHAR(60),
    TELEFONE_RESP_ENVIO         VARCHAR(15),
    COD_UG_SIAI                 VARCHAR(4),
    SEQ_SIAI                    INTEGER,
    CALC_FOL_FECHAMENTO         VARCHAR(1) DEFAULT 'N' NOT NULL,
    INS_EVE_LIC_MED             VARCHAR(1) DEFAULT 'N' NOT NULL,
    CD_ORG_TCMPA                INTEGER,
    DESAVITAR_LM_XD             CHAR(1),
    NOT_DESC_IRRF_MENOS_10      VARCHAR(1),
    CALC_INSS_INDIV             CHAR(1) DEFAULT 'N' NOT NULL,
    HAB_APR                     CHAR(1) DEFAULT 'N' NOT NULL,
    ASS1                        VARCHAR(100),
    ASS2                        VARCHAR(100),
    ASS3                        VARCHAR(100),
    CARGOASS1                   VARCHAR(100),
    CARGOASS2                   VARCHAR(100),
    CARGOASS3                   VARCHAR(100),
    VLR_TETO_REMUNERATORIO      NUMERIC(10,2),
    MES_CAD_SF1                 VARCHAR(2),
    MES_CAD_SF2                 VARCHAR(2),
    LIMITAANUENIO               VARCHAR(1) DEFAULT 'N' NOT NULL,
    QTDEATS                     INTEGER DEFAULT 0 NOT NULL,
    CALC_SF_PROPORCIONAL        VARCHAR(1) DEFAULT 'N' NOT NULL,
    AUTARQUIA                   VARCHAR(1) DEFAULT 'N' NOT NULL,
    TEXTOAVISOPREVIO            VARCHAR(300),
    MARGEM_CONSIG_PERC          NUMERIC(10,2),
    NREM_PG_BRADESCO            INTEGER,
    ASS_RESP_FOLHA              VARCHAR(180),
    ASS_RESP_CONTABIL           VARCHAR(180),
    CARGO_RESP_FOLHA            VARCHAR(180),
    CARGO_RESP_CONTABIL         VARCHAR(180),
    ABATER_DT                   CHAR(1) DEFAULT 'S' NOT NULL,
    ABATER_LM13                 CHAR(1) DEFAULT 'N' NOT NULL,
    /* Added by the schema maintenance of older databases; unused by the configuration form. */
    REF                         VARCHAR(3),
    CONSTRAINT PK_PARAMS_SYSTEM PRIMARY KEY (CODIGO)
);

/* Labels of tables and columns, read by the foreign-key messages and the audit report. */
CREATE TABLE TABLES_FIELDS_DISPLAY (
    TABLE_NAME          VARCHAR(31) NOT NULL,
    FIELD_NAME          VARCHAR(31) NOT NULL,
    /* Label widths chosen to hold the longest captions of the register forms. */
    FIELD_DISPLAY_NAME  VARCHAR(100),
    TABLE_DISPLAY_NAME  VARCHAR(100),
    CONSTRAINT PK_TABLES_FIELDS_DISPLAY PRIMARY KEY (TABLE_NAME, FIELD_NAME)
);
CREATE INDEX IDX_TABLES_FIELDS_DISPLAY_FIELD ON TABLES_FIELDS_DISPLAY (FIELD_NAME);

/* One row per notable operation (remittance, payslips printed, bond inserted or changed ...). */
CREATE TABLE HISTORICO_REGISTROS (
    CODIGO           INTEGER NOT NULL,
    USUARIO          VARCHAR(20),
    METADADOS        VARCHAR(60),
    CAMPO_CHAVE      VARCHAR(7),
    DESCRICAO_CAMPO  VARCHAR(100),
    DESC_OPERACAO    VARCHAR(300),
    TIPO             CHAR(3),
    HORA             TIME,
    DATA             DATE,
    CONSTRAINT PK_HISTORICO_REGISTROS PRIMARY KEY (CODIGO)
);
CREATE GENERATOR GEN_HISTORICO_REGISTROS_ID;

/* One row per file a run puts in place (bank, federal, court files), committed with the run's
   history before the file takes its name: a file under its final name always has its row.
   ORIGEM names what a file declares ("REMESSA BB 202701 N"), so a second run of it is said. */
CREATE TABLE ARQUIVOS_GERADOS (
    CODIGO     BIGINT NOT NULL,
    ARQUIVO    VARCHAR(1000) NOT NULL,
    TAMANHO    BIGINT NOT NULL,
    RESUMO     CHAR(64) NOT NULL,
    DATA_HORA  TIMESTAMP NOT NULL,
    ORIGEM     VARCHAR(60),
    CONSTRAINT PK_ARQUIVOS_GERADOS PRIMARY KEY (CODIGO)
);
CREATE GENERATOR GEN_ARQUIVOS_GERADOS_ID;

/* Per operator, day, kind and destination: how many times an action was done. */
CREATE TABLE CONTAGEM (
    CODIGO   INTEGER NOT NULL,
    DATACAD  DATE,
    USUARIO  VARCHAR(10),
    DESTINO  VARCHAR(50),
    TIPO     VARCHAR(20),
    QTD      NUMERIC(18,2),
    MES      VARCHAR(2),
    ANO      VARCHAR(4),
    CONSTRAINT PK_CONTAGEM PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_CONTAGEM_USUARIO_DATA ON CONTAGEM (USUARIO, DATACAD);
CREATE GENERATOR GEN_CONTAGEM_ID;

/* Saved filter screens of the report filter forms. */
CREATE TABLE RELATORIOS (
    ID       INTEGER NOT NULL,
    TELA     VARCHAR(100) NOT NULL,
    NOME     VARCHAR(60) NOT NULL,
    ARQUIVO  BLOB SUB_TYPE 0 SEGMENT SIZE 4096 NOT NULL,
    CONSTRAINT PK_RELATORIOS PRIMARY KEY (ID)
);
CREATE GENERATOR GEN_RELATORIOS_ID;

/* Reference lists read by the lookups and search dialogs. The DIRF classes, the RAIS
   codes, the SEFIP categories, the municipalities and the CBO occupations come with a
   new database (96_reference_lists.sql); the other lists are loaded into an installation. */
CREATE TABLE TCM_CE_TIPO_CARGO (
    CODIGO     VARCHAR(2) NOT NULL,
    DESCRICAO  VARCHAR(50),
    CONSTRAINT PK_TCM_CE_TIPO_CARGO PRIMARY KEY (CODIGO)
);

CREATE TABLE VINCULO_RAIS (
    CODIGO  VARCHAR(2) NOT NULL,
    NOME    VARCHAR(200),
    CONSTRAINT PK_VINCULO_RAIS PRIMARY KEY (CODIGO)
);

CREATE TABLE NATUREZA_JURIDICA (
    CODIGO     VARCHAR(4) NOT NULL,
    DESCRICAO  VARCHAR(100),
    CONSTRAINT PK_NATUREZA_JURIDICA PRIMARY KEY (CODIGO)
);

CREATE TABLE CNAE (
    CD_CNAE  VARCHAR(5) NOT NULL,
    NOCNAE   VARCHAR(200),
    CONSTRAINT PK_CNAE PRIMARY KEY (CD_CNAE)
);

CREATE TABLE CBO (
    ID_CBO  VARCHAR(6) NOT NULL,
    NOME    VARCHAR(200),
    CONSTRAINT PK_CBO PRIMARY KEY (ID_CBO)
);

/* Occupation codes of the Bradesco account-opening file. */
CREATE TABLE CBO_BRADESCO (
    NUMERO     VARCHAR(3) NOT NULL,
    /* Wide enough for the occupation names; the bank file cuts them to 40. */
    DESCRICAO  VARCHAR(100),
    CONSTRAINT PK_CBO_BRADESCO PRIMARY KEY (NUMERO)
);

CREATE TABLE MUNICIPIO (
    COD_IBGE        VARCHAR(8) NOT NULL,
    NOME_MUNICIPIO  VARCHAR(70),
    COD_UF          VARCHAR(3),
    LOGO            VARCHAR(70),
    CONSTRAINT PK_MUNICIPIO PRIMARY KEY (COD_IBGE)
);

CREATE TABLE CATEGORIA_TRABALHADOR (
    CODIGO     INTEGER NOT NULL,
    DESCRICAO  VARCHAR(250),
    CONSTRAINT PK_CATEGORIA_TRABALHADOR PRIMARY KEY (CODIGO)
);

/* SIOPE teaching modality of a bond and of its pay rows. */
CREATE TABLE MODALIDADE_SIOPE (
    CODIGO     INTEGER NOT NULL,
    /* Code and name widths chosen to hold the modality list of the SIOPE report. */
    NUMERO     VARCHAR(10),
    DESCRICAO  VARCHAR(100),
    CONSTRAINT PK_MODALIDADE_SIOPE PRIMARY KEY (CODIGO)
);
