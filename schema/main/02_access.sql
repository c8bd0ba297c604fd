/* Login, operators, permissions, schema maintenance and the audit hand-off. */

/* One row per operator. The password column holds an Argon2id hash string. */
CREATE TABLE USUARIONEW (
    NOME_USUARIO    VARCHAR(8) NOT NULL,
    SENHA_USUARIO   VARCHAR(128) NOT NULL,
    CPF_USUARIO     VARCHAR(20),
    PERFIL_USUARIO  VARCHAR(12),
    CONSTRAINT PK_USUARIONEW PRIMARY KEY (NOME_USUARIO)
);

/* One row per operator and permission code. The code and the four rights are
   enciphered bytes, so they are kept as OCTETS and never converted. */
CREATE TABLE USUARIO_TABELA (
    NOME_USUARIO    VARCHAR(8) NOT NULL,
    NOME_TABELA     VARCHAR(15) CHARACTER SET OCTETS NOT NULL,
    INSERIR_TABELA  VARCHAR(6) CHARACTER SET OCTETS NOT NULL,
    ALTERAR_TABELA  VARCHAR(6) CHARACTER SET OCTETS NOT NULL,
    LER_TABELA      VARCHAR(6) CHARACTER SET OCTETS NOT NULL,
    EXCLUIR_TABELA  VARCHAR(6) CHARACTER SET OCTETS NOT NULL,
    CONSTRAINT PK_USUARIO_TABELA PRIMARY KEY (NOME_USUARIO, NOME_TABELA)
);

/* The single row "0001" of the oldest column probes (their last statement). */
CREATE TABLE IT_ALTERA (
    COD_ALTERA  CHAR(4) NOT NULL,
    /* 10000 characters exceed a UTF8 column; the statements are plain single-byte text. */
    SQL_ALTERA  VARCHAR(10000) CHARACTER SET WIN1252,
    CONSTRAINT PK_IT_ALTERA PRIMARY KEY (COD_ALTERA)
);

/* Applied update scripts and named update steps. */
CREATE TABLE ATUALIZA_DDL (
    NOME_ARQUIVO     VARCHAR(30) NOT NULL,
    ATUALIZADO       CHAR(1) NOT NULL,
    DTA_ATUALIZADO   DATE,
    HORA_ATUALIZADO  TIME,
    CONSTRAINT PK_ATUALIZA_DDL PRIMARY KEY (NOME_ARQUIVO, ATUALIZADO)
);

/* Raised by the guard trigger of the fixed payroll types. */
CREATE EXCEPTION EP_PARADA 'Operação bloqueada.';

/* ------------------------------------------------------------------------
   Operator name for the audit triggers.

   The login hands the operator's name to SET_CONTEXT_USER once. The audit
   triggers read it from the transaction context (USER_TRANSACTION/User_ID),
   which lives only as long as one transaction, so the name is kept in the
   session context and copied into every transaction the connection starts. */

SET TERM ^ ;

CREATE PROCEDURE SET_CONTEXT_USER (USER_ID VARCHAR(50))
AS
BEGIN
  RDB$SET_CONTEXT('USER_SESSION', 'User_ID', :USER_ID);
  RDB$SET_CONTEXT('USER_TRANSACTION', 'User_ID', :USER_ID);
END^

CREATE PROCEDURE GET_CONTEXT_USER
RETURNS (USER_ID VARCHAR(50))
AS
BEGIN
  USER_ID = COALESCE(RDB$GET_CONTEXT('USER_TRANSACTION', 'User_ID'),
                     RDB$GET_CONTEXT('USER_SESSION', 'User_ID'));
END^

CREATE TRIGGER TRG_CONTEXT_USER_TRANSACTION
ACTIVE ON TRANSACTION START POSITION 0
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_SESSION', 'User_ID') IS NOT NULL) THEN
    RDB$SET_CONTEXT('USER_TRANSACTION', 'User_ID', RDB$GET_CONTEXT('USER_SESSION', 'User_ID'));
END^

SET TERM ; ^

