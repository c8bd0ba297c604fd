/*
 * Links a bond type to its benefit group, supplies the fixed lists the register offers and keeps
 * the BENEFICIO_RPPS row beside the bond. The row passes through three calls on the same dataset:
 * AbrirBeneficio selects it by registration, EditarOuIncluirBeneficio puts it in edit or appends
 * one, and GravarBeneficio stamps the registration and posts. The dataset's editing state is what
 * joins the last two, so a save without the middle call writes nothing.
 */
#include "employees/BeneficioRpps.h"

#include "data/FuncaoGeralLookups.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

namespace employees {

GrupoBeneficio GrupoBeneficioDoTipo(db::Transaction& tx, const QString& tipoVinculo)
{
    if (tipoVinculo.trimmed().isEmpty())
        return GrupoBeneficio::Nenhum;
    // The column is compared as trimmed text, so blanks stored around the code do not keep '15' or
    // '16' from matching.
    const QString tipo =
        db::scalar(tx, QStringLiteral("SELECT TIPO_VINCULO FROM VINCULOS WHERE CODIGO = :CODIGO"),
                   {{QStringLiteral("CODIGO"), FuncaoGeral::ParamInteiro(tipoVinculo)}})
            .toString()
            .trimmed();
    if (tipo == QLatin1String("15"))
        return GrupoBeneficio::Aposentadoria;
    if (tipo == QLatin1String("16"))
        return GrupoBeneficio::Pensao;
    return GrupoBeneficio::Nenhum;
}

const QStringList& ItensTipoBeneficiario()
{
    static const QStringList itens = {QStringLiteral("1 - Ativo aguardando aposentadoria"),
                                      QStringLiteral("2 - Inativo")};
    return itens;
}

const QStringList& ItensTipoBeneficio()
{
    static const QStringList itens = {
        QStringLiteral("1 - Aposentadoria voluntária por tempo de contribuição"),
        QStringLiteral("2 - Aposentadoria voluntária por idade"),
        QStringLiteral("3 - Aposentadoria por invalidez com proventos integrais"),
        QStringLiteral("4 - Aposentadoria por invalidez com proventos proporcionais"),
        QStringLiteral("5 - Aposentadoria compulsória"),
        QStringLiteral("6 - Aposentadoria especial"),
        QStringLiteral("7 - Auxílio-doença"),
        QStringLiteral("8 - Salário-maternidade"),
        QStringLiteral("9 - Auxílio-reclusão")};
    return itens;
}

const QStringList& ItensRelacaoPensionista()
{
    // The codes jump from 09 to 99, so the position in the list cannot stand for the code.
    static const QStringList itens = {
        QStringLiteral("01 - Cônjuge"),
        QStringLiteral("02 - Companheiro(a)"),
        QStringLiteral("03 - Separado(a) ou divorciado(a) com pensão alimentícia"),
        QStringLiteral("04 - Filho(a) menor"),
        QStringLiteral("05 - Filho(a) inválido(a)"),
        QStringLiteral("06 - Pais"),
        QStringLiteral("07 - Irmão(ã) não emancipado(a), menor ou inválido(a)"),
        QStringLiteral("08 - Enteado(a)"),
        QStringLiteral("09 - Tutelado(a)"),
        QStringLiteral("99 - Outros")};
    return itens;
}

const QStringList& ItensDocumentoDependente()
{
    static const QStringList itens = {QStringLiteral("1 - Certidão de nascimento"),
                                      QStringLiteral("2 - Certidão de casamento"),
                                      QStringLiteral("3 - Declaração de imposto de renda"),
                                      QStringLiteral("4 - Testamento"), QStringLiteral("5 - Outros")};
    return itens;
}

QString MatriculaExServidor(const QString& digitada)
{
    const QString t = digitada.trimmed();
    // Padding never cuts: "123" becomes "0000123", while a text of 8 or more characters is kept
    // whole.
    return t.isEmpty() ? t : t.rightJustified(7, QLatin1Char('0'));
}

void AbrirBeneficio(ds::Dataset& beneficio, const QString& matricula)
{
    // Typing still pending on the previous row is dropped, not posted, before the query changes.
    if (beneficio.isEditing())
        beneficio.cancel();
    beneficio.setSql(QStringLiteral("SELECT * FROM BENEFICIO_RPPS WHERE MATRICULA = :MATRICULA"));
    // In SQL a null parameter equals no MATRICULA, so an empty registration opens an empty set.
    beneficio.setParam(QStringLiteral("MATRICULA"),
                       matricula.trimmed().isEmpty() ? db::Value() : db::Value(matricula.trimmed()));
    beneficio.open();
}

void EditarOuIncluirBeneficio(ds::Dataset& beneficio)
{
    // A second call leaves the row alone and so keeps what was already typed.
    if (beneficio.isEditing())
        return;
    if (beneficio.isEmpty())
        beneficio.append();
    else
        beneficio.edit();
}

void GravarBeneficio(ds::Dataset& beneficio, const QString& matricula)
{
    if (!beneficio.isEditing())
        return;
    // Written at the save and not at the append, so a row begun before the bond had its number
    // still gets it.
    beneficio.fieldByName(QStringLiteral("MATRICULA")).setAsString(matricula.trimmed());
    beneficio.post();
}

} // namespace employees
