/* Employee register: persons, their bonds, court data, benefits, occurrences,
   granted items, dependants and service time. */

/* A person; MATRICULA is the person number from GEN_FUNCIONARIO_ID. */
CREATE TABLE FUNCIONARIO (
    MATRICULA             INTEGER NOT NULL,
    NOME                  NOME_PESSOA_50 NOT NULL,
    DATAREG               TIMESTAMP,
    DATANASC              DATE NOT NULL,
    ANOADIMISS            VARCHAR(4),
    CPF                   VARCHAR(15) NOT NULL,
    DEPENDENTE            SMALLINT,
    DAT_DESLIGA           DATE,
    COD_DESLIGA           VARCHAR(2),
    RUA                   VARCHAR(30) NOT NULL,
    NRUA                  VARCHAR(5) NOT NULL,
    COMPLEMENTO           VARCHAR(20),
    BAIRRO                VARCHAR(25) NOT NULL,
    CEP                   VARCHAR(9) NOT NULL,
    UF                    VARCHAR(2),
    CIDADE                VARCHAR(20),
    TELEFONE1             VARCHAR(15),
    TELEFONE2             VARCHAR(15),
    COD_IBGE              VARCHAR(8) NOT NULL,
    GRAU_INSTRUCAO        VARCHAR(30) NOT NULL,
    RG                    VARCHAR(20) NOT NULL,
    ORG_EMISSOR           VARCHAR(6) NOT NULL,
    RG_UFORGEMIS          VARCHAR(2),
    DATA_EMISS_RG         DATE NOT NULL,
    ALTERA                VARCHAR(1),
    CTPS                  VARCHAR(7),
    SERIE_CTPS            VARCHAR(5),
    UF_CTPS               VARCHAR(2),
    DATA_EMISS_CTPS       DATE,
    PIS_PASEP             VARCHAR(11),
    TIPO_PIS_PASEP        CHAR(1) DEFAULT '2' NOT NULL,
    DATA_CAD_PASEP        DATE,
    T_ELEITOR             VARCHAR(20) NOT NULL,
    ZONA_ELEITORAL        VARCHAR(3) NOT NULL,
    SECAO_ELEITORAL       VARCHAR(3) NOT NULL,
    ESTADO_CIVIL          VARCHAR(30) NOT NULL,
    SEXO                  VARCHAR(1) NOT NULL,
    NACIONALIDADE         VARCHAR(30) NOT NULL,
    CD_NATURALIDADE       VARCHAR(8) NOT NULL,
    CID_NASC_ESTRANGEIRO  VARCHAR(60),
    PAIS_ESTRANGEIRO      VARCHAR(60),
    CAPCIVIL              VARCHAR(30) NOT NULL,
    NOMECONJUGE           VARCHAR(70),
    CPFCONJUGE            VARCHAR(70),
    DATA_NASCCONJUGE      DATE,
    ALVARA_16ANOS         VARCHAR(1),
    PAI                   VARCHAR(100),
    MAE                   VARCHAR(100) NOT NULL,
    POREM                 VARCHAR(15),
    DTA_VAL_NRCONSELHO    DATE,
    SIT_IMOVEL            CHAR(1),
    SIT_IMOVEL_OUTROS     VARCHAR(30),
    ID_CURSO              SMALLINT,
    ID_ESPECIALIZACAO     SMALLINT,
    RACA_COR              CHAR(1),
    RELIGIAO_CULTO        CHAR(1),
    RELIGIAO_CULTO_OUTRO  VARCHAR(30),
    EMAIL                 VARCHAR(60),
    CAMINHO_FOTO          VARCHAR(500),
    DTA_ALTERACAO         DATE,
    FOTO                  BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
    CNH                   VARCHAR(11),
    CONSTRAINT PK_FUNCIONARIO PRIMARY KEY (MATRICULA)
);
CREATE INDEX IDX_FUNCIONARIO_CPF ON FUNCIONARIO (CPF);
CREATE INDEX IDX_FUNCIONARIO_NOME ON FUNCIONARIO (NOME);
CREATE GENERATOR GEN_FUNCIONARIO_ID;

