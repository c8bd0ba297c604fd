/* ADD_LOG as every database made or updated before commit aae46329 has it (unchanged since the
   first schema), before it refused a column whose name is not a plain identifier (the login's
   upkeep step UPD_ALTER_ADD_LOG replaces it, before the step that runs it). Extracted, not typed:
   git show aae46329:schema/main/02_access.sql | sed -n '221p;353,435p' (the SET TERM line before
   its block, then its comment, the procedure and the SET TERM line after it).
   Read only by the build's table of our own code (src/app/owncode) and its tests. */

SET TERM ^ ;
/* Table logging for one table: creates the audit trigger LOG_<table> that
   records every change of the table's columns through the procedures above,
   keyed by the table's primary key (its first column). A table that already
   has a trigger of that name keeps it. Blob and computed columns are not
   recorded. */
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
