/* The views and procedures that summaries, listings, guides, files and the
   customised report read: a bond's remuneration, gross and net pay, its structure
   in one payroll, its base salary, repeated events, an event in two competences,
   the contribution amounts of the general and the own pension schemes, and ages.
   Each amount is defined once here; nothing writes through them. The login's
   upkeep creates any of them an older database lacks. */

/* A bond's remuneration in one payroll: the credits of its pay rows. Read by the
   rescission term and the bond figures; never written. */
CREATE VIEW REMUNERACAO (MATRICULA, ANO, MES, TIPOFOLHA, REMUNERACAO) AS
SELECT MATRICULA, ANO_REF, MES_REF, TIPOFOLHA, SUM(VL_TOTAL_PRO)
FROM FOLHA
GROUP BY ANO_REF, MES_REF, TIPOFOLHA, MATRICULA;

/* The row that stands for a bond's payroll: its first base-salary row (category
   'SB', least CODIGO), else its first row. CHAVE packs the choice so that one
   MIN finds it: CODIGO, plus 2^32 for a row that is no base-salary row. Its
   structure codes, bond type, person and thirteenth kind are the payroll's. */
CREATE VIEW FOLHA_LINHA_VINCULO (MATRICULA, ANO_REF, MES_REF, TIPOFOLHA, CODIGO) AS
SELECT F.MATRICULA, F.ANO_REF, F.MES_REF, F.TIPOFOLHA,
       MOD(MIN(IIF(F.CPROV = 'SB', 0, 4294967296) + F.CODIGO), 4294967296)
FROM FOLHA F
GROUP BY F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.MATRICULA;

/* A bond's structure codes in one payroll, one row per bond and payroll: those
   of the payroll's base-salary row (FOLHA_LINHA_VINCULO), so a bond that changed
   sector since keeps the codes it was paid under. Read by the customised report
   (its "VFF"), which shows the structure of the chosen competence. */
CREATE VIEW VINC_FUNC_FOLHA (MATRICULA, ANO_REF, MES_REF, TIPOFOLHA, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA,
                             CD_CARGO, CD_DEPTO, CD_FONTE) AS
SELECT L.MATRICULA, L.ANO_REF, L.MES_REF, L.TIPOFOLHA, F.CD_ORGAO, F.CD_UNID_ORC, F.CD_SETOR, F.CD_LOTA,
       F.CD_CARGO, F.CD_DEPTO, F.CD_FONTE
FROM FOLHA_LINHA_VINCULO L
JOIN FOLHA F ON F.CODIGO = L.CODIGO;

/* A bond's base salary, one row per bond: the base (BASE_CALCULO) of the
   base-salary row of its latest normal payroll, as the calculation last set it;
   a bond never paid in a normal payroll has its salary level's salary, else its
   post's base salary. Read by the analytic employee report and the contract
   files. The latest payroll is read from the top of IDX_FOLHA_MAT_COMP_DESC. */
CREATE VIEW SALARIO_BASE (MATRICULA, SALARIO_BASE) AS
SELECT VF.MATRICULA,
       COALESCE((SELECT FIRST 1 F.BASE_CALCULO FROM FOLHA F
                 WHERE F.MATRICULA = VF.MATRICULA AND F.TIPOFOLHA = 'N' AND F.CPROV = 'SB'
                 ORDER BY F.MATRICULA DESC, F.ANO_REF DESC, F.MES_REF DESC),
                N.SALARIO, C.SALARIO_BASE)
FROM VINCULOS_FUNCIONARIO VF
LEFT JOIN NIVEL_SALARIO N ON N.CODIGO = VF.CD_NIVSAL
LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO;

/* The pay rows whose event is repeated for one bond in one payroll: a bond, event,
   competence and payroll type with more than one row. Read by the payroll
   listing's "Eventos Duplicados" choice, which joins it on these five columns. */
CREATE VIEW EVENTOS_DUPLICADOS_FOLHA (MATRICULA, CD_PROVENTO, ANO_REF, MES_REF, TIPOFOLHA) AS
SELECT F.MATRICULA, F.CD_PROVENTO, F.ANO_REF, F.MES_REF, F.TIPOFOLHA
FROM FOLHA F
GROUP BY F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.MATRICULA, F.CD_PROVENTO
HAVING COUNT(*) > 1;

/* ------------------------------------------------------------ contributions */

/* The sums of a bond's payroll that the contribution amounts are made of, over
   the rows whose event counts in net pay (ACUM_LIQUIDO 'S'), by the event's
   flags in the payroll's own copy (PROVENTOS_HISTORICOS) where it has one for
   the event, else as the register holds them now (PROVENTOS), the flags the
   payslip and TOTAIS_FOLHA count by; the category is the row's own (FOLHA.CPROV). Credits less debits (null as 0) unless said:
   LIQ_INSS rows with INSS 'S'; LIQ_AGENTE rows with INSS 'S' or of category 'DP'
   (each row once); LIQ_PM rows with AC_PMSS 'S'; DSP_INSS debits of 'IN' and
   'ID' (INSS, and INSS on the thirteenth); DSP_PM debits of 'PM' and 'PS' (own
   scheme, and on the thirteenth); DSP_DT debits of 'DT' (the thirteenth advance
   deducted); PRO_SF, PRO_LM, PRO_XD credits of family allowance, maternity pay
   ('LM', and 'LP' paid by the own scheme) and sick aid; BASE_PM_CALCULO the
   own-scheme base the calculation recorded on the bond's 'PM' or 'PS' rows
   (BASE_PM), null when none recorded one; CODIGO the row that stands for the
   payroll among these rows, as FOLHA_LINHA_VINCULO chooses it. Each event's
   rows of the competence are read through IDX_FOLHA_PROV_COMP and sorted by
   bond, whatever the number of competences FOLHA holds. */
