#pragma once
// What the pension scheme's statements share: binding a filter's values; a text as
// the database compares it.

#include "data/FuncaoGeralLookups.h"
#include "data/OrdemBanco.h"
#include "platform/db/Db.h"

namespace pension {

inline void vincular(db::Query& q, const FuncaoGeral::SqlParams& params)
{
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
}

// A text value as the database compares it: trailing blanks ignored (null: empty).
inline QString chaveTexto(const db::Value& v)
{
    return v.isNull() ? QString() : data::semBrancosFinais(v.toString()).toString();
}

} // namespace pension