/* A bond of a person: one registration number per bond. */
CREATE TABLE VINCULOS_FUNCIONARIO (
    CODIGO                          INTEGER NOT NULL,
    MATRICULA                       VARCHAR(8),
    CD_FUNCIONA                     INTEGER,
    VINCULO                         INTEGER NOT NULL,
    CARGO                           INTEGER NOT NULL,
    FUNCAO                          INTEGER,
    CD_NIVSAL                       INTEGER,
    SALARIO_BASE                    NUMERIC(18,2),
    ORGAO                           INTEGER NOT NULL,
    CD_UNID_ORC                     INTEGER NOT NULL,
    SETOR                           INTEGER NOT NULL,
    LOTACAO                         INTEGER NOT NULL,
    LOTACAO2                        INTEGER,
    DEPARTAMENTO                    INTEGER NOT NULL,
    FONTE                           INTEGER NOT NULL,
    CD_ORGAO_CONCURSO               INTEGER,
    HORAS_TRAB                      INTEGER NOT NULL,
    HORA_SEM                        INTEGER NOT NULL,
    HORAS_DIA                       INTEGER DEFAULT 0 NOT NULL,
    CH_ADIC                         INTEGER,
    TURNO                           INTEGER,
    ID_HORARIO                      INTEGER,
    DAT_ADMISS                      DATE NOT NULL,
    COD_ADM                         CHAR(2) DEFAULT '10',
    DATA_DESLIG                     DATE,
    COD_DESLIG                      VARCHAR(2),
    ATIVO                           VARCHAR(1) NOT NULL,
    PROCESSA                        VARCHAR(1) NOT NULL,
    MOTIV_AFAST                     VARCHAR(30),
    BANCO                           VARCHAR(3) NOT NULL,
    /* The branch as registered: four digits and, where the bank has one, its check character. */
    AGENCIA                         VARCHAR(5) NOT NULL,
    /* The branch's check character as the register took it; null for a branch saved before the
       register asked for it (its fifth character may be a zero filled on the left). */
    DV_AGENCIA                      VARCHAR(1),
    CONTA                           VARCHAR(12) NOT NULL,
    TIPO_CONTA                      VARCHAR(1),
    CONTRA_CHEQUE                   VARCHAR(1) NOT NULL,
    AGENT_NOCIV                     VARCHAR(2) NOT NULL,
    INSS_OUTRO                      NUMERIC(18,2),
    PINSS                           VARCHAR(1) NOT NULL,
    PIRRF                           VARCHAR(1) NOT NULL,
    INSS_BRUTO_2VINCULOS            VARCHAR(1) NOT NULL,
    IRRF_BRUTO_2VINCULOS            VARCHAR(1) NOT NULL,
    DEDUZIR_IR_OUTROVINC            VARCHAR(1) NOT NULL,
    DEDUZIR_INNS_OUTROVINC          VARCHAR(1) NOT NULL,
    INO_TETO_MAX                    VARCHAR(1) NOT NULL,
    INFSEFIP                        VARCHAR(1) NOT NULL,
    NIVEL                           VARCHAR(1) NOT NULL,
    APOSENTADO                      VARCHAR(1),
    FIXAR_BASE_PM                   CHAR(1),
    BASE_PM                         NUMERIC(18,2),
    SAL_PROP_CH                     CHAR(1) DEFAULT 'N' NOT NULL,
    OPT_PM                          CHAR(1),
    ANUENIO                         DATE,
    ANUENIOFIM                      DATE,
    SITUACAO_FUNCIONAL              VARCHAR(2),
    CATEGORIA_SITUACAO              INTEGER,
    DTA_INI_CONTR_TEMP              DATE,
    DTA_FIM_CONTR_TEMP              DATE,
    DTA_ALTERACAOVF                 DATE,
    CD_CATEGORIATRAB                INTEGER,
    TETO_MUNICIPAL                  CHAR(1),
    SITUACAO_SIOPE                  CHAR(1) DEFAULT 'N',
    CODIGO_MOD_SIOPE                INTEGER,
    OBSERVACAO                      VARCHAR(500),
    OBS                             VARCHAR(500),
    ORD_SEFIP                       CHAR(1) DEFAULT '2',
    COMP_DESLIG                     VARCHAR(6),
    TP_ATOPESSOALPI                 INTEGER,
    TP_INATIVACAO                   INTEGER,
    DTA_MOVIMENTACAOPI              DATE,
    REGIME_TRABALHOPI               INTEGER,
    SIT_FUNCIONALSAGRES             VARCHAR(15),
    DTA_OBITOSAGRES                 DATE,
    MATRICULA_PESIONISTASAGRES      VARCHAR(8),
    DEDICACAO_EXCLUSIVA_SIAI        CHAR(1),
    INSTITUIDOR_PENSAO_SIAI         VARCHAR(8),
    DTA_INCLUSAO_SIAI               DATE,
    FORMA_AFASTAMENTO_ANEXO_27      CHAR(2),
    DATA_AFASTAMENTO_ANEXO_27       DATE,
    NUM_LEI                         VARCHAR(10),
    DATA_LEI                        DATE,
    DATA_PUBLIC                     DATE,
    /* Holds the longest kind text of the act (text 30). */
    TIPO_LEI                        VARCHAR(30),
    DATA_INSCR_SEGURADO_DEMONS      DATE,
    DATA_CONSESSAO_SEGURADO_DEMONS  DATE,
    CONSTRAINT PK_VINCULOS_FUNCIONARIO PRIMARY KEY (CODIGO),
    /* Bonds are looked up by registration, and other rows refer to it. */
    CONSTRAINT UNQ_VINCULOS_FUNCIONARIO_MAT UNIQUE (MATRICULA),
    CONSTRAINT FK_VF_UO FOREIGN KEY (CD_UNID_ORC) REFERENCES UNID_ORC (CODIGO),
    CONSTRAINT FK_VF_LOTA2 FOREIGN KEY (LOTACAO2) REFERENCES LOTACAO (CODIGO),
    CONSTRAINT FK_VF_ORGCONC FOREIGN KEY (CD_ORGAO_CONCURSO) REFERENCES ORGAO (CODIGO),
    CONSTRAINT FK_VINCULOS_FUNCIONARIO_3 FOREIGN KEY (CD_CATEGORIATRAB) REFERENCES CATEGORIA_TRABALHADOR (CODIGO)
);
ALTER TABLE VINCULOS_FUNCIONARIO
    ADD CONSTRAINT FK_VINCULOS_FUNCIONARIO_MAT_SAG FOREIGN KEY (MATRICULA_PESIONISTASAGRES)
        REFERENCES VINCULOS_FUNCIONARIO (MATRICULA);