CREATE VIEW FOLHA_SOMAS_CONTRIBUICAO (MATRICULA, ANO_REF, MES_REF, TIPOFOLHA, CODIGO, LIQ_INSS, LIQ_AGENTE, LIQ_PM,
                                      BASE_PM_CALCULO, DSP_INSS, DSP_PM, DSP_DT, PRO_SF, PRO_LM, PRO_XD) AS
SELECT F.MATRICULA, F.ANO_REF, F.MES_REF, F.TIPOFOLHA,
       MOD(MIN(IIF(F.CPROV = 'SB', 0, 4294967296) + F.CODIGO), 4294967296),
       SUM(IIF(COALESCE(H.INSS, P.INSS) = 'S', COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0), 0)),
       SUM(IIF(COALESCE(H.INSS, P.INSS) = 'S' OR F.CPROV = 'DP',
               COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0), 0)),
       SUM(IIF(COALESCE(H.AC_PMSS, P.AC_PMSS) = 'S', COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0), 0)),
       MAX(IIF(F.CPROV IN ('PM', 'PS'), F.BASE_PM, NULL)),
       COALESCE(SUM(IIF(F.CPROV IN ('IN', 'ID'), F.VL_TOTAL_DSP, 0)), 0),
       COALESCE(SUM(IIF(F.CPROV IN ('PM', 'PS'), F.VL_TOTAL_DSP, 0)), 0),
       COALESCE(SUM(IIF(F.CPROV = 'DT', F.VL_TOTAL_DSP, 0)), 0),
       COALESCE(SUM(IIF(F.CPROV = 'SF', F.VL_TOTAL_PRO, 0)), 0),
       COALESCE(SUM(IIF(F.CPROV IN ('LM', 'LP'), F.VL_TOTAL_PRO, 0)), 0),
       COALESCE(SUM(IIF(F.CPROV = 'XD', F.VL_TOTAL_PRO, 0)), 0)
FROM PROVENTOS P
JOIN FOLHA F ON F.CD_PROVENTO = P.CODIGO
LEFT JOIN PROVENTOS_HISTORICOS H ON H.ANO_REF = F.ANO_REF AND H.MES_REF = F.MES_REF
                                AND H.TIPOFOLHA = F.TIPOFOLHA AND H.CD_PROVENTO = F.CD_PROVENTO
WHERE COALESCE(H.ACUM_LIQUIDO, P.ACUM_LIQUIDO) = 'S'
GROUP BY F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.MATRICULA;

/* The contribution amounts of a bond's payroll, one row per bond and payroll,
   each amount defined here once; the contribution views below read them, as rows
   by kind or as columns. The bond's person, bond type, structure codes and
   thirteenth kind are those of the row that stands for the payroll; its
   register (VINCULOS_FUNCIONARIO) is read as it is now.
   Rates: INSS_EMPRESA and RAT of the entity in use (ENTIDADE with ENT_PADRAO
   'S', the least CODIGO of several); FAP, PERC_OUTRAS_INSS, PERC_PMSS and
   PM_FUND_RESERVA of the competence's FAP_COMPETENCIA row (a missing row or
   rate counts as 0; a FAP of 0 or less leaves RAT alone). Amounts keep four
   decimals (a cast rounds half away from zero); none is rounded to cents here,
   the readers round their sums.
   General scheme (bond type REG_PREV '1'):
   - BASE_INSS: LIQ_INSS of bond types with DESC_PTR 'S', less, in a final
     thirteenth payroll ('D', TIPODECIMO 'F') with PARAMS_SYSTEM.DESCONTOS_13_PARC1
     'S', the advance deducted (DSP_DT);
   - PATRONAL: BASE_INSS x INSS_EMPRESA / 100; OUTRAS: BASE_INSS x PERC_OUTRAS_INSS / 100;
   - RAT: that base of bond types with DESC_RAT 'S', x RAT x FAP / 100;
   - SAL_FAM, LIC_MAT: family allowance and maternity pay paid (PRO_SF, PRO_LM);
   - AGENTE_NOCIVO: LIQ_AGENTE x 6, 9 or 12 % by the bond's exposure
     (AGENT_NOCIV '02'/'06', '03'/'07', '04'/'08'; any other code nothing);
   - EMPREGADOS: the employees' INSS withheld (DSP_INSS), of any bond type.
   Own scheme (REG_PREV '2', or '3' when the bond opted for it, OPT_PM 'S'):
   - BASE_PM: LIQ_PM; when it is above 0 and the bond has a fixed base
     (FIXAR_BASE_PM 'S', BASE_PM above 0), that base instead; for a retired bond
     (APOSENTADO 'S') only the part of LIQ_PM above the general scheme's
     ceiling, TETOMAX x 100 / 11 of the INSS table in force (its rows of the
     greatest validity not after the competence; none: no ceiling), never below 0;
   - BASE_PM13, the thirteenth computed on its own base: the base the
     calculation recorded (BASE_PM_CALCULO), else BASE_PM;
   - PATRONAL_PM, RESERVA_PM (PATRONAL_PM13, RESERVA_PM13 on BASE_PM13): the
     base x PERC_PMSS / 100 and x PM_FUND_RESERVA / 100, for bond types with
     DESC_PTR 'S';
   - SAL_FAM_PM, LIC_MAT_PM, AUX_DOENCA: family allowance, maternity pay and
     sick aid paid (PRO_SF, PRO_LM, PRO_XD);
   - EMPREGADOS_PM: the own-scheme contributions withheld (DSP_PM), of any bond type.
   The entity's rates and the configuration are read once a statement (their
   subqueries depend on no row); the rest once a bond. */
