/* DADOS_IRRF as databases made or updated before commit a1348611 had it, before the income
   statement's thirteenth of a rescission (the login's upkeep step UPD_ALTER_DADOS_IRRF replaces it).
   Extracted, not typed: git show 45f2edb1:schema/main/14_federal_irrf.sql, the whole file.
   Read only by the build's table of our own code (src/app/owncode) and its tests. */

/* The yearly income-tax figures per CPF, DIRF class and entity (the organ's
   sub-entity, else the entity in use), month ("01" to "12", "13" for the
   thirteenth salary) and kind, by the rules of the DIRF file, so that a printed
   statement agrees with the declaration:
     RENDIMENTOS     taxable income before the over-65 exemption: per month the
                     positive taxable groups (income-tax events credited, or
                     debited of category FA, no alimony event, row category not
                     IN, PE, PM or IR); month 13 the final thirteenth's group
     DED_APON        the over-65 exemption of a retired bond (the month's
                     DEP_APON of the table in force, at most the income)
     PREV_OFIC       official social security (row categories IN and PM)
     DESC_RETIDO     income tax withheld (row category IR)
     PENSAO          alimony discounted for dependants of kind 12
     DED_DEP         dependants' deduction in months with income
     DECIMO_VALOR, DECIMO_PREV, DECIMO_IRRF, DECIMO_PENSAO, DED_DEP13
                     the same figures of the thirteenth salary
   A CPF without positive taxable income in the class gets no rows at all.
   Read with SELECT ... FROM DADOS_IRRF('2024'). */
SET TERM ^ ;

CREATE OR ALTER PROCEDURE DADOS_IRRF (ANO VARCHAR(4))
RETURNS (
    TIPO          VARCHAR(15),
    CPF           VARCHAR(15),
    NOME          VARCHAR(50),
    ID_VINC_DIRF  VARCHAR(10),
    COD_ENT       INTEGER,
    ANO_REF       VARCHAR(4),
    MES_REF       VARCHAR(2),
    TOTAL         NUMERIC(18,2))