/* ------------------------------------------------------------------------
   Audit records.

   The audit records live in the audit database (auditoria.fdb beside this
   database). Each audited row operation is staged here, inside the
   transaction that made the change: the staged row is undone with a failed
   statement or a rollback and committed with the change. The program then
   moves the committed rows to LOG_OPERATIONS and LOG_DATA of the audit
   database (a worker of its own after each commit, when it connects the audit
   database, and before the audit report reads). Nothing here attaches to
   another database.

   Two forms of staging:
   - the audit triggers built on the logging procedures (LOG_INSERT_OPER,
     LOG_INSERT_DATA, LOG_REMOVE_EMPTY_OPER) gather the operation and its
     columns in the transaction's context and write one row of LOG_STAGING
     per operation that recorded at least one column;
   - the pay rows' trigger writes one typed row of LOG_STAGING_FOLHA per
     operation, with the new and the old value of every recorded column in
     the column's own type; the move turns them into text as the procedures
     do (CAST ... AS VARCHAR) and records only the columns that changed.
   Both take their ids from GEN_LOG_STAGING_ID, so an id names one staged
   operation of this database.

   A move is exact across a crash at any point: every moved operation leaves
   in the audit database its key (LOG_ORIGIN of this database, staging id),
   written in the same transaction as its records and before the staged rows
   are deleted here; a move that finds a key already there skips that
   operation and only deletes its staged row.

   A staged operation of LOG_STAGING is one text of fields, each written as
   its length in characters, ":" and the characters: table, operation letter,
   operation letter again, operator, row key, database user, transaction
   number, client address, network protocol, isolation level, day
   (yyyy-mm-dd), time; then the length of the rest, ":" and, per recorded
   column, its name, the new value and the old value ('' for null). Up to 2000
   characters it is kept in DADOS, a longer one in DADOS_BLOB. */

CREATE TABLE LOG_STAGING (
    ID          BIGINT NOT NULL,
    DADOS       VARCHAR(2000),
    DADOS_BLOB  BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_LOG_STAGING PRIMARY KEY (ID)
);

CREATE GENERATOR GEN_LOG_STAGING_ID;

/* One typed row per audited operation on FOLHA (see above): the operation's
   header, then for each recorded column, in the order they are recorded, its
   new value (N_) and its old value (O_), in the column's own type. */