ALTER TABLE VINCULOS_FUNCIONARIO
    ADD CONSTRAINT FK_VINCULOS_FUNCIONARIO_MAT_SIA FOREIGN KEY (INSTITUIDOR_PENSAO_SIAI)
        REFERENCES VINCULOS_FUNCIONARIO (MATRICULA);
CREATE INDEX IDX_VINCULOS_FUNCIONARIO_FUNC ON VINCULOS_FUNCIONARIO (CD_FUNCIONA);
CREATE GENERATOR GEN_VINCULOS_FUNCIONARIO_ID;

/* Ceará court data of a bond, one row per bond. */
CREATE TABLE FUNCIONARIO_TCMCE (
    CODIGO               INTEGER NOT NULL,
    MATRICULA            VARCHAR(8),
    CD_FUNCIONA          INTEGER NOT NULL,
    DATA_POSSE           DATE NOT NULL,
    TIPO_DE_CARGO        VARCHAR(2) NOT NULL,
    F_INGRESSO           VARCHAR(30) NOT NULL,
    SIT_FUNC             VARCHAR(1) NOT NULL,
    TR_SERV_PUBLICO      VARCHAR(30) NOT NULL,
    REG_FUNC             VARCHAR(30) NOT NULL,
    REG_PREV             VARCHAR(30) NOT NULL,
    NUM_EXPED            VARCHAR(10) NOT NULL,
    DATA_EXPED           DATE NOT NULL,
    TIPO_EXPED           VARCHAR(30) NOT NULL,
    NUM_AMPARO           VARCHAR(10) NOT NULL,
    DATA_AMPARO          DATE NOT NULL,
    DATA_PUBLI_AMPARO    DATE NOT NULL,
    TIPO_AMPARO          VARCHAR(30) NOT NULL,
    NUM_EXPED_DESLIG     VARCHAR(10),
    DATA_EXPED_DESLIG    DATE,
    DATA_PUBLI_DESLIG    DATE,
    TIPO_EXPED_DESLIG    VARCHAR(1),
    TIPO_DESLIG          VARCHAR(1),
    MATRIC_PEN           VARCHAR(7),
    CD_FUNC_PEN          INTEGER,
    TIPORA               VARCHAR(1),
    NUM_EXPED_RA         VARCHAR(10),
    DATA_EXPED_RA        DATE,
    DATA_PUBLI_RA        DATE,
    TIPO_EXPED_RA        VARCHAR(1),
    NUM_AMP_RA           VARCHAR(10),
    DATA_AMP_RA          DATE,
    DATA_PUBLI_EXPED_RA  DATE,
    T_AMP_RA             VARCHAR(1),
    NUM_EXP_CCOMISS      VARCHAR(10),
    DTA_EXP_CCOMISS      DATE,
    TIPO_EXP_CCOMISS     CHAR(1),
    CONSTRAINT PK_FUNCIONARIO_TCMCE PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_FUNCIONARIO_TCMCE_MATRIC ON FUNCIONARIO_TCMCE (MATRICULA);
CREATE GENERATOR GEN_FUNCIONARIO_TCMCE_ID;

/* Own-scheme benefit of a bond (retirement or pension), one row per bond. */
CREATE TABLE BENEFICIO_RPPS (
    CODIGO             INTEGER NOT NULL,
    MATRICULA          VARCHAR(7),
    TPBENEFICIARIO     VARCHAR(2),
    TPBENEFICIO        VARCHAR(2),
    DTCONSBENEF        DATE,
    DTREGAPON          DATE,
    NUMACORDAO         VARCHAR(10),
    NUMPROCTCM         VARCHAR(11),
    TPDEP              VARCHAR(2),
    TPDOCDEP           VARCHAR(1),
    MATRICULA_EXSERV   VARCHAR(7),
    CPF_EXSERV         VARCHAR(11),
    NOME_EXSERV        VARCHAR(60),
    DTCESSBENEF        DATE,
    MOTIV_CESS         VARCHAR(60),
    DTA_APOSENTADORIA  DATE,
    CONSTRAINT PK_BENEFICIO_RPPS PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_BENEFICIO_RPPS_MATRIC ON BENEFICIO_RPPS (MATRICULA);
CREATE GENERATOR GEN_BENEFICIO_RPPS_ID;

CREATE TABLE VINC_FUNC_OCORRENCIAS (
    ID         INTEGER NOT NULL,
    MATRICULA  VARCHAR(7) NOT NULL,
    TITULO     VARCHAR(60) NOT NULL,
    DATA       DATE NOT NULL,
    DESCRICAO  VARCHAR(1000) NOT NULL,
    ALERTA     VARCHAR(1),
    CONSTRAINT PK_VINC_FUNC_OCORRENCIAS PRIMARY KEY (ID)
);
CREATE INDEX IDX_VINC_FUNC_OCORRENCIAS_MAT ON VINC_FUNC_OCORRENCIAS (MATRICULA);
CREATE GENERATOR GEN_VINC_FUNC_OCORRENCIAS_ID;

/* Items granted to a bond; an event is granted at most once to a bond. */
CREATE TABLE CONCESSAO_ITENS (
    CODIGO            INTEGER NOT NULL,
    CONC_CD_PROVENTO  INTEGER NOT NULL,
    CON_CD_FUNCIONA   INTEGER NOT NULL,
    MATRICULA         VARCHAR(8) NOT NULL,
    NUM_EXPED_CONC    VARCHAR(10),
    TIPO_EXPED_CONC   CHAR(1),
    DATA_EXPED_CONC   DATE,
    DATA_PUBLI_CONC   DATE,
    NUM_EXPED_SR      VARCHAR(10),
    TIPO_EXPED_SR     VARCHAR(1),
    DATA_EXPED_SR     DATE,
    DATA_PUBLI_SR     DATE,
    VALOR             NUMERIC(18,2),
    QTDE              NUMERIC(18,2),
    FIXO              CHAR(1),
    TIPO_BASE         CHAR(2),
    CONSTRAINT PK_CONCESSAO_ITENS PRIMARY KEY (CODIGO)
);
CREATE UNIQUE INDEX IDX_CR_MATRICULA_EVE1 ON CONCESSAO_ITENS (CONC_CD_PROVENTO, MATRICULA);
CREATE INDEX IDX_CONCESSAO_ITENS_MATRIC ON CONCESSAO_ITENS (MATRICULA);
CREATE GENERATOR GEN_CONCESSAO_ITENS_ID;

/* History of the items that reached a bond's payroll; DTA_HORA is filled here. */
CREATE TABLE CONCESSAO_ITENS_HISTORICO (
    CODIGO            INTEGER NOT NULL,
    CONC_CD_PROVENTO  INTEGER NOT NULL,
    CON_CD_FUNCIONA   INTEGER NOT NULL,
    MATRICULA         VARCHAR(8) NOT NULL,
    NUM_EXPED_CONC    VARCHAR(10),
    TIPO_EXPED_CONC   CHAR(1),
    DATA_EXPED_CONC   DATE,
    DATA_PUBLI_CONC   DATE,
    NUM_EXPED_SR      VARCHAR(10),
    TIPO_EXPED_SR     VARCHAR(1),
    DATA_EXPED_SR     DATE,
    DATA_PUBLI_SR     DATE,
    VALOR             NUMERIC(18,2),
    QTDE              NUMERIC(18,2),
    FIXO              CHAR(1),
    TIPO_BASE         CHAR(2),
    DTA_HORA          TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    CONSTRAINT PK_CONCESSAO_ITENS_HISTORICO PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_CONC_ITENS_HIST_MAT_EVE ON CONCESSAO_ITENS_HISTORICO (MATRICULA, CONC_CD_PROVENTO);
CREATE GENERATOR GEN_CONCESSAO_ITENS_HIST_ID;

CREATE TABLE DEPENDENTES (
    CODIGO                 INTEGER NOT NULL,
    COD_FUNCIO             INTEGER NOT NULL,
    NOME                   NOME_PESSOA_50 NOT NULL,
    PARENTE                VARCHAR(20) NOT NULL,
    SEXO                   VARCHAR(1),
    DAT_NASC               DATE NOT NULL,
    /* Two-character kinds "01" to "12" and "99". */
    TIPO_DEP               VARCHAR(2) DEFAULT '01' NOT NULL,
    IRRF                   VARCHAR(1) NOT NULL,
    IDADE_IRRF             INTEGER,
    DEP_SF                 CHAR(1) DEFAULT 'S' NOT NULL,
    DTA_VENC_SF            DATE,
    CPF                    VARCHAR(11),
    RG                     VARCHAR(20),
    DTA_INCLUSAO           DATE,
    CD_PROVENTO            INTEGER,
    CD_DESCONTO            INTEGER,
    MATRICULA_PENSIONISTA  VARCHAR(7),
    BANCO                  VARCHAR(3),
    AGENCIA                VARCHAR(5),
    CONTA                  VARCHAR(12),
    TIPOCONTA              VARCHAR(2),
    CONSTRAINT PK_DEPENDENTES PRIMARY KEY (CODIGO),
    CONSTRAINT FK_DEP_PROV FOREIGN KEY (CD_PROVENTO) REFERENCES PROVENTOS (CODIGO),
    CONSTRAINT FK_DEP_DESC FOREIGN KEY (CD_DESCONTO) REFERENCES PROVENTOS (CODIGO),
    CONSTRAINT FK_DEP_VF FOREIGN KEY (MATRICULA_PENSIONISTA) REFERENCES VINCULOS_FUNCIONARIO (MATRICULA)
);
CREATE INDEX IDX_DEPENDENTES_FUNCIO ON DEPENDENTES (COD_FUNCIO);
CREATE GENERATOR GEN_DEPENDENTES_ID;

/* Service-time periods of a person. */
CREATE TABLE TEMPO_SERVICO (
    CODIGO          INTEGER NOT NULL,
    CD_FUNCIONA     INTEGER NOT NULL,
    QTDE_FALTAS     INTEGER NOT NULL,
    DTA_INICIO      DATE NOT NULL,
    DTA_FINAL       DATE NOT NULL,
    QTDE_SUSPENSAO  INTEGER NOT NULL,
    QTDE_LICENCA    INTEGER NOT NULL,
    QTDE_OUTROS     INTEGER NOT NULL,
    CONSTRAINT PK_TEMPO_SERVICO PRIMARY KEY (CODIGO)
);
CREATE GENERATOR GEN_TEMPO_SERVICO_ID;

/* Key generator of the photos and fingerprints that the companion photo program keeps. */
CREATE GENERATOR GEN_FUNC_DIGITAL_FOTO_ID;

SET TERM ^ ;

/* A new registration number for a bond brought from another database: the
   next value of the bonds' generator, skipping numbers that a bond already
   uses (compared as the 7-character registration). */
CREATE PROCEDURE SP_GEN_VINCULOS_FUNCIONARIO_ID
RETURNS (ID INTEGER)
AS
BEGIN
  ID = GEN_ID(GEN_VINCULOS_FUNCIONARIO_ID, 1);
  WHILE (EXISTS (SELECT 1 FROM VINCULOS_FUNCIONARIO VF
                 WHERE VF.MATRICULA = LPAD(CAST(:ID AS VARCHAR(8)), 7, '0')
                    OR VF.MATRICULA = CAST(:ID AS VARCHAR(8)))) DO
    ID = GEN_ID(GEN_VINCULOS_FUNCIONARIO_ID, 1);
END^

SET TERM ; ^