CREATE VIEW FOLHA_CONTRIBUICOES (MATRICULA, CD_FUNCIONA, ANO_REF, MES_REF, TIPOFOLHA, TIPODECIMO, VINCULO, CD_ORGAO,
                                 CD_SETOR, CD_FONTE, CD_LOTA, CD_CARGO, CD_DEPTO, CD_UNID_ORC, BASE_INSS, PATRONAL,
                                 OUTRAS, RAT, SAL_FAM, LIC_MAT, EMPREGADOS, AGENTE_NOCIVO, BASE_PM, PATRONAL_PM,
                                 RESERVA_PM, BASE_PM13, PATRONAL_PM13, RESERVA_PM13, SAL_FAM_PM, AUX_DOENCA,
                                 LIC_MAT_PM, EMPREGADOS_PM) AS
SELECT B.MATRICULA, B.CD_FUNCIONA, B.ANO_REF, B.MES_REF, B.TIPOFOLHA, B.TIPODECIMO, B.VINCULO, B.CD_ORGAO,
       B.CD_SETOR, B.CD_FONTE, B.CD_LOTA, B.CD_CARGO, B.CD_DEPTO, B.CD_UNID_ORC,
       B.BASE_INSS,
       CAST(B.BASE_INSS * B.INSS_EMPRESA * 0.01 AS NUMERIC(18, 4)),
       CAST(B.BASE_INSS * B.PERC_OUTRAS_INSS * 0.01 AS NUMERIC(18, 4)),
       CAST(B.BASE_RAT * B.RAT * B.FAP * 0.01 AS NUMERIC(18, 4)),
       B.SAL_FAM, B.LIC_MAT, B.EMPREGADOS,
       CAST(B.LIQ_AGENTE * B.PERC_AGENTE AS NUMERIC(18, 4)),
       B.BASE_PM,
       CAST(B.BASE_PM * B.PERC_PMSS * 0.01 AS NUMERIC(18, 4)),
       CAST(B.BASE_PM * B.PM_FUND_RESERVA * 0.01 AS NUMERIC(18, 4)),
       B.BASE_PM13,
       CAST(B.BASE_PM13 * B.PERC_PMSS * 0.01 AS NUMERIC(18, 4)),
       CAST(B.BASE_PM13 * B.PM_FUND_RESERVA * 0.01 AS NUMERIC(18, 4)),
       B.SAL_FAM_PM, B.AUX_DOENCA, B.LIC_MAT_PM, B.EMPREGADOS_PM
FROM (
  SELECT A.MATRICULA, A.CD_FUNCIONA, A.ANO_REF, A.MES_REF, A.TIPOFOLHA, A.TIPODECIMO, A.VINCULO, A.CD_ORGAO,
         A.CD_SETOR, A.CD_FONTE, A.CD_LOTA, A.CD_CARGO, A.CD_DEPTO, A.CD_UNID_ORC,
         IIF(A.GERAL = 1 AND A.PTR = 1, A.LIQ_INSS - A.DEDUCAO_13, 0) AS BASE_INSS,
         IIF(A.GERAL = 1 AND A.COM_RAT = 1, A.LIQ_INSS - A.DEDUCAO_13, 0) AS BASE_RAT,
         IIF(A.GERAL = 1, A.LIQ_AGENTE, 0) AS LIQ_AGENTE, A.PERC_AGENTE,
         IIF(A.GERAL = 1, A.PRO_SF, 0) AS SAL_FAM,
         IIF(A.GERAL = 1, A.PRO_LM, 0) AS LIC_MAT,
         A.DSP_INSS AS EMPREGADOS,
         A.BASE_PM,
         IIF(A.PROPRIO = 1, COALESCE(A.BASE_PM_CALCULO, A.BASE_PM), 0) AS BASE_PM13,
         IIF(A.PROPRIO = 1, A.PRO_SF, 0) AS SAL_FAM_PM,
         IIF(A.PROPRIO = 1, A.PRO_XD, 0) AS AUX_DOENCA,
         IIF(A.PROPRIO = 1, A.PRO_LM, 0) AS LIC_MAT_PM,
         A.DSP_PM AS EMPREGADOS_PM,
         A.INSS_EMPRESA, A.RAT, A.FAP, A.PERC_OUTRAS_INSS,
         IIF(A.PTR = 1, A.PERC_PMSS, 0) AS PERC_PMSS,
         IIF(A.PTR = 1, A.PM_FUND_RESERVA, 0) AS PM_FUND_RESERVA
  FROM (
    SELECT S.MATRICULA, L.CD_FUNCIONA, S.ANO_REF, S.MES_REF, S.TIPOFOLHA, L.TIPODECIMO, L.VINCULO, L.CD_ORGAO,
           L.CD_SETOR, L.CD_FONTE, L.CD_LOTA, L.CD_CARGO, L.CD_DEPTO, L.CD_UNID_ORC,
           S.LIQ_INSS, S.LIQ_AGENTE, S.BASE_PM_CALCULO, S.DSP_INSS, S.DSP_PM, S.PRO_SF, S.PRO_LM, S.PRO_XD,
           IIF(V.REG_PREV = '1', 1, 0) AS GERAL,
           IIF(V.REG_PREV = '2' OR (V.REG_PREV = '3' AND VF.OPT_PM = 'S'), 1, 0) AS PROPRIO,
           IIF(V.DESC_PTR = 'S', 1, 0) AS PTR,
           IIF(V.DESC_RAT = 'S', 1, 0) AS COM_RAT,
           IIF(S.TIPOFOLHA = 'D' AND L.TIPODECIMO = 'F'
               AND (SELECT FIRST 1 C.DESCONTOS_13_PARC1 FROM PARAMS_SYSTEM C ORDER BY C.CODIGO) = 'S',
               S.DSP_DT, 0) AS DEDUCAO_13,
           CASE WHEN VF.AGENT_NOCIV IN ('02', '06') THEN 0.06 WHEN VF.AGENT_NOCIV IN ('03', '07') THEN 0.09
                WHEN VF.AGENT_NOCIV IN ('04', '08') THEN 0.12 ELSE 0 END AS PERC_AGENTE,
           CAST(CASE
             WHEN NOT (V.REG_PREV = '2' OR (V.REG_PREV = '3' AND VF.OPT_PM = 'S')) THEN 0
             WHEN VF.APOSENTADO = 'S' THEN MAXVALUE(S.LIQ_PM - COALESCE((
                    SELECT FIRST 1 CAST(T.TETOMAX AS NUMERIC(18, 4)) * 100 / 11 FROM INSS_DESC_PREV T
                    WHERE T.ANO_VIRG || T.MES_VIRG = (SELECT MAX(T2.ANO_VIRG || T2.MES_VIRG) FROM INSS_DESC_PREV T2
                                                      WHERE T2.ANO_VIRG || T2.MES_VIRG <= S.ANO_REF || S.MES_REF)
                    ORDER BY T.CODIGO), 0), 0)
             WHEN VF.FIXAR_BASE_PM = 'S' AND VF.BASE_PM > 0 AND S.LIQ_PM > 0 THEN VF.BASE_PM
             ELSE S.LIQ_PM END AS NUMERIC(18, 4)) AS BASE_PM,
           COALESCE((SELECT FIRST 1 E.INSS_EMPRESA FROM ENTIDADE E WHERE E.ENT_PADRAO = 'S' ORDER BY E.CODIGO), 0)
             AS INSS_EMPRESA,
           COALESCE((SELECT FIRST 1 E.RAT FROM ENTIDADE E WHERE E.ENT_PADRAO = 'S' ORDER BY E.CODIGO), 0) AS RAT,
           IIF(R.FAP > 0, R.FAP, 1) AS FAP,
           COALESCE(R.PERC_OUTRAS_INSS, 0) AS PERC_OUTRAS_INSS,
           COALESCE(R.PERC_PMSS, 0) AS PERC_PMSS,
           COALESCE(R.PM_FUND_RESERVA, 0) AS PM_FUND_RESERVA
    FROM FOLHA_SOMAS_CONTRIBUICAO S
    JOIN FOLHA L ON L.CODIGO = S.CODIGO
    LEFT JOIN VINCULOS V ON V.CODIGO = L.VINCULO
    LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = S.MATRICULA
    LEFT JOIN FAP_COMPETENCIA R ON R.ANO = S.ANO_REF AND R.MES = S.MES_REF
  ) A
) B;