CREATE TABLE LOG_STAGING_FOLHA (
    ID                BIGINT NOT NULL,
    S_OP              CHAR(1) NOT NULL,
    S_USUARIO         VARCHAR(50),
    S_CHAVE           VARCHAR(50),
    S_DB_USER         VARCHAR(64),
    S_TRANSACAO       BIGINT,
    S_ENDERECO        VARCHAR(255),
    S_PROTOCOLO       VARCHAR(255),
    S_ISOLAMENTO      VARCHAR(255),
    S_DIA             DATE,
    S_HORA            TIME,
    N_CODIGO          INTEGER,
    O_CODIGO          INTEGER,
    N_DAT_GERAR       DATE,
    O_DAT_GERAR       DATE,
    N_ANO_REF         VARCHAR(4),
    O_ANO_REF         VARCHAR(4),
    N_MES_REF         VARCHAR(2),
    O_MES_REF         VARCHAR(2),
    N_USUARIO         VARCHAR(20),
    O_USUARIO         VARCHAR(20),
    N_CD_FUNCIONA     INTEGER,
    O_CD_FUNCIONA     INTEGER,
    N_CD_PROVENTO     INTEGER,
    O_CD_PROVENTO     INTEGER,
    N_CD_DEPTO        INTEGER,
    O_CD_DEPTO        INTEGER,
    N_CD_SETOR        INTEGER,
    O_CD_SETOR        INTEGER,
    N_CD_ORGAO        INTEGER,
    O_CD_ORGAO        INTEGER,
    N_CD_LOTA         INTEGER,
    O_CD_LOTA         INTEGER,
    N_CD_FONTE        INTEGER,
    O_CD_FONTE        INTEGER,
    N_TIPO_CALCULO    CHAR(1),
    O_TIPO_CALCULO    CHAR(1),
    N_QUANTIDADE      NUMERIC(9,3),
    O_QUANTIDADE      NUMERIC(9,3),
    N_BASE_CALCULO    NUMERIC(9,3),
    O_BASE_CALCULO    NUMERIC(9,3),
    N_VL_TOTAL_PRO    NUMERIC(18,2),
    O_VL_TOTAL_PRO    NUMERIC(18,2),
    N_VL_TOTAL_DSP    NUMERIC(18,2),
    O_VL_TOTAL_DSP    NUMERIC(18,2),
    N_OPERACAO        CHAR(1),
    O_OPERACAO        CHAR(1),
    N_TIPOPROV        CHAR(1),
    O_TIPOPROV        CHAR(1),
    N_FIXO            CHAR(1),
    O_FIXO            CHAR(1),
    N_CD_CARGO        INTEGER,
    O_CD_CARGO        INTEGER,
    N_CD_UNID_ORC     INTEGER,
    O_CD_UNID_ORC     INTEGER,
    N_CPROV           VARCHAR(2),
    O_CPROV           VARCHAR(2),
    N_TIPOFOLHA       CHAR(1),
    O_TIPOFOLHA       CHAR(1),
    N_ACAO            CHAR(1),
    O_ACAO            CHAR(1),
    N_MATRICULA       VARCHAR(8),
    O_MATRICULA       VARCHAR(8),
    N_REF             VARCHAR(10),
    O_REF             VARCHAR(10),
    N_DEP_IR          SMALLINT,
    O_DEP_IR          SMALLINT,
    N_VINCULO         INTEGER,
    O_VINCULO         INTEGER,
    N_TIPODECIMO      CHAR(1),
    O_TIPODECIMO      CHAR(1),
    N_TIPOFALTA       CHAR(1),
    O_TIPOFALTA       CHAR(1),
    N_CD_LOTA2        INTEGER,
    O_CD_LOTA2        INTEGER,
    N_CH_DIF          INTEGER,
    O_CH_DIF          INTEGER,
    N_IDENTIFICADOR   VARCHAR(20),
    O_IDENTIFICADOR   VARCHAR(20),
    CONSTRAINT PK_LOG_STAGING_FOLHA PRIMARY KEY (ID)
);

/* This database's name in the keys of the operations it moved to the audit
   database: one row, made when the database is made and kept by backup and
   restore, so that ids of another database never pass for its own. */
CREATE TABLE LOG_ORIGIN (
    ORIGIN  CHAR(16) CHARACTER SET OCTETS NOT NULL,
    CONSTRAINT PK_LOG_ORIGIN PRIMARY KEY (ORIGIN)
);
INSERT INTO LOG_ORIGIN (ORIGIN) VALUES (GEN_UUID());

SET TERM ^ ;

/* Starts one row operation: its header is kept in the transaction's context
   until the end of the trigger run. Returns the operation's id. */
CREATE PROCEDURE LOG_INSERT_OPER (
    TABLE_NAME        VARCHAR(31),
    OPERATION         VARCHAR(1),
    OPERATION_DESC    VARCHAR(60),
    USER_FOLHA        VARCHAR(50),
    PK1               VARCHAR(50),
    USER_FOLHA2       VARCHAR(50),
    DB_USER           VARCHAR(64),
    TRANSACTIONID     VARCHAR(20),
    CLIENT_ADDRESS    VARCHAR(1000),
    NETWORK_PROTOCOL  VARCHAR(255),
    TR_ISOLATION      VARCHAR(255))