AS
  /* 1 when the person has 65 whole years at the month's end (29 February
     counts on 1 March of a common year). */
  DECLARE FUNCTION AOS_65 (NASC DATE, ANO VARCHAR(4), MES INTEGER) RETURNS INTEGER
  AS
    DECLARE VARIABLE FIM DATE;
    DECLARE VARIABLE ANOS INTEGER;
    DECLARE VARIABLE ANIV DATE;
  BEGIN
    IF (NASC IS NULL) THEN RETURN 0;
    FIM = DATEADD(-1 DAY TO DATEADD(1 MONTH TO CAST(ANO || '-' || MES || '-1' AS DATE)));
    IF (FIM <= NASC) THEN RETURN 0;
    ANOS = EXTRACT(YEAR FROM FIM) - EXTRACT(YEAR FROM NASC);
    ANIV = DATEADD(ANOS YEAR TO NASC);
    IF (EXTRACT(MONTH FROM NASC) = 2 AND EXTRACT(DAY FROM NASC) = 29 AND EXTRACT(DAY FROM ANIV) = 28) THEN
      ANIV = DATEADD(1 DAY TO ANIV);
    IF (ANIV > FIM) THEN ANOS = ANOS - 1;
    RETURN CASE WHEN ANOS >= 65 THEN 1 ELSE 0 END;
  END

  /* The income-tax table in force in the month: the latest validity not after
     it, the lowest code among equal ones. */
  DECLARE PROCEDURE TABELA (ANO VARCHAR(4), MES INTEGER) RETURNS (DED_DEP NUMERIC(18,2), DEP_APON NUMERIC(18,2))
  AS
  BEGIN
    DED_DEP = 0;
    DEP_APON = 0;
    SELECT FIRST 1 DED_DEP, DEP_APON FROM PIRRF
      WHERE ANO_VIRG || MES_VIRG <= :ANO || LPAD(:MES, 2, '0')
      ORDER BY ANO_VIRG || MES_VIRG DESC, COD_TAB
      INTO :DED_DEP, :DEP_APON;
  END

  /* The taxable groups of a CPF in a class and entity: income-tax events
     credited, or debited of category FA, no alimony event, row category not IN,
     PE, PM or IR; per person, bond's retirement, month, kind of payroll and
     kind of thirteenth. POS is the month, 13 for the thirteenth, 0 for others. */
  DECLARE PROCEDURE GRUPOS (CPF VARCHAR(15), CLASSE INTEGER, ANO VARCHAR(4), ENT_PADRAO INTEGER, COD_ENT INTEGER)
  RETURNS (POS INTEGER, MES INTEGER, FINAL INTEGER, PESSOA INTEGER, DIF NUMERIC(18,2))
  AS
  BEGIN
    FOR SELECT CASE WHEN T.COD_TIPO_TCM = 'D' THEN 13
                    WHEN T.COD_TIPO_TCM IN ('N', 'C', 'O') AND F.MES_REF BETWEEN '01' AND '12'
                    THEN CAST(F.MES_REF AS INTEGER) ELSE 0 END,
               CAST(F.MES_REF AS INTEGER),
               CASE WHEN F.TIPODECIMO = 'F' AND T.TIPO_DECIMO = 'F' THEN 1 ELSE 0 END,
               P.MATRICULA, COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0)
        FROM FUNCIONARIO P
        JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = P.MATRICULA
        JOIN VINCULOS V ON V.CODIGO = VF.VINCULO
        JOIN FOLHA F ON F.MATRICULA = VF.MATRICULA
        JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO
        JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO
        JOIN TIPOS_FOLHA T ON T.COD_TIPO = F.TIPOFOLHA AND T.TIPO_DECIMO IN ('N', 'F')
        WHERE P.CPF = :CPF AND V.VINCULO_DIRF = :CLASSE AND F.ANO_REF = :ANO
          AND COALESCE(O.CD_SUBENT, :ENT_PADRAO) IS NOT DISTINCT FROM :COD_ENT
          AND PR.IR = 'S' AND (PR.TIPO = '+' OR (PR.TIPO = '-' AND PR.CPROV = 'FA'))
          AND PR.PENSAO_ALIMENTICIA <> 'S' AND F.CPROV NOT IN ('IN', 'PM', 'IR', 'PE')
        GROUP BY P.MATRICULA, VF.APOSENTADO, F.MES_REF, T.COD_TIPO_TCM, F.TIPODECIMO, T.TIPO_DECIMO
        INTO :POS, :MES, :FINAL, :PESSOA, :DIF
    DO
      SUSPEND;
  END

  DECLARE VARIABLE ENT_PADRAO INTEGER;
  DECLARE VARIABLE CLASSE INTEGER;
  DECLARE VARIABLE PESSOA INTEGER;
  DECLARE VARIABLE APOSENTADO INTEGER;
  DECLARE VARIABLE NASC DATE;
  DECLARE VARIABLE DEPS INTEGER;
  DECLARE VARIABLE MES INTEGER;
  DECLARE VARIABLE POS INTEGER;
  DECLARE VARIABLE RENDA NUMERIC(18,2);
  DECLARE VARIABLE DEP_APON NUMERIC(18,2);
  DECLARE VARIABLE DED_DEP NUMERIC(18,2);
  DECLARE VARIABLE CPROV VARCHAR(2);