SET TERM ^ ;

/* The general scheme's amounts of a bond's payroll spread into rows, one per
   kind with an amount other than 0, in the order of the parameters. The row
   views join it to FOLHA_CONTRIBUICOES, so each amount is worked out once a bond
   however many rows it becomes. */
CREATE PROCEDURE TIPOS_CONTRIBUICAO_GPS (BASE_INSS NUMERIC(18, 4), PATRONAL NUMERIC(18, 4), OUTRAS NUMERIC(18, 4),
                                         RAT NUMERIC(18, 4), SAL_FAM NUMERIC(18, 4), LIC_MAT NUMERIC(18, 4),
                                         EMPREGADOS NUMERIC(18, 4), AGENTE_NOCIVO NUMERIC(18, 4))
RETURNS (TIPO VARCHAR(13), VALOR NUMERIC(18, 4))
AS
BEGIN
  IF (BASE_INSS <> 0) THEN BEGIN TIPO = 'BASE_INSS'; VALOR = BASE_INSS; SUSPEND; END
  IF (PATRONAL <> 0) THEN BEGIN TIPO = 'PATRONAL'; VALOR = PATRONAL; SUSPEND; END
  IF (OUTRAS <> 0) THEN BEGIN TIPO = 'OUTRAS'; VALOR = OUTRAS; SUSPEND; END
  IF (RAT <> 0) THEN BEGIN TIPO = 'RAT'; VALOR = RAT; SUSPEND; END
  IF (SAL_FAM <> 0) THEN BEGIN TIPO = 'SAL_FAM'; VALOR = SAL_FAM; SUSPEND; END
  IF (LIC_MAT <> 0) THEN BEGIN TIPO = 'LIC_MAT'; VALOR = LIC_MAT; SUSPEND; END
  IF (EMPREGADOS <> 0) THEN BEGIN TIPO = 'EMPREGADOS'; VALOR = EMPREGADOS; SUSPEND; END
  IF (AGENTE_NOCIVO <> 0) THEN BEGIN TIPO = 'AGENTE_NOCIVO'; VALOR = AGENTE_NOCIVO; SUSPEND; END
END^

/* The own scheme's amounts of a bond's payroll spread into rows, as
   TIPOS_CONTRIBUICAO_GPS does the general scheme's. */
CREATE PROCEDURE TIPOS_CONTRIBUICAO_GPM (BASE_PM NUMERIC(18, 4), PATRONAL_PM NUMERIC(18, 4),
                                         RESERVA_PM NUMERIC(18, 4), SAL_FAM_PM NUMERIC(18, 4),
                                         AUX_DOENCA NUMERIC(18, 4), LIC_MAT_PM NUMERIC(18, 4),
                                         EMPREGADOS_PM NUMERIC(18, 4))
