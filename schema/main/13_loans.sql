/* Payroll-deductible loans: partners' instalments and their outcome. */

/* One instalment a partner or bank asked to deduct in a competence, with its outcome. */
CREATE TABLE RETORNO_MARGEM (
    ID                          INTEGER NOT NULL,
    CPF                         VARCHAR(11),
    LINHA                       VARCHAR(240),
    /* 'S' deducted in the payroll, 'N' not deducted */
    STATUS                      CHAR(1),
    /* YYYYMM */
    COMPETENCIA                 VARCHAR(6),
    VALOR                       NUMERIC(18,2),
    ID_FOLHA                    INTEGER,
    STATUS2                     CHAR(2),
    /* 8 like the bond's registration, so no registration is cut */
    MATRICULA                   VARCHAR(8),
    VALOR_TOTAL_PAGAR           NUMERIC(18,2),
    PARCELAATUAL                VARCHAR(3),
    PARCELATOTAL                VARCHAR(3),
    IDENTIFICADOR               VARCHAR(20),
    PROVENTO                    INTEGER,
    /* "H0"/"H8" optionally followed by the reason */
    MOTIVO                      VARCHAR(100),
    NOME                        VARCHAR(100),
    ORGAO                       INTEGER,
    CD_FUNCIONA                 INTEGER,
    PRIMEIRO_DESCONTO_FOLHA     VARCHAR(6),
    DATA_VENC_PRIMEIRA_PARCELA  VARCHAR(8),
    DATA_AVERBACAO              VARCHAR(8),
    CONSTRAINT PK_RETORNO_MARGEM PRIMARY KEY (ID)
);
CREATE INDEX IDX_RETORNO_MARGEM_COMP ON RETORNO_MARGEM (COMPETENCIA, PROVENTO);
CREATE INDEX IDX_RETORNO_MARGEM_CPF ON RETORNO_MARGEM (CPF);
CREATE GENERATOR GEN_RETORNO_MARGEM_ID;

/* One loan instalment registered for a bond in a competence by a lending partner. */
CREATE TABLE CONSIG_REG (
    CODIGO          INTEGER NOT NULL,
    NOME            VARCHAR(60),
    CPF             VARCHAR(11),
    MATRICULA       VARCHAR(108),
    CODIGOCONTRATO  VARCHAR(20),
    QTDE_PARC       INTEGER,
    NO_PARC         INTEGER,
    VALOR           NUMERIC(18,2) NOT NULL,
    ANO_REF         VARCHAR(4) NOT NULL,
    MES_REF         VARCHAR(2) NOT NULL,
    CD_PROVENTO     INTEGER NOT NULL,
    EMPCONSIG       CHAR(30) NOT NULL,
    /* 40, so the return analysis's "Funcionário fora de folha ou sem saldo" fits */
    MOTIVO          VARCHAR(40),
    CD_FOLHA        INTEGER,
    TIPOFOLHA       CHAR(1),
    CONSTRAINT PK_CONSIG_REG PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_CONSIG_REG_COMP ON CONSIG_REG (ANO_REF, MES_REF, TIPOFOLHA);
CREATE GENERATOR GEN_CONSIG_REG_ID;

SET TERM ^ ;

CREATE TRIGGER RETORNO_MARGEM_BI FOR RETORNO_MARGEM ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_RETORNO_MARGEM_ID, 1);
END^

CREATE TRIGGER CONSIG_REG_BI FOR CONSIG_REG ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO IS NULL) THEN NEW.CODIGO = GEN_ID(GEN_CONSIG_REG_ID, 1);
END^

SET TERM ; ^
