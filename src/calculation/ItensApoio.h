#pragma once
// Small helpers the item routines share (not for other callers).

#include "calculation/ItemContext.h"

namespace calculation::apoio {

inline constexpr std::int64_t S = sys::Currency::Scale;

// num / den to four places (the scale of Currency), halves to even.
inline sys::Currency arredonda(__int128 numerador, __int128 denominador)
{
    return sys::Currency::fromRaw(sys::divRoundHalfEven(numerador, denominador));
}

// base × q / n, rounded once to four places (halves to even).
inline sys::Currency fracao(sys::Currency base, sys::Currency q, std::int64_t n)
{
    return arredonda(__int128(base.raw()) * q.raw(), __int128(S) * n);
}
inline sys::Currency fracao(sys::Currency base, std::int64_t q, std::int64_t n)
{
    return arredonda(__int128(base.raw()) * q, n);
}

inline bool eh(const QString& s, const char* v) { return s == QLatin1String(v); }

inline bool naCompetencia(const PayRow& r, const QString& ano, const QString& mes)
{
    return r.anoRef == ano && r.mesRef == mes;
}

// The row being computed (by its CODIGO); never part of a sum.
inline bool mesma(const PayRow& r, const PayRow* atual)
{
    return atual && atual->codigo && r.codigo == atual->codigo;
}

// The first event (lowest CODIGO) of a category, or null when it has none.
inline const EventoItem* primeiroEventoDe(const TabelasItens& t, QLatin1String cprov)
{
    const EventoItem* primeiro = nullptr;
    for (const EventoItem& e : t.eventos)
        if (e.cprov == cprov && (!primeiro || e.codigo < primeiro->codigo))
            primeiro = &e;
    return primeiro;
}

} // namespace calculation::apoio