RETURNS (TIPO VARCHAR(13), VALOR NUMERIC(18, 4))
AS
BEGIN
  IF (BASE_PM <> 0) THEN BEGIN TIPO = 'BASE_PM'; VALOR = BASE_PM; SUSPEND; END
  IF (PATRONAL_PM <> 0) THEN BEGIN TIPO = 'PATRONAL_PM'; VALOR = PATRONAL_PM; SUSPEND; END
  IF (RESERVA_PM <> 0) THEN BEGIN TIPO = 'RESERVA_PM'; VALOR = RESERVA_PM; SUSPEND; END
  IF (SAL_FAM_PM <> 0) THEN BEGIN TIPO = 'SAL_FAM_PM'; VALOR = SAL_FAM_PM; SUSPEND; END
  IF (AUX_DOENCA <> 0) THEN BEGIN TIPO = 'AUX_DOENCA'; VALOR = AUX_DOENCA; SUSPEND; END
  IF (LIC_MAT_PM <> 0) THEN BEGIN TIPO = 'LIC_MAT_PM'; VALOR = LIC_MAT_PM; SUSPEND; END
  IF (EMPREGADOS_PM <> 0) THEN BEGIN TIPO = 'EMPREGADOS_PM'; VALOR = EMPREGADOS_PM; SUSPEND; END
END^

SET TERM ; ^

/* The general scheme's contribution amounts (FOLHA_CONTRIBUICOES), one row per
   bond, payroll and kind (TIPO) whose amount (VALOR) is not 0: BASE_INSS,
   PATRONAL, OUTRAS, RAT, SAL_FAM, LIC_MAT, EMPREGADOS, AGENTE_NOCIVO. With the
   bond's person, competence, payroll type, thirteenth kind, bond type and
   structure codes, so the pay-row filters over the alias F apply. Read by the
   GPS guide, the summaries and the SIM totals. */
CREATE VIEW VIEW_DADOS_GPS (MATRICULA, CD_FUNCIONA, ANO_REF, MES_REF, TIPOFOLHA, TIPODECIMO, VINCULO, CD_ORGAO, CD_SETOR,
                            CD_FONTE, CD_LOTA, CD_CARGO, CD_DEPTO, CD_UNID_ORC, TIPO, VALOR) AS
SELECT C.MATRICULA, C.CD_FUNCIONA, C.ANO_REF, C.MES_REF, C.TIPOFOLHA, C.TIPODECIMO, C.VINCULO, C.CD_ORGAO, C.CD_SETOR,
       C.CD_FONTE, C.CD_LOTA, C.CD_CARGO, C.CD_DEPTO, C.CD_UNID_ORC, T.TIPO, T.VALOR
FROM FOLHA_CONTRIBUICOES C
LEFT JOIN TIPOS_CONTRIBUICAO_GPS(C.BASE_INSS, C.PATRONAL, C.OUTRAS, C.RAT, C.SAL_FAM, C.LIC_MAT, C.EMPREGADOS,
                                 C.AGENTE_NOCIVO) T ON 1 = 1
WHERE T.TIPO IS NOT NULL;

/* The own scheme's contribution amounts, as VIEW_DADOS_GPS: BASE_PM,
   PATRONAL_PM, RESERVA_PM, SAL_FAM_PM, AUX_DOENCA, LIC_MAT_PM, EMPREGADOS_PM.
   Read by the GPM guide, the SIM totals and the IPM contribution list. */
CREATE VIEW VIEW_DADOS_GPM (MATRICULA, CD_FUNCIONA, ANO_REF, MES_REF, TIPOFOLHA, TIPODECIMO, VINCULO, CD_ORGAO, CD_SETOR,
                            CD_FONTE, CD_LOTA, CD_CARGO, CD_DEPTO, CD_UNID_ORC, TIPO, VALOR) AS
SELECT C.MATRICULA, C.CD_FUNCIONA, C.ANO_REF, C.MES_REF, C.TIPOFOLHA, C.TIPODECIMO, C.VINCULO, C.CD_ORGAO, C.CD_SETOR,
       C.CD_FONTE, C.CD_LOTA, C.CD_CARGO, C.CD_DEPTO, C.CD_UNID_ORC, T.TIPO, T.VALOR
FROM FOLHA_CONTRIBUICOES C
LEFT JOIN TIPOS_CONTRIBUICAO_GPM(C.BASE_PM, C.PATRONAL_PM, C.RESERVA_PM, C.SAL_FAM_PM, C.AUX_DOENCA, C.LIC_MAT_PM,
                                 C.EMPREGADOS_PM) T ON 1 = 1
WHERE T.TIPO IS NOT NULL;

/* VIEW_DADOS_GPM of the thirteenth-salary payrolls ('D') with the thirteenth
   computed on its own base: BASE_PM, PATRONAL_PM and RESERVA_PM are BASE_PM13
   and its shares. Read in place of VIEW_DADOS_GPM for a final thirteenth when
   PARAMS_SYSTEM.BASE_PMSS13 is 'S'. */
CREATE VIEW VIEW_DADOS_GPM13 (MATRICULA, CD_FUNCIONA, ANO_REF, MES_REF, TIPOFOLHA, TIPODECIMO, VINCULO, CD_ORGAO, CD_SETOR,
                            CD_FONTE, CD_LOTA, CD_CARGO, CD_DEPTO, CD_UNID_ORC, TIPO, VALOR) AS
SELECT C.MATRICULA, C.CD_FUNCIONA, C.ANO_REF, C.MES_REF, C.TIPOFOLHA, C.TIPODECIMO, C.VINCULO, C.CD_ORGAO, C.CD_SETOR,
       C.CD_FONTE, C.CD_LOTA, C.CD_CARGO, C.CD_DEPTO, C.CD_UNID_ORC, T.TIPO, T.VALOR
