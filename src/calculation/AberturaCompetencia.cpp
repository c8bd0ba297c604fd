/*
 * Decides from the FOLHA rows whether a payroll may be opened, words the operator's questions and
 * refusals, and records the open competence. Competences travel as "YYYYMM" text and are cut into
 * year and month where a query binds them apart. The lookups treat an empty string as "no row",
 * which is what verificarDecimo relies on when it chains the kind found, its display name and the
 * refusal. The write runs in the caller's transaction, while the lookups use the context handed to
 * them.
 */
#include "calculation/AberturaCompetencia.h"

#include "data/FuncaoGeral.h"

namespace calculation {

QString mensagemFecharAnterior(const QString& compAnt)
{
    return QStringLiteral("Feche a \"Folha Normal de %1\" antes de iniciar a do mês seguinte.")
        .arg(FuncaoGeral::Comp_Extenso(compAnt));
}

QString perguntaAbrir(const QString& competencia)
{
    return QStringLiteral("Deseja realmente abrir a folha de \"%1\" ?").arg(FuncaoGeral::Comp_Extenso(competencia).toUpper());
}

QString mensagemFolhasAbertas(const QString& nomes)
{
    // The comma that joins the names tells the two wordings apart: "A" takes the singular text,
    // "A,B" the plural one.
    if (!nomes.contains(QLatin1Char(',')))
        return QStringLiteral("Existe uma folha do tipo %1 aberta, para esta competência, deseja iniciar esta nova "
                              "folha antes de finalizá-la ?")
            .arg(nomes);
    return QStringLiteral("Existem outras folhas(%1) abertas, para esta competência, deseja iniciar esta nova folha "
                          "antes de finalizá-las ?")
        .arg(nomes);
}

QString tipoDecimoExistente(const FuncaoGeral::DbCtx& c, const QString& competencia)
{
    // "202412" is bound as ANO "2024" and MES "12". The result is trimmed because verificarDecimo
    // compares it exactly with "A" and "F".
    return FuncaoGeral::FindBySql(c,
                                  QStringLiteral("SELECT FIRST 1 TIPODECIMO FROM FOLHA WHERE TIPOFOLHA = 'D' AND "
                                                 "ANO_REF = :ANO AND MES_REF = :MES"),
                                  {{QStringLiteral("ANO"), competencia.left(4)}, {QStringLiteral("MES"), competencia.mid(4, 2)}},
                                  QStringLiteral("TIPODECIMO"))
        .trimmed();
}

QString mensagemDecimoAdiantamento(const QString& nomeTipo)
{
    return QStringLiteral("Já existe uma folha de décimo como parcela de adiantamento nesta competência: para "
                          "abri-la, escolha \"%1\" em \"Tipo de Folha\".")
        .arg(nomeTipo);
}

QString mensagemDecimoFinal(const QString& nomeTipo)
{
    return QStringLiteral("Já existe uma folha de décimo aberta como parcela final nesta competência: para abri-la, "
                          "escolha \"%1\" em \"Tipo de Folha\".")
        .arg(nomeTipo);
}

namespace {

// The name "Tipo de Folha" shows for the thirteenth of kind `tipoDecimo`.
QString nomeTipoDecimo(const FuncaoGeral::DbCtx& c, const QString& tipoDecimo)
{
    // When several payroll types share the kind, the one with the lowest CODIGO gives the name.
    const QString nome = FuncaoGeral::FindBySql(c,
                                                QStringLiteral("SELECT FIRST 1 NOME FROM TIPOS_FOLHA WHERE COD_TIPO = "
                                                               "'D' AND TIPO_DECIMO = :T ORDER BY CODIGO"),
                                                {{QStringLiteral("T"), tipoDecimo}}, QStringLiteral("NOME"))
                             .trimmed();
    if (!nome.isEmpty())
        return nome;
    // Fallback for a kind without a named row, so the message never shows empty quotes.
    return tipoDecimo == QLatin1String("A") ? QStringLiteral("Adiantamento de Décimo Terceiro")
                                            : QStringLiteral("Décimo Terceiro");
}

} // namespace

QString verificarDecimo(const FuncaoGeral::DbCtx& c, const QString& competencia, QChar tipoDecimoEscolhido)
{
    const QString existente = tipoDecimoExistente(c, competencia);
    // Only the opposite kind refuses. The same kind, or no thirteenth at all, falls through to the
    // empty answer; the name looked up is that of the existing kind, the one the operator can
    // still open.
    if (tipoDecimoEscolhido == QLatin1Char('F') && existente == QLatin1String("A"))
        return mensagemDecimoAdiantamento(nomeTipoDecimo(c, existente));
    if (tipoDecimoEscolhido == QLatin1Char('A') && existente == QLatin1String("F"))
        return mensagemDecimoFinal(nomeTipoDecimo(c, existente));
    return {};
}

QString ultimaCompetenciaNormal(const FuncaoGeral::DbCtx& c)
{
    // The maximum is taken over text, so it follows time only while months have two digits:
    // "202312" sorts before "202401".
    return FuncaoGeral::FindBySql(c, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) AS COMP FROM FOLHA WHERE TIPOFOLHA = 'N'"),
                                  {}, QStringLiteral("COMP"))
        .trimmed();
}

bool temFolha(const FuncaoGeral::DbCtx& c, const QString& competencia, QChar tipoFolha)
{
    // The query selects a constant, so a non-empty answer means that a row exists, whatever its
    // columns hold.
    return !FuncaoGeral::FindBySql(c,
                                   QStringLiteral("SELECT FIRST 1 1 AS TEM FROM FOLHA WHERE ANO_REF = :ANO AND MES_REF = :MES "
                                                  "AND TIPOFOLHA = :TIPO"),
                                   {{QStringLiteral("ANO"), competencia.left(4)},
                                    {QStringLiteral("MES"), competencia.mid(4, 2)},
                                    {QStringLiteral("TIPO"), QString(tipoFolha)}},
                                   QStringLiteral("TEM"))
                .isEmpty();
}

bool sequenciaValida(const QString& compAnt, const QString& competencia)
{
    // Across years only the month is tested: 202312 to 202401 passes, 202312 to 202402 does not.
    if (compAnt.left(4) != competencia.left(4))
        return competencia.mid(4, 2) == QLatin1String("01");
    // Within a year the numbers differ by the months between: 202403 to 202404 gives 1 and passes,
    // 202405 gives 2 and is refused.
    return competencia.toInt() - compAnt.toInt() < 2;
}

bool registrarCompetenciaAberta(db::Transaction& tx, const QString& competencia, const QString& compAnt)
{
    // The comparisons below are on text and match the order of time only when the values have the
    // same six-character form.
    if (competencia.size() != 6)
        return false;
    const QString atual = db::scalar(tx, QStringLiteral("SELECT FIRST 1 COMP_ABERTA FROM PARAMS_SYSTEM"))
                              .toString()
                              .trimmed();
    if (atual == competencia)
        return false;
    const bool primeira = compAnt.trimmed().isEmpty();
    // With 202403 as both the recorded and the previous competence, 202404 moves the record
    // forward and 202402 leaves it. A first payroll skips this test and replaces whatever is
    // recorded.
    const bool maisRecente = competencia >= compAnt && (atual.isEmpty() || atual < competencia);
    if (!primeira && !maisRecente)
        return false;
    return tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET COMP_ABERTA = :C"), {{QStringLiteral("C"), competencia}})
           > 0;
}

} // namespace calculation