RETURNS (IDLOGOPER BIGINT)
AS
DECLARE VARIABLE H VARCHAR(2000);
DECLARE VARIABLE N INTEGER;
BEGIN
  IDLOGOPER = GEN_ID(GEN_LOG_STAGING_ID, 1);
  /* Pieces left by a trigger run that failed half-way belong to no operation. */
  N = CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'LOG$N') AS INTEGER);
  WHILE (N > 0) DO
  BEGIN
    RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$S' || N, NULL);
    N = N - 1;
  END
  USER_FOLHA = COALESCE(USER_FOLHA, USER_FOLHA2);
  CLIENT_ADDRESS = LEFT(CLIENT_ADDRESS, 255);
  H = CHAR_LENGTH(COALESCE(TABLE_NAME, '')) || ':' || COALESCE(TABLE_NAME, '') || CHAR_LENGTH(COALESCE(OPERATION, '')) || ':' || COALESCE(OPERATION, '') || CHAR_LENGTH(COALESCE(OPERATION_DESC, '')) || ':' || COALESCE(OPERATION_DESC, '') || CHAR_LENGTH(COALESCE(USER_FOLHA, '')) || ':' || COALESCE(USER_FOLHA, '') || CHAR_LENGTH(COALESCE(PK1, '')) || ':' || COALESCE(PK1, '') || CHAR_LENGTH(COALESCE(DB_USER, '')) || ':' || COALESCE(DB_USER, '')
      || CHAR_LENGTH(COALESCE(TRANSACTIONID, '')) || ':' || COALESCE(TRANSACTIONID, '') || CHAR_LENGTH(COALESCE(CLIENT_ADDRESS, '')) || ':' || COALESCE(CLIENT_ADDRESS, '') || CHAR_LENGTH(COALESCE(NETWORK_PROTOCOL, '')) || ':' || COALESCE(NETWORK_PROTOCOL, '') || CHAR_LENGTH(COALESCE(TR_ISOLATION, '')) || ':' || COALESCE(TR_ISOLATION, '');
  RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$OPER', IDLOGOPER);
  RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$H', H);
  RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$D', NULL);
  RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$N', NULL);
END^

/* Adds one recorded column to the operation being gathered. The two blob
   arguments are part of the call's shape; the triggers pass NULL. */
CREATE PROCEDURE LOG_INSERT_DATA (
    IDLOGOPER    BIGINT,
    COLUMN_NAME  VARCHAR(31),
    NEW_VALUE    VARCHAR(2046),
    OLD_VALUE    VARCHAR(2046),
    OLD_BLOB     BLOB SUB_TYPE TEXT,
    NEW_BLOB     BLOB SUB_TYPE TEXT)
AS
DECLARE VARIABLE D VARCHAR(8000);
DECLARE VARIABLE N INTEGER;
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LOG$OPER') IS DISTINCT FROM CAST(IDLOGOPER AS VARCHAR(20))) THEN
    EXCEPTION EP_PARADA 'Coluna de auditoria sem operação: ' || COALESCE(COLUMN_NAME, '');
  /* Assigned first: the context's value keeps its own length only so. */
  D = RDB$GET_CONTEXT('USER_TRANSACTION', 'LOG$D');
  IF (CHAR_LENGTH(D) > 3800) THEN
  BEGIN
    /* A full piece is set aside; the operation goes on in a new one. */
    N = COALESCE(CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'LOG$N') AS INTEGER), 0) + 1;
    RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$S' || N, D);
    RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$N', N);
    D = NULL;
  END
  D = COALESCE(D, '') || CHAR_LENGTH(COALESCE(COLUMN_NAME, '')) || ':' || COALESCE(COLUMN_NAME, '') || CHAR_LENGTH(COALESCE(NEW_VALUE, '')) || ':' || COALESCE(NEW_VALUE, '') || CHAR_LENGTH(COALESCE(OLD_VALUE, '')) || ':' || COALESCE(OLD_VALUE, '');
  RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$D', D);
END^

/* End of one trigger run: writes the operation with its columns to
   LOG_STAGING; an operation without recorded columns leaves nothing. */