FROM FOLHA_CONTRIBUICOES C
LEFT JOIN TIPOS_CONTRIBUICAO_GPM(C.BASE_PM13, C.PATRONAL_PM13, C.RESERVA_PM13, C.SAL_FAM_PM, C.AUX_DOENCA,
                                 C.LIC_MAT_PM, C.EMPREGADOS_PM) T ON 1 = 1
WHERE C.TIPOFOLHA = 'D' AND T.TIPO IS NOT NULL;

/* A bond's totals in one payroll: BRUTO the credits and LIQUIDO the credits less
   the debits, both over the rows whose event counts in net pay (ACUM_LIQUIDO 'S'),
   the rule of the pay-row store's net pay, by the payroll's own copy of the event
   flags (PROVENTOS_HISTORICOS) where it has one for the event, else by the
   register's, as the payslip counts them: an event changed after the payroll
   leaves its totals as they were. INSS, PM and IRRF the debits of the rows of
   category 'IN', 'PM' and 'IR' (the bond's INSS, own-scheme contribution and
   income tax); BASE_INSS and BASE_PM the bond's contribution bases as the GPS
   and GPM views give them (0 when they give none). Read by the rescission term
   and the listing of persons with several bonds. The outer joins keep FOLHA the
   driving table, so a bond's totals are read through its index (a row without an
   event counts in none of BRUTO and LIQUIDO); the bases are worked out only for
   a reader that reads them. */
CREATE VIEW TOTAIS_FOLHA (MATRICULA, ANO, MES, TIPOFOLHA, BRUTO, LIQUIDO, BASE_INSS, BASE_PM, INSS, PM, IRRF) AS
SELECT T.MATRICULA, T.ANO_REF, T.MES_REF, T.TIPOFOLHA, T.BRUTO, T.LIQUIDO,
       COALESCE((SELECT SUM(G.VALOR) FROM VIEW_DADOS_GPS G
                 WHERE G.MATRICULA = T.MATRICULA AND G.ANO_REF = T.ANO_REF AND G.MES_REF = T.MES_REF
                   AND G.TIPOFOLHA = T.TIPOFOLHA AND G.TIPO = 'BASE_INSS'), 0),
       COALESCE((SELECT SUM(G.VALOR) FROM VIEW_DADOS_GPM G
                 WHERE G.MATRICULA = T.MATRICULA AND G.ANO_REF = T.ANO_REF AND G.MES_REF = T.MES_REF
                   AND G.TIPOFOLHA = T.TIPOFOLHA AND G.TIPO = 'BASE_PM'), 0),
       T.INSS, T.PM, T.IRRF
FROM (
  SELECT F.MATRICULA, F.ANO_REF, F.MES_REF, F.TIPOFOLHA,
         SUM(CASE WHEN COALESCE(H.ACUM_LIQUIDO, P.ACUM_LIQUIDO) = 'S' THEN COALESCE(F.VL_TOTAL_PRO, 0) ELSE 0 END)
           AS BRUTO,
         SUM(CASE WHEN COALESCE(H.ACUM_LIQUIDO, P.ACUM_LIQUIDO) = 'S'
                  THEN COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0) ELSE 0 END) AS LIQUIDO,
         SUM(IIF(F.CPROV = 'IN', COALESCE(F.VL_TOTAL_DSP, 0), 0)) AS INSS,
         SUM(IIF(F.CPROV = 'PM', COALESCE(F.VL_TOTAL_DSP, 0), 0)) AS PM,
         SUM(IIF(F.CPROV = 'IR', COALESCE(F.VL_TOTAL_DSP, 0), 0)) AS IRRF
  FROM FOLHA F
  LEFT JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO
  LEFT JOIN PROVENTOS_HISTORICOS H ON H.ANO_REF = F.ANO_REF AND H.MES_REF = F.MES_REF
                                  AND H.TIPOFOLHA = F.TIPOFOLHA AND H.CD_PROVENTO = F.CD_PROVENTO
  GROUP BY F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.MATRICULA
) T;

/* A bond's gross pay in one payroll (BRUTO of TOTAIS_FOLHA): the credits that
   count in net pay, as the payslip and the synthetic summary add them. Read by
   the customised report and the court files. */
CREATE VIEW SAL_BRUTO (MATRICULA, ANO, MES, TIPOFOLHA, SAL_BRUTO) AS
SELECT MATRICULA, ANO, MES, TIPOFOLHA, BRUTO
FROM TOTAIS_FOLHA;

/* A bond's net pay in one payroll (LIQUIDO of TOTAIS_FOLHA): the pay-row store's
   net pay, which the payslip prints. Read by the customised report. */
CREATE VIEW SAL_LIQUIDO (MATRICULA, ANO, MES, TIPOFOLHA, SAL_LIQUIDO) AS
SELECT MATRICULA, ANO, MES, TIPOFOLHA, LIQUIDO
FROM TOTAIS_FOLHA;

/* The general scheme's amounts of a bond's payroll as columns: the sums of its
   VIEW_DADOS_GPS rows by kind (0 for a kind it has no row of); a bond with no
   row there has none here. VALOR is the guide's amount, PATRONAL_INSS +
   RAT_INSS + EMPREGADOS_INSS + AGENTE_NOCIVO_INSS + OUTRAS_INSS - SAL_FAM_INSS -
   LIC_MAT_INSS; LIC_MAT and EMPREGADOS repeat LIC_MAT_INSS and EMPREGADOS_INSS.
   Read by the contributions payment report. */
