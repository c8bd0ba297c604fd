/*
 * Turns record structs into the text lines of the file, with no state and no database access. Each
 * record function lists its fields in file order and passes them to linha, which joins them with
 * bars; dates, amounts and indicator codes are first converted by the small functions at the top.
 * The position of a field in its list is its position in the file, so an empty value must keep its
 * place. Numbers of lines are supplied by the caller and merely formatted here.
 */
#include "federal/ManadRegistros.h"

namespace federal::manad {

namespace manad_registros {

// Stands for "no date": data writes it in place of an invalid date, while dataOpcional treats it
// as absent.
const QDate kDataZero(1899, 12, 30);

QString n(qint64 v)
{
    return QString::number(v);
}

} // namespace manad_registros

using namespace manad_registros;

// Always gives eight digits: 5 March 2023 becomes "05032023" and an invalid date "30121899".
QString data(const QDate& d)
{
    return (d.isValid() ? d : kDataZero).toString(QStringLiteral("ddMMyyyy"));
}

// For fields that may stay empty. The comparison is strict, so the zero date itself and anything
// earlier also give an empty text.
QString dataOpcional(const QDate& d)
{
    return d.isValid() && d > kDataZero ? data(d) : QString();
}

// Writes a decimal comma, no thousands separator and no trailing zeros: 1234.50 gives "1234,5",
// 10.05 gives "10,05", 100.00 gives "100" and -0.30 gives "-0,3".
QString valor(sys::Currency v)
{
    const std::int64_t centavos = v.toCents();
    // Adding one before the sign change and again afterwards avoids overflow for the lowest 64-bit
    // value, whose positive counterpart does not fit the signed type.
    const std::uint64_t absoluto = centavos < 0 ? std::uint64_t(-(centavos + 1)) + 1 : std::uint64_t(centavos);
    QString texto = QString::number(absoluto / 100);
    const int fracao = int(absoluto % 100);
    if (fracao != 0) {
        // Filled to two digits first, so that 5 cents become "05" and not "5", which would read as
        // 50. At most one zero is then cut, since a fraction of zero never gets here.
        QString decimais = QString::number(fracao).rightJustified(2, u'0');
        if (decimais.endsWith(u'0'))
            decimais.chop(1);
        texto += u',' + decimais;
    }
    return centavos < 0 ? u'-' + texto : texto;
}

// The comparison is exact, so the code must arrive trimmed, as gerarManad passes it. An unlisted
// code leaves the field empty.
QString indicadorFolha(const QString& codTipoTcm)
{
    if (codTipoTcm == QLatin1String("N"))
        return QStringLiteral("1");
    if (codTipoTcm == QLatin1String("D"))
        return QStringLiteral("2");
    if (codTipoTcm == QLatin1String("C") || codTipoTcm == QLatin1String("O"))
        return QStringLiteral("4");
    return {};
}

QString indicadorVinculo(const QString& t)
{
    if (t == QLatin1String("J"))
        return QStringLiteral("3");
    if (t == QLatin1String("M") || t == QLatin1String("E") || t == QLatin1String("S"))
        return QStringLiteral("5");
    if (t == QLatin1String("L"))
        return QStringLiteral("7");
    if (t == QLatin1String("V  "))
        return QStringLiteral("6");
    return QStringLiteral("9");
}

// Anything but the four listed letters, an empty text included, falls to "9".
QString tipoAtoNomeacao(const QString& t)
{
    if (t == QLatin1String("A"))
        return QStringLiteral("1");
    if (t == QLatin1String("D"))
        return QStringLiteral("2");
    if (t == QLatin1String("P"))
        return QStringLiteral("3");
    if (t == QLatin1String("C"))
        return QStringLiteral("4");
    return QStringLiteral("9");
}

// A bar goes before each field and none after the last: "9900" with "K050" and "12" gives
// "9900|K050|12".
QString linha(const QString& codigo, const QStringList& campos)
{
    QString l = codigo;
    for (const QString& c : campos) {
        l += u'|';
        // Works on a copy because replace changes the string in place. A bar inside a value would
        // shift all later fields by one, so it becomes a space.
        QString v = c;
        l += v.replace(u'|', u' ');
    }
    return l;
}

QString reg0000(const Reg0000& r)
{
    return linha(QStringLiteral("0000"), {r.nome, r.cnpj, r.cpf, r.cei, r.nit, r.uf, r.inscEst, r.codMun, r.inscMun,
                                          r.suframa, r.indCentr, data(r.dtaIni), data(r.dtaFim), r.codVer, r.codFin,
                                          r.indEd});
}

QString reg0001(const QString& indMov)
{
    return linha(QStringLiteral("0001"), {indMov});
}

// A missing start date is written as the zero date, whereas a missing end date leaves its field
// empty.
QString reg0050(const Reg0050& r)
{
    return linha(QStringLiteral("0050"), {r.nome, r.cnpj, r.cpf, r.crc, data(r.dtaIni), dataOpcional(r.dtaFim),
                                          r.endereco, r.num, r.complemento, r.bairro, r.cep, r.uf, r.cp, r.cepCp, r.fone,
                                          r.fax, r.email});
}

QString reg0100(const Reg0100& r)
{
    return linha(QStringLiteral("0100"), {r.nome, r.cargo, data(r.dtaIniServ), dataOpcional(r.dtaFimServ), r.cnpj,
                                          r.cpf, r.fone, r.fax, r.email});
}

QString reg0990(int linhasBloco0)
{
    return linha(QStringLiteral("0990"), {n(linhasBloco0)});
}

QString regI001()
{
    return QStringLiteral("I001|1");
}

// The fixed 2 counts I001 and this line, as the block holds no other records.
QString regI990()
{
    return QStringLiteral("I990|2");
}

QString regK001(const QString& indMov)
{
    return linha(QStringLiteral("K001"), {indMov});
}

QString regK050(const RegK050& r)
{
    // A dismissal before the admission, or none, leaves the field empty.
    const bool demitido = r.dtaDemiss.isValid() && r.dtaDemiss > kDataZero
                          && !(r.dtaAdm.isValid() && r.dtaDemiss < r.dtaAdm);
    // An admission of 10/03/2020 with a dismissal of 05/03/2020 leaves the dismissal empty. The
    // other dates go through data, so a missing one appears as "30121899".
    return linha(QStringLiteral("K050"), {r.cnpj, data(r.dtaIncAlt), r.codRegTrab, r.cpf, r.nit, r.sefip, r.nome,
                                          data(r.dtaNasc), data(r.dtaAdm), demitido ? data(r.dtaDemiss) : QString(),
                                          indicadorVinculo(r.trServPublico), tipoAtoNomeacao(r.tipoExped),
                                          r.numAtoNom, data(r.dtaNom)});
}

QString regK100(const RegK100& r)
{
    return linha(QStringLiteral("K100"), {data(r.dtaInclusao), r.cod, r.cnpj, r.desc, r.cnpjTomador});
}

QString regK150(const RegK150& r)
{
    return linha(QStringLiteral("K150"), {r.cnpj, data(r.dtaInclusao), r.cod, r.desc});
}

QString regK250(const RegK250& r)
{
    // A base that nets to zero or less is written as "0": -15.20 does not reach the file as a
    // negative.
    auto base = [](sys::Currency v) { return v > sys::Currency() ? valor(v) : QStringLiteral("0"); };
    return linha(QStringLiteral("K250"), {r.cnpj, indicadorFolha(r.codTipoTcm), r.codLotacao, r.codTrabalhador,
                                          r.competencia, data(r.dataPag), r.cbo, r.codOcorre, r.descCargo, n(r.depIr),
                                          n(r.depSf), base(r.baseIrrf), base(r.basePs)});
}

QString regK300(const RegK300& r)
{
    // The amount has no such floor here; gerarManad passes positive values only.
    return linha(QStringLiteral("K300"), {r.cnpj, indicadorFolha(r.codTipoTcm), r.codLtc, r.codRegTrab, r.dtaComp,
                                          r.codRubr, valor(r.valor), r.indRubr, r.indBaseIrrf, r.indBasePs});
}

QString regK990(int linhasBlocoK)
{
    return linha(QStringLiteral("K990"), {n(linhasBlocoK)});
}

QString regL001()
{
    return QStringLiteral("L001|1");
}

QString regL990()
{
    return QStringLiteral("L990|2");
}

QString reg9001(const QString& indicador)
{
    return linha(QStringLiteral("9001"), {indicador});
}

QString reg9900(const QString& tipo, qint64 quantidade)
{
    return linha(QStringLiteral("9900"), {tipo, n(quantidade)});
}

QString reg9990(int quantidade)
{
    return linha(QStringLiteral("9990"), {n(quantidade)});
}

QString reg9999(qint64 quantidade)
{
    return linha(QStringLiteral("9999"), {n(quantidade)});
}

} // namespace federal::manad