CREATE PROCEDURE LOG_REMOVE_EMPTY_OPER (IDLOGOPER BIGINT)
AS
DECLARE VARIABLE H VARCHAR(2100);
DECLARE VARIABLE D VARCHAR(8000);
DECLARE VARIABLE P VARCHAR(8000);
DECLARE VARIABLE T VARCHAR(30);
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE LEN INTEGER;
DECLARE VARIABLE B BLOB SUB_TYPE TEXT;
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LOG$OPER') IS DISTINCT FROM CAST(IDLOGOPER AS VARCHAR(20))) THEN
    EXIT;
  H = RDB$GET_CONTEXT('USER_TRANSACTION', 'LOG$H');
  D = RDB$GET_CONTEXT('USER_TRANSACTION', 'LOG$D');
  N = COALESCE(CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'LOG$N') AS INTEGER), 0);
  RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$OPER', NULL);
  RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$H', NULL);
  RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$D', NULL);
  RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$N', NULL);
  IF (D IS NULL) THEN
    EXIT;
  T = CAST(CURRENT_DATE AS VARCHAR(10));
  H = H || CHAR_LENGTH(T) || ':' || T;
  T = CAST(CURRENT_TIME AS VARCHAR(20));
  H = H || CHAR_LENGTH(T) || ':' || T;
  IF (N = 0) THEN
  BEGIN
    H = H || CHAR_LENGTH(D) || ':';
    IF (CHAR_LENGTH(H) + CHAR_LENGTH(D) <= 2000) THEN
      INSERT INTO LOG_STAGING (ID, DADOS) VALUES (:IDLOGOPER, :H || :D);
    ELSE
    BEGIN
      B = H;
      B = B || D;
      INSERT INTO LOG_STAGING (ID, DADOS_BLOB) VALUES (:IDLOGOPER, :B);
    END
  END
  ELSE
  BEGIN
    LEN = CHAR_LENGTH(D);
    I = 1;
    WHILE (I <= N) DO
    BEGIN
      P = RDB$GET_CONTEXT('USER_TRANSACTION', 'LOG$S' || I);
      LEN = LEN + CHAR_LENGTH(P);
      I = I + 1;
    END
    B = H || LEN || ':';
    I = 1;
    WHILE (I <= N) DO
    BEGIN
      P = RDB$GET_CONTEXT('USER_TRANSACTION', 'LOG$S' || I);
      B = B || P;
      RDB$SET_CONTEXT('USER_TRANSACTION', 'LOG$S' || I, NULL);
      I = I + 1;
    END
    B = B || D;
    INSERT INTO LOG_STAGING (ID, DADOS_BLOB) VALUES (:IDLOGOPER, :B);
  END
END^

/* Table logging for one table: creates the audit trigger LOG_<table> that
   records every change of the table's columns through the procedures above,
   keyed by the table's primary key (its first column). A table that already
   has a trigger of that name keeps it. Blob and computed columns are not
   recorded. A table or column whose name is not a plain identifier
   ([A-Z][A-Z0-9_$]*) is refused with EP_PARADA naming it, and nothing is made:
   a name read from the catalogue never becomes code. */
