/* Anexo 27 (FUNDEB) database: the lines of the semester files, one row per line.
   Every column is text as written in the file, amounts included. */
CREATE TABLE FOLHA (
    CODIGO             INTEGER NOT NULL,
    TIPO_REGISTRO      VARCHAR(1),
    CPF                VARCHAR(14),
    MATRICULA          VARCHAR(10),
    VINCULO            VARCHAR(2),
    SIT_FUNCIONAL      VARCHAR(1),
    CARGO              VARCHAR(10),
    NIVEL_FUNCIONAL    VARCHAR(4),
    LOTACAO            VARCHAR(10),
    FORMA_INGRESSO     VARCHAR(2),
    DATA_ADMISS        DATE,
    FORMA_AFAST        VARCHAR(2),
    DATA_AFAST         DATE,
    VENC_BASE          VARCHAR(14),
    TOTAL_OUTRAS_VANT  VARCHAR(14),
    INSS               VARCHAR(14),
    IRRF               VARCHAR(14),
    TOTAL_OUTROS_DESC  VARCHAR(14),
    NUM_REGISTRO       VARCHAR(10),
    /* competence of the line */
    COMP               VARCHAR(6),
    CONSTRAINT PK_FOLHA PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_FOLHA_COMP ON FOLHA (COMP);

CREATE GENERATOR GEN_FOLHA_ID;

SET TERM ^ ;

CREATE TRIGGER FOLHA_BI FOR FOLHA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO IS NULL) THEN NEW.CODIGO = GEN_ID(GEN_FOLHA_ID, 1);
END^

SET TERM ; ^
