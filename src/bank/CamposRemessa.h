#pragma once
// Small field helpers every remittance layout of the bank files uses.

#include "data/CollateBr.h"
#include "platform/textfile/Record.h"

#include <QDate>
#include <QString>

#include <algorithm>

namespace bank {

// A date as the layouts write it: "DDMMYYYY".
inline QString ddmmyyyy(const QDate& d) { return textfile::date(d, textfile::DateForm::DDMMYYYY); }

// A street number prints only when it is digits; anything else (a letter, "/", a blank) empties
// it, and the numeric field prints zeros.
inline QString soDigitos(const QString& v)
{
    for (QChar c : v)
        if (c < u'0' || c > u'9')
            return {};
    return v;
}

// ------------------------------------------------------------------ the fields of a bank's record

namespace campos_impl {

inline QString posicoes(int inicio, int largura)
{
    return largura == 1 ? QStringLiteral("posição %1").arg(inicio)
                        : QStringLiteral("posições %1 a %2").arg(inicio).arg(inicio + largura - 1);
}

// Capitals without accents, as the bank reads its files; a text already so is returned as it is.
// A letter the fold has no capital for ("Ł") is refused, never blanked out of a name; a sign
// such as "º" or "ª" goes out blank, as the fold makes it.
inline QString maiusculas(const QString& nome, int inicio, int largura, const QString& v)
{
    bool simples = true;
    for (QChar c : v)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || (c >= u'a' && c <= u'z')) {
            simples = false;
            break;
        }
    if (simples)
        return v;
    const QString out = maiusculasSemAcento(v);
    qsizetype i = 0;
    for (char32_t c : v.toUcs4()) {
        const QChar::Category k = QChar::category(c);
        if (c >= 0x80 && out.at(i) == u' '
            && (k == QChar::Letter_Uppercase || k == QChar::Letter_Lowercase || k == QChar::Letter_Titlecase))
            throw textfile::FieldError(QStringLiteral("O campo \"%1\" (%2) tem a letra \"%3\", que o banco não lê: "
                                                      "\"%4\". Corrija o cadastro e gere o arquivo novamente.")
                                           .arg(nome, posicoes(inicio, largura), QString::fromUcs4(&c, 1), v),
                                       nome, v);
        ++i;
    }
    return out;
}

// The part of `v` the field prints, refused unless it is digits only (`digito`: its last character
// may be a letter, the bank's check character such as BB's "X").
inline const QString& algarismos(const QString& nome, int inicio, int largura, int corte, const QString& v,
                                 bool digito)
{
    const qsizetype n = corte > 0 ? std::min<qsizetype>(v.size(), corte) : v.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = v.at(i);
        // Blanks pass as they always have (a CHAR column's filling); letters and signs do not.
        if ((c >= u'0' && c <= u'9') || c == u' ')
            continue;
        if (digito && i == n - 1 && c >= u'A' && c <= u'Z')
            continue;
        throw textfile::FieldError(QStringLiteral("O campo \"%1\" (%2) é numérico e recebeu \"%3\": só algarismos "
                                                  "vão nele. Corrija o cadastro e gere o arquivo novamente.")
                                       .arg(nome, posicoes(inicio, largura), v),
                                   nome, v);
    }
    return v;
}

} // namespace campos_impl

// The rows of a bank file's field table, as textfile::Fields, with the rules every bank's layout
// takes, so that each table states them once, in the kind of its fields:
//  - a text field (A, blanksLeft, exact) goes out in capitals without accents (maiusculasSemAcento):
//    "São João del-Rei" prints "SAO JOAO DEL-REI";
//  - a number field (N, zerosRight) takes digits only; "12AB" is refused with the field named,
//    never printed as "0012AB";
//  - a check-digit field (digito: N with a letter allowed last, in capitals) takes the bank's
//    check character ("X") as the bank prints it;
//  - a zero-filled field whose layout holds more than digits (textoComZeros) is folded as text.
// A value a bank's own rule empties (a street number with letters prints zeros) is emptied by the
// table's value before these rules see it.
template <class R>
struct Campo
{
    using F = textfile::Fields<R>;
    using Value = typename F::Value;

    static textfile::Field<R> N(int start, int width, const QString& name, Value v, int cut = 0)
    {
        return F::N(start, width, name, numero(start, width, name, std::move(v), cut, false), cut);
    }
    static textfile::Field<R> digito(int start, int width, const QString& name, Value v, int cut = 0)
    {
        return F::N(start, width, name, numero(start, width, name, std::move(v), cut, true), cut);
    }
    // A field filled with zeros on the left whose layout holds more than digits (BB's Setex group
    // of two characters, an amount written with its decimal sign): folded as text, the rest kept.
    static textfile::Field<R> textoComZeros(int start, int width, const QString& name, Value v, int cut = 0)
    {
        return F::N(start, width, name, texto(start, width, name, std::move(v)), cut);
    }
    static textfile::Field<R> zerosRight(int start, int width, const QString& name, Value v, int cut = 0)
    {
        return F::zerosRight(start, width, name, numero(start, width, name, std::move(v), cut, false), cut);
    }
    static textfile::Field<R> A(int start, int width, const QString& name, Value v, int cut = 0)
    {
        return F::A(start, width, name, texto(start, width, name, std::move(v)), cut);
    }
    static textfile::Field<R> blanksLeft(int start, int width, const QString& name, Value v, int cut = 0)
    {
        return F::blanksLeft(start, width, name, texto(start, width, name, std::move(v)), cut);
    }
    static textfile::Field<R> exact(int start, int width, const QString& name, Value v)
    {
        return F::exact(start, width, name, texto(start, width, name, std::move(v)));
    }
    static textfile::Field<R> literal(int start, const char* text) { return F::literal(start, text); }
    static textfile::Field<R> blanks(int start, int width) { return F::blanks(start, width); }

private:
    static Value texto(int start, int width, const QString& name, Value v)
    {
        return [=, v = std::move(v)](const R& r) { return campos_impl::maiusculas(name, start, width, v(r)); };
    }
    static Value numero(int start, int width, const QString& name, Value v, int cut, bool digito)
    {
        return [=, v = std::move(v)](const R& r) {
            QString s = campos_impl::maiusculas(name, start, width, v(r));
            campos_impl::algarismos(name, start, width, cut, s, digito);
            return s;
        };
    }
};

} // namespace bank