CREATE PROCEDURE ADD_LOG (TABLE_NAME VARCHAR(63))
AS
DECLARE VARIABLE T VARCHAR(31);
DECLARE VARIABLE TRG VARCHAR(35);
DECLARE VARIABLE KEY_COL VARCHAR(31);
DECLARE VARIABLE COL VARCHAR(31);
DECLARE VARIABLE BODY VARCHAR(32000) CHARACTER SET NONE;
DECLARE VARIABLE N INTEGER;
BEGIN
  T = UPPER(TRIM(TABLE_NAME));
  /* Only an existing user table; the name is pasted into DDL, so it must be
     exactly a catalogue name made of plain identifier characters. */
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS R
                  WHERE TRIM(R.RDB$RELATION_NAME) = :T
                    AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0
                    AND R.RDB$VIEW_BLR IS NULL
                    AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0)) THEN
    EXCEPTION EP_PARADA 'Tabela inexistente: ' || COALESCE(:T, '');
  IF (NOT (T SIMILAR TO '[A-Z][A-Z0-9_$]*') OR CHAR_LENGTH(T) > 27) THEN
    EXCEPTION EP_PARADA 'Nome de tabela inválido: ' || :T;
  /* Every column name is pasted into the trigger too (the key's among them):
     a name the schema never makes (quoted, with blanks, symbols or small
     letters) is refused, naming it, before anything is run. Only the padding
     of the catalogue's names is taken off, so a leading blank is refused. */
  FOR SELECT TRIM(TRAILING FROM RF.RDB$FIELD_NAME)
        FROM RDB$RELATION_FIELDS RF
       WHERE TRIM(RF.RDB$RELATION_NAME) = :T
        INTO :COL
  DO
    IF (NOT (COL SIMILAR TO '[A-Z][A-Z0-9_$]*')) THEN
      EXCEPTION EP_PARADA 'Nome de coluna inválido: ' || :T || '."' || :COL || '"';

  TRG = 'LOG_' || T;
  IF (EXISTS (SELECT 1 FROM RDB$TRIGGERS WHERE TRIM(RDB$TRIGGER_NAME) = :TRG)) THEN
    EXIT;

  KEY_COL = NULL;
  SELECT FIRST 1 TRIM(S.RDB$FIELD_NAME)
    FROM RDB$RELATION_CONSTRAINTS C
    JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME
   WHERE TRIM(C.RDB$RELATION_NAME) = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
   ORDER BY S.RDB$FIELD_POSITION
    INTO :KEY_COL;
  IF (KEY_COL IS NULL) THEN
    SELECT FIRST 1 TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF
     WHERE TRIM(RF.RDB$RELATION_NAME) = :T AND TRIM(RF.RDB$FIELD_NAME) = 'CODIGO'
      INTO :KEY_COL;
  IF (KEY_COL IS NULL) THEN
    SELECT FIRST 1 TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF
     WHERE TRIM(RF.RDB$RELATION_NAME) = :T ORDER BY RF.RDB$FIELD_POSITION
      INTO :KEY_COL;

  BODY = 'CREATE TRIGGER ' || TRG || ' FOR ' || T ||
         ' ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS' ||
         ' DECLARE VARIABLE OP VARCHAR(1); DECLARE VARIABLE I BIGINT;' ||
         ' DECLARE VARIABLE U VARCHAR(50);' ||
         ' BEGIN' ||
         ' IF (INSERTING) THEN OP = ''I''; ELSE IF (UPDATING) THEN OP = ''A''; ELSE OP = ''D'';' ||
         ' U = COALESCE(RDB$GET_CONTEXT(''USER_TRANSACTION'', ''User_ID''), '''');' ||
         ' EXECUTE PROCEDURE LOG_INSERT_OPER(''' || T || ''', :OP, :OP, :U,' ||
         ' COALESCE(CAST(NEW.' || KEY_COL || ' AS VARCHAR(50)), CAST(OLD.' || KEY_COL || ' AS VARCHAR(50))),' ||
         ' :U, CURRENT_USER, CAST(CURRENT_TRANSACTION AS VARCHAR(20)),' ||
         ' COALESCE(RDB$GET_CONTEXT(''SYSTEM'', ''CLIENT_ADDRESS''), ''''),' ||
         ' COALESCE(RDB$GET_CONTEXT(''SYSTEM'', ''NETWORK_PROTOCOL''), ''''),' ||
         ' COALESCE(RDB$GET_CONTEXT(''SYSTEM'', ''ISOLATION_LEVEL''), '''')) RETURNING_VALUES :I;';
  N = 0;
  FOR SELECT TRIM(RF.RDB$FIELD_NAME)
        FROM RDB$RELATION_FIELDS RF
        JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
       WHERE TRIM(RF.RDB$RELATION_NAME) = :T
         AND F.RDB$FIELD_TYPE <> 261
         AND F.RDB$COMPUTED_BLR IS NULL
       ORDER BY RF.RDB$FIELD_POSITION
        INTO :COL
  DO
  BEGIN
    BODY = BODY ||
      ' IF (NEW.' || COL || ' IS DISTINCT FROM OLD.' || COL || ') THEN' ||
      ' EXECUTE PROCEDURE LOG_INSERT_DATA(:I, ''' || COL || ''',' ||
      ' COALESCE(CAST(NEW.' || COL || ' AS VARCHAR(2046)), ''''),' ||
      ' COALESCE(CAST(OLD.' || COL || ' AS VARCHAR(2046)), ''''), NULL, NULL);';
    N = N + 1;
  END
  BODY = BODY || ' EXECUTE PROCEDURE LOG_REMOVE_EMPTY_OPER(:I); END';
  IF (N > 0) THEN
    EXECUTE STATEMENT BODY;
END^

SET TERM ; ^
