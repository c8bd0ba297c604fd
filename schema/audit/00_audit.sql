/* The audit database (auditoria.fdb): one row per audited row operation of the
   main database and one row per recorded column of it. The program moves the
   records that the main database's audit triggers stage there into these two
   tables, with the key of each moved operation in LOG_MOVED. The three
   procedures below write one operation or column at a time in the same form,
   for tools that record directly. */

CREATE TABLE LOG_OPERATIONS (
    IDLOGOPER         BIGINT NOT NULL,
    TABLE_NAME        VARCHAR(31),
    OPERATION         CHAR(1) NOT NULL,
    DESCRICAO         VARCHAR(60),
    USER_FOLHA        VARCHAR(50),
    USER_NAME         VARCHAR(64),
    SYSTIME           DATE,
    HORA              TIME,
    TRANSACTIONID     INTEGER,
    CLIENT_ADDRESS    VARCHAR(255),
    NETWORK_PROTOCOL  VARCHAR(255),
    TR_ISOLATION      VARCHAR(255),
    PK1               VARCHAR(50),
    PK2               VARCHAR(50),
    PK3               VARCHAR(50),
    CONSTRAINT PK_LOG_OPERATIONS PRIMARY KEY (IDLOGOPER)
);
/* The audit report reads by period, table and key. */
CREATE INDEX IDX_LOG_OPERATIONS_SYSTIME ON LOG_OPERATIONS (SYSTIME);
CREATE INDEX IDX_LOG_OPERATIONS_TABLE_PK ON LOG_OPERATIONS (TABLE_NAME, PK1);

CREATE TABLE LOG_DATA (
    ID           BIGINT NOT NULL,
    IDLOGOPER    BIGINT NOT NULL,
    COLUMN_NAME  VARCHAR(31),
    OLD_VALUE    VARCHAR(255),
    NEW_VALUE    VARCHAR(255),
    /* The whole value when it does not fit the 255 characters of the text column. */
    OLD_BLOB     BLOB SUB_TYPE TEXT,
    NEW_BLOB     BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_LOG_DATA PRIMARY KEY (ID),
    CONSTRAINT FK_LOG_DATA_OPER FOREIGN KEY (IDLOGOPER) REFERENCES LOG_OPERATIONS (IDLOGOPER) ON DELETE CASCADE
);

/* The key of every operation moved from a main database: that database's
   LOG_ORIGIN and the operation's staging id there, written in the transaction
   that writes the operation. A move repeated after a crash (records written
   here, staged rows not yet deleted there) finds the key and skips the
   operation, so nothing is lost or doubled. The index is descending: the
   highest id moved from a database is read at each connection. */
CREATE TABLE LOG_MOVED (
    ORIGIN      CHAR(16) CHARACTER SET OCTETS NOT NULL,
    STAGING_ID  BIGINT NOT NULL,
    IDLOGOPER   BIGINT NOT NULL,
    CONSTRAINT PK_LOG_MOVED PRIMARY KEY (ORIGIN, STAGING_ID) USING DESCENDING INDEX PK_LOG_MOVED
);

CREATE GENERATOR GEN_LOG_OPERATIONS_ID;
CREATE GENERATOR GEN_LOG_DATA_ID;

SET TERM ^ ;

CREATE TRIGGER LOG_OPERATIONS_BI FOR LOG_OPERATIONS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.IDLOGOPER IS NULL) THEN
    NEW.IDLOGOPER = GEN_ID(GEN_LOG_OPERATIONS_ID, 1);
END^

CREATE TRIGGER LOG_DATA_BI FOR LOG_DATA
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = GEN_ID(GEN_LOG_DATA_ID, 1);
END^

/* Records one row operation and returns its key. Arguments, in the order the
   triggers pass them: table, operation letter, operation letter (kept in
   DESCRICAO as a word), operator, row key, operator again, database user,
   transaction number, client address, network protocol, isolation level. */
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
DECLARE VARIABLE TX INTEGER;
BEGIN
  IDLOGOPER = GEN_ID(GEN_LOG_OPERATIONS_ID, 1);
  /* A transaction number that is not a whole number is kept out rather than failing the change. */
  TX = NULL;
  IF (TRIM(TRANSACTIONID) SIMILAR TO '[0-9]{1,9}') THEN
    TX = CAST(TRIM(TRANSACTIONID) AS INTEGER);
  INSERT INTO LOG_OPERATIONS (IDLOGOPER, TABLE_NAME, OPERATION, DESCRICAO, USER_FOLHA, USER_NAME,
                              SYSTIME, HORA, TRANSACTIONID, CLIENT_ADDRESS, NETWORK_PROTOCOL,
                              TR_ISOLATION, PK1)
  VALUES (:IDLOGOPER, UPPER(:TABLE_NAME), COALESCE(:OPERATION, '?'),
          CASE COALESCE(:OPERATION_DESC, :OPERATION)
            WHEN 'I' THEN 'INSERCAO' WHEN 'A' THEN 'ALTERACAO' WHEN 'D' THEN 'EXCLUSAO'
            ELSE :OPERATION_DESC END,
          COALESCE(:USER_FOLHA, :USER_FOLHA2, ''), :DB_USER,
          CURRENT_DATE, CURRENT_TIME, :TX, LEFT(:CLIENT_ADDRESS, 255), :NETWORK_PROTOCOL,
          :TR_ISOLATION, :PK1);
END^

/* Records one changed column. Values longer than the text columns are cut
   there and kept whole in the blob columns. */
CREATE PROCEDURE LOG_INSERT_DATA (
    IDLOGOPER    BIGINT,
    COLUMN_NAME  VARCHAR(31),
    NEW_VALUE    VARCHAR(2046),
    OLD_VALUE    VARCHAR(2046),
    OLD_BLOB     BLOB SUB_TYPE TEXT,
    NEW_BLOB     BLOB SUB_TYPE TEXT)
AS
BEGIN
  INSERT INTO LOG_DATA (IDLOGOPER, COLUMN_NAME, OLD_VALUE, NEW_VALUE, OLD_BLOB, NEW_BLOB)
  VALUES (:IDLOGOPER, UPPER(:COLUMN_NAME),
          LEFT(COALESCE(:OLD_VALUE, ''), 255), LEFT(COALESCE(:NEW_VALUE, ''), 255),
          COALESCE(:OLD_BLOB, IIF(CHAR_LENGTH(:OLD_VALUE) > 255, :OLD_VALUE, NULL)),
          COALESCE(:NEW_BLOB, IIF(CHAR_LENGTH(:NEW_VALUE) > 255, :NEW_VALUE, NULL)));
END^

/* Removes an operation for which no column was recorded. */
CREATE PROCEDURE LOG_REMOVE_EMPTY_OPER (IDLOGOPER BIGINT)
AS
BEGIN
  DELETE FROM LOG_OPERATIONS O
   WHERE O.IDLOGOPER = :IDLOGOPER
     AND NOT EXISTS (SELECT 1 FROM LOG_DATA D WHERE D.IDLOGOPER = O.IDLOGOPER);
END^

SET TERM ; ^
