/* Per bond and competence, the typed amounts the consignment margin files and lists read:
     BRUTO         credits of the events that make up the net pay (ACUM_LIQUIDO 'S')
     DESCTO        debits of those events
     LIQUIDO       BRUTO minus DESCTO
     MARGEM        credits minus debits of the events counted for the margin (AC_MARGEM_CONS 'S')
     CONSIGNACOES  debits of the loan instalment events (CONSIGNACAO 'S')
   One row per bond, competence, payroll type and kind, 0 when the bond has no row of that kind;
   ACUM_LIQUIDO is 'S' on every row (BRUTO, DESCTO and LIQUIDO are over those events). The bond's
   data come from its register (organ, posting, post, contract end, status) and the court bond
   data of its bond type (commissioned, temporary, retired, pensioner). One grouped pass over the
   pay rows, each row counted once per kind. */
SET TERM ^ ;

CREATE OR ALTER VIEW VIEW_BRUTO_LIQ_MARG_CONS (
    TIPO, VALOR, CPF, MATRICULA, NOME, DAT_ADMISS, DATA_FIM_CONTRATO, OCODIGO, ONOME, LNOME, CNOME,
    C_COMISS, TEMPORARIO, APOSENTADO, PENSIONISTA, ATIVO, ANO_REF, MES_REF, TIPOFOLHA, ACUM_LIQUIDO)
AS
SELECT T.TIPO,
       SUM(CASE
             WHEN T.TIPO = 'BRUTO' AND P.ACUM_LIQUIDO = 'S' THEN COALESCE(F.VL_TOTAL_PRO, 0)
             WHEN T.TIPO = 'DESCTO' AND P.ACUM_LIQUIDO = 'S' THEN COALESCE(F.VL_TOTAL_DSP, 0)
             WHEN T.TIPO = 'LIQUIDO' AND P.ACUM_LIQUIDO = 'S'
               THEN COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0)
             WHEN T.TIPO = 'MARGEM' AND P.AC_MARGEM_CONS = 'S'
               THEN COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0)
             WHEN T.TIPO = 'CONSIGNACOES' AND P.CONSIGNACAO = 'S' THEN COALESCE(F.VL_TOTAL_DSP, 0)
             ELSE 0
           END),
       FUNC.CPF, VF.MATRICULA, FUNC.NOME, VF.DAT_ADMISS, VF.DTA_FIM_CONTR_TEMP, VF.ORGAO, O.NOME, L.NOME, C.NOME,
       IIF(VT.F_INGRESSO = 'N', 'S', 'N'), IIF(VT.F_INGRESSO = 'T', 'S', 'N'),
       IIF(VT.F_INGRESSO = 'R', 'S', 'N'), IIF(VT.F_INGRESSO = 'P', 'S', 'N'),
       VF.ATIVO, F.ANO_REF, F.MES_REF, F.TIPOFOLHA, CAST('S' AS CHAR(1))
FROM FOLHA F
JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO
JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA
JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA
LEFT JOIN ORGAO O ON O.CODIGO = VF.ORGAO
LEFT JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO
LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO
LEFT JOIN VINCULOS_TCMCE VT ON VT.CD_VINCULO = VF.VINCULO
CROSS JOIN (SELECT CAST('BRUTO' AS VARCHAR(12)) TIPO FROM RDB$DATABASE
            UNION ALL SELECT 'DESCTO' FROM RDB$DATABASE
            UNION ALL SELECT 'LIQUIDO' FROM RDB$DATABASE
            UNION ALL SELECT 'MARGEM' FROM RDB$DATABASE
            UNION ALL SELECT 'CONSIGNACOES' FROM RDB$DATABASE) T
GROUP BY T.TIPO, FUNC.CPF, VF.MATRICULA, FUNC.NOME, VF.DAT_ADMISS, VF.DTA_FIM_CONTR_TEMP, VF.ORGAO, O.NOME, L.NOME,
         C.NOME, VT.F_INGRESSO, VF.ATIVO, F.ANO_REF, F.MES_REF, F.TIPOFOLHA^

SET TERM ; ^
