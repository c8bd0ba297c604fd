/*
 * Gives a competence its employer rates by trying the sources in a fixed order and returning at
 * the first that serves: its own row, the latest earlier row, then the entity marked as default.
 * The order keeps rates already registered ahead of the entity's. The result tells the caller
 * which source was used.
 */
#include "calculation/AliquotasCompetencia.h"

namespace calculation {

AliquotasPreparadas prepararAliquotasPatronais(db::Transaction& tx, const QString& ano, const QString& mes)
{
    AliquotasPreparadas r;
    const std::vector<std::pair<QString, db::Value>> competencia = {{QStringLiteral("ANO"), ano},
                                                                     {QStringLiteral("MES"), mes}};
    // The constant comes back null only when there is no row; returning here keeps a repeated call
    // from inserting a second one.
    if (!db::scalar(tx, QStringLiteral("SELECT 1 FROM FAP_COMPETENCIA WHERE ANO = :ANO AND MES = :MES"), competencia)
             .isNull()) {
        r.origem = OrigemAliquotas::Existente;
        return r;
    }
    // Year and month are joined and compared as text, so `mes` needs its leading zero. Gaps are
    // skipped: for 202403 with rows only up to 202311, the answer is 202311.
    const db::Value anterior = db::scalar(
        tx, QStringLiteral("SELECT MAX(ANO || MES) FROM FAP_COMPETENCIA WHERE ANO || MES < :COMP"),
        {{QStringLiteral("COMP"), ano + mes}});
    if (!anterior.isNull()) {
        const QString de = anterior.toString();
        // The copy is made inside the database, so a null rate stays null.
        tx.execute(QStringLiteral("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_OUTRAS_INSS, "
                                  "PERC_PMSS, PM_FUND_RESERVA) SELECT :ANO, :MES, FAP, RAT, INSS_EMPRESA, "
                                  "PERC_OUTRAS_INSS, PERC_PMSS, PM_FUND_RESERVA FROM FAP_COMPETENCIA "
                                  "WHERE ANO = :ANO_DE AND MES = :MES_DE"),
                   {{QStringLiteral("ANO"), ano},
                    {QStringLiteral("MES"), mes},
                    {QStringLiteral("ANO_DE"), de.left(4)},
                    {QStringLiteral("MES_DE"), de.mid(4, 2)}});
        r.origem = OrigemAliquotas::Copiada;
        r.de = de;
        return r;
    }
    // The first competence: the entity's rates are where the operator typed them first.
    const std::int64_t n = tx.execute(
        QStringLiteral("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_OUTRAS_INSS, PERC_PMSS, "
                       "PM_FUND_RESERVA) SELECT FIRST 1 :ANO, :MES, "
                       "CASE WHEN E.FAP BETWEEN 0.5 AND 2 THEN E.FAP END, E.RAT, E.INSS_EMPRESA, "
                       "E.PERC_OUTRAS_INSS, E.PERC_PMSS, E.PM_FUND_RESERVA FROM ENTIDADE E "
                       "WHERE E.ENT_PADRAO = 'S' ORDER BY E.CODIGO"),
        competencia);
    // No default entity means that the SELECT yields no row and n is 0, which is reported as
    // Nenhuma.
    r.origem = n > 0 ? OrigemAliquotas::Entidade : OrigemAliquotas::Nenhuma;
    return r;
}

} // namespace calculation
