#pragma once
// What the pension scheme's statements share: binding a filter's values.

#include "data/FuncaoGeralLookups.h"
#include "platform/db/Db.h"

namespace pension {

inline void vincular(db::Query& q, const FuncaoGeral::SqlParams& params)
{
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
}

} // namespace pension
