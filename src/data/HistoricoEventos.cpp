#include "data/HistoricoEventos.h"

#include <QStringList>

namespace data {

namespace {

// The flags PROVENTOS_HISTORICOS copies, all of them columns of PROVENTOS too.
const char* const kFlags[] = {
    "IR",           "INSS",          "H_EXTRA",        "ACUM_LIQUIDO",   "ACUM_FAMILIA",
    "ACUM_3FERIAS", "ACUM_13SALARIO", "AC_FERIAS",     "AC_ADNOTURNO",   "AC_ANUENIO",
    "FALTAS",       "AC_ISS",        "BASE_SALMIN",    "AC_QUIQUENIO",   "AC_PMSS",
    "AC_SUPCHORARIA", "AC_MARGEM_CONS", "AC_TRIENIO",  "AC_DUENIO",      "MEDIA13",
};

enum class Modo { Atualizar, Completar };

// One MERGE over the events of the payroll's rows (of one bond with `vinculo`):
// a missing row is added; with Atualizar, a row whose flags differ takes the
// current ones while the payroll has no closing row.
QString comando(Modo modo, bool vinculo)
{
    QStringList colunas, origem, iguais, atribui;
    for (const char* f : kFlags) {
        const QString c = QString::fromLatin1(f);
        colunas << c;
        origem << QStringLiteral("S.") + c;
        iguais << QStringLiteral("H.%1 IS DISTINCT FROM S.%1").arg(c);
        atribui << QStringLiteral("%1 = S.%1").arg(c);
    }
    QString sql = QStringLiteral(
                      "MERGE INTO PROVENTOS_HISTORICOS H "
                      "USING (SELECT P.CODIGO, P.%1 FROM (SELECT DISTINCT F.CD_PROVENTO FROM FOLHA F "
                      "WHERE %2F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = :TIPO) E "
                      "JOIN PROVENTOS P ON P.CODIGO = E.CD_PROVENTO) S "
                      "ON H.ANO_REF = :ANO AND H.MES_REF = :MES AND H.TIPOFOLHA = :TIPO AND H.CD_PROVENTO = S.CODIGO ")
                      .arg(colunas.join(QStringLiteral(", P.")),
                           vinculo ? QStringLiteral("F.MATRICULA = :MATRICULA AND ") : QString());
    if (modo == Modo::Atualizar)
        sql += QStringLiteral("WHEN MATCHED AND NOT EXISTS (SELECT 1 FROM FP_GERADA G WHERE G.ANO = :ANO AND G.MES = :MES "
                              "AND G.TIPOFOLHA = :TIPO) AND (%1) THEN UPDATE SET %2 ")
                   .arg(iguais.join(QStringLiteral(" OR ")), atribui.join(QStringLiteral(", ")));
    sql += QStringLiteral("WHEN NOT MATCHED THEN INSERT (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, %1) "
                          "VALUES (:ANO, :MES, :TIPO, S.CODIGO, %2)")
               .arg(colunas.join(QStringLiteral(", ")), origem.join(QStringLiteral(", ")));
    return sql;
}

std::int64_t executar(db::Transaction& tx, Modo modo, const QString* matricula, const QString& ano, const QString& mes,
                      QChar tipoFolha)
{
    db::Query q(tx, comando(modo, matricula != nullptr));
    q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes).bind(QStringLiteral("TIPO"), QString(tipoFolha));
    if (matricula)
        q.bind(QStringLiteral("MATRICULA"), *matricula);
    return q.executeUpdate();
}

} // namespace

std::int64_t atualizarHistoricoEventos(db::Transaction& tx, const QString& ano, const QString& mes, QChar tipoFolha)
{
    return executar(tx, Modo::Atualizar, nullptr, ano, mes, tipoFolha);
}

std::int64_t completarHistoricoEventos(db::Transaction& tx, const QString& ano, const QString& mes, QChar tipoFolha)
{
    return executar(tx, Modo::Completar, nullptr, ano, mes, tipoFolha);
}

std::int64_t atualizarHistoricoEventosVinculo(db::Transaction& tx, const QString& matricula, const QString& ano,
                                              const QString& mes, QChar tipoFolha)
{
    return executar(tx, Modo::Atualizar, &matricula, ano, mes, tipoFolha);
}

} // namespace data
