// Well-formed lines of the SIM files read by the integrity test, for the tests to spoil.

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace linhassim {

inline QString q(const QString& t, int largura) { return u'"' + t.leftJustified(largura, u' ', true) + u'"'; }
inline QString q(const char* t, int largura) { return q(QString::fromLatin1(t), largura); }
inline QString n(const char* t) { return QString::fromLatin1(t); }

inline QString linhaAP()
{
    return QStringList{q("951", 3), q("123", 3), n("200700"), q("01", 2), q("01", 2), q("12345678901", 11), q("C", 1),
                       q("J", 1), q("N1", 10), q("D", 1), n("20200101"), q("J", 1), q("A1", 10), n("20200101"),
                       n("20200101"), n("20200101"), q("0000001", 15), q("1", 1), q("E", 1), q("G", 1),
                       q("411010", 6), q("10", 2), n("40"), q("RG", 13), q("SSP", 10), q("T", 15), q("1", 1),
                       q("7", 1), q("1", 1), q("NOME", 40), q("MAE", 40), q("PAI", 40), q("RUA", 255),
                       q("8533334444", 11), n("19800101")}
        .join(u',');
}

inline QString linhaIR(const char* tipo = "R")
{
    QStringList c{q("954", 3), q("123", 3), n("1001"), q(tipo, 1), q("SALARIO", 150), q("J", 1), q("A1", 10),
                  n("20200101"), n("20200101"), q("N1", 10), n("20200101"), n("20200101")};
    c << (QByteArray(tipo) == "D" ? q("", 0) : q("O", 1));
    return c.join(u',');
}

inline QString linhaCR(const char* nrExp = "N1", const char* item = "1001")
{
    return QStringList{q("956", 3), q("123", 3), n("200700"), q("01", 2), q("01", 2), q("12345678901", 11), q("C", 1),
                       q("J", 1), q(nrExp, 10), n(item), q("E1", 10), q("D", 1), n("20200101"), n("20200101")}
        .join(u',');
}

inline QString linhaAF(const char* valor = "0000001000.00", const char* classe = "O", const char* nrExp = "N1",
                const char* item = "1001", const char* tipoFolha = "AN")
{
    return QStringList{q("959", 3),   q("123", 3),         n("200700"),     q("01", 2),     q("01", 2),
                       n("202405"),   q(tipoFolha, 2),     n("20240530"),   q("12345678901", 11),
                       q("C", 1),     q("J", 1),           q(nrExp, 10),    n(item),        n(valor),
                       q(classe, QByteArray(classe).size())}
        .join(u',');
}

inline QString linhaFP(const char* orc = "0000001000.00", const char* dsp = "0000000000.00", const char* ext = "0000000000.00",
                const char* tipoFolha = "AN")
{
    return QStringList{q("958", 3), q("123", 3), n("200700"), q("01", 2), q("01", 2), n("202405"), q(tipoFolha, 2),
                       n("20240530"), n("202405"), n(orc), n(dsp), n(ext)}
        .join(u',');
}

} // namespace linhassim