CREATE VIEW VIEW_GPS (MATRICULA, CD_FUNCIONA, ANO_REF, MES_REF, TIPOFOLHA, TIPODECIMO, VINCULO, CD_ORGAO, CD_SETOR,
                            CD_FONTE, CD_LOTA, CD_CARGO, CD_DEPTO, CD_UNID_ORC, BASE_INSS, PATRONAL_INSS, OUTRAS_INSS, EMPREGADOS_INSS, RAT_INSS,
                      SAL_FAM_INSS, LIC_MAT_INSS, AGENTE_NOCIVO_INSS, VALOR, LIC_MAT, EMPREGADOS) AS
SELECT G.MATRICULA, G.CD_FUNCIONA, G.ANO_REF, G.MES_REF, G.TIPOFOLHA, G.TIPODECIMO, G.VINCULO, G.CD_ORGAO, G.CD_SETOR,
       G.CD_FONTE, G.CD_LOTA, G.CD_CARGO, G.CD_DEPTO, G.CD_UNID_ORC,
       G.BASE_INSS, G.PATRONAL, G.OUTRAS, G.EMPREGADOS, G.RAT, G.SAL_FAM, G.LIC_MAT, G.AGENTE_NOCIVO,
       G.PATRONAL + G.RAT + G.EMPREGADOS + G.AGENTE_NOCIVO + G.OUTRAS - G.SAL_FAM - G.LIC_MAT, G.LIC_MAT,
       G.EMPREGADOS
FROM (
  SELECT R.MATRICULA, MAX(R.CD_FUNCIONA) AS CD_FUNCIONA, R.ANO_REF, R.MES_REF, R.TIPOFOLHA,
         MAX(R.TIPODECIMO) AS TIPODECIMO, MAX(R.VINCULO) AS VINCULO, MAX(R.CD_ORGAO) AS CD_ORGAO,
         MAX(R.CD_SETOR) AS CD_SETOR, MAX(R.CD_FONTE) AS CD_FONTE, MAX(R.CD_LOTA) AS CD_LOTA,
         MAX(R.CD_CARGO) AS CD_CARGO, MAX(R.CD_DEPTO) AS CD_DEPTO, MAX(R.CD_UNID_ORC) AS CD_UNID_ORC,
         SUM(IIF(R.TIPO = 'BASE_INSS', R.VALOR, 0)) AS BASE_INSS,
         SUM(IIF(R.TIPO = 'PATRONAL', R.VALOR, 0)) AS PATRONAL,
         SUM(IIF(R.TIPO = 'OUTRAS', R.VALOR, 0)) AS OUTRAS,
         SUM(IIF(R.TIPO = 'EMPREGADOS', R.VALOR, 0)) AS EMPREGADOS,
         SUM(IIF(R.TIPO = 'RAT', R.VALOR, 0)) AS RAT,
         SUM(IIF(R.TIPO = 'SAL_FAM', R.VALOR, 0)) AS SAL_FAM,
         SUM(IIF(R.TIPO = 'LIC_MAT', R.VALOR, 0)) AS LIC_MAT,
         SUM(IIF(R.TIPO = 'AGENTE_NOCIVO', R.VALOR, 0)) AS AGENTE_NOCIVO
  FROM VIEW_DADOS_GPS R
  GROUP BY R.ANO_REF, R.MES_REF, R.TIPOFOLHA, R.MATRICULA
) G;

/* The own scheme's amounts of a bond's payroll as columns: the sums of its
   VIEW_DADOS_GPM rows by kind (0 for a kind it has no row of). VALOR is the
   guide's amount, PATRONAL_PM + RESERVA_PM + EMPREGADOS_PM - SAL_FAM_PM -
   LIC_MAT_PM - AUX_DOENCA; LIC_MAT and EMPREGADOS repeat LIC_MAT_PM and
   EMPREGADOS_PM. Read by the contributions payment report. */
CREATE VIEW VIEW_GPM (MATRICULA, CD_FUNCIONA, ANO_REF, MES_REF, TIPOFOLHA, TIPODECIMO, VINCULO, CD_ORGAO, CD_SETOR,
                            CD_FONTE, CD_LOTA, CD_CARGO, CD_DEPTO, CD_UNID_ORC, BASE_PM, PATRONAL_PM, RESERVA_PM, SAL_FAM_PM, AUX_DOENCA,
                      LIC_MAT_PM, EMPREGADOS_PM, VALOR, LIC_MAT, EMPREGADOS) AS
SELECT G.MATRICULA, G.CD_FUNCIONA, G.ANO_REF, G.MES_REF, G.TIPOFOLHA, G.TIPODECIMO, G.VINCULO, G.CD_ORGAO, G.CD_SETOR,
       G.CD_FONTE, G.CD_LOTA, G.CD_CARGO, G.CD_DEPTO, G.CD_UNID_ORC,
       G.BASE_PM, G.PATRONAL_PM, G.RESERVA_PM, G.SAL_FAM_PM, G.AUX_DOENCA, G.LIC_MAT_PM, G.EMPREGADOS_PM,
       G.PATRONAL_PM + G.RESERVA_PM + G.EMPREGADOS_PM - G.SAL_FAM_PM - G.LIC_MAT_PM - G.AUX_DOENCA, G.LIC_MAT_PM,
       G.EMPREGADOS_PM
