/* Payslips. */

/* Payslip messages per payroll and target; the empty targets mean everyone. */
CREATE TABLE MENSAGENS_CC (
    CODIGO       INTEGER NOT NULL,
    ANO          CHAR(4) NOT NULL,
    MES          CHAR(2) NOT NULL,
    TIPOFOLHA    CHAR(1),
    /* nullable: the schema maintenance drops its not-null flag on older databases too */
    MENSAGEM     VARCHAR(1000),
    MENSAGEM6    VARCHAR(90),
    /* bond-type codes separated by commas */
    VINCULOS     VARCHAR(100),
    /* target codes, kept as text as the register stores them */
    FUNCIONARIO  VARCHAR(10),
    MATRICULA    VARCHAR(8),
    ORGAO        VARCHAR(2),
    UNID_ORC     VARCHAR(4),
    SETOR        VARCHAR(7),
    DEPTO        VARCHAR(10),
    LOTACAO      VARCHAR(10),
    CARGO        VARCHAR(10),
    FONTE        VARCHAR(10),
    CONSTRAINT PK_MENSAGENS_CC PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_MENSAGENS_CC_COMP ON MENSAGENS_CC (ANO, MES, TIPOFOLHA);
CREATE GENERATOR GEN_MENSAGENS_CC_ID;

SET TERM ^ ;

CREATE TRIGGER MENSAGENS_CC_BI FOR MENSAGENS_CC ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO IS NULL) THEN NEW.CODIGO = GEN_ID(GEN_MENSAGENS_CC_ID, 1);
END^

SET TERM ; ^