BEGIN
  ANO_REF = ANO;
  ENT_PADRAO = (SELECT FIRST 1 CODIGO FROM ENTIDADE WHERE ENT_PADRAO = 'S' ORDER BY CODIGO);
  FOR SELECT VD.CODIGO, VD.ID_VINC_DIRF, COALESCE(O.CD_SUBENT, :ENT_PADRAO), P.CPF, MIN(P.MATRICULA),
             MAX(CASE WHEN VF.APOSENTADO = 'S' THEN 1 ELSE 0 END)
      FROM FOLHA F
      JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA
      JOIN VINCULOS V ON V.CODIGO = VF.VINCULO
      JOIN VINCULOS_DIRF VD ON VD.CODIGO = V.VINCULO_DIRF
      JOIN FUNCIONARIO P ON P.MATRICULA = VF.CD_FUNCIONA
      JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO
      WHERE F.ANO_REF = :ANO
      GROUP BY VD.CODIGO, VD.ID_VINC_DIRF, 3, P.CPF
      ORDER BY VD.ID_VINC_DIRF, VD.CODIGO, 3, P.CPF
      INTO :CLASSE, :ID_VINC_DIRF, :COD_ENT, :CPF, :PESSOA, :APOSENTADO
  DO BEGIN
    /* Without positive taxable income the CPF has no figures in the class. */
    IF (EXISTS (SELECT 1 FROM GRUPOS(:CPF, :CLASSE, :ANO, :ENT_PADRAO, :COD_ENT) WHERE DIF > 0)) THEN
    BEGIN
      SELECT NOME, DATANASC FROM FUNCIONARIO WHERE MATRICULA = :PESSOA INTO :NOME, :NASC;
      DEPS = (SELECT COUNT(*) FROM DEPENDENTES D JOIN FUNCIONARIO P ON P.MATRICULA = D.COD_FUNCIO
              WHERE P.CPF = :CPF AND D.IRRF = 'S');

      /* Months 1 to 12: the positive groups add up; then the over-65
         exemption of a retired bond and the dependants of a month with income. */
      FOR SELECT POS, SUM(DIF) FROM GRUPOS(:CPF, :CLASSE, :ANO, :ENT_PADRAO, :COD_ENT)
          WHERE DIF > 0 AND POS BETWEEN 1 AND 12 GROUP BY POS ORDER BY POS
          INTO :POS, :RENDA
      DO BEGIN
        MES_REF = LPAD(POS, 2, '0');
        TIPO = 'RENDIMENTOS'; TOTAL = RENDA; SUSPEND;
        EXECUTE PROCEDURE TABELA(:ANO, :POS) RETURNING_VALUES :DED_DEP, :DEP_APON;
        IF (APOSENTADO = 1 AND AOS_65(NASC, ANO, POS) = 1) THEN
        BEGIN
          TIPO = 'DED_APON'; TOTAL = MINVALUE(RENDA, DEP_APON); SUSPEND;
          RENDA = MAXVALUE(RENDA - DEP_APON, 0);
        END
        IF (DEPS > 0 AND RENDA > 0) THEN
        BEGIN
          TIPO = 'DED_DEP'; TOTAL = DED_DEP * DEPS; SUSPEND;
        END
      END

      /* The final thirteenth: its positive group, less the over-65 exemption
         of its month; the dependants of its month. */
      MES_REF = '13';
      FOR SELECT FIRST 1 MES, DIF FROM GRUPOS(:CPF, :CLASSE, :ANO, :ENT_PADRAO, :COD_ENT)
          WHERE DIF > 0 AND POS = 13 AND FINAL = 1 ORDER BY PESSOA DESC
          INTO :MES, :RENDA
      DO BEGIN
        IF (MES BETWEEN 1 AND 12) THEN
        BEGIN
          EXECUTE PROCEDURE TABELA(:ANO, :MES) RETURNING_VALUES :DED_DEP, :DEP_APON;
          IF (APOSENTADO = 1 AND AOS_65(NASC, ANO, MES) = 1) THEN
            RENDA = MAXVALUE(RENDA - DEP_APON, 0);
          IF (RENDA > 0) THEN
          BEGIN
            TIPO = 'DECIMO_VALOR'; TOTAL = RENDA; SUSPEND;
            IF (DEPS > 0) THEN
            BEGIN
              TIPO = 'DED_DEP13'; TOTAL = DED_DEP * DEPS; SUSPEND;
            END
          END
        END
      END

      /* Official social security and income tax withheld. */
      FOR SELECT CASE WHEN T.COD_TIPO_TCM = 'D' THEN 13 ELSE CAST(F.MES_REF AS INTEGER) END,
                 CASE WHEN F.CPROV = 'IR' THEN 'IR' ELSE 'IN' END, COALESCE(SUM(F.VL_TOTAL_DSP), 0)
          FROM FUNCIONARIO P
          JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = P.MATRICULA
          JOIN VINCULOS V ON V.CODIGO = VF.VINCULO
          JOIN FOLHA F ON F.MATRICULA = VF.MATRICULA
          JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO
          JOIN TIPOS_FOLHA T ON T.COD_TIPO = F.TIPOFOLHA AND T.TIPO_DECIMO IN ('N', 'F')
          WHERE P.CPF = :CPF AND V.VINCULO_DIRF = :CLASSE AND F.ANO_REF = :ANO
            AND COALESCE(O.CD_SUBENT, :ENT_PADRAO) IS NOT DISTINCT FROM :COD_ENT AND F.CPROV IN ('IN', 'PM', 'IR')
            AND (T.COD_TIPO_TCM = 'D' OR (T.COD_TIPO_TCM IN ('N', 'C', 'O') AND F.MES_REF BETWEEN '01' AND '12'))
          GROUP BY 1, 2
          INTO :POS, :CPROV, :RENDA
      DO BEGIN
        MES_REF = LPAD(POS, 2, '0');
        TIPO = TRIM(CASE WHEN POS = 13 THEN CASE WHEN CPROV = 'IR' THEN 'DECIMO_IRRF' ELSE 'DECIMO_PREV' END
                         ELSE CASE WHEN CPROV = 'IR' THEN 'DESC_RETIDO' ELSE 'PREV_OFIC' END END);
        TOTAL = RENDA;
        SUSPEND;
      END

      /* Alimony discounted for dependants of kind 12. */
      FOR SELECT CASE WHEN T.COD_TIPO_TCM = 'D' THEN 13 ELSE CAST(F.MES_REF AS INTEGER) END, COALESCE(SUM(F.VL_TOTAL_DSP), 0)
          FROM FUNCIONARIO P
          JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = P.MATRICULA
          JOIN VINCULOS V ON V.CODIGO = VF.VINCULO
          JOIN FOLHA F ON F.MATRICULA = VF.MATRICULA
          JOIN DEPENDENTES D ON D.CD_DESCONTO = F.CD_PROVENTO AND D.COD_FUNCIO = F.CD_FUNCIONA
          JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO
          JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO
          JOIN TIPOS_FOLHA T ON T.COD_TIPO = F.TIPOFOLHA AND T.TIPO_DECIMO IN ('N', 'F')
          WHERE P.CPF = :CPF AND V.VINCULO_DIRF = :CLASSE AND F.ANO_REF = :ANO
            AND COALESCE(O.CD_SUBENT, :ENT_PADRAO) IS NOT DISTINCT FROM :COD_ENT AND D.TIPO_DEP = '12'
            AND PR.PENSAO_ALIMENTICIA = 'S' AND F.CD_FUNCIONA = P.MATRICULA
            AND (T.COD_TIPO_TCM = 'D' OR (T.COD_TIPO_TCM IN ('N', 'C', 'O') AND F.MES_REF BETWEEN '01' AND '12'))
          GROUP BY 1
          INTO :POS, :RENDA
      DO BEGIN
        MES_REF = LPAD(POS, 2, '0');
        TIPO = TRIM(CASE WHEN POS = 13 THEN 'DECIMO_PENSAO' ELSE 'PENSAO' END);
        TOTAL = RENDA;
        SUSPEND;
      END
    END
  END
END^

SET TERM ; ^
