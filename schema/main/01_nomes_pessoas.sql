/* Persons' names in Portuguese order: a name column of these domains sorts an accented letter
   with its plain one (ÂNGELA before CONCEIÇÃO before LUÍS; the bare UTF8 order puts every
   accented capital after Z), in every ORDER BY, index and search over it. The login upkeep
   gives an older database the same collation and domains (UPD_NOMES_ORDEM_PORTUGUES). */
CREATE COLLATION UNICODE_PT_BR FOR UTF8 FROM UNICODE 'LOCALE=pt_BR';
COMMIT;

CREATE DOMAIN NOME_PESSOA_50 AS VARCHAR(50) CHARACTER SET UTF8 COLLATE UNICODE_PT_BR;
CREATE DOMAIN NOME_PESSOA_60 AS VARCHAR(60) CHARACTER SET UTF8 COLLATE UNICODE_PT_BR;
