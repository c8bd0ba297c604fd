/*
 * Decides on values typed into the structure forms and on rows already stored, using plain string
 * checks or short queries. The functions that reach the database run inside the transaction the
 * caller passes in, and nothing here commits it. No state is kept between calls.
 */
#include "registers/EstruturaRegras.h"

#include "platform/dataset/Dataset.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace registers {

QString completarZeros(const QString& text, int width)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    // rightJustified does not truncate by default: with width 3, " 7 " gives "007" and "1234"
    // stays "1234".
    return t.rightJustified(width, QLatin1Char('0'));
}

bool numeroAGerar(const QString& numero)
{
    const QString t = numero.trimmed();
    if (t.isEmpty())
        return true;
    // One character other than '0' is enough to keep the typed number: "010" stops at the '1'.
    for (QChar c : t)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

bool estruturaNumerada(db::Transaction& tx)
{
    const db::Value v = db::scalar(tx, QStringLiteral("select first 1 REL_ORG_UO_FON_SET from PARAMS_SYSTEM"));
    // A null setting counts as switched off, as does a value other than 1.
    return !v.isNull() && v.toInt() == 1;
}

QString ufConfiguracao(db::Transaction& tx)
{
    return db::scalar(tx, QStringLiteral("select first 1 UF from PARAMS_SYSTEM")).toString().trimmed().toUpper();
}

void aplicarConstantesEntidade(ds::Dataset& e)
{
    e.fieldByName(QStringLiteral("TIPO_INSC")).setAsString(QStringLiteral("1"));
    e.fieldByName(QStringLiteral("DIA_COMERC")).setAsInt(30);
    static const char* const zeros[] = {"COD_CONVBB_PG", "NUM_PASEP_FOP", "CNPJENTSIND", "CNPJENTASSOC",
                                        "CNPJENTASSIS", "CNPJENTCONF",   "NOMEENTSIND", "NOMEENTASSOC",
                                        "NOMEENTASSIS", "NOMEENTCONF"};
    // The name columns get "0000" too, replacing whatever the dataset held.
    for (const char* f : zeros)
        e.fieldByName(QString::fromLatin1(f)).setAsString(QStringLiteral("0000"));
}

bool outraEntidadePadrao(db::Transaction& tx, const db::Value& codigo)
{
    // A new row needs its own query: in SQL, CODIGO <> NULL is never true, so the second query
    // would find no other row.
    if (codigo.isNull())
        return !db::scalar(tx, QStringLiteral("select first 1 1 from ENTIDADE where ENT_PADRAO = 'S'")).isNull();
    return !db::scalar(tx, QStringLiteral("select first 1 1 from ENTIDADE where ENT_PADRAO = 'S' and CODIGO <> :CODIGO"),
                       {{QStringLiteral("CODIGO"), codigo}})
                .isNull();
}

LogoAceito verificarLogo(const QString& caminho, qint64 tamanho)
{
    // Only the part after the last dot counts, so "logo.v2.jpg" gives "JPG".
    const QString ext = QFileInfo(caminho).suffix().toUpper();
    if (ext != QLatin1String("BMP") && ext != QLatin1String("JPG") && ext != QLatin1String("JPEG"))
        return LogoAceito::Formato;
    // Exactly 65000 bytes still passes; 65001 does not.
    if (tamanho > kLogoMaximo)
        return LogoAceito::Tamanho;
    return LogoAceito::Sim;
}

bool setorNaFolhaAberta(db::Transaction& tx, std::int64_t setor)
{
    // Year and month are joined as text, so COMP_ABERTA must use the same layout; if it is null,
    // nothing matches and the answer is false.
    const db::Value n = db::scalar(
        tx,
        QStringLiteral("SELECT COUNT(*) CONT FROM FOLHA where CD_SETOR = :SETOR "
                       "AND ANO_REF||MES_REF = (select first 1 COMP_ABERTA from PARAMS_SYSTEM)"),
        {{QStringLiteral("SETOR"), db::Value(setor)}});
    return !n.isNull() && n.toInt() > 0;
}

bool orgaoSiope(db::Transaction& tx, const db::Value& orgao)
{
    if (orgao.isNull())
        return false;
    const db::Value s = db::scalar(tx, QStringLiteral("select SIOPE from ORGAO where CODIGO = :CODIGO"),
                                   {{QStringLiteral("CODIGO"), orgao}});
    // A null SIOPE answers false.
    return !s.isNull() && s.toString().trimmed() == QLatin1String("S");
}

std::int64_t propagarDepartamento(db::Transaction& tx, std::int64_t setor, std::int64_t departamento)
{
    // IS DISTINCT FROM also matches bonds whose department is null, which <> would skip.
    return tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET DEPARTAMENTO = :DEPTO "
                                     "WHERE SETOR = :SETOR AND DEPARTAMENTO IS DISTINCT FROM :DEPTO"),
                      {{QStringLiteral("DEPTO"), db::Value(departamento)}, {QStringLiteral("SETOR"), db::Value(setor)}});
}

} // namespace registers