FROM (
  SELECT R.MATRICULA, MAX(R.CD_FUNCIONA) AS CD_FUNCIONA, R.ANO_REF, R.MES_REF, R.TIPOFOLHA,
         MAX(R.TIPODECIMO) AS TIPODECIMO, MAX(R.VINCULO) AS VINCULO, MAX(R.CD_ORGAO) AS CD_ORGAO,
         MAX(R.CD_SETOR) AS CD_SETOR, MAX(R.CD_FONTE) AS CD_FONTE, MAX(R.CD_LOTA) AS CD_LOTA,
         MAX(R.CD_CARGO) AS CD_CARGO, MAX(R.CD_DEPTO) AS CD_DEPTO, MAX(R.CD_UNID_ORC) AS CD_UNID_ORC,
         SUM(IIF(R.TIPO = 'BASE_PM', R.VALOR, 0)) AS BASE_PM,
         SUM(IIF(R.TIPO = 'PATRONAL_PM', R.VALOR, 0)) AS PATRONAL_PM,
         SUM(IIF(R.TIPO = 'RESERVA_PM', R.VALOR, 0)) AS RESERVA_PM,
         SUM(IIF(R.TIPO = 'SAL_FAM_PM', R.VALOR, 0)) AS SAL_FAM_PM,
         SUM(IIF(R.TIPO = 'AUX_DOENCA', R.VALOR, 0)) AS AUX_DOENCA,
         SUM(IIF(R.TIPO = 'LIC_MAT_PM', R.VALOR, 0)) AS LIC_MAT_PM,
         SUM(IIF(R.TIPO = 'EMPREGADOS_PM', R.VALOR, 0)) AS EMPREGADOS_PM
  FROM VIEW_DADOS_GPM R
  GROUP BY R.ANO_REF, R.MES_REF, R.TIPOFOLHA, R.MATRICULA
) G;

SET TERM ^ ;

/* One event in the normal payrolls ('N') of two competences, one row per bond
   paid it in either: its quantity and amount (the credit or the debit of its
   rows) in the earlier competence (QTDE_INI, VL_INI) and in the later one
   (QTDE_FIM, VL_FIM), 0 where the bond has no row. Arguments: the event, the
   later month and year, the earlier month and year. The event's rows of each
   competence are read through IDX_FOLHA_PROV_COMP. Read by the event comparison. */
CREATE PROCEDURE PROCED_COMPARA_COMP (EVENTO INTEGER, MES_FIM CHAR(2), ANO_FIM CHAR(4), MES_INI CHAR(2),
                                     ANO_INI CHAR(4))
RETURNS (MATRICULA VARCHAR(8), CD_PROVENTO INTEGER, QTDE_INI NUMERIC(18, 3), VL_INI NUMERIC(18, 2),
         QTDE_FIM NUMERIC(18, 3), VL_FIM NUMERIC(18, 2))
AS
BEGIN
  CD_PROVENTO = EVENTO;
  FOR SELECT F.MATRICULA,
             SUM(IIF(F.ANO_REF = :ANO_INI AND F.MES_REF = :MES_INI, COALESCE(F.QUANTIDADE, 0), 0)),
             SUM(IIF(F.ANO_REF = :ANO_INI AND F.MES_REF = :MES_INI,
                     COALESCE(F.VL_TOTAL_PRO, 0) + COALESCE(F.VL_TOTAL_DSP, 0), 0)),
             SUM(IIF(F.ANO_REF = :ANO_FIM AND F.MES_REF = :MES_FIM, COALESCE(F.QUANTIDADE, 0), 0)),
             SUM(IIF(F.ANO_REF = :ANO_FIM AND F.MES_REF = :MES_FIM,
                     COALESCE(F.VL_TOTAL_PRO, 0) + COALESCE(F.VL_TOTAL_DSP, 0), 0))
      FROM FOLHA F
      WHERE F.CD_PROVENTO = :EVENTO AND F.TIPOFOLHA = 'N'
        AND ((F.ANO_REF = :ANO_INI AND F.MES_REF = :MES_INI) OR (F.ANO_REF = :ANO_FIM AND F.MES_REF = :MES_FIM))
      GROUP BY F.MATRICULA
      INTO :MATRICULA, :QTDE_INI, :VL_INI, :QTDE_FIM, :VL_FIM
  DO
    SUSPEND;
END^

/* A person's age in whole calendar years on a date, by the program's one rule
   (the same as FuncaoGeral::AnosCompletos): a year is complete on its
   anniversary, and an anniversary on 29 February falls on 1 March in a year
   without it; 0 when the date is not after the birth; no age (null) when either
   date is missing. One row. Read by the customised report's "Idade". */
CREATE PROCEDURE CALCULA_IDADE (DATA_NASCIMENTO DATE, DATA_REFERENCIA DATE)
RETURNS (IDADE INTEGER)
AS
DECLARE VARIABLE ANO INTEGER;
DECLARE VARIABLE ANIVERSARIO DATE;
BEGIN
  IDADE = NULL;
  IF (DATA_NASCIMENTO IS NOT NULL AND DATA_REFERENCIA IS NOT NULL) THEN
  BEGIN
    IF (DATA_REFERENCIA <= DATA_NASCIMENTO) THEN
      IDADE = 0;
    ELSE
    BEGIN
      ANO = EXTRACT(YEAR FROM DATA_REFERENCIA);
      IDADE = ANO - EXTRACT(YEAR FROM DATA_NASCIMENTO);
      IF (EXTRACT(MONTH FROM DATA_NASCIMENTO) = 2 AND EXTRACT(DAY FROM DATA_NASCIMENTO) = 29
          AND NOT (MOD(ANO, 4) = 0 AND (MOD(ANO, 100) <> 0 OR MOD(ANO, 400) = 0))) THEN
        ANIVERSARIO = CAST(ANO || '-03-01' AS DATE);
      ELSE
        ANIVERSARIO = DATEADD(IDADE YEAR TO DATA_NASCIMENTO);
      IF (ANIVERSARIO > DATA_REFERENCIA) THEN
        IDADE = IDADE - 1;
    END
  END
  SUSPEND;
END^

SET TERM ; ^
