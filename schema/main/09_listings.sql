/* Payroll listings: employer rates per competence. */

/* Employer rates of one competence, read by every report that prints employer charges;
   typed on their register and carried into a new competence by its opening. Rates are
   percentages, FAP a multiplier. */
CREATE TABLE FAP_COMPETENCIA (
    ANO               CHAR(4) NOT NULL,
    MES               CHAR(2) NOT NULL,
    FAP               NUMERIC(9,4),
    RAT               NUMERIC(9,4),
    INSS_EMPRESA      NUMERIC(9,4),
    PERC_OUTRAS_INSS  NUMERIC(9,4),
    PERC_PMSS         NUMERIC(9,4),
    PM_FUND_RESERVA   NUMERIC(9,4),
    CONSTRAINT PK_FAP_COMPETENCIA PRIMARY KEY (ANO, MES)
);
