/* TCM-CE SIM export: generated competences, re-entries, SIM lines kept in the main
   database, lines imported from files made elsewhere, integrity findings and the court's
   payroll codes. Every Cn column holds field n of a SIM line as text. */

/* Competences for which a SIM (or SAGRES-PB) generation was recorded; the key is given
   by the database (the program inserts it as null). */
CREATE TABLE COMP_SIM (
    CODIGO  INTEGER NOT NULL,
    COMP    VARCHAR(6) NOT NULL,
    CONSTRAINT PK_COMP_SIM PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_COMP_SIM_COMP ON COMP_SIM (COMP);
CREATE GENERATOR GEN_COMP_SIM_ID;

/* Re-entry (RA) lines already generated, one row per line. A bond with a re-entry act is
   sent in every competence generated, so the same year and fields recur across
   competences: the identity is indexed, not unique, so a later competence never fails. */
CREATE TABLE RE (
    COMP  VARCHAR(6) NOT NULL,
    ANO   VARCHAR(4) NOT NULL,
    C1   VARCHAR(3) NOT NULL,
    C2   VARCHAR(3) NOT NULL,
    C3   VARCHAR(6) NOT NULL,
    C4   VARCHAR(2) NOT NULL,
    C5   VARCHAR(2) NOT NULL,
    C6   VARCHAR(11) NOT NULL,
    C7   VARCHAR(1) NOT NULL,
    C8   VARCHAR(1) NOT NULL,
    C9   VARCHAR(10) NOT NULL,
    C10  VARCHAR(10) NOT NULL,
    C11  VARCHAR(10) NOT NULL
);
CREATE INDEX IDX_RE_IDENT ON RE (ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11);
CREATE INDEX IDX_RE_COMP ON RE (COMP);

/* Public-agent lines (record 951) of the previous month, loaded before a generation. */
CREATE TABLE AP (
    COMP  VARCHAR(6) NOT NULL,
    ANO   VARCHAR(4) NOT NULL,
    C1   VARCHAR(3) NOT NULL,
    C2   VARCHAR(3) NOT NULL,
    C3   VARCHAR(6) NOT NULL,
    C4   VARCHAR(2) NOT NULL,
    C5   VARCHAR(2) NOT NULL,
    C6   VARCHAR(11) NOT NULL,
    C7   VARCHAR(1) NOT NULL,
    C8   VARCHAR(1) NOT NULL,
    C9   VARCHAR(10) NOT NULL,
    C10  VARCHAR(1),
    C11  VARCHAR(8),
    C12  VARCHAR(1),
    C13  VARCHAR(10),
    C14  VARCHAR(8),
    C15  VARCHAR(8),
    C16  VARCHAR(8),
    C17  VARCHAR(15),
    C18  VARCHAR(1),
    C19  VARCHAR(1),
    C20  VARCHAR(1),
    C21  VARCHAR(6),
    C22  VARCHAR(2),
    C23  VARCHAR(2),
    C24  VARCHAR(15),
    C25  VARCHAR(10),
    C26  VARCHAR(15),
    C27  VARCHAR(1),
    C28  VARCHAR(1),
    C29  VARCHAR(1),
    C30  VARCHAR(40),
    C31  VARCHAR(40),
    C32  VARCHAR(40),
    C33  VARCHAR(255),
    C34  VARCHAR(11),
    C35  VARCHAR(8),
    CONSTRAINT PK_AP PRIMARY KEY (ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9)
);
CREATE INDEX IDX_AP_COMP ON AP (COMP);

/* Concession lines (record 956) of the previous month. */
CREATE TABLE CR (
    COMP  VARCHAR(6) NOT NULL,
    ANO   VARCHAR(4) NOT NULL,
    C1   VARCHAR(3) NOT NULL,
    C2   VARCHAR(3) NOT NULL,
    C3   VARCHAR(6) NOT NULL,
    C4   VARCHAR(2) NOT NULL,
    C5   VARCHAR(2) NOT NULL,
    C6   VARCHAR(11) NOT NULL,
    C7   VARCHAR(1) NOT NULL,
    C8   VARCHAR(1) NOT NULL,
    C9   VARCHAR(10) NOT NULL,
    C10  VARCHAR(4) NOT NULL,
    C11  VARCHAR(10),
    C12  VARCHAR(1),
    C13  VARCHAR(8),
    C14  VARCHAR(8),
    CONSTRAINT PK_CR PRIMARY KEY (ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10)
);
CREATE INDEX IDX_CR_COMP ON CR (COMP);

/* Dismissal lines (record 952), fields 1 to 18 as in the SIM line. */
CREATE TABLE DS (
    COMP  VARCHAR(6) NOT NULL,
    ANO   VARCHAR(4) NOT NULL,
    C1   VARCHAR(3) NOT NULL,
    C2   VARCHAR(3) NOT NULL,
    C3   VARCHAR(6) NOT NULL,
    C4   VARCHAR(2) NOT NULL,
    C5   VARCHAR(2) NOT NULL,
    C6   VARCHAR(11) NOT NULL,
    C7   VARCHAR(1) NOT NULL,
    C8   VARCHAR(1) NOT NULL,
    C9   VARCHAR(10) NOT NULL,
    C10  VARCHAR(10),
    C11  VARCHAR(1),
    C12  VARCHAR(1),
    C13  VARCHAR(10),
    C14  VARCHAR(8),
    C15  VARCHAR(11),
    C16  VARCHAR(40),
    C17  VARCHAR(255),
    C18  VARCHAR(11),
    CONSTRAINT PK_DS PRIMARY KEY (ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9)
);
CREATE INDEX IDX_DS_COMP ON DS (COMP);

/* Public-agent lines of SIM files made by another system. The registration (C17) and
   identity card (C24) hold the 15 characters the import accepts, so none is cut. */
CREATE TABLE AP_OUT (
    COMP            VARCHAR(6) NOT NULL,
    ANO             VARCHAR(4) NOT NULL,
    C1   VARCHAR(3) NOT NULL,
    C2   VARCHAR(3) NOT NULL,
    C3   VARCHAR(6) NOT NULL,
    C4   VARCHAR(2) NOT NULL,
    C5   VARCHAR(2) NOT NULL,
    C6   VARCHAR(11) NOT NULL,
    C7   VARCHAR(1) NOT NULL,
    C8   VARCHAR(1) NOT NULL,
    C9   VARCHAR(10) NOT NULL,
    C10  VARCHAR(1),
    C11  VARCHAR(8),
    C12  VARCHAR(1),
    C13  VARCHAR(10),
    C14  VARCHAR(8),
    C15  VARCHAR(8),
    C16  VARCHAR(8),
    C17  VARCHAR(15),
    C18  VARCHAR(1),
    C19  VARCHAR(1),
    C20  VARCHAR(1),
    C21  VARCHAR(6),
    C22  VARCHAR(2),
    C23  VARCHAR(2),
    C24  VARCHAR(15),
    C25  VARCHAR(10),
    C26  VARCHAR(15),
    C27  VARCHAR(1),
    C28  VARCHAR(1),
    C29  VARCHAR(1),
    C30  VARCHAR(40),
    C31  VARCHAR(40),
    C32  VARCHAR(40),
    C33  VARCHAR(255),
    C34  VARCHAR(11),
    C35  VARCHAR(8),
    TIPO_PIS_PASEP  VARCHAR(1),
    PIS_PASEP       CHAR(11) NOT NULL,
    NR_DEP          VARCHAR(2),
    CONSTRAINT PK_AP_OUT PRIMARY KEY (ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9)
);
CREATE INDEX IDX_AP_OUT_COMP ON AP_OUT (COMP, C4, C5);

/* Concession lines of SIM files made by another system. */
CREATE TABLE CR_OUT (
    COMP  VARCHAR(6) NOT NULL,
    ANO   VARCHAR(4) NOT NULL,
    C1   VARCHAR(3) NOT NULL,
    C2   VARCHAR(3) NOT NULL,
    C3   VARCHAR(6) NOT NULL,
    C4   VARCHAR(2) NOT NULL,
    C5   VARCHAR(2) NOT NULL,
    C6   VARCHAR(11) NOT NULL,
    C7   VARCHAR(1) NOT NULL,
    C8   VARCHAR(1) NOT NULL,
    C9   VARCHAR(10) NOT NULL,
    C10  VARCHAR(4) NOT NULL,
    C11  VARCHAR(10),
    C12  VARCHAR(1),
    C13  VARCHAR(8),
    C14  VARCHAR(8),
    CONSTRAINT PK_CR_OUT PRIMARY KEY (ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10)
);
CREATE INDEX IDX_CR_OUT_COMP ON CR_OUT (COMP, C4, C5);

/* Remuneration-item lines of SIM files made by another system, stored whole. */
CREATE TABLE IR_OUT (
    CODIGO  INTEGER NOT NULL,
    COMP    VARCHAR(6),
    REG     VARCHAR(1000),
    CONSTRAINT PK_IR_OUT PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_IR_OUT_COMP ON IR_OUT (COMP);
CREATE GENERATOR GEN_IR_OUT_ID;

/* Dismissal, item-value and payroll-total lines of files made elsewhere: the import only
   clears them by competence, organ and unit. */
CREATE TABLE DS_OUT (
    COMP    VARCHAR(6),
    CD_ORG  VARCHAR(2),
    CD_UNI  VARCHAR(2)
);
CREATE INDEX IDX_DS_OUT_COMP ON DS_OUT (COMP, CD_ORG, CD_UNI);

CREATE TABLE AF_OUT (
    COMP    VARCHAR(6),
    CD_ORG  VARCHAR(2),
    CD_UNI  VARCHAR(2)
);
CREATE INDEX IDX_AF_OUT_COMP ON AF_OUT (COMP, CD_ORG, CD_UNI);

CREATE TABLE FP_OUT (
    COMP    VARCHAR(6),
    CD_ORG  VARCHAR(2),
    CD_UNI  VARCHAR(2)
);
CREATE INDEX IDX_FP_OUT_COMP ON FP_OUT (COMP, CD_ORG, CD_UNI);

/* Catalogue of the SIM file integrity findings; its rows are installation data. */
CREATE TABLE ERROS_SIM (
    COD_ERRO   VARCHAR(4) NOT NULL,
    TABELA     VARCHAR(2) NOT NULL,
    DESCRICAO  VARCHAR(300) NOT NULL,
    CONSTRAINT PK_ERROS_SIM PRIMARY KEY (COD_ERRO, TABELA)
);

/* Findings of the last SIM file integrity test, one row per file type and code. */
CREATE TABLE ERROS_SIM_ITENS (
    CODIGO    INTEGER NOT NULL,
    TABELA    VARCHAR(2) NOT NULL,
    COD_ERRO  VARCHAR(4),
    /* line numbers, each preceded by "/"; digits only, so a single-byte set keeps
       20000 characters within the row-size limit */
    LINHAS    VARCHAR(20000) CHARACTER SET ASCII,
    CONSTRAINT PK_ERROS_SIM_ITENS PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_ERROS_SIM_ITENS_TAB ON ERROS_SIM_ITENS (TABELA, COD_ERRO);
CREATE GENERATOR GEN_ERROS_SIM_ITENS_ID;

/* The court's payroll code of each payroll type; types without a row are not reported. */
CREATE TABLE TIPO_FOLHA_TCM (
    COD_TIPO      CHAR(1) NOT NULL,
    COD_TIPO_TCM  CHAR(1) NOT NULL,
    CONSTRAINT PK_TIPO_FOLHA_TCM PRIMARY KEY (COD_TIPO)
);

SET TERM ^ ;

CREATE TRIGGER COMP_SIM_BI FOR COMP_SIM ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO IS NULL) THEN NEW.CODIGO = GEN_ID(GEN_COMP_SIM_ID, 1);
END^

CREATE TRIGGER IR_OUT_BI FOR IR_OUT ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO IS NULL) THEN NEW.CODIGO = GEN_ID(GEN_IR_OUT_ID, 1);
END^

CREATE TRIGGER ERROS_SIM_ITENS_BI FOR ERROS_SIM_ITENS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO IS NULL) THEN NEW.CODIGO = GEN_ID(GEN_ERROS_SIM_ITENS_ID, 1);
END^

SET TERM ; ^

INSERT INTO TIPO_FOLHA_TCM (COD_TIPO, COD_TIPO_TCM) VALUES ('N', 'N');
INSERT INTO TIPO_FOLHA_TCM (COD_TIPO, COD_TIPO_TCM) VALUES ('C', 'C');
INSERT INTO TIPO_FOLHA_TCM (COD_TIPO, COD_TIPO_TCM) VALUES ('O', 'O');
INSERT INTO TIPO_FOLHA_TCM (COD_TIPO, COD_TIPO_TCM) VALUES ('D', 'D');
